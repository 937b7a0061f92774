#include "ProfileCatalog.h"

#include "NetworkProfile.h"

#include <mutex>

namespace zoradur::ProfileCatalog {

namespace {

// The one shared registry the profile lookups read. Every access copies in or out under the
// lock and calls nothing while holding it.
struct Registry
{
    std::mutex lock;
    QList<ProfileDefinition> definitions;
};

Registry &registry()
{
    static Registry shared;
    return shared;
}

} // namespace

void registerDefinitions(const std::optional<QList<ProfileDefinition>> &definitions)
{
    const QList<ProfileDefinition> incoming = definitions.value_or(QList<ProfileDefinition>{});
    Registry &shared = registry();
    const std::lock_guard guard(shared.lock);
    if (shared.definitions != incoming)
        shared.definitions = incoming;
}

std::optional<ProfileDefinition> definition(const QString &id)
{
    Registry &shared = registry();
    const std::lock_guard guard(shared.lock);
    for (const ProfileDefinition &candidate : std::as_const(shared.definitions)) {
        if (candidate.id == id)
            return candidate;
    }
    return std::nullopt;
}

QList<ProfileDefinition> customDefinitions()
{
    QList<ProfileDefinition> stored;
    {
        Registry &shared = registry();
        const std::lock_guard guard(shared.lock);
        stored = shared.definitions;
    }
    stored.removeIf([](const ProfileDefinition &candidate) {
        return NetworkProfile{candidate.id}.isBuiltIn();
    });
    return stored;
}

} // namespace zoradur::ProfileCatalog
