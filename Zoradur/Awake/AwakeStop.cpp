#include "AwakeStop.h"

#include "Awake/SessionStore.h"

#include <QCoreApplication>

namespace zoradur {

namespace {

QString tr(const char *text)
{
    return QCoreApplication::translate("AwakeStop", text);
}

} // namespace

AwakeStop AwakeStop::of(const SessionStore &store)
{
    using enum Action;
    if (store.awakeByPower()) {
        return {tr("Off until unplugged"),
                store.agentsKeepAwake()
                        ? tr("Pauses “While plugged in” until you unplug. AI agents still keep "
                             "this computer awake while they work.")
                        : tr("Lets the computer sleep until you unplug it. “While plugged in” "
                             "stays on for the next time."),
                turnOff};
    }
    const bool somethingElse =
            store.powerHoldActive() || store.agentsKeepAwake() || store.hasFrontmostAssertion();
    if (const std::optional<AwakeMode> &mode = store.mode()) {
        if (somethingElse && mode->asTimer())
            return {tr("End timer"),
                    tr("Ends this timer; your computer stays awake for what else is active"),
                    endAwake};
        if (somethingElse)
            return {tr("End session"),
                    tr("Ends this session; your computer stays awake for what else is active"),
                    endAwake};
        return {tr("Turn off"),
                store.frontmost()
                        ? tr("Ends the awake session and stops watching %1")
                                  .arg(store.frontmost()->name)
                        : tr("Let this computer sleep again"),
                turnOff};
    }
    if (store.frontmost() && store.agentsKeepAwake())
        return {tr("Stop watching"),
                tr("Stops watching %1; AI agents still keep this computer awake while they work")
                        .arg(store.frontmost()->name),
                stop};
    return {tr("Turn off"), tr("Let this computer sleep again"), stop};
}

} // namespace zoradur
