#include "UiEngine.h"

#include "AppServices.h"

#include <QQmlEngine>
#include <QQuickStyle>

using namespace Qt::Literals::StringLiterals;

namespace zoradur {

void prepareEngine(QQmlEngine &engine, AppServices &services)
{
    QQuickStyle::setStyle(u"Basic"_s);
    engine.addImportPath(u"qrc:/qt/qml"_s);
    services.attach(engine);
}

} // namespace zoradur
