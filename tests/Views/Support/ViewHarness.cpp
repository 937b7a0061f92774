#include "ViewHarness.h"

#include "FakeKeychain.h"
#include "FakeLoginItems.h"
#include "FakeNotifier.h"
#include "FakePasteboard.h"
#include "FakeSoftwareUpdater.h"
#include "Diagnostics/StoreRig.h"
#include "Shell/AppServices.h"
#include "Shell/DiagnosticServices.h"
#include "Shell/UiEngine.h"

#include <QAccessible>
#include <QDir>
#include <QQmlComponent>
#include <QQuickItem>
#include <QtQml/qqmlextensionplugin.h>
#include <QtTest/QTest>

#include <gtest/gtest.h>

Q_IMPORT_QML_PLUGIN(ZoradurPlugin)
Q_IMPORT_QML_PLUGIN(Zoradur_KitPlugin)

using namespace Qt::Literals::StringLiterals;

namespace zoradur::test {

namespace {

ViewHarness *current = nullptr;

void collectItems(QQuickItem *item, QList<QQuickItem *> &items)
{
    if (!item || !item->isVisible())
        return;
    items.append(item);
    const QList<QQuickItem *> children = item->childItems();
    for (QQuickItem *child : children)
        collectItems(child, items);
}

} // namespace

ViewHarness::ViewHarness()
{
    auto clock = std::make_unique<ManualClock>();
    auto icons = std::make_unique<FakeAppIconSource>();
    auto pasteboard = std::make_unique<FakePasteboard>();
    m_clock = clock.get();
    m_icons = icons.get();
    m_pasteboard = pasteboard.get();
    // Views that look at the person's files (the agents' settings) look here, never at the
    // real home folder.
    QDir().mkpath(home());
    const QString rigFolder = m_folder.file(QStringLiteral("diagnostics"));
    QDir().mkpath(rigFolder);
    m_diagnostics = std::make_shared<StoreRig>(rigFolder);
    m_services = std::make_unique<AppServices>(AppServices::Dependencies{
            .paths = Paths(m_folder.path()),
            .clock = std::move(clock),
            .appIconSource = std::move(icons),
            .notifier = std::make_unique<FakeNotifier>(),
            .loginItems = std::make_unique<FakeLoginItems>(),
            .updater = std::make_unique<FakeSoftwareUpdater>(),
            .keychain = std::make_unique<FakeKeychain>(),
            .pasteboard = std::move(pasteboard),
            .installation = {},
            .snapshot = false,
            .home = home(),
            .monitorsTraffic = false,
            .diagnostics = [this](const Clock &, UserDefaults &defaults, ToolsStore &tools) {
                auto store = std::make_unique<DiagnosticStore>(
                    m_diagnostics->dependencies(defaults, tools));
                return std::make_unique<DiagnosticServices>(std::move(store), m_diagnostics);
            },
    });
    current = this;
    m_previousHandler = qInstallMessageHandler(&ViewHarness::recordMessage);
    if (const Result<void> started = m_services->start(); !started)
        ADD_FAILURE() << qPrintable(started.message());
    m_engine = std::make_unique<QQmlEngine>();
    prepareEngine(*m_engine, *m_services);
    m_window = std::make_unique<QQuickWindow>();
    m_window->setColor(Qt::black);
}

ViewHarness::~ViewHarness()
{
    m_root.reset();
    m_window.reset();
    m_engine.reset();
    m_services.reset();
    qInstallMessageHandler(m_previousHandler);
    current = nullptr;
}

void ViewHarness::recordMessage(QtMsgType type, const QMessageLogContext &context,
                                const QString &message)
{
    if (current && type != QtDebugMsg && type != QtInfoMsg)
        current->m_warnings.append(message);
    if (current && current->m_previousHandler)
        current->m_previousHandler(type, context, message);
}

QQuickItem *ViewHarness::load(const QUrl &url, QSize size, const QVariantMap &properties)
{
    QQmlComponent component(m_engine.get(), url);
    // Qt 6.4 crashes making a component that did not compile.
    if (!component.isError())
        m_root.reset(component.createWithInitialProperties(properties));
    if (component.isError()) {
        for (const QQmlError &error : component.errors())
            m_warnings.append(error.toString());
    }
    auto *item = qobject_cast<QQuickItem *>(m_root.get());
    if (!item)
        return nullptr;
    item->setParentItem(m_window->contentItem());
    const QSize shown =
        size.isEmpty() ? QSize(qCeil(item->implicitWidth()), qCeil(item->implicitHeight())) : size;
    item->setSize(shown);
    m_window->resize(shown);
    m_window->show();
    if (!QTest::qWaitForWindowExposed(m_window.get()))
        m_warnings.append(u"The view's window was never shown"_s);
    return item;
}

QStringList ViewHarness::texts() const
{
    return texts(*m_window);
}

QStringList ViewHarness::texts(const QQuickWindow &window)
{
    QList<QQuickItem *> items;
    collectItems(window.contentItem(), items);
    QStringList result;
    for (const QQuickItem *item : std::as_const(items)) {
        if (item->inherits("QQuickText") || item->inherits("QQuickTextInput")
            || item->inherits("QQuickTextEdit"))
            result.append(item->property("text").toString());
    }
    return result;
}

QStringList ViewHarness::accessibleNames() const
{
    QList<QQuickItem *> items;
    collectItems(m_window->contentItem(), items);
    QStringList result;
    for (QQuickItem *item : std::as_const(items)) {
        QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(item);
        if (!accessible || accessible->state().invisible)
            continue;
        const QString name = accessible->text(QAccessible::Name);
        if (!name.isEmpty())
            result.append(name);
    }
    return result;
}

QImage ViewHarness::grab()
{
    return m_window->grabWindow();
}

bool ViewHarness::savePng(const QString &name)
{
    return savePng(name, *m_window);
}

bool ViewHarness::savePng(const QString &name, QQuickWindow &window)
{
    const QString folder = qEnvironmentVariable("ZORADUR_VIEW_PNG_DIR");
    if (folder.isEmpty())
        return false;
    QDir().mkpath(folder);
    return window.grabWindow().save(QDir(folder).filePath(name + u".png"_s));
}

} // namespace zoradur::test
