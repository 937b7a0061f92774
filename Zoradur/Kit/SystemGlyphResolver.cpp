#include "SystemGlyphResolver.h"

#include "SymbolCatalog.h"

#include <QFont>
#include <QHashFunctions>

#include <array>
#include <cmath>

using namespace Qt::Literals::StringLiterals;

namespace zoradur {

namespace {

struct GlyphAlias
{
    QStringView name;
    QStringView system;
};

constexpr std::array<GlyphAlias, 2> glyphAliases{{
    {u"airdrop", u"dot.radiowaves.up.forward"},
    {u"bluetooth", u"dot.radiowaves.left.and.right"},
}};

int weightClass(int weight)
{
    if (weight == QFont::DemiBold)
        return 2;
    if (weight == QFont::Medium)
        return 1;
    return 0;
}

} // namespace

size_t qHash(const SystemGlyphKey &key, size_t seed)
{
    return qHashMulti(seed, key.name, key.size, key.weight);
}

SystemGlyphResolver::SystemGlyphResolver(std::function<bool(QStringView)> hasSystemSymbol)
    : m_hasSystemSymbol(std::move(hasSystemSymbol))
{ }

SystemGlyphKey SystemGlyphResolver::key(const QString &name, double size, int weight)
{
    // No view passes a size that is not a finite number; such a size shares the zero key.
    const int sizeKey = std::isfinite(size) ? static_cast<int>(std::lround(size * 2)) : 0;
    return {name, sizeKey, weightClass(weight)};
}

SystemGlyphResolved SystemGlyphResolver::resolve(const QString &name, double size, int weight)
{
    // Own names are answered at once and never cached.
    if (SymbolCatalog::isOwnSymbol(name))
        return {SystemGlyphResolved::Kind::phosphor, {}};

    const SystemGlyphKey cacheKey = key(name, size, weight);
    if (const auto cached = m_cache.constFind(cacheKey); cached != m_cache.constEnd())
        return *cached;

    SystemGlyphResolved answer{SystemGlyphResolved::Kind::system, u"circle"_s};
    if (m_hasSystemSymbol(name)) {
        answer.systemName = name;
    } else {
        // The private glyph bundle would be asked here; Linux has none.
        for (const GlyphAlias &alias : glyphAliases) {
            if (alias.name == name) {
                answer.systemName = alias.system.toString();
                break;
            }
        }
    }
    m_cache.insert(cacheKey, answer);
    return answer;
}

} // namespace zoradur
