#pragma once

#include <QColor>
#include <QQuickItem>
#include <QtQml/qqmlregistration.h>

namespace zoradur {

// Placed behind a window's content, it gives the main and approvals windows their look: a
// solid background colour, or a clear one so that a glass backdrop shows, and a window that
// can be dragged by any part of its background the content leaves alone. Each setting is
// written only when the window differs, so repeated updates change nothing. Linux window
// managers draw the title bar themselves, so the window keeps it: content cannot run under it.
class WindowChrome : public QQuickItem
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool clear READ clear WRITE setClear NOTIFY clearChanged)
    Q_PROPERTY(QColor backgroundColor READ backgroundColor WRITE setBackgroundColor NOTIFY
                   backgroundColorChanged)

public:
    explicit WindowChrome(QQuickItem *parent = nullptr);

    bool clear() const { return m_clear; }
    void setClear(bool clear);
    QColor backgroundColor() const { return m_backgroundColor; }
    void setBackgroundColor(const QColor &color);

    // Whether a press on the background starts moving the window: always, unless the command
    // palette holds it.
    bool movesWindow() const;
    // Applies the settings to the window the item is in, if any.
    void apply();

Q_SIGNALS:
    void clearChanged();
    void backgroundColorChanged();

protected:
    void itemChange(ItemChange change, const ItemChangeData &value) override;
    void mousePressEvent(QMouseEvent *event) override;

private:
    bool m_clear = false;
    QColor m_backgroundColor;
};

} // namespace zoradur
