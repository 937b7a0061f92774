// The live Wi-Fi reading: its pace, new associations and the prompt check they ask for, the
// placement radar's score, history and hints, and the connection phase the menu bar shows.

#include "DiagnosticStore.h"

#include "DiagnosticProbe.h"
#include "WiFiPhase.h"

#include "Platform/Clock.h"
#include "Platform/InterfaceAddresses.h"

#include <QCoreApplication>

#include <algorithm>

namespace zoradur {

namespace {

// A reading is connected when it shows a network or a signal.
bool connected(const RadioSample &reading)
{
    return reading.rssi || reading.ssid;
}

// The association window during which the radio is read often.
constexpr double associationWindow = 30;
// A changed hint is spoken at most this often.
constexpr double speechSpacing = 5;

} // namespace

bool DiagnosticStore::networkChanged(const RadioSample &reading, const RadioSample &previous)
{
    if (!connected(reading))
        return false;
    if (!connected(previous))
        return true;
    return reading.ssid && previous.ssid && *reading.ssid != *previous.ssid;
}

void DiagnosticStore::refreshRadio(std::function<void()> done)
{
    ++m_radioReadings;
    m_use.probe.radioSample(this, [this, done = std::move(done)](const RadioSample &reading) {
        --m_radioReadings;
        takeReading(reading);
        if (done)
            done();
    });
}

void DiagnosticStore::takeReading(const RadioSample &reading)
{
    bool addressed = false;
    if (reading.interface) {
        addressed = DiagnosticProbe::linkAddressState(*reading.interface, m_use.addresses.read())
            == LinkAddressState::assigned;
    }
    setWifiAddressed(addressed);
    setRadio(reading);
}

void DiagnosticStore::setRadio(const RadioSample &reading)
{
    const std::optional<RadioSample> previous = m_radio;
    assign(m_radio, std::optional(reading), &DiagnosticStore::radioChanged);
    // The first reading after launch is no new association.
    if (!previous || !networkChanged(reading, *previous))
        return;
    setAssociatedAt(m_use.clock.now());
    requestPromptCheck();
}

void DiagnosticStore::setWifiAddressed(bool addressed)
{
    assign(m_wifiAddressed, addressed, &DiagnosticStore::wifiAddressedChanged);
}

void DiagnosticStore::setAssociatedAt(Date date)
{
    assign(m_associatedAt, std::optional(date), &DiagnosticStore::associatedAtChanged);
}

void DiagnosticStore::setJoining(bool joining)
{
    assign(m_joining, joining, &DiagnosticStore::joiningChanged);
}

std::optional<WiFiAttention> DiagnosticStore::wifiPhase(Date now) const
{
    return WiFiPhase::evaluate({m_use.neighbours.portal.status(), m_radio, m_snapshot, m_joining,
                                m_associatedAt, m_wifiAddressed},
                               now);
}

// --- The radio loop ---

void DiagnosticStore::startRadioTask()
{
    if (m_radioLoop.running)
        return;
    m_radioLoop.running = true;
    const quint64 generation = ++m_radioLoop.generation;
    later([this, generation] { radioStep(generation); });
}

void DiagnosticStore::radioStep(quint64 generation)
{
    if (!m_radioLoop.isCurrent(generation))
        return;
    if (m_sleeping) {
        // Asleep: no reading, but a look every two seconds.
        m_radioLoop.wait = m_use.timers.after(watchedPace, this, [this, generation] {
            m_radioLoop.wait.reset();
            radioStep(generation);
        });
        return;
    }
    refreshRadio([this, generation] { radioRead(generation); });
}

void DiagnosticStore::radioRead(quint64 generation)
{
    if (!m_radioLoop.isCurrent(generation))
        return;
    // The surfaces may have changed while the reading was taken.
    if (m_radar && m_visible) {
        if (const std::optional<int> score = signalScore(m_radio)) {
            QList<double> history = m_signalHistory;
            history.append(double(*score));
            if (history.size() > signalHistoryLimit)
                history.remove(0, history.size() - signalHistoryLimit);
            setSignalHistory(history);
            setBestScore(std::max(m_bestScore, *score));
            const QString hint = spotHint();
            const Date now = m_use.clock.now();
            if (m_speakDirections && hint != m_lastDirection
                && now.secondsSince(m_lastSpoken) > speechSpacing) {
                assign(m_lastDirection, hint, &DiagnosticStore::lastDirectionChanged);
                assign(m_lastSpoken, now, &DiagnosticStore::lastSpokenChanged);
                Q_EMIT hintSpoken(hint);
            }
        }
    }
    const Date associated = m_associatedAt.value_or(Date());
    double pace = idlePace;
    if (m_sleeping)
        pace = watchedPace;
    else if (m_radar && m_visible)
        pace = radarPace;
    else if (m_visible || m_joining
             || m_use.clock.now().secondsSince(associated) < associationWindow)
        pace = watchedPace;
    m_radioLoop.wait = m_use.timers.after(pace, this, [this, generation] {
        m_radioLoop.wait.reset();
        radioStep(generation);
    });
}

std::optional<int> DiagnosticStore::signalScore(const std::optional<RadioSample> &radio)
{
    if (!radio || !radio->rssi)
        return std::nullopt;
    return RadioSample::percent(*radio->rssi);
}

QString DiagnosticStore::spotHint() const
{
    return spotHint(m_radio, m_bestScore);
}

QString DiagnosticStore::spotHint(const std::optional<RadioSample> &radio, int bestScore)
{
    constexpr const char *context = "SignalRadar";
    if (!radio || !radio->rssi)
        return QCoreApplication::translate(context,
                                           "Connect to Wi-Fi to start finding a better spot.");
    // Not capped here: only the great-spot threshold looks above it.
    const int score = std::max(2 * (*radio->rssi + 90), 0);
    if (score > 84)
        return QCoreApplication::translate(context, "Great spot. Stay here.");
    if (bestScore - score >= 10)
        return QCoreApplication::translate(context, "Go back. Your previous spot was stronger.");
    if (score >= 65)
        return QCoreApplication::translate(context, "Getting warmer. Keep going.");
    return QCoreApplication::translate(context, "Keep going. Try closer to the router.");
}

void DiagnosticStore::setSignalHistory(const QList<double> &history)
{
    assign(m_signalHistory, history, &DiagnosticStore::signalHistoryChanged);
}

void DiagnosticStore::setBestScore(int score)
{
    assign(m_bestScore, score, &DiagnosticStore::bestScoreChanged);
}

void DiagnosticStore::setSpeakDirections(bool speak)
{
    assign(m_speakDirections, speak, &DiagnosticStore::speakDirectionsChanged);
}

} // namespace zoradur
