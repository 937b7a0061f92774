#pragma once

#include <QColor>
#include <QImage>
#include <QQuickPaintedItem>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace zoradur {

// A symbol drawn by name in one colour, the way a symbol sits in a line of text at a point
// size: `SymbolImage { symbol: "arrow.up"; pointSize: 9; color: Theme.accent }`. Its natural
// size follows the point size; a caller that sizes it gets the drawing fitted with its aspect
// ratio. Decorative: the view that shows it carries the words.
class SymbolImage : public QQuickPaintedItem
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString symbol READ symbol WRITE setSymbol NOTIFY symbolChanged)
    Q_PROPERTY(QColor color READ color WRITE setColor NOTIFY colorChanged)
    Q_PROPERTY(qreal pointSize READ pointSize WRITE setPointSize NOTIFY pointSizeChanged)
    Q_PROPERTY(bool isEmpty READ isEmpty NOTIFY symbolChanged)

public:
    // A drawing is a little wider than the point size it is set in, as a glyph is.
    static constexpr qreal boxPerPoint = 1.2;

    explicit SymbolImage(QQuickItem *parent = nullptr);

    QString symbol() const { return m_symbol; }
    void setSymbol(const QString &symbol);
    QColor color() const { return m_color; }
    void setColor(const QColor &color);
    qreal pointSize() const { return m_pointSize; }
    void setPointSize(qreal pointSize);
    bool isEmpty() const { return m_path.isEmpty(); }

    void paint(QPainter *painter) override;

Q_SIGNALS:
    void symbolChanged();
    void colorChanged();
    void pointSizeChanged();

private:
    void updateImplicitSize();

    QString m_symbol;
    QString m_path;
    QColor m_color = Qt::white;
    qreal m_pointSize = 12;
    QImage m_rendered;
    QString m_renderedKey;
};

} // namespace zoradur
