#include "ProtectionCheckResult.h"

#include "FilterModel/FilterFlow.h"
#include "FilterModel/HostName.h"
#include "FilterModel/ProtectionCheck.h"
#include "FilterModel/ProtectionIndex.h"
#include "Protection/ProtectionList.h"

#include <QCoreApplication>
#include <QUrl>

#include <array>

using namespace Qt::Literals::StringLiterals;

namespace zoradur {

namespace {

QString noteText(const char *text)
{
    return QCoreApplication::translate("ProtectionCheckResult", text);
}

std::optional<QString> licenceOf(const QString &id)
{
    for (const QList<ProtectionList> *lists :
         {&ProtectionLists::threats(), &ProtectionLists::trackers()}) {
        for (const ProtectionList &list : *lists) {
            if (list.id == id)
                return list.licence;
        }
    }
    return std::nullopt;
}

// The kind a block of this match would name: the list of the most severe category decides,
// the earlier list on a tie.
ProtectionDetail::Kind kindOf(const ProtectionIndex::Match &match)
{
    constexpr std::array severity{ProtectionCategory::malware, ProtectionCategory::phishing,
                                  ProtectionCategory::scam, ProtectionCategory::threat,
                                  ProtectionCategory::tracker};
    for (const ProtectionCategory category : severity) {
        for (const ProtectionIndex::Slot &slot : match.lists) {
            if (slot.category == category)
                return *protectionKind(category);
        }
    }
    return ProtectionDetail::Kind::threat;
}

QString hostText(const QString &text)
{
    const QString trimmed = [&] {
        QStringView view(text);
        while (!view.isEmpty() && (view.front() == u' ' || view.front() == u'\t'))
            view = view.sliced(1);
        while (!view.isEmpty() && (view.back() == u' ' || view.back() == u'\t'))
            view.chop(1);
        return view.toString();
    }();
    const QUrl url(trimmed, QUrl::StrictMode);
    if (url.isValid() && !url.scheme().isEmpty() && !url.host().isEmpty())
        return url.host();
    return trimmed;
}

} // namespace

std::optional<ProtectionCheckResult>
ProtectionCheckResult::check(const QString &text, const ProtectionIndex *index,
                             const ProtectionSettings &settings)
{
    const std::optional<QString> host = HostName::normalize(hostText(text));
    if (!host)
        return std::nullopt;

    ProtectionCheckResult result;
    result.host = *host;
    result.localNetwork = HostName::isLocal(host, std::nullopt);
    result.allowedByYou = settings.allows(host);

    std::optional<ProtectionIndex::Match> match;
    if (index) {
        ProtectionCategories asked = ProtectionCategories::threats();
        asked.insert(ProtectionCategory::tracker);
        match = index->match(host, std::nullopt, asked);
        result.indexBuilt = index->built();
    }
    if (match) {
        for (const ProtectionIndex::Slot &slot : match->lists)
            result.lists.append({slot.name, slot.id, rawValue(slot.category), licenceOf(slot.id)});
    }

    // Asked the way the filter asks, so the answer is what a connection would meet. Only the
    // threat and allowed-site options count for the threat check; subscribed lists and the
    // agent-known list are not asked.
    const FilterFlow probe =
        FilterFlow::make(std::nullopt, QString(), host, std::nullopt, std::nullopt, u"outgoing"_s);
    ProtectionSettings threatsOnly;
    threatsOnly.threats = settings.threats;
    threatsOnly.allowed = settings.allowed;
    std::optional<ProtectionDetail> block = ProtectionCheck::threat(probe, threatsOnly, index, {});
    if (!block)
        block = ProtectionCheck::tracker(probe, settings, index);

    result.wouldBlock = block.has_value();
    result.listed = match.has_value();
    if (match)
        result.entry = match->entry;
    if (block)
        result.category = rawValue(block->kind);
    else if (match)
        result.category = rawValue(kindOf(*match));

    if (!index)
        result.note = noteText("No lists downloaded yet. Run zoradur protect update, or turn on "
                               "Protection in the Zoradur app.");
    else if (result.localNetwork)
        result.note = noteText("The local network is never blocked.");
    else if (result.allowedByYou)
        result.note = noteText("You allowed this site, so Protection leaves it alone.");
    else if (block && result.listed)
        result.note = noteText("Zoradur blocks this for every app.");
    else if (result.listed)
        result.note = noteText("Listed, but the matching protection is off.");
    else
        result.note = noteText("Not on any list Zoradur has. Lists cover known malicious "
                               "destinations only; that a host is missing doesn't make it safe.");
    return result;
}

} // namespace zoradur
