#include "ProtectCommand.h"

#include "FilterModel/HostName.h"
#include "Settings/SavedPreferences.h"
#include "Protection/ProtectionList.h"

#include <QUrl>

#include <algorithm>

using namespace Qt::Literals::StringLiterals;

namespace zoradur {

namespace {

using Failure = Result<ProtectCommand>;

Failure fail(const QString &sentence)
{
    return Failure::failure(sentence + u' ' + ProtectCommand::usage());
}

QStringView withoutWildcard(const QString &host)
{
    return QStringView(host).startsWith(u"*.") ? QStringView(host).sliced(2) : QStringView(host);
}

std::optional<QString> siteOf(const QString &host)
{
    return HostName::normalize(withoutWildcard(host).toString());
}

bool isCheckable(const QString &text)
{
    if (HostName::normalize(text))
        return true;
    const QUrl url(text, QUrl::StrictMode);
    return url.isValid() && !url.host().isEmpty();
}

bool isTrackerList(const QString &id)
{
    const QList<ProtectionList> &trackers = ProtectionLists::trackers();
    return std::any_of(trackers.begin(), trackers.end(),
                       [&](const ProtectionList &list) { return list.id == id; });
}

Result<ProtectCommand> parseSet(bool on, const QStringList &options)
{
    QList<ProtectCommand::Part> given;
    std::optional<QString> trackerList;
    for (qsizetype i = 0; i < options.size(); ++i) {
        const QString &option = options[i];
        if (option == u"--threats"_s) {
            given.append(ProtectCommand::Part::threats);
        } else if (option == u"--trackers"_s) {
            given.append(ProtectCommand::Part::trackers);
        } else if (option == u"--agents"_s || option == u"--agent-guard"_s) {
            given.append(ProtectCommand::Part::agents);
        } else if (option == u"--list"_s) {
            if (i + 1 >= options.size() || !isTrackerList(options[i + 1]))
                return fail(u"--list takes tamrel-light, tamrel-normal, oisd-small or velmarsh."_s);
            trackerList = options[++i];
        } else {
            return fail(u"Unexpected '%1'."_s.arg(option));
        }
    }
    if (trackerList) {
        if (!on)
            return fail(u"--list goes with protect on --trackers."_s);
        given.append(ProtectCommand::Part::trackers);
    }
    QList<ProtectCommand::Part> parts;
    for (const ProtectCommand::Part part :
         {ProtectCommand::Part::threats, ProtectCommand::Part::trackers,
          ProtectCommand::Part::agents}) {
        if (given.contains(part))
            parts.append(part);
    }
    if (parts.isEmpty())
        parts.append(ProtectCommand::Part::threats);
    return ProtectCommand{ProtectCommand::Set{on, parts, trackerList}};
}

} // namespace

QString ProtectCommand::usage()
{
    return u"Use protect [status|on|off|update] [--threats|--trackers|--agents] "
           "[--list tamrel-light|tamrel-normal|oisd-small|velmarsh], protect check <host>, or "
           "protect allow|unallow <host>."_s;
}

Result<ProtectCommand> ProtectCommand::parse(const QStringList &arguments)
{
    QStringList words = arguments;
    if (!words.isEmpty() && words.front() == u"protect"_s)
        words.removeFirst();
    const bool json = words.removeAll(u"--json"_s) > 0;
    if (words.isEmpty())
        return ProtectCommand{Status{json}};

    const QString verb = words.takeFirst();
    if (verb == u"status"_s) {
        if (!words.isEmpty())
            return fail(u"status takes no arguments."_s);
        return ProtectCommand{Status{json}};
    }
    if (verb == u"update"_s) {
        if (!words.isEmpty())
            return fail(u"update takes no arguments."_s);
        return ProtectCommand{Update{json}};
    }
    if (verb == u"check"_s) {
        if (words.size() != 1 || !isCheckable(words.front()))
            return fail(u"check takes one host, such as malware.example."_s);
        return ProtectCommand{Check{words.front(), json}};
    }
    if (verb == u"allow"_s || verb == u"unallow"_s) {
        if (words.size() != 1 || !siteOf(words.front()))
            return fail(verb + u" takes one host, such as example.com."_s);
        if (verb == u"allow"_s)
            return ProtectCommand{Allow{words.front()}};
        return ProtectCommand{Unallow{words.front()}};
    }
    if (verb == u"on"_s || verb == u"off"_s)
        return parseSet(verb == u"on"_s, words);
    return fail(u"Unknown '%1'."_s.arg(verb));
}

bool ProtectCommand::apply(SavedPreferences &preferences) const
{
    if (const auto *set = std::get_if<Set>(&command)) {
        // Each switch is stored only when it differs from its default, so "on" for threats and
        // "off" for the other two clear the field.
        for (const Part part : set->parts) {
            switch (part) {
            case Part::threats:
                preferences.protectThreats = set->on ? std::nullopt : std::optional<bool>(false);
                break;
            case Part::trackers:
                preferences.protectTrackers = set->on ? std::optional<bool>(true) : std::nullopt;
                break;
            case Part::agents:
                preferences.agentGuard = set->on ? std::optional<bool>(true) : std::nullopt;
                break;
            }
        }
        if (set->trackerList) {
            preferences.trackerList = *set->trackerList == ProtectionLists::defaultTrackerID
                ? std::nullopt
                : set->trackerList;
        }
        return true;
    }
    if (const auto *allow = std::get_if<Allow>(&command))
        return allowSite(allow->host, preferences).has_value();
    if (const auto *unallow = std::get_if<Unallow>(&command))
        return unallowSite(unallow->host, preferences);
    return false;
}

std::optional<QString> allowSite(const QString &host, SavedPreferences &preferences)
{
    const std::optional<QString> site = siteOf(host);
    if (!site)
        return std::nullopt;
    QStringList sites = preferences.allowedSites.value_or(QStringList{});
    if (!sites.contains(*site))
        sites.append(*site);
    std::sort(sites.begin(), sites.end());
    preferences.allowedSites = sites;
    return site;
}

bool unallowSite(const QString &host, SavedPreferences &preferences)
{
    const std::optional<QString> site = siteOf(host);
    if (!site || !preferences.allowedSites || !preferences.allowedSites->contains(*site))
        return false;
    preferences.allowedSites->removeAll(*site);
    if (preferences.allowedSites->isEmpty())
        preferences.allowedSites.reset();
    return true;
}

} // namespace zoradur
