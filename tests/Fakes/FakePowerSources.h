#pragma once

#include "Platform/PowerSources.h"

#include <QList>

#include <memory>

namespace zoradur::test {

// The power state the test sets; `change` tells every live watcher, as the system does when
// the cord goes in or out. Without news (`hasNews` false) no watcher is made.
class FakePowerSources final : public PowerSources
{
public:
    class Watcher final : public PowerSourceWatcher
    {
    public:
        Watcher(FakePowerSources &sources, std::function<void()> changed)
            : m_sources(sources)
            , changed(std::move(changed))
        {
            m_sources.m_watchers.append(this);
        }
        ~Watcher() override { m_sources.m_watchers.removeOne(this); }

    private:
        FakePowerSources &m_sources;

    public:
        std::function<void()> changed;
    };

    PowerState current() const override
    {
        ++reads;
        return state;
    }
    std::unique_ptr<PowerSourceWatcher> watch(std::function<void()> changed) override
    {
        if (!hasNews)
            return nullptr;
        ++watchersMade;
        return std::make_unique<Watcher>(*this, std::move(changed));
    }

    // Sets the state and tells the watchers.
    void change(PowerState next)
    {
        state = std::move(next);
        const QList<Watcher *> watchers = m_watchers;
        for (Watcher *watcher : watchers)
            watcher->changed();
    }
    void plug(bool onAC)
    {
        PowerState next = state;
        next.onAC = onAC;
        change(next);
    }
    qsizetype watching() const { return m_watchers.size(); }

    PowerState state{80, true, QStringLiteral("nominal"), false};
    bool hasNews = true;
    int watchersMade = 0;
    mutable int reads = 0;

private:
    QList<Watcher *> m_watchers;
};

} // namespace zoradur::test
