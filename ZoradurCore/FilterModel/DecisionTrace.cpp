#include "DecisionTrace.h"

#include <QHash>
#include <QJsonArray>
#include <QJsonObject>

#include <array>

using namespace Qt::Literals::StringLiterals;

namespace zoradur {

void DecisionTrace::Builder::decide(FilterVerdict verdict, FilterReason reason)
{
    if (!m_decided)
        m_decided = m_matches.size();
    m_matches.append(Match{verdict, std::move(reason)});
}

void DecisionTrace::Builder::consider(FilterVerdict verdict, FilterReason reason)
{
    m_matches.append(Match{verdict, std::move(reason)});
}

DecisionTrace DecisionTrace::Builder::finish() const
{
    return DecisionTrace(m_matches, m_decided.value_or(0));
}

DecisionTrace::DecisionTrace(QList<Match> matches, qsizetype decided)
    : matches(std::move(matches))
    , decided(decided)
{
    Q_ASSERT(decided >= 0 && decided < this->matches.size());
}

DecisionTrace::DecisionTrace(FilterVerdict verdict, FilterReason reason)
    : matches{Match{verdict, std::move(reason)}}
    , decided(0)
{ }

QList<DecisionTrace::Match> DecisionTrace::others() const
{
    QList<Match> rest = matches;
    rest.removeAt(decided);
    return rest;
}

namespace json {

namespace {

using Kind = FilterReason::Kind;
using Exemption = KillSwitchPolicy::Exemption;

constexpr std::array<std::pair<Exemption::Kind, QStringView>, 4> exemptionWords{{
    {Exemption::Kind::vpnApp, u"vpnApp"},
    {Exemption::Kind::appleNetworking, u"appleNetworking"},
    {Exemption::Kind::zoradur, u"zoradur"},
    {Exemption::Kind::localNetwork, u"localNetwork"},
}};

QString exemptionWord(Exemption::Kind kind)
{
    for (const auto &[candidate, word] : exemptionWords) {
        if (candidate == kind)
            return word.toString();
    }
    return {};
}

bool corrupted(Decoder &decoder, QStringView key, const QString &description)
{
    const Decoder::PathGuard guard(decoder, key);
    return decoder.fail(u"is corrupted: "_s + description);
}

void encodePayload(Encoder &encoder, const FilterReason &reason, QJsonObject &object)
{
    switch (reason.kind()) {
    case Kind::killSwitchExempt: {
        const Exemption &exemption = reason.get<Exemption>();
        object.insert(u"exemption"_s, exemptionWord(exemption.kind));
        if (exemption.kind == Exemption::Kind::vpnApp
            || exemption.kind == Exemption::Kind::appleNetworking)
            object.insert(u"name"_s, exemption.name);
        return;
    }
    case Kind::killSwitchPaused:
        encoder.writeMember(object, u"until", reason.get<Date>());
        return;
    case Kind::connectionRule:
        encoder.writeMember(object, u"destination", reason.get<ConnectionRule>());
        return;
    case Kind::protection:
        encoder.writeMember(object, u"protection", reason.get<ProtectionDetail>());
        return;
    case Kind::siteAllowed:
    case Kind::blocklist:
        object.insert(u"entry"_s, reason.get<QString>());
        return;
    case Kind::temporaryRule: {
        // The ownership stays in the filter: it names an approval the app cannot look up.
        const TemporaryRule &rule = reason.get<TemporaryRule>();
        object.insert(u"allowed"_s, rule.allowed);
        encoder.writeMember(object, u"expires", rule.expires);
        encoder.writeMember(object, u"pid", rule.pid);
        return;
    }
    case Kind::quota:
    case Kind::networkRestriction:
        object.insert(u"app"_s, reason.get<QString>());
        return;
    case Kind::updaterPaused:
    case Kind::syncPaused:
        object.insert(u"helper"_s, reason.get<QString>());
        return;
    case Kind::inheritedRule:
        object.insert(u"app"_s, reason.get<FilterReason::KeyDecision>().key);
        object.insert(u"allowed"_s, reason.get<FilterReason::KeyDecision>().allowed);
        return;
    case Kind::appRule:
    case Kind::recentDecision:
    case Kind::newAppDefault:
        object.insert(u"allowed"_s, reason.get<bool>());
        return;
    case Kind::subscribedList:
        object.insert(u"entry"_s, reason.get<FilterReason::ListEntry>().entry);
        object.insert(u"list"_s, reason.get<FilterReason::ListEntry>().list);
        return;
    case Kind::teamRule:
        object.insert(u"allowed"_s, reason.get<FilterReason::TeamDecision>().allowed);
        object.insert(u"team"_s, reason.get<FilterReason::TeamDecision>().team);
        return;
    default:
        return;
    }
}

// Reads one member into a value and hands the value to `make`.
template<typename T, typename Make>
bool readInto(Decoder &decoder, const QJsonObject &object, QStringView key, FilterReason &out,
              Make make)
{
    T value{};
    if (!decoder.readMember(object, key, value))
        return false;
    out = make(std::move(value));
    return true;
}

bool decodeReason(Decoder &decoder, const QJsonObject &object, const QString &rule,
                  FilterReason &out)
{
    static const QHash<QString, FilterReason> withoutPayload{
        {u"filterOff"_s, FilterReason::filterOff()},
        {u"unrestricted"_s, FilterReason::unrestricted()},
        {u"killSwitch"_s, FilterReason::killSwitch()},
        {u"budget"_s, FilterReason::budget()},
        {u"appleSoftware"_s, FilterReason::appleSoftware()},
        {u"askNewApps"_s, FilterReason::askNewApps()},
        {u"noAppRule"_s, FilterReason::noAppRule()},
        {u"askNewDestination"_s, FilterReason::askNewDestination()},
    };
    if (const auto plain = withoutPayload.constFind(rule); plain != withoutPayload.cend()) {
        out = *plain;
        return true;
    }

    if (rule == "killSwitchExempt"_L1) {
        std::optional<QString> name;
        QString word;
        if (!decoder.readMember(object, u"name", name)
            || !decoder.readMember(object, u"exemption", word))
            return false;
        // Any other word reads as the local-network exemption, which never decides.
        Exemption exemption = Exemption::localNetwork();
        if (word == "zoradur"_L1)
            exemption = Exemption::zoradur();
        else if (word == "vpnApp"_L1)
            exemption = Exemption::vpnApp(name.value_or(QString()));
        else if (word == "appleNetworking"_L1)
            exemption = Exemption::appleNetworking(name.value_or(QString()));
        out = FilterReason::killSwitchExempt(exemption);
        return true;
    }
    if (rule == "killSwitchPaused"_L1)
        return readInto<Date>(decoder, object, u"until", out, FilterReason::killSwitchPaused);
    if (rule == "destinationRule"_L1)
        return readInto<ConnectionRule>(decoder, object, u"destination", out,
                                        FilterReason::connectionRule);
    if (rule == "protection"_L1)
        return readInto<ProtectionDetail>(decoder, object, u"protection", out,
                                          FilterReason::protection);
    if (rule == "allowedSite"_L1)
        return readInto<QString>(decoder, object, u"entry", out, FilterReason::siteAllowed);
    if (rule == "blocklist"_L1) {
        if (object.contains(u"list"_s)) {
            QString list;
            QString entry;
            if (!decoder.readMember(object, u"list", list)
                || !decoder.readMember(object, u"entry", entry))
                return false;
            out = FilterReason::subscribedList(entry, list);
            return true;
        }
        return readInto<QString>(decoder, object, u"entry", out, FilterReason::blocklist);
    }
    if (rule == "timedRule"_L1) {
        TemporaryRule temporary;
        if (!decoder.readMember(object, u"allowed", temporary.allowed)
            || !decoder.readMember(object, u"expires", temporary.expires)
            || !decoder.readMember(object, u"pid", temporary.pid))
            return false;
        out = FilterReason::temporaryRule(temporary);
        return true;
    }
    if (rule == "quota"_L1)
        return readInto<QString>(decoder, object, u"app", out, FilterReason::quota);
    if (rule == "networkRestriction"_L1)
        return readInto<QString>(decoder, object, u"app", out, FilterReason::networkRestriction);
    if (rule == "updaterPaused"_L1)
        return readInto<QString>(decoder, object, u"helper", out, FilterReason::updaterPaused);
    if (rule == "syncPaused"_L1)
        return readInto<QString>(decoder, object, u"helper", out, FilterReason::syncPaused);
    if (rule == "inheritedRule"_L1) {
        QString app;
        bool allowed = false;
        if (!decoder.readMember(object, u"app", app)
            || !decoder.readMember(object, u"allowed", allowed))
            return false;
        out = FilterReason::inheritedRule(app, allowed);
        return true;
    }
    if (rule == "appRule"_L1) {
        if (object.contains(u"team"_s)) {
            QString team;
            bool allowed = false;
            if (!decoder.readMember(object, u"team", team)
                || !decoder.readMember(object, u"allowed", allowed))
                return false;
            out = FilterReason::teamRule(team, allowed);
            return true;
        }
        return readInto<bool>(decoder, object, u"allowed", out, FilterReason::appRule);
    }
    if (rule == "approval"_L1)
        return readInto<bool>(decoder, object, u"allowed", out, FilterReason::recentDecision);
    if (rule == "profileDefault"_L1)
        return readInto<bool>(decoder, object, u"allowed", out, FilterReason::newAppDefault);
    return corrupted(decoder, u"rule", u"Unknown rule "_s + rule);
}

} // namespace

QJsonValue Codec<DecisionTrace::Match>::encode(Encoder &encoder, const DecisionTrace::Match &match)
{
    QJsonObject object;
    object.insert(u"rule"_s, match.reason.rule());
    encoder.writeMember(object, u"verdict", match.verdict);
    encodePayload(encoder, match.reason, object);
    return object;
}

bool Codec<DecisionTrace::Match>::decode(Decoder &decoder, const QJsonValue &value,
                                         DecisionTrace::Match &out)
{
    if (!value.isObject())
        return decoder.fail(u"is not an object"_s);
    const QJsonObject object = value.toObject();
    DecisionTrace::Match match;
    QString rule;
    if (!decoder.readMember(object, u"verdict", match.verdict)
        || !decoder.readMember(object, u"rule", rule)
        || !decodeReason(decoder, object, rule, match.reason))
        return false;
    out = std::move(match);
    return true;
}

QJsonValue Codec<DecisionTrace>::encode(Encoder &encoder, const DecisionTrace &trace)
{
    QJsonObject object;
    encoder.writeMember(object, u"verdict", trace.verdict());
    encoder.writeMember(object, u"decided", qint64(trace.decided));
    encoder.writeMember(object, u"matched", trace.matches);
    return object;
}

bool Codec<DecisionTrace>::decode(Decoder &decoder, const QJsonValue &value, DecisionTrace &out)
{
    if (!value.isObject())
        return decoder.fail(u"is not an object"_s);
    const QJsonObject object = value.toObject();
    FilterVerdict verdict = FilterVerdict::allow;
    QList<DecisionTrace::Match> matches;
    qint64 decided = 0;
    if (!decoder.readMember(object, u"verdict", verdict)
        || !decoder.readMember(object, u"matched", matches)
        || !decoder.readMember(object, u"decided", decided))
        return false;
    if (decided < 0 || decided >= matches.size())
        return corrupted(decoder, u"decided", u"No such rule"_s);
    const DecisionTrace::Match &decision = matches.at(decided);
    if (decision.verdict != verdict || !decision.reason.decides())
        return corrupted(decoder, u"verdict", u"Decision does not match its trace"_s);
    out = DecisionTrace(std::move(matches), qsizetype(decided));
    return true;
}

} // namespace json

} // namespace zoradur
