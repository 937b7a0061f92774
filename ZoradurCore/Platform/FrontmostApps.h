#pragma once

#include <QList>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

namespace zoradur {

// One running application as the desktop knows it.
struct RunningApp
{
    // Its desktop id ("org.mozilla.firefox").
    QString id;
    QString name;
    // Its desktop file.
    std::optional<QString> path;

    bool operator==(const RunningApp &) const = default;
};

// Reports which application comes to the front and which quit, while it lives.
class FrontmostWatcher
{
public:
    virtual ~FrontmostWatcher() = default;
};

// The running applications and the one in front. Linux has no standard way to ask a Wayland
// desktop which window is in front: there `knowsFrontmost` is false, and the features keyed on
// the front app show their unavailable state.
class FrontmostApps
{
public:
    using Activated = std::function<void(const std::optional<QString> &app)>;
    using Terminated = std::function<void(const QString &app)>;

    virtual ~FrontmostApps() = default;

    virtual bool knowsFrontmost() const = 0;
    // The desktop id of the app in front; none when nothing is, or it is unknown.
    [[nodiscard]] virtual std::optional<QString> frontmostID() const = 0;
    // The running applications other than this one, one per id, by name.
    [[nodiscard]] virtual QList<RunningApp> runningApps() const = 0;
    // Calls on the calling thread until the watcher goes.
    [[nodiscard]] virtual std::unique_ptr<FrontmostWatcher> watch(Activated activated,
                                                                  Terminated terminated) = 0;
};

} // namespace zoradur
