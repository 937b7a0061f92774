#include "ApprovalGroup.h"

#include "Explainer/Explainer.h"
#include "FilterModel/ProfileRuleIdentity.h"
#include "Platform/AppBundles.h"

#include <QCoreApplication>
#include <QHash>
#include <QSet>

#include <algorithm>

using namespace Qt::Literals::StringLiterals;

namespace zoradur {

namespace {

bool describesApple(const ExplainerProcess &entry)
{
    return ApprovalFeatures::featureForMember(entry.slug).has_value() || entry.maker == "Apple"_L1
        || std::any_of(entry.ids.cbegin(), entry.ids.cend(),
                       [](const QString &id) { return id.startsWith("com.apple."_L1); });
}

// A feature's verdict does not depend on which of its processes happen to wait: it is read
// from every member slug the database knows.
std::optional<ExplainerVerdict> featureVerdict(const ApprovalFeature &feature,
                                               const Explainer &explainer)
{
    if (feature.id == "macos-core"_L1)
        return ExplainerVerdict::avoid;
    QList<ExplainerVerdict> collected;
    if (const Explainer::Index *index = explainer.loadDatabase()) {
        for (const QString &slug : feature.members) {
            if (const auto entry = index->processBySlug.constFind(slug);
                entry != index->processBySlug.cend())
                collected.append(entry->verdict);
        }
    }
    if (collected.isEmpty())
        return std::nullopt;
    const auto every = [&collected](ExplainerVerdict verdict) {
        return std::all_of(collected.cbegin(), collected.cend(),
                           [verdict](ExplainerVerdict v) { return v == verdict; });
    };
    if (every(ExplainerVerdict::safe))
        return ExplainerVerdict::safe;
    if (every(ExplainerVerdict::avoid))
        return ExplainerVerdict::avoid;
    return ExplainerVerdict::caution;
}

ApprovalGroup candidateFor(const PendingApproval &approval, const Explainer &explainer,
                           const AppBundles &bundles,
                           const std::function<QString(const QString &)> &naming)
{
    const bool apple = ApprovalGrouping::isAppleProcess(approval);
    const std::optional<ExplainerProcess> entry = ApprovalGrouping::trustedEntry(
        explainer.lookUpProcess(approval.process, approval.path, approval.app), apple, approval);
    std::optional<QString> bundle;
    if (approval.path)
        bundle = ProfileRuleIdentity::enclosingAppPath(*approval.path);

    ApprovalGroup group;
    if (apple && entry) {
        if (const auto feature = ApprovalFeatures::featureForMember(entry->slug)) {
            group.id = u"feature:"_s + feature->id;
            group.title = feature->title;
            group.summary = feature->summary;
            group.breaks = feature->breaks;
            group.feature = feature;
            group.apple = true;
            return group;
        }
    }
    if (entry) {
        group.summary = entry->summary;
        group.breaks = entry->block;
        group.verdict = entry->verdict;
    }
    group.bundlePath = bundle;
    if (!apple && bundle) {
        if (const auto bundleID = bundles.bundleIdentifier(*bundle)) {
            group.id = u"owner:"_s + *bundleID;
            group.title = naming(*bundle);
            group.ownerBundleID = bundleID;
            return group;
        }
    }
    group.id = approval.app;
    group.title = entry ? entry->name : bundle ? naming(*bundle) : approval.process;
    group.apple = apple;
    return group;
}

} // namespace

ApprovalGroup::Section ApprovalGroup::section() const
{
    if (!verdict)
        return Section::unknown;
    switch (*verdict) {
    case ExplainerVerdict::avoid:
        return Section::needed;
    case ExplainerVerdict::safe:
        return Section::safe;
    case ExplainerVerdict::caution:
        return Section::yourCall;
    }
    return Section::unknown;
}

qint64 ApprovalGroup::requests() const
{
    qint64 total = 0;
    for (const PendingApproval &member : members)
        total += member.requests;
    return total;
}

QStringList ApprovalGroup::ruleKeys(const Explainer &explainer) const
{
    QStringList keys;
    for (const PendingApproval &member : members)
        keys.append(member.app);
    if (feature) {
        if (const Explainer::Index *index = explainer.loadDatabase()) {
            for (const QString &slug : feature->members) {
                if (const auto entry = index->processBySlug.constFind(slug);
                    entry != index->processBySlug.cend())
                    keys.append(entry->ids);
            }
        }
    }
    if (ownerBundleID && !apple)
        keys.append(u"owner:"_s + *ownerBundleID);
    keys.removeDuplicates();
    return keys;
}

bool ApprovalGroup::isAppleSoftware() const
{
    if (std::any_of(members.cbegin(), members.cend(),
                    [](const PendingApproval &m) { return !m.signatureValid; }))
        return false;
    if (apple)
        return std::all_of(members.cbegin(), members.cend(), &ApprovalGrouping::isAppleProcess);
    if (verdict)
        return std::all_of(members.cbegin(), members.cend(),
                           [](const PendingApproval &m) { return m.team.has_value(); });
    return false;
}

QList<ApprovalGroup> ApprovalGroup::make(const QList<PendingApproval> &pending,
                                         const Explainer &explainer, const AppBundles &bundles,
                                         const std::function<QString(const QString &)> &naming)
{
    QList<ApprovalGroup> groups;
    QHash<QString, qsizetype> positions;
    for (const PendingApproval &approval : pending) {
        if (approval.site)
            continue;
        ApprovalGroup candidate = candidateFor(approval, explainer, bundles, naming);
        // The approval that opens a group decides its fields; later ones only join.
        auto found = positions.constFind(candidate.id);
        if (found == positions.cend()) {
            found = positions.insert(candidate.id, groups.size());
            groups.append(std::move(candidate));
        }
        groups[*found].members.append(approval);
    }
    for (ApprovalGroup &group : groups) {
        if (!group.feature)
            continue;
        group.verdict = featureVerdict(*group.feature, explainer);
        group.apple = std::all_of(group.members.cbegin(), group.members.cend(),
                                  &ApprovalGrouping::isAppleProcess);
        group.bundlePath.reset();
        group.ownerBundleID.reset();
    }
    std::stable_sort(groups.begin(), groups.end(),
                     [](const ApprovalGroup &a, const ApprovalGroup &b) {
                         if (a.section() != b.section())
                             return a.section() < b.section();
                         return a.requests() > b.requests();
                     });
    return groups;
}

std::optional<ApprovalGroup::Section> ApprovalGroup::sectionFromRawValue(int raw)
{
    if (raw < 0 || raw > 3)
        return std::nullopt;
    return static_cast<Section>(raw);
}

QString ApprovalGroup::sectionTitle(Section section)
{
    switch (section) {
    case Section::needed:
        return QCoreApplication::translate("ApprovalGroup", "Keep allowed");
    case Section::safe:
        return QCoreApplication::translate("ApprovalGroup", "Safe to block");
    case Section::yourCall:
        return QCoreApplication::translate("ApprovalGroup", "Your call");
    case Section::unknown:
        return QCoreApplication::translate("ApprovalGroup", "Not in Zoradur’s list");
    }
    return {};
}

QString ApprovalGroup::sectionKey(Section section)
{
    switch (section) {
    case Section::needed:
        return u"needed"_s;
    case Section::safe:
        return u"safe"_s;
    case Section::yourCall:
        return u"your-call"_s;
    case Section::unknown:
        return u"unknown"_s;
    }
    return {};
}

namespace ApprovalGrouping {

bool isAppleProcess(const PendingApproval &approval)
{
    if (!approval.signatureValid || approval.team)
        return false;
    const QString signer = approval.signer.value_or(QString());
    if (signer == "Software Signing"_L1 || signer.startsWith("Apple"_L1))
        return true;
    const QString path = approval.path.value_or(QString());
    return approval.app.startsWith("com.apple."_L1)
        && (path.startsWith("/System/"_L1) || path.startsWith("/usr/"_L1)
            || path.startsWith("/Library/Apple/"_L1));
}

std::optional<ExplainerProcess> trustedEntry(const std::optional<ExplainerProcess> &entry,
                                             bool apple, const PendingApproval &approval)
{
    if (!entry)
        return std::nullopt;
    if (describesApple(*entry))
        return apple ? entry : std::nullopt;
    return approval.signatureValid && approval.team ? entry : std::nullopt;
}

} // namespace ApprovalGrouping

} // namespace zoradur
