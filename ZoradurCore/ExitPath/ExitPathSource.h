#pragma once

#include "ExitPath.h"

#include "Models/Result.h"
#include "Models/SerialQueue.h"

#include <QObject>
#include <QUrl>

#include <functional>
#include <optional>

namespace zoradur {

class Clock;
class ExitPathReader;
class HttpFetch;

// Reads the exit path and looks up the public exit address away from the main thread, and
// hands the answers back to it. Readings run one at a time, lookups one at a time beside
// them, each on a queue of its own.
class ExitPathSource : public QObject
{
    Q_OBJECT

public:
    // The collaborators must outlive the source.
    ExitPathSource(const ExitPathReader &reader, HttpFetch &fetch, const Clock &clock,
                   QObject *parent = nullptr);
    ~ExitPathSource() override;

    // A fresh reading, dated when it was read; with `publicLookup` and an interface to leave
    // by, with the public address too (a failed lookup leaves it absent). Never fails.
    void read(bool publicLookup, bool listPorts, QObject *context,
              std::function<void(ExitPath)> done);
    // Asks the trace endpoint which address the traffic comes from.
    void fetchPublicAddress(QObject *context,
                            std::function<void(Result<ExitPath::PublicAddress>)> done);

    // The trace endpoint: HTTPS, path /cdn-cgi/trace.
    [[nodiscard]] static QUrl traceURL();
    // The address of the first "ip=" line of a trace answer, when it is one.
    [[nodiscard]] static std::optional<QString> parseTraceAddress(const QString &answer);
    // One lookup, blocking the calling thread for up to a few seconds.
    [[nodiscard]] static Result<ExitPath::PublicAddress> lookUpPublicAddress(HttpFetch &fetch,
                                                                             const Clock &clock);

private:
    const ExitPathReader &m_reader;
    HttpFetch &m_fetch;
    const Clock &m_clock;
    SerialQueue m_readings{QStringLiteral("co.orvel.zoradur.exit-path")};
    SerialQueue m_lookups{QStringLiteral("co.orvel.zoradur.exit-path.lookup")};
};

} // namespace zoradur
