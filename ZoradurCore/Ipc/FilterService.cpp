#include "FilterService.h"

#include "FilterSigning.h"

#include <algorithm>

namespace zoradur {

namespace {

// One to twenty ASCII letters, digits or dots.
bool isBuild(const QString &text)
{
    return !text.isEmpty() && text.size() <= 20
        && std::all_of(text.begin(), text.end(), [](QChar c) {
               return (c >= u'0' && c <= u'9') || (c >= u'A' && c <= u'Z')
                   || (c >= u'a' && c <= u'z') || c == u'.';
           });
}

} // namespace

void FilterService::noteActive(const std::optional<QString> &build)
{
    const std::lock_guard lock(m_lock);
    m_state.active = build;
}

void FilterService::reached(const QString &name)
{
    const std::lock_guard lock(m_lock);
    m_state.reached = name;
}

void FilterService::failed(const QString &name)
{
    const std::lock_guard lock(m_lock);
    if (m_state.reached == name)
        m_state.reached.reset();
}

FilterService::State FilterService::state() const
{
    const std::lock_guard lock(m_lock);
    return m_state;
}

QStringList FilterService::names(const std::optional<QString> &bundled) const
{
    const State snapshot = state();
    if (snapshot.reached)
        return {*snapshot.reached};
    QStringList names;
    for (const std::optional<QString> &build : {snapshot.active, bundled}) {
        if (!build || !isBuild(*build))
            continue;
        const QString name = FilterSigning::machService(*build);
        if (!names.contains(name))
            names.append(name);
    }
    names.append(FilterSigning::legacyMachService());
    return names;
}

std::optional<QString> FilterService::bundledBuild()
{
    return QStringLiteral(ZORADUR_VERSION);
}

} // namespace zoradur
