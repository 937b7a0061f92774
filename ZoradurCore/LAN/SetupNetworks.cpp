#include "SetupNetworks.h"

#include <QRegularExpression>
#include <QTextBoundaryFinder>

using namespace Qt::Literals::StringLiterals;

namespace zoradur::SetupNetworks {

namespace {

struct CompiledRule
{
    Rule rule;
    QRegularExpression expression;
};

QList<CompiledRule> compiled()
{
    using Kind = SetupDeviceKind;
    const QList<Rule> table{
        {u"hp-direct"_s, u"^DIRECT-[A-Za-z0-9]{2}-HP[ -]"_s, Kind::printer, u"HP"_s,
         u"HP support: printing with Wi-Fi Direct"_s},
        {u"hp-print"_s, u"^HP-Print-[A-Za-z0-9]{2}-"_s, Kind::printer, u"HP"_s,
         u"HP support: printing with Wi-Fi Direct"_s},
        {u"hp-setup"_s, u"^HP[-=]Setup"_s, Kind::printer, u"HP"_s,
         u"HP support: setting up a printer on Wi-Fi"_s},
        {u"brother-direct"_s, u"^DIRECT-.*_BR[A-Za-z0-9]{4}$"_s, Kind::printer, u"Brother"_s,
         u"Brother online user's guide: Wi-Fi Direct"_s},
        {u"canon-direct"_s, u"^DIRECT-[A-Za-z0-9]{4}-[A-Za-z0-9-]*series$"_s, Kind::printer,
         u"Canon"_s, u"Canon online manual: wireless direct"_s},
        {u"canon-ap"_s, u"^[0-9A-Fa-f]{6}-[A-Za-z0-9-]+series$"_s, Kind::printer, u"Canon"_s,
         u"Canon online manual: access point mode"_s},
        {u"sony-camera"_s, u"^DIRECT-[A-Za-z0-9]{4}:"_s, Kind::camera, u"Sony"_s,
         u"Sony help guide: connecting to a smartphone"_s},
        {u"canon-camera"_s, u"_Canon0A$"_s, Kind::camera, u"Canon"_s,
         u"Canon camera manual: Wi-Fi connection"_s},
        {u"gopro"_s, u"^GP\\d{8}$"_s, Kind::actionCamera, u"GoPro"_s,
         u"GoPro open API documentation"_s},
        {u"insta360"_s,
         u"^(ONE X2?|ONE RS|ONE R|X[2-6]|X4 Air|GO \\S+|Ace( Pro)?) [A-Z0-9]{6}(\\.OSC)?$"_s,
         Kind::camera360, u"Insta360"_s, u"Insta360 online manual: Wi-Fi connection"_s},
        {u"theta"_s, u"^THETA[A-Z]{2}\\d{8}\\.OSC$"_s, Kind::camera360, u"Ricoh Theta"_s,
         u"Ricoh Theta online manual: wireless LAN"_s},
        {u"osc"_s, u"\\.OSC$"_s, Kind::camera360, std::nullopt,
         u"Open Spherical Camera API documentation"_s},
        {u"tello"_s, u"^(TELLO|RMTT)-[0-9A-F]{6}$"_s, Kind::drone, u"DJI Tello"_s,
         u"Tello user manual"_s, true},
        {u"dji-spark"_s, u"^Spark-[A-Za-z0-9]{4,8}$"_s, Kind::drone, u"DJI"_s,
         u"DJI Spark quick start guide"_s},
        {u"unitree-go2"_s, u"^GO2-[A-Za-z0-9]{4,8}$"_s, Kind::robot, u"Unitree"_s,
         u"Unitree Go2 radio certification filing"_s, true},
        {u"shelly"_s, u"^shelly[a-z0-9-]+-[0-9a-f]{6,12}$"_s, Kind::smartSwitch, u"Shelly"_s,
         u"Shelly API documentation"_s, true},
        {u"tasmota"_s, u"^tasmota[_-][0-9A-F]{6}-\\d{4}$"_s, Kind::smartSwitch, u"Tasmota"_s,
         u"Tasmota documentation: initial configuration"_s, true},
        {u"sonoff"_s, u"^ITEAD-[0-9A-Za-z]{6,12}$"_s, Kind::smartSwitch, u"Sonoff"_s,
         u"Sonoff pairing tutorial"_s},
        {u"kasa"_s, u"^TP-LINK_Smart Plug_[0-9A-Fa-f]{4}$"_s, Kind::smartPlug, u"Kasa"_s,
         u"Kasa FAQ: setting up a smart plug"_s},
        {u"tapo-plug"_s, u"^Tapo_Plug_"_s, Kind::smartPlug, u"Tapo"_s,
         u"Tapo FAQ: setting up a device"_s},
        {u"tapo-cam"_s, u"^Tapo_Cam_"_s, Kind::smartCamera, u"Tapo"_s,
         u"Tapo FAQ: setting up a device"_s},
        {u"wiz"_s, u"^WiZConfig_"_s, Kind::smartLight, u"WiZ"_s,
         u"WiZ FAQ: setting up a light"_s},
        {u"wifi-direct"_s, u"^DIRECT-[A-Za-z0-9]{2}"_s, Kind::directLink, std::nullopt,
         u"Wi-Fi peer-to-peer group naming"_s},
    };
    QList<CompiledRule> result;
    for (const Rule &rule : table) {
        QRegularExpression expression(rule.pattern,
                                      rule.caseInsensitive
                                          ? QRegularExpression::CaseInsensitiveOption
                                          : QRegularExpression::NoPatternOption);
        expression.optimize();
        result.append({rule, expression});
    }
    return result;
}

const QList<CompiledRule> &compiledRules()
{
    static const QList<CompiledRule> table = compiled();
    return table;
}

qsizetype characterCount(const QString &text)
{
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    qsizetype count = 0;
    while (finder.toNextBoundary() != -1)
        ++count;
    return count;
}

QString trimmedOfBlanks(const QString &text)
{
    qsizetype start = 0;
    qsizetype end = text.size();
    const auto blank = [](QChar c) { return c == u' ' || c == u'\t'; };
    while (start < end && blank(text[start]))
        ++start;
    while (end > start && blank(text[end - 1]))
        --end;
    return text.sliced(start, end - start);
}

} // namespace

const QList<Rule> &rules()
{
    static const QList<Rule> table = [] {
        QList<Rule> list;
        for (const CompiledRule &compiledRule : compiledRules())
            list.append(compiledRule.rule);
        return list;
    }();
    return table;
}

std::optional<SetupNetworkMatch> match(const std::optional<QString> &name)
{
    if (!name)
        return std::nullopt;
    const QString trimmed = trimmedOfBlanks(*name);
    if (trimmed.isEmpty() || characterCount(trimmed) > 32)
        return std::nullopt;
    for (const CompiledRule &candidate : compiledRules()) {
        if (candidate.expression.match(trimmed).hasMatch())
            return SetupNetworkMatch{candidate.rule.kind, candidate.rule.maker, candidate.rule.id,
                                     std::nullopt};
    }
    return std::nullopt;
}

std::optional<SetupNetworkMatch> match(const std::optional<QString> &name, bool online,
                                       const SavedNetworks &saved)
{
    if (!name || online)
        return std::nullopt;
    if (const auto note = saved.constFind(*name); note != saved.constEnd())
        return SetupNetworkMatch{note->first, std::nullopt, u"saved"_s, note->second};
    return match(name);
}

} // namespace zoradur::SetupNetworks
