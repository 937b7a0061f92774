#pragma once

#include "FilterModel/FilterPolicy.h"
#include "Platform/FilterPreferences.h"

#include <QPointer>

#include <algorithm>
#include <functional>
#include <utility>

namespace zoradur::test {

// Holds one stored configuration. Requests wait until the test settles them, in order; a
// scripted error fails the next request of its kind.
class FakeFilterPreferences final : public FilterPreferences
{
    Q_OBJECT

public:
    using FilterPreferences::FilterPreferences;

    void load(QObject *context, LoadDone done) override
    {
        ++loads;
        queue(context, [this, done = std::move(done)] {
            if (loadError)
                return done(Error{std::exchange(loadError, std::nullopt)->localizedDescription});
            done(stored);
        });
    }
    void save(const QVariantMap &vendor, bool enabled, QObject *context, Done done) override
    {
        ++saves;
        queue(context, [this, vendor, enabled, done = std::move(done)] {
            if (saveError)
                return done(std::exchange(saveError, std::nullopt));
            stored = Configuration{true, enabled, vendor};
            // As the filter does: only a configuration in force leaves rules out.
            if (enabled) {
                stored.leftOutRules = FilterPolicy::leftOutRules(vendor);
                stored.leftOutRuleCount = stored.leftOutRules.size();
            }
            done(std::nullopt);
        });
    }
    void remove(QObject *context, Done done) override
    {
        ++removals;
        queue(context, [this, done = std::move(done)] {
            if (removeError)
                return done(std::exchange(removeError, std::nullopt));
            stored = Configuration{};
            done(std::nullopt);
        });
    }

    // Answers every waiting request, also those the answers start; how many ran.
    int settle()
    {
        int ran = 0;
        while (!waiting.isEmpty()) {
            auto [context, answer] = waiting.takeFirst();
            if (context) {
                answer();
                ++ran;
            }
        }
        return ran;
    }
    void announceChange() { Q_EMIT configurationChanged(); }

    Configuration stored;
    std::optional<FilterError> loadError;
    std::optional<FilterError> saveError;
    std::optional<FilterError> removeError;
    int loads = 0;
    int saves = 0;
    int removals = 0;
    QList<std::pair<QPointer<QObject>, std::function<void()>>> waiting;

private:
    void queue(QObject *context, std::function<void()> answer)
    {
        waiting.append({QPointer<QObject>(context), std::move(answer)});
    }
};

} // namespace zoradur::test
