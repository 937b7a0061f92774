#include "Kit/SymbolCatalog.h"
#include "Kit/SystemGlyphResolver.h"

#include "Support/QtPrinters.h"
#include "Support/TemporaryFolder.h"

#include <QDirIterator>
#include <QFile>
#include <QFont>
#include <QRegularExpression>
#include <QSet>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

namespace zoradur {
namespace {

// A folder of drawings: own ones only when `withOwn`, and a few system stand-ins.
class SymbolFolder
{
public:
    explicit SymbolFolder(bool withOwn)
    {
        const QByteArray svg = "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 4 4\">"
                               "<rect width=\"4\" height=\"4\"/></svg>";
        if (withOwn) {
            for (const char *own : {"ph_xmark.svg", "ph_globe.svg", "ph_browser.svg"})
                folder.write(QString::fromLatin1(own), svg);
        }
        for (const char *system :
             {"sys_shield.svg", "sys_globe.svg", "sys_square_on_square.svg", "sys_airplane.svg",
              "sys_link.svg", "sys_waveform_path.svg", "sys_cpu.svg", "sys_wifi.svg"})
            folder.write(QString::fromLatin1(system), svg);
    }

    QString file(const char *name) const { return folder.file(QString::fromLatin1(name)); }

    test::TemporaryFolder folder;
};

TEST(SymbolCatalog, OwnDrawingsWinForCatalogueNames)
{
    const SymbolFolder drawings(true);
    const SymbolCatalog catalog(drawings.folder.path());
    EXPECT_TRUE(catalog.ownSymbolsAvailable());
    EXPECT_EQ(catalog.imagePath(u"xmark"), drawings.file("ph_xmark.svg"));
    // A name the system also knows, and an aliased name, still take the own drawing.
    EXPECT_EQ(catalog.imagePath(u"globe"), drawings.file("ph_globe.svg"));
    EXPECT_EQ(catalog.imagePath(u"browser"), drawings.file("ph_browser.svg"));
    // Names outside the catalogue always come from the system set.
    EXPECT_EQ(catalog.imagePath(u"wifi"), drawings.file("sys_wifi.svg"));
    // Lookup is exact.
    EXPECT_EQ(catalog.imagePath(u"XMARK"), QString());
    // An own drawing that is missing gives menus no image, with no second try.
    EXPECT_EQ(catalog.menuImagePath(u"lock"), std::nullopt);
    EXPECT_EQ(catalog.menuImagePath(u"wifi"), drawings.file("sys_wifi.svg"));
}

TEST(SymbolCatalog, WithoutOwnDrawingsNamesFallBackThroughTheAliasTable)
{
    const SymbolFolder drawings(false);
    const SymbolCatalog catalog(drawings.folder.path());
    EXPECT_FALSE(catalog.ownSymbolsAvailable());
    struct Row
    {
        const char *name;
        const char *file;
    };
    const Row rows[] = {
        {"shield.bug", "sys_shield.svg"},
        {"browser", "sys_globe.svg"},
        {"devices", "sys_square_on_square.svg"},
        {"drone", "sys_airplane.svg"},
        {"link.break", "sys_link.svg"},
        {"pulse", "sys_waveform_path.svg"},
        {"robot", "sys_cpu.svg"},
        {"wifi", "sys_wifi.svg"},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(catalog.imagePath(QString::fromLatin1(row.name)), drawings.file(row.file));
    }
    // No system symbol has a brand's name: an empty image, and no image for menus.
    EXPECT_EQ(catalog.imagePath(u"brand.gemini"), QString());
    EXPECT_EQ(catalog.menuImagePath(u"brand.gemini"), std::nullopt);
}

TEST(SymbolCatalog, AssetNamesReplaceDotsWithUnderscores)
{
    EXPECT_EQ(SymbolCatalog::assetName(u"arrow.up.right"), u"ph_arrow_up_right"_s);
    EXPECT_EQ(SymbolCatalog::systemSymbolName(u"shield.bug"), u"shield"_s);
    EXPECT_EQ(SymbolCatalog::systemSymbolName(u"wifi"), u"wifi"_s);
}

// The app ships a drawing for every name of its catalogue, for every name the symbol table
// maps, and for every symbol name its QML files ask for.
TEST(SymbolCatalog, EveryCatalogueTableAndViewNameResolvesToAShippedFile)
{
    const SymbolCatalog &shipped = SymbolCatalog::shipped();
    ASSERT_TRUE(shipped.ownSymbolsAvailable());
    QSet<QString> catalogue;
    for (const QStringView name : SymbolCatalog::ownSymbolNames()) {
        SCOPED_TRACE(name.toString().toStdString());
        catalogue.insert(name.toString());
        EXPECT_TRUE(QFile::exists(shipped.imagePath(name)));
    }
    EXPECT_EQ(catalogue.size(), SymbolCatalog::ownSymbolCount);

    QFile table(QStringLiteral(ZORADUR_SOURCE_DIR "/Zoradur/Kit/symbols/symbols.tsv"));
    ASSERT_TRUE(table.open(QIODevice::ReadOnly));
    QSet<QString> ownRows;
    for (const QByteArray &line : table.readAll().split('\n')) {
        if (line.isEmpty() || line.startsWith('#'))
            continue;
        const QList<QByteArray> fields = line.split('\t');
        ASSERT_EQ(fields.size(), 4) << line.toStdString();
        const QString name = QString::fromUtf8(fields[0]);
        SCOPED_TRACE(name.toStdString());
        if (fields[1] == "own") {
            EXPECT_TRUE(catalogue.contains(name));
            ownRows.insert(name);
        } else {
            EXPECT_TRUE(shipped.hasSystemSymbol(name));
        }
    }
    EXPECT_EQ(ownRows, catalogue);

    // Symbol names in QML sit in `symbol:`, `name:` (glyphs, tool icons) and `glyph:` values.
    const QRegularExpression property(u"\\b(symbol|name|glyph)\\s*:(.*)$"_s);
    const QRegularExpression literal(u"\"([a-z0-9]+(\\.[a-z0-9]+)*)\""_s);
    QDirIterator files(QStringLiteral(ZORADUR_SOURCE_DIR "/Zoradur"), {u"*.qml"_s}, QDir::Files,
                       QDirIterator::Subdirectories);
    int checked = 0;
    while (files.hasNext()) {
        QFile file(files.next());
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        for (const QString &line : QString::fromUtf8(file.readAll()).split(u'\n')) {
            const QRegularExpressionMatch match = property.match(line);
            if (!match.hasMatch())
                continue;
            auto literals = literal.globalMatch(match.captured(2));
            while (literals.hasNext()) {
                const QString name = literals.next().captured(1);
                SCOPED_TRACE(QString(file.fileName() + u": "_s + name).toStdString());
                EXPECT_FALSE(shipped.imagePath(name).isEmpty());
                ++checked;
            }
        }
    }
    EXPECT_GT(checked, 0);
}

TEST(SystemGlyphResolver, TriesOwnThenSystemThenReplacementsThenCircle)
{
    QStringList asked;
    SystemGlyphResolver resolver([&asked](QStringView name) {
        asked.append(name.toString());
        return name == u"wifi" || name == u"circle";
    });
    using Kind = SystemGlyphResolved::Kind;
    EXPECT_EQ(resolver.resolve(u"wifi"_s, 12, QFont::Normal),
              (SystemGlyphResolved{Kind::system, u"wifi"_s}));
    EXPECT_EQ(resolver.resolve(u"airdrop"_s, 12, QFont::Normal),
              (SystemGlyphResolved{Kind::system, u"dot.radiowaves.up.forward"_s}));
    EXPECT_EQ(resolver.resolve(u"bluetooth"_s, 12, QFont::Normal),
              (SystemGlyphResolved{Kind::system, u"dot.radiowaves.left.and.right"_s}));
    EXPECT_EQ(resolver.resolve(u"no.such.glyph"_s, 12, QFont::Normal),
              (SystemGlyphResolved{Kind::system, u"circle"_s}));

    // Answers are cached: a second draw asks nothing.
    const qsizetype before = asked.size();
    resolver.resolve(u"no.such.glyph"_s, 12, QFont::Normal);
    EXPECT_EQ(asked.size(), before);

    // Own names answer at once, every time, and never enter the cache.
    const qsizetype cached = resolver.cacheSize();
    EXPECT_EQ(resolver.resolve(u"lock"_s, 12, QFont::Normal).kind, Kind::phosphor);
    EXPECT_EQ(resolver.cacheSize(), cached);
    EXPECT_EQ(asked.size(), before);
}

TEST(SystemGlyphResolver, CacheKeysTellHalfPointsAndThreeWeightClassesApart)
{
    const auto key = &SystemGlyphResolver::key;
    EXPECT_EQ(key(u"x"_s, 15.0, QFont::Normal), key(u"x"_s, 15.2, QFont::Normal));
    EXPECT_EQ(key(u"x"_s, 15.25, QFont::Normal).size, 31);
    EXPECT_EQ(key(u"x"_s, 15.0, QFont::Normal), key(u"x"_s, 15.0, QFont::Bold));
    EXPECT_NE(key(u"x"_s, 15.0, QFont::Medium), key(u"x"_s, 15.0, QFont::DemiBold));
    EXPECT_EQ(key(u"x"_s, 15.0, QFont::DemiBold).weight, 2);
}

} // namespace
} // namespace zoradur
