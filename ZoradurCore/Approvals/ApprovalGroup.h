#pragma once

#include "ApprovalFeature.h"
#include "Explainer/ExplainerDatabase.h"
#include "FilterModel/PendingApproval.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace zoradur {

class AppBundles;
class Explainer;

// Pending approvals folded so a person can answer them in one go: Apple processes by macOS
// feature, another maker's processes by the application that holds them, the rest by app
// key. Groups are values rebuilt from the pending list whenever needed.
struct ApprovalGroup
{
    enum class Section { needed = 0, safe = 1, yourCall = 2, unknown = 3 };

    QString id; // "feature:" + id, "owner:" + bundle identifier, or an app key
    QString title;
    std::optional<QString> summary;
    std::optional<QString> breaks;
    std::optional<ExplainerVerdict> verdict;
    std::optional<ApprovalFeature> feature;
    bool apple = false;
    std::optional<QString> bundlePath;
    std::optional<QString> ownerBundleID;
    QList<PendingApproval> members; // in arrival order

    bool operator==(const ApprovalGroup &) const = default;

    Section section() const;
    qint64 requests() const;
    // The keys an answer to the group covers: the members' app keys, every bundle identifier
    // the explainer lists for a feature's processes, and the owner key of another maker's
    // application; each once, in that order.
    [[nodiscard]] QStringList ruleKeys(const Explainer &explainer) const;
    // Whether the decider may allow the group on a model's word.
    [[nodiscard]] bool isAppleSoftware() const;

    // Groups in section order, then by requests (more first), then in order first seen.
    // Per-destination questions are never grouped.
    [[nodiscard]] static QList<ApprovalGroup>
    make(const QList<PendingApproval> &pending, const Explainer &explainer,
         const AppBundles &bundles, const std::function<QString(const QString &)> &naming);

    [[nodiscard]] static std::optional<Section> sectionFromRawValue(int raw);
    [[nodiscard]] static QString sectionTitle(Section section); // translated
    [[nodiscard]] static QString sectionKey(Section section);
};

namespace ApprovalGrouping {

// Apple's own software: a valid signature without a team, signed by Apple, or an Apple
// identifier at a system path.
[[nodiscard]] bool isAppleProcess(const PendingApproval &approval);
// An entry found by process name could be claimed by any program: it is used only when the
// approval's signature fits it.
[[nodiscard]] std::optional<ExplainerProcess>
trustedEntry(const std::optional<ExplainerProcess> &entry, bool apple,
             const PendingApproval &approval);

} // namespace ApprovalGrouping

} // namespace zoradur
