#pragma once

#include "Platform/WiFiEvents.h"
#include "Platform/WiFiRadio.h"
#include "Platform/WiFiScanner.h"

#include <QList>

#include <atomic>
#include <mutex>

namespace zoradur::test {

// The radio as the test set it: a reading (none: no Wi-Fi interface) and its bands.
class FakeWiFiRadio final : public WiFiRadio
{
public:
    std::optional<WiFiInterfaceReading> read() const override
    {
        const std::lock_guard lock(m_lock);
        ++reads;
        return reading;
    }
    QSet<WiFiChannelBand> supportedBands() const override { return bands; }

    void set(std::optional<WiFiInterfaceReading> next)
    {
        const std::lock_guard lock(m_lock);
        reading = std::move(next);
    }

    std::optional<WiFiInterfaceReading> reading;
    QSet<WiFiChannelBand> bands;
    mutable std::atomic<int> reads = 0;

private:
    mutable std::mutex m_lock;
};

// Answers each scan with the next scripted result, the last one again once they run out,
// and counts the scans.
class FakeWiFiScanner final : public WiFiScanner
{
public:
    std::variant<QList<ScannedNetwork>, WiFiScanFailure> scan() override
    {
        const std::lock_guard lock(m_lock);
        ++scans;
        if (results.isEmpty())
            return QList<ScannedNetwork>();
        return results.size() > 1 ? results.takeFirst() : results.constFirst();
    }

    QList<std::variant<QList<ScannedNetwork>, WiFiScanFailure>> results;
    std::atomic<int> scans = 0;

private:
    std::mutex m_lock;
};

// Tells of a Wi-Fi change when the test says so.
class FakeWiFiEvents final : public WiFiEvents
{
    Q_OBJECT

public:
    using WiFiEvents::WiFiEvents;

    void start() override { ++starts; }
    bool isListening() const override { return starts > 0 && listens; }
    void change() { Q_EMIT changed(); }

    int starts = 0;
    // Whether a started watch hears anything.
    bool listens = true;
};

} // namespace zoradur::test
