#pragma once

#include "AppIconChoice.h"
#include "AppUpdates.h"
#include "WorkspaceNavigation.h"

#include <QObject>
#include <QtQml/qqmlregistration.h>

class QJSEngine;
class QQmlEngine;

namespace zoradur {

class AppServices;

// How views reach the application's services: one per engine, built over the AppServices the
// engine was attached to, so a view test's engine gets its fakes.
class Services : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(bool started READ started CONSTANT)
    Q_PROPERTY(zoradur::WorkspaceNavigation *navigation READ navigation CONSTANT)
    Q_PROPERTY(zoradur::AppUpdates *updates READ updates CONSTANT)
    Q_PROPERTY(bool filterActive READ filterActive CONSTANT)
    Q_PROPERTY(zoradur::AppIconSetting *appIcon READ appIcon CONSTANT)

public:
    static Services *create(QQmlEngine *qmlEngine, QJSEngine *jsEngine);

    // Whether the services were up when the engine first asked for them.
    bool started() const { return m_started; }
    WorkspaceNavigation *navigation() const;
    AppUpdates *updates() const;
    // Whether the network filter judges connections.
    bool filterActive() const;
    AppIconSetting *appIcon() const;
    // "Export usage…": asks where to save, then writes the usage history there.
    Q_INVOKABLE void exportUsage();

private:
    explicit Services(AppServices &services);

    AppServices &m_services;
    bool m_started;
};

} // namespace zoradur
