#pragma once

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

public:
    static Services *create(QQmlEngine *qmlEngine, QJSEngine *jsEngine);

    // Whether the services were up when the engine first asked for them.
    bool started() const { return m_started; }

private:
    explicit Services(AppServices &services);

    AppServices &m_services;
    bool m_started;
};

} // namespace zoradur
