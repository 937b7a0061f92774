#pragma once

#include "SystemGlyphResolver.h"

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

class QJSEngine;
class QQmlEngine;

namespace zoradur {

class AppIconCache;
class FocusInput;
class KitServices;
class TipController;

// What kit views share beyond the theme: the hover-tip controller, the keyboard focus mode, the
// app-icon cache and the glyph resolver. One per engine, built over the KitServices the engine
// was attached to.
class Kit : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_MOC_INCLUDE("AppIconCache.h")
    Q_MOC_INCLUDE("FocusInput.h")
    Q_MOC_INCLUDE("TipController.h")
    Q_PROPERTY(zoradur::TipController *tips READ tips CONSTANT)
    Q_PROPERTY(zoradur::FocusInput *focusInput READ focusInput CONSTANT)
    Q_PROPERTY(zoradur::AppIconCache *appIcons READ appIcons CONSTANT)

public:
    static Kit *create(QQmlEngine *qmlEngine, QJSEngine *jsEngine);
    ~Kit() override;

    TipController *tips() const;
    FocusInput *focusInput() const;
    AppIconCache *appIcons() const;

    // The symbol name a glyph of `name` at `size` points and `weight` is drawn with.
    Q_INVOKABLE QString glyphSymbol(const QString &name, double size, int weight);

private:
    explicit Kit(KitServices &services);

    KitServices &m_services;
    SystemGlyphResolver m_glyphs;
};

} // namespace zoradur
