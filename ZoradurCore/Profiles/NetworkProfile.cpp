#include "NetworkProfile.h"

#include "ProfileCatalog.h"

#include <QCoreApplication>

#include <algorithm>
#include <utility>

using namespace Qt::Literals::StringLiterals;

namespace zoradur {

namespace {

// Compared as views so that the check does not depend on the constants' initialisation order.
constexpr QStringView essentialsId = u"Travel";
constexpr QStringView workId = u"Work";
constexpr QStringView unrestrictedId = u"Unrestricted";

struct BuiltIn
{
    QStringView id;
    const char *title;
    const char *subtitle;
    QStringView symbol;
    QStringView command;
};

constexpr BuiltIn builtInTable[] = {
    {essentialsId, QT_TRANSLATE_NOOP("NetworkProfile", "Essentials"),
     QT_TRANSLATE_NOOP("NetworkProfile", "Only the apps you allow can connect."), u"checklist",
     u"essentials"},
    {workId, QT_TRANSLATE_NOOP("NetworkProfile", "Work"),
     QT_TRANSLATE_NOOP("NetworkProfile", "Keep your work flowing. Pause distractions."),
     u"laptopcomputer", u"work"},
    {unrestrictedId, QT_TRANSLATE_NOOP("NetworkProfile", "Unrestricted"),
     QT_TRANSLATE_NOOP("NetworkProfile", "No rules. Every app connects freely."), u"globe",
     u"unrestricted"},
};

const BuiltIn *builtInEntry(const QString &id)
{
    const auto found =
        std::ranges::find_if(builtInTable, [&](const BuiltIn &entry) { return entry.id == id; });
    return found == std::end(builtInTable) ? nullptr : found;
}

QString translated(const char *text)
{
    return QCoreApplication::translate("NetworkProfile", text);
}

} // namespace

const NetworkProfile NetworkProfile::essentials{essentialsId.toString()};
const NetworkProfile NetworkProfile::work{workId.toString()};
const NetworkProfile NetworkProfile::unrestricted{unrestrictedId.toString()};

QList<NetworkProfile> NetworkProfile::builtIns()
{
    QList<NetworkProfile> profiles;
    for (const BuiltIn &entry : builtInTable)
        profiles.append(NetworkProfile{entry.id.toString()});
    return profiles;
}

QList<NetworkProfile> NetworkProfile::allCases()
{
    QList<NetworkProfile> profiles = builtIns();
    for (const ProfileDefinition &definition : ProfileCatalog::customDefinitions())
        profiles.append(NetworkProfile{definition.id});
    return profiles;
}

QList<NetworkProfile> NetworkProfile::ruleProfiles()
{
    QList<NetworkProfile> profiles = allCases();
    profiles.removeAll(unrestricted);
    return profiles;
}

std::optional<NetworkProfile> NetworkProfile::fromRawValue(const QString &id)
{
    if (builtInEntry(id) || ProfileCatalog::definition(id))
        return NetworkProfile{id};
    return std::nullopt;
}

QString NetworkProfile::nameKey(const QString &name)
{
    // Any white space separates words, including the no-break and ideographic spaces.
    QStringList words;
    QString word;
    for (const QChar c : name.toLower()) {
        if (c.isSpace()) {
            if (!word.isEmpty())
                words.append(std::exchange(word, QString()));
        } else {
            word.append(c);
        }
    }
    if (!word.isEmpty())
        words.append(word);
    return words.join(u'-');
}

std::optional<NetworkProfile> NetworkProfile::matching(const QString &typed)
{
    // Only spaces and tabs are trimmed: a line break is never part of a typed name's edge.
    qsizetype begin = 0;
    qsizetype end = typed.size();
    const auto isBlank = [](QChar c) {
        return c == u' ' || c == u'\t';
    };
    while (begin < end && isBlank(typed.at(begin)))
        ++begin;
    while (end > begin && isBlank(typed.at(end - 1)))
        --end;
    const QString text = typed.mid(begin, end - begin).toLower();
    if (text.isEmpty())
        return std::nullopt;
    if (text == "essentials"_L1)
        return essentials;
    for (const BuiltIn &entry : builtInTable) {
        if (entry.id.toString().toLower() == text)
            return NetworkProfile{entry.id.toString()};
    }
    const QString textKey = nameKey(text);
    for (const NetworkProfile &profile : allCases()) {
        const QString title = profile.title();
        if (profile.commandName() == text || title.toLower() == text || nameKey(title) == textKey)
            return profile;
    }
    return std::nullopt;
}

bool NetworkProfile::isBuiltIn() const
{
    return rawValue == essentialsId || rawValue == workId || rawValue == unrestrictedId;
}

bool NetworkProfile::hasRules() const
{
    return rawValue != unrestrictedId;
}

std::optional<QString> NetworkProfile::builtInTitle() const
{
    if (const BuiltIn *entry = builtInEntry(rawValue))
        return translated(entry->title);
    return std::nullopt;
}

QString NetworkProfile::title() const
{
    if (const auto definition = ProfileCatalog::definition(rawValue)) {
        if (definition->name && !definition->name->isEmpty())
            return *definition->name;
    }
    return builtInTitle().value_or(rawValue);
}

QString NetworkProfile::subtitle() const
{
    if (const BuiltIn *entry = builtInEntry(rawValue))
        return translated(entry->subtitle);
    return translated(QT_TRANSLATE_NOOP("NetworkProfile", "Your own rules."));
}

QString NetworkProfile::defaultSymbol() const
{
    if (const BuiltIn *entry = builtInEntry(rawValue))
        return entry->symbol.toString();
    return u"house"_s;
}

QString NetworkProfile::symbol() const
{
    if (const auto definition = ProfileCatalog::definition(rawValue)) {
        if (definition->symbol && ProfileSymbols::contains(*definition->symbol))
            return *definition->symbol;
    }
    return defaultSymbol();
}

QString NetworkProfile::commandName() const
{
    if (const BuiltIn *entry = builtInEntry(rawValue))
        return entry->command.toString();
    return nameKey(title());
}

namespace ProfileSymbols {

const QList<QString> &all()
{
    static const QList<QString> symbols{
        u"checklist"_s, u"laptopcomputer"_s, u"globe"_s,          u"house"_s,    u"building.2"_s,
        u"moon"_s,      u"gamecontroller"_s, u"cup.and.saucer"_s, u"airplane"_s, u"headphones"_s,
        u"lightbulb"_s, u"star"_s,           u"shield"_s,         u"flame"_s,
    };
    return symbols;
}

bool contains(const QString &symbol)
{
    return all().contains(symbol);
}

} // namespace ProfileSymbols

} // namespace zoradur
