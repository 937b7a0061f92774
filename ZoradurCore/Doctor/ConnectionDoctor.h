#pragma once

#include <QList>
#include <QObject>
#include <QString>

#include <functional>
#include <optional>

namespace zoradur {

// One checked layer of a doctor's report.
struct DoctorStep
{
    enum class Status { ok, warning, failed, skipped };

    // The layer's key ("Local Network", "DNS", …), also the step's identity.
    QString layer;
    Status status = Status::ok;
    QString detail;
    // The layer's name for people.
    QString layerTitle;

    bool operator==(const DoctorStep &) const = default;
};

// An online service's reported health, with its public status page.
struct ServiceStatus
{
    // In rising severity.
    enum class State { operational, maintenance, degraded, partialOutage, majorOutage };

    QString name;
    State state = State::operational;
    QString page;

    bool isAffected() const { return state > State::operational; }
    bool operator==(const ServiceStatus &) const = default;
};

// A service that the network or the region keeps from being reached.
struct NetworkBlock
{
    enum class State { blocked, regionUnavailable };

    QString service;
    State state = State::blocked;

    bool operator==(const NetworkBlock &) const = default;
};

struct DoctorReport
{
    QString verdict;
    QString next;
    QList<DoctorStep> steps;
    std::optional<QList<ServiceStatus>> services;
    std::optional<NetworkBlock> block;

    // No step failed; an empty list passes.
    bool passed() const;
    bool operator==(const DoctorReport &) const = default;
};

// Checks each layer between this computer and a server and says which one fails. The check
// never fails: what goes wrong is the report's content.
class ConnectionDoctor
{
public:
    using Done = std::function<void(DoctorReport report)>;

    virtual ~ConnectionDoctor() = default;
    // `app` is an app key, none for any app. `done` runs on the calling thread, not at all once
    // `context` is gone.
    virtual void run(const QString &target, const std::optional<QString> &app, QObject *context,
                     Done done) = 0;
};

} // namespace zoradur
