#include "FooterStatus.h"

#include "Settings/SavedPreferences.h"

#include <QCoreApplication>

#include <algorithm>

using namespace Qt::Literals::StringLiterals;

namespace zoradur {

namespace FooterStatus {

namespace {

QString tr(const char *text, const char *comment = nullptr)
{
    return QCoreApplication::translate("FooterProtectionStatus", text, comment);
}

const QColor amber = QColor::fromRgbF(0.96f, 0.76f, 0.42f);
const QColor blue = QColor::fromRgbF(0.40f, 0.70f, 0.98f);
const QColor green = QColor::fromRgbF(0.42f, 0.82f, 0.58f);

} // namespace

bool rulesNeedFilter(const SavedPreferences &preferences)
{
    const bool anyAppRule = std::ranges::any_of(
        preferences.rules, [](const SavedPreferences::Map<bool> &apps) { return !apps.isEmpty(); });
    return anyAppRule || (preferences.connectionRules && !preferences.connectionRules->isEmpty());
}

State state(const Inputs &inputs)
{
    if (inputs.sample)
        return State::protected_;
    if (inputs.filterActive) {
        if (inputs.protectionOn && inputs.line.text)
            return inputs.line.healthy ? State::protected_ : State::attention;
        return State::filterOn;
    }
    if (inputs.line.text || inputs.rulesNeedFilter)
        return State::needed;
    return State::off;
}

Presentation present(State state, const Inputs &inputs)
{
    const QString filterSymbol = u"shield.lefthalf.filled"_s;
    const QString protectionSymbol = u"shield.bug"_s;
    // The first three read the filter's state as it is now, so a filter that came on since
    // says so.
    const auto filterRow = [&](QColor offTint, const QString &offTip) {
        if (inputs.filterActive)
            return Presentation{
                tr("Filter on"), filterSymbol, blue, tr("Manage network filtering"), false, 0};
        return Presentation{tr("Filter off"), filterSymbol, offTint, offTip, false, 0};
    };
    switch (state) {
    case State::off:
        return filterRow(QColor(),
                         tr("Access rules are saved but not enforced. Set up the "
                            "network extension to block traffic."));
    case State::needed:
        return filterRow(amber,
                         tr("Protection and your rules need the network filter. Set it up to "
                            "make them work.",
                            "Footer tooltip when the filter is off but something relies on it"));
    case State::filterOn:
        return filterRow(blue, tr("Manage network filtering"));
    case State::protected_:
        return Presentation{
            tr("Protected", "Footer: the filter is on and Protection blocks malware and phishing"),
            protectionSymbol,
            green,
            tr("Protection activity", "Footer tooltip"),
            true,
            12};
    case State::attention:
        return Presentation{tr("Protection", "Footer: Protection is on but needs attention"),
                            protectionSymbol,
                            amber,
                            inputs.filterActive && inputs.line.text
                                ? *inputs.line.text
                                : tr("Protection activity", "Footer tooltip"),
                            true,
                            12};
    }
    return {};
}

} // namespace FooterStatus

FooterStatusModel::FooterStatusModel(QObject *parent)
    : QObject(parent)
{ }

FooterStatus::Inputs FooterStatusModel::inputs() const
{
    FooterStatus::ProtectionLine line;
    if (!m_statusLine.isEmpty())
        line.text = m_statusLine;
    line.healthy = m_protectionHealthy;
    return FooterStatus::Inputs{m_sample, m_filterActive, m_protectionOn, line, m_rulesNeedFilter};
}

FooterStatus::Presentation FooterStatusModel::presentation() const
{
    const FooterStatus::Inputs current = inputs();
    return FooterStatus::present(FooterStatus::state(current), current);
}

} // namespace zoradur
