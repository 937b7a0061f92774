#pragma once

#include <QHash>
#include <QString>
#include <QStringView>

#include <functional>

namespace zoradur {

// How a glyph name is drawn: as the app's own symbol, or as a system symbol (possibly another
// name than the one asked for).
struct SystemGlyphResolved
{
    enum class Kind { system, phosphor };

    Kind kind = Kind::system;
    QString systemName;

    bool operator==(const SystemGlyphResolved &) const = default;
};

struct SystemGlyphKey
{
    QString name;
    int size = 0; // the point size times 2, rounded half away from zero
    int weight = 0; // 2 semibold, 1 medium, 0 any other weight

    bool operator==(const SystemGlyphKey &) const = default;
};

size_t qHash(const SystemGlyphKey &key, size_t seed = 0);

// Resolves glyph names for views that may ask for symbols the public set lacks: the app's own
// symbol, else a public system symbol, else (on macOS) the private glyph bundle, else a public
// replacement for "airdrop" and "bluetooth", else a circle. Linux has no private glyph bundle,
// so that step always fails and the replacements take over. Answers are cached per name, half
// point and weight class for the life of the resolver.
class SystemGlyphResolver
{
public:
    // `hasSystemSymbol` answers whether the platform has a public symbol of that name.
    explicit SystemGlyphResolver(std::function<bool(QStringView)> hasSystemSymbol);

    static SystemGlyphKey key(const QString &name, double size, int weight);
    SystemGlyphResolved resolve(const QString &name, double size, int weight);
    qsizetype cacheSize() const { return m_cache.size(); }

private:
    std::function<bool(QStringView)> m_hasSystemSymbol;
    QHash<SystemGlyphKey, SystemGlyphResolved> m_cache;
};

} // namespace zoradur
