#include <QAccessible>
#include <QFile>
#include <QGuiApplication>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Accessibility answers only while something listens; a silent listener lets the tests read
// the accessible names a screen reader would.
void ignoreAccessibilityUpdates(QAccessibleEvent *) { }

} // namespace

// Suites that draw (fonts, images, Qt Quick) need a GUI application. They run offscreen with
// the software renderer, so every machine renders alike and no display is needed.
int main(int argc, char **argv)
{
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    if (!qEnvironmentVariableIsSet("QT_QUICK_BACKEND"))
        qputenv("QT_QUICK_BACKEND", "software");
    // Qt warns about a missing runtime folder, and view tests fail on any warning.
    QTemporaryDir runtime;
    if (!qEnvironmentVariableIsSet("XDG_RUNTIME_DIR"))
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime.path()));

    QGuiApplication app(argc, argv);
    QAccessible::installUpdateHandler(ignoreAccessibilityUpdates);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
