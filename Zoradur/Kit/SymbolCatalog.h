#pragma once

#include <QColor>
#include <QHash>
#include <QImage>
#include <QSize>
#include <QString>
#include <QStringView>

#include <array>
#include <optional>

namespace zoradur {

// Turns a symbol name ("arrow.up.right", "xmark.circle.fill") into the drawing that shows it:
// the app's own drawing when the name is in its catalogue and the drawings ship, otherwise the
// stand-in for the platform's system symbol of that name, after the alias table. The own set is
// Phosphor Icons and the system stand-ins are Bootstrap Icons, vendored per symbols/symbols.tsv.
class SymbolCatalog
{
public:
    static constexpr qsizetype ownSymbolCount = 237;

    // Looks for ph_*.svg and sys_*.svg in `folder` (a resource folder in the app).
    explicit SymbolCatalog(QString folder);

    // The catalogue the app ships, built once on first use.
    static const SymbolCatalog &shipped();

    // The app's own symbol names, in catalogue order.
    static const std::array<QStringView, ownSymbolCount> &ownSymbolNames();
    static bool isOwnSymbol(QStringView name);
    // "ph_" followed by the name with every "." replaced by "_".
    static QString assetName(QStringView name);
    // The system symbol drawn for a name outside the own set: the alias table, else the name.
    static QString systemSymbolName(QStringView name);

    bool ownSymbolsAvailable() const { return m_ownSymbolsAvailable; }
    bool hasSystemSymbol(QStringView name) const;

    // The file that draws `name`: the own drawing when the catalogue holds the name and the own
    // drawings are present, else the system stand-in of its fallback name; empty when there is
    // none (an empty image).
    QString imagePath(QStringView name) const;
    // As for menus and status items: an own name whose drawing cannot be found gives none, with
    // no second try among the system symbols.
    std::optional<QString> menuImagePath(QStringView name) const;

    // Draws the file tinted with `color`, fitted into `size` device pixels with its aspect ratio.
    static QImage render(const QString &path, QSize size, const QColor &color);

private:
    QString systemPath(QStringView name) const;

    QString m_folder;
    bool m_ownSymbolsAvailable = false;
    QHash<QString, QString> m_ownSymbolAssets;
};

} // namespace zoradur
