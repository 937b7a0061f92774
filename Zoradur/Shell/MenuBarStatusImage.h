#pragma once

#include "MenuBarReading.h"
#include "NetworkPlibState.h"
#include "ReadingWidths.h"

#include <QColor>
#include <QHash>
#include <QImage>
#include <QList>
#include <QString>

namespace zoradur {

// The main menu-bar item's picture: the mascot's outline with a badge for the connection's
// state (or a padlock while the kill switch blocks), followed by the chosen readings, each a
// label above a value in its own column. Trays do not tint template images, so the drawing is
// made in the colour the caller asks for (the panel's text colour). Finished pictures are
// cached by what they show, up to a bound; the cache is emptied whole when it passes it.
class MenuBarStatusImages
{
public:
    static constexpr qsizetype cacheLimit = 256;
    static constexpr double height = 22;
    static constexpr double gap = 8;

    struct Picture
    {
        // Sized in points times the scale, with the scale as its device pixel ratio.
        QImage image;
        // What the picture says in words, also the item's tooltip.
        QString description;
    };

    explicit MenuBarStatusImages(ReadingWidths::Measure measure = {});

    // Width 28 with readings (24 without), plus each column and a gap between columns.
    [[nodiscard]] static double width(const QList<double> &columns);
    // "Blocked: VPN is down", translated.
    [[nodiscard]] static QString blockedText();

    Picture picture(NetworkPlibState state, const QList<MenuBarReading> &readings, bool blocked,
                    double scale = 1, const QColor &color = Qt::black);
    // The text the item's hover tip shows.
    [[nodiscard]] static QString tip(NetworkPlibState state, bool blocked);

    ReadingWidths &widths() { return m_widths; }
    qsizetype cachedPictures() const { return m_cache.size(); }

private:
    ReadingWidths m_widths;
    QHash<QString, Picture> m_cache;
};

} // namespace zoradur
