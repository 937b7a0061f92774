#include "FilterSetup.h"

#include <QCoreApplication>

using namespace Qt::Literals::StringLiterals;

#ifndef ZORADUR_WEBSITE
#define ZORADUR_WEBSITE "zoradur.app"
#endif

namespace zoradur::FilterSetup {

namespace {

QString tr(const char *text)
{
    return QCoreApplication::translate("FilterSetup", text);
}

constexpr const char *offSentence =
    QT_TRANSLATE_NOOP("FilterSetup", "Zoradur is watching your traffic but not blocking anything.");
constexpr const char *waitingSentence =
    QT_TRANSLATE_NOOP("FilterSetup",
                      "Your computer is asking in an authentication prompt whether Zoradur may "
                      "filter network traffic. Allow it there, then come back.");
constexpr const char *onSentence = QT_TRANSLATE_NOOP(
    "FilterSetup", "Your rules and blocking budgets apply at once, to open connections too.");

QString unsignedSentence()
{
    return tr("It’s watching your traffic. To block apps, install Zoradur from %1.").arg(website());
}

Item button(Action action, const char *title, QString symbol, Style style, bool prominent,
            bool isDefault, bool isCancel, bool enabled = true)
{
    return {Item::Kind::button, action,   tr(title), std::move(symbol), style, prominent,
            isDefault,          isCancel, enabled};
}

Item marker(Item::Kind kind)
{
    return {kind, Action::done, {}, {}};
}

} // namespace

QString website()
{
    return QStringLiteral(ZORADUR_WEBSITE);
}

bool unavailable(const FilterSetupInputs &filter)
{
    return !filter.available || filter.missingEntitlement;
}

Phase phase(const FilterSetupInputs &filter, const std::optional<Phase> &forced)
{
    if (forced)
        return *forced;
    if (unavailable(filter))
        return Phase::unsignedCopy;
    if (filter.awaitingApproval)
        return Phase::waiting;
    if (filter.active)
        return Phase::on;
    if (filter.failure)
        return Phase::failed;
    return Phase::off;
}

QString headline(Phase phase)
{
    switch (phase) {
    case Phase::unsignedCopy:
        return tr("This copy can’t block apps");
    case Phase::waiting:
        return tr("Allow Zoradur in the authentication prompt");
    case Phase::on:
        return tr("The filter is on");
    case Phase::off:
        return tr("Turn on the filter to block apps");
    case Phase::failed:
        break;
    }
    return tr("The filter didn’t turn on");
}

QString detail(Phase phase, const std::optional<QString> &failure)
{
    switch (phase) {
    case Phase::unsignedCopy:
        return unsignedSentence();
    case Phase::waiting:
        return tr(waitingSentence);
    case Phase::on:
        return tr(onSentence);
    case Phase::off:
        return tr(offSentence) + u' '
            + tr("Your computer will ask you once to allow its network filter.");
    case Phase::failed:
        break;
    }
    return failure.value_or(QString());
}

QList<Item> buttons(Phase phase, bool compact, bool busy)
{
    const bool full = !compact;
    QList<Item> row;
    switch (phase) {
    case Phase::unsignedCopy:
        if (full) {
            row = {button(Action::done, QT_TRANSLATE_NOOP("FilterSetup", "Done"), {},
                          Style::prominent, false, true, false),
                   marker(Item::Kind::space)};
        }
        break;
    case Phase::waiting:
        row.append(marker(Item::Kind::spinner));
        if (full) {
            row.append(marker(Item::Kind::space));
            row.append(button(Action::close, QT_TRANSLATE_NOOP("FilterSetup", "Close"), {},
                              Style::standard, false, false, true));
        }
        break;
    case Phase::on:
        if (full) {
            row.append(button(Action::done, QT_TRANSLATE_NOOP("FilterSetup", "Done"), {},
                              Style::prominent, false, true, false));
            row.append(marker(Item::Kind::space));
        }
        row.append(button(Action::turnOff, QT_TRANSLATE_NOOP("FilterSetup", "Turn the filter off"),
                          u"shield.slash"_s, Style::popoverAction, false, false, false, !busy));
        break;
    case Phase::off:
    case Phase::failed: {
        const bool off = phase == Phase::off;
        row.append(
            off ? button(Action::turnOn, QT_TRANSLATE_NOOP("FilterSetup", "Turn the filter on…"),
                         u"shield"_s, Style::popoverAction, full, true, false, !busy)
                : button(Action::tryAgain, QT_TRANSLATE_NOOP("FilterSetup", "Try again"),
                         u"arrow.clockwise"_s, Style::popoverAction, full, true, false, !busy));
        if (full) {
            row.append(marker(Item::Kind::space));
            row.append(off ? button(Action::notNow, QT_TRANSLATE_NOOP("FilterSetup", "Not now"), {},
                                    Style::standard, false, false, true)
                           : button(Action::close, QT_TRANSLATE_NOOP("FilterSetup", "Close"), {},
                                    Style::standard, false, false, true));
        }
        break;
    }
    }
    return row;
}

Accent cardAccent(const FilterSetupInputs &filter)
{
    return filter.active && !filter.unreachable ? Accent::positive : Accent::amber;
}

QString cardTitle(const FilterSetupInputs &filter)
{
    return filter.active ? tr("Filter on") : tr("Filter off");
}

QString cardDetail(const FilterSetupInputs &filter)
{
    if (unavailable(filter))
        return unsignedSentence();
    if (filter.awaitingApproval)
        return tr(waitingSentence);
    if (filter.active && filter.unreachable) {
        return tr("Zoradur can’t reach its network filter. Saved rules still apply, but new apps "
                  "connect without being asked and blocked connections aren’t reported. "
                  "Restart your computer to fix this.");
    }
    if (filter.active)
        return tr(onSentence);
    if (filter.failure)
        return *filter.failure;
    return tr(offSentence);
}

bool cardDetailIsFailure(const FilterSetupInputs &filter)
{
    return filter.failure && !filter.active;
}

bool cardSwitchOn(const FilterSetupInputs &filter)
{
    return filter.active || filter.awaitingApproval;
}

bool cardSwitchEnabled(const FilterSetupInputs &filter)
{
    return !unavailable(filter) && !filter.busy;
}

} // namespace zoradur::FilterSetup
