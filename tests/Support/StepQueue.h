#pragma once

#include <QList>
#include <QObject>
#include <QPointer>

#include <algorithm>
#include <functional>

namespace zoradur::test {

// Stands in for the event loop's timers where a view waits before a step: the steps are kept
// with the time they are due and run only when the test says so. A step whose context is gone
// is dropped, as a timer's would be.
class StepQueue
{
public:
    struct Step
    {
        qint64 due;
        int milliseconds;
        QPointer<QObject> context;
        std::function<void()> run;
    };

    // What the code under test is given.
    std::function<void(int, QObject *, std::function<void()>)> defer()
    {
        return [this](int milliseconds, QObject *context, std::function<void()> step) {
            m_steps.append({m_now + milliseconds, milliseconds, context, std::move(step)});
        };
    }

    qsizetype pending() const { return m_steps.size(); }
    // The waits asked for by the steps still queued, in the order they were asked for.
    QList<int> delays() const
    {
        QList<int> delays;
        for (const Step &step : m_steps)
            delays.append(step.milliseconds);
        return delays;
    }

    // Runs what is queued now, whatever its wait (not the steps those queue in turn).
    void runPending()
    {
        const QList<Step> steps = std::exchange(m_steps, {});
        for (const Step &step : steps)
            run(step);
    }

    // Runs steps, and those they queue, until none is left.
    void runAll()
    {
        for (int round = 0; round < 100 && !m_steps.isEmpty(); ++round)
            runPending();
    }

    // Lets time pass: every step that falls due runs, earliest first (in the order asked for
    // when due together), also those queued meanwhile.
    void advance(qint64 milliseconds)
    {
        const qint64 until = m_now + milliseconds;
        while (true) {
            const auto next = std::min_element(
                m_steps.begin(), m_steps.end(),
                [](const Step &a, const Step &b) { return a.due < b.due; });
            if (next == m_steps.end() || next->due > until)
                break;
            const Step step = *next;
            m_steps.erase(next);
            m_now = step.due;
            run(step);
        }
        m_now = until;
    }

private:
    static void run(const Step &step)
    {
        if (step.context)
            step.run();
    }

    QList<Step> m_steps;
    qint64 m_now = 0;
};

} // namespace zoradur::test
