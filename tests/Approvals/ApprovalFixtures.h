#pragma once

#include "Explainer/Explainer.h"
#include "FilterModel/PendingApproval.h"
#include "Support/TemporaryFolder.h"

#include <QString>

#include <optional>

namespace zoradur::test {

// A pending approval as the filter reports it; Linux has no code signatures, so the
// signing facts the grouping reads are supplied here.
inline PendingApproval approval(const QString &app, const QString &process, qint64 requests = 1,
                                std::optional<QString> path = std::nullopt)
{
    PendingApproval pending;
    pending.app = app;
    pending.process = process;
    pending.path = std::move(path);
    pending.requests = requests;
    pending.pid = 100;
    return pending;
}

// Signed by Apple, without a team.
inline PendingApproval appleApproval(const QString &app, const QString &process,
                                     qint64 requests = 1)
{
    PendingApproval pending =
        approval(app, process, requests, QStringLiteral("/usr/libexec/") + process);
    pending.signer = QStringLiteral("Software Signing");
    pending.signatureValid = true;
    return pending;
}

// Signed by another maker's team.
inline PendingApproval teamApproval(const QString &app, const QString &process, const QString &path,
                                    qint64 requests = 1)
{
    PendingApproval pending = approval(app, process, requests, path);
    pending.signer = QStringLiteral("Developer ID Application: Example Ltd (ABCDE12345)");
    pending.signatureValid = true;
    pending.team = QStringLiteral("ABCDE12345");
    return pending;
}

inline Explainer fixtureExplainer()
{
    return Explainer(fixture(QStringLiteral("approvals/explainer.json")), {});
}

} // namespace zoradur::test
