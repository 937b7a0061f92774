#pragma once

#include "Support/FakeAppIconSource.h"
#include "Support/FakePasteboard.h"
#include "Support/ManualClock.h"
#include "Support/TemporaryFolder.h"

#include <QImage>
#include <QQmlEngine>
#include <QQuickWindow>
#include <QSize>
#include <QStringList>
#include <QUrl>

#include <memory>
#include <string>

class QQuickItem;

namespace zoradur {
class AppServices;
}

namespace zoradur::test {

struct StoreRig;

// Warnings and texts one to a line, for a failure message.
inline std::string lines(const QStringList &list)
{
    return list.join(u'\n').toStdString();
}

// Loads a view the way the app does, over services of fakes in a temporary folder, into an
// offscreen window drawn by the software renderer. Every warning Qt or QML prints while the
// harness lives is recorded; a view test expects none. With ZORADUR_VIEW_PNG_DIR set, savePng
// writes the window there for review.
class ViewHarness
{
public:
    ViewHarness();
    ~ViewHarness();

    ViewHarness(const ViewHarness &) = delete;
    ViewHarness &operator=(const ViewHarness &) = delete;

    // The view's root item, made with its required properties and shown in the window at
    // `size` (its implicit size when empty), or null when it could not be made (the errors are
    // among the warnings).
    QQuickItem *load(const QUrl &url, QSize size = {}, const QVariantMap &properties = {});

    QStringList warnings() const { return m_warnings; }
    // The texts of every visible text item in the view, in tree order; or in another window of
    // the view (a popover).
    QStringList texts() const;
    static QStringList texts(const QQuickWindow &window);
    // The accessible names of every item a screen reader can reach, in tree order.
    QStringList accessibleNames() const;
    QImage grab();
    // Writes the window as <name>.png into $ZORADUR_VIEW_PNG_DIR; false when not asked to.
    bool savePng(const QString &name);
    static bool savePng(const QString &name, QQuickWindow &window);

    ManualClock &clock() { return *m_clock; }
    FakeAppIconSource &icons() { return *m_icons; }
    FakePasteboard &pasteboard() { return *m_pasteboard; }
    // The person's home folder the services see: a folder of the test's own.
    QString home() const { return m_folder.file(QStringLiteral("home")); }
    AppServices &services() { return *m_services; }
    // What the app's diagnostics store measures through: fakes of a healthy Wi-Fi laptop on
    // a manual clock of their own. The store is made, never started, until a test starts it.
    StoreRig &diagnostics() { return *m_diagnostics; }
    QQmlEngine &engine() { return *m_engine; }
    QQuickWindow &window() { return *m_window; }

private:
    static void recordMessage(QtMsgType type, const QMessageLogContext &context,
                              const QString &message);

    TemporaryFolder m_folder;
    ManualClock *m_clock;
    FakeAppIconSource *m_icons;
    FakePasteboard *m_pasteboard;
    std::shared_ptr<StoreRig> m_diagnostics;
    std::unique_ptr<AppServices> m_services;
    std::unique_ptr<QQmlEngine> m_engine;
    std::unique_ptr<QQuickWindow> m_window;
    std::unique_ptr<QObject> m_root;
    QStringList m_warnings;
    QtMessageHandler m_previousHandler = nullptr;
};

} // namespace zoradur::test
