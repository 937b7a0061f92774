#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace zoradur {

// One macOS feature whose processes are answered together, with translated texts.
struct ApprovalFeature
{
    QString id;
    QString title;
    QString summary;
    QString breaks;
    QString symbol;
    QStringList members; // explainer process slugs, lower case

    bool operator==(const ApprovalFeature &) const = default;
};

// The built-in table of 18 features, built once per process.
namespace ApprovalFeatures {

[[nodiscard]] const QList<ApprovalFeature> &all();
[[nodiscard]] std::optional<ApprovalFeature> featureForMember(const QString &slug);
[[nodiscard]] std::optional<ApprovalFeature> feature(const QString &id);

} // namespace ApprovalFeatures

} // namespace zoradur
