#pragma once

#include "FilterService.h"
#include "IpcFrame.h"
#include "Models/Result.h"
#include "PeerRequirement.h"

#include <QByteArray>
#include <QJsonArray>
#include <QJsonObject>
#include <QString>

#include <chrono>
#include <functional>
#include <optional>

class QObject;

namespace zoradur {

// The app's side of the filter's local service: one call per method of the event service
// and of the filter configuration. Each call tries the service names the filter may answer
// under, best first, opens its own connection per name (peer checked before anything is
// sent), waits at most 4 seconds and closes. The name that answered is remembered in the
// shared FilterService, a name that failed is forgotten there.
//
// Completions run later on the calling thread, exactly once, unless `context` is destroyed
// first. A refused answer (a false truth value) is a value, not an error; errors are a dead,
// silent or impostor service, an unreadable answer and an answer above the reply cap.
class FilterServiceClient
{
public:
    static constexpr qsizetype replyLimit = 2'000'000;
    static constexpr std::chrono::milliseconds callTimeout{4000};

    // The filter configuration as the filter holds it.
    struct Configuration
    {
        bool exists = false;
        bool enabled = false;
        // The vendor dictionary; empty when none is stored.
        QJsonObject dictionary;
        // The first destination rules the configuration in force leaves out (JSON, as
        // received), and how many it leaves out in all. A filter that does not tell reports
        // none.
        QJsonArray leftOutRules{};
        qint64 leftOutRuleCount = 0;

        bool operator==(const Configuration &) const = default;
    };

    using DataDone = std::function<void(Result<QByteArray>)>;
    using TextDone = std::function<void(Result<QString>)>;
    using FlagDone = std::function<void(Result<bool>)>;
    using ConfigurationDone = std::function<void(Result<Configuration>)>;
    using StoredDone = std::function<void(Result<void>)>;

    // The folder the installed filter puts its socket in.
    [[nodiscard]] static QString defaultRuntimeFolder();

    // `names` must outlive the client and every call it started. `requirement` is what the
    // service must be: root, by default.
    explicit FilterServiceClient(
        FilterService &names, QString runtimeFolder = defaultRuntimeFolder(),
        std::optional<PeerRequirement> requirement = std::nullopt,
        std::optional<QString> bundledBuild = FilterService::bundledBuild());

    // The event service. Data replies are JSON, handed back as received.
    void recentEvents(QObject *context, DataDone done) const;
    void pendingApprovals(QObject *context, DataDone done) const;
    void hostnames(QObject *context, DataDone done) const;
    void delegatedFlows(QObject *context, DataDone done) const;
    void newApps(QObject *context, DataDone done) const;
    void connectionLog(bool record, bool browsers, QObject *context, DataDone done) const;
    void protectionDigest(QObject *context, TextDone done) const;
    void installProtection(const QByteArray &index, QObject *context, FlagDone done) const;
    // `answer` is a JSON ApprovalAnswer. The filter answers false to one it cannot read or
    // that is larger than it takes, as to one that settles nothing.
    void decideApproval(const QByteArray &answer, QObject *context, FlagDone done) const;
    void decide(const QString &app, bool allowed, QObject *context, FlagDone done) const;

    // The filter configuration.
    void loadConfiguration(QObject *context, ConfigurationDone done) const;
    void saveConfiguration(bool enabled, const QJsonObject &dictionary, QObject *context,
                           StoredDone done) const;
    void removeConfiguration(QObject *context, StoredDone done) const;

    const QString &runtimeFolder() const { return m_runtimeFolder; }

private:
    using FrameDone = std::function<void(Result<IpcFrame>)>;
    void send(const IpcFrame &request, QObject *context, FrameDone done) const;
    void flag(const IpcFrame &request, QObject *context, FlagDone done) const;
    void data(const IpcFrame &request, QObject *context, DataDone done) const;
    void stored(const IpcFrame &request, QObject *context, StoredDone done) const;

    FilterService &m_names;
    QString m_runtimeFolder;
    PeerRequirement m_requirement;
    std::optional<QString> m_bundledBuild;
};

} // namespace zoradur
