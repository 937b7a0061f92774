#pragma once

#include <QColor>
#include <QFont>
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace zoradur {

// The one dark look: the shared palette, the fonts and the arrow texts. Views name these
// colours and fonts instead of writing their own, so every screen looks the same. Sizes are
// in the platform's points, which are the scene's logical pixels.
class Theme : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(QColor primaryText READ primaryText CONSTANT)
    Q_PROPERTY(QColor secondaryText READ secondaryText CONSTANT)
    Q_PROPERTY(QColor accent READ accent CONSTANT)
    Q_PROPERTY(QColor blue READ blue CONSTANT)
    Q_PROPERTY(QColor red READ red CONSTANT)
    Q_PROPERTY(QColor green READ green CONSTANT)
    Q_PROPERTY(QColor amber READ amber CONSTANT)
    Q_PROPERTY(QColor ink READ ink CONSTANT)
    Q_PROPERTY(QColor paper READ paper CONSTANT)
    // Fixed colours that belong to one kit element each.
    Q_PROPERTY(QColor deepViolet READ deepViolet CONSTANT)
    // The main window's opaque backdrop and chrome.
    Q_PROPERTY(QColor windowGrey READ windowGrey CONSTANT)
    Q_PROPERTY(QColor prominentLabel READ prominentLabel CONSTANT)
    Q_PROPERTY(QColor prominentHover READ prominentHover CONSTANT)
    Q_PROPERTY(QColor tipBackground READ tipBackground CONSTANT)
    Q_PROPERTY(QColor splitFilledLabel READ splitFilledLabel CONSTANT)
    Q_PROPERTY(QColor white READ white CONSTANT)
    Q_PROPERTY(QColor black READ black CONSTANT)
    Q_PROPERTY(QColor clear READ clear CONSTANT)
    // No colour at all: a control given it uses its own default, as with no tint.
    Q_PROPERTY(QColor noColor READ noColor CONSTANT)
    Q_PROPERTY(QFont bodyFont READ bodyFont CONSTANT)
    Q_PROPERTY(QString fontFamily READ fontFamily CONSTANT)
    Q_PROPERTY(QString monospacedFamily READ monospacedFamily CONSTANT)

public:
    explicit Theme(QObject *parent = nullptr);

    // sRGB components in 0...1, opacity 1.
    static QColor makeColor(double red, double green, double blue);

    static QColor primaryText();
    static QColor secondaryText();
    static QColor accent();
    static QColor blue();
    static QColor red();
    static QColor green();
    static QColor amber();
    static QColor ink();
    static QColor paper();
    static QColor deepViolet();
    static QColor windowGrey();
    static QColor prominentLabel();
    static QColor prominentHover();
    static QColor tipBackground();
    static QColor splitFilledLabel();
    static QColor white() { return QColor(255, 255, 255); }
    static QColor black() { return QColor(0, 0, 0); }
    static QColor clear() { return QColor(0, 0, 0, 0); }
    static QColor noColor() { return {}; }
    Q_INVOKABLE static bool hasColor(const QColor &color) { return color.isValid(); }

    static QString fontFamily();
    static QString monospacedFamily();
    // The body font at `size` points of the scene (fractions kept).
    static QFont makeFont(double size, int weight = QFont::Normal);
    static QFont bodyFont();

    // The colour with its opacity multiplied by `opacity` (0...1).
    Q_INVOKABLE static QColor alpha(const QColor &color, double opacity);
    // Every component raised by `amount`, as a brightness adjustment lifts a drawing.
    Q_INVOKABLE static QColor brightened(const QColor &color, double amount);
    Q_INVOKABLE static QFont font(double size, int weight = QFont::Normal);
    Q_INVOKABLE static QFont monospacedFont(double size, int weight = QFont::Normal,
                                            double letterSpacing = 0);
    // A traffic figure written with "↑" and "↓" as rich text whose arrows are drawn in the
    // upload and download colours; the runs between them are shown exactly as written.
    Q_INVOKABLE static QString textWithArrows(const QString &text, bool muted);
};

} // namespace zoradur
