#include "Support/ViewHarness.h"

#include "Kit/FocusInput.h"
#include "Kit/KitServices.h"
#include "Kit/PopoverPlacement.h"
#include "Kit/TipController.h"
#include "Kit/WindowFocusWatch.h"
#include "Shell/AppServices.h"

#include "Support/QtPrinters.h"
#include "Support/SpinUntil.h"

#include <QGuiApplication>
#include <QQmlProperty>
#include <QQuickItem>
#include <QtTest/QTest>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

namespace zoradur::test {
namespace {

QUrl probe(const QString &name)
{
    return QUrl::fromLocalFile(QStringLiteral(ZORADUR_KIT_GALLERY_DIR) + u'/' + name);
}

QPoint centreOf(const QQuickItem *item)
{
    return item->mapToScene(QPointF(item->width() / 2, item->height() / 2)).toPoint();
}

// The first visible item below `root`, in the item tree, that `matches`.
template<typename Predicate>
QQuickItem *findItem(QQuickItem *root, Predicate matches)
{
    const QList<QQuickItem *> children = root->childItems();
    for (QQuickItem *child : children) {
        if (!child->isVisible())
            continue;
        if (matches(child))
            return child;
        if (QQuickItem *found = findItem(child, matches))
            return found;
    }
    return nullptr;
}

QQuickItem *named(QQuickItem *root, const QString &name)
{
    return findItem(root, [&](const QQuickItem *item) { return item->objectName() == name; });
}

QQuickWindow *visibleTipWindow()
{
    for (QWindow *window : QGuiApplication::topLevelWindows()) {
        if (window->isVisible() && window->flags().testFlag(Qt::ToolTip))
            return qobject_cast<QQuickWindow *>(window);
    }
    return nullptr;
}

TEST(PopoverPlacement, AttachesToTheAnchorsEdgeAndStaysOnTheScreen)
{
    const QRectF screen(0, 0, 1000, 800);
    const QSizeF size(200, 100);
    struct Row
    {
        const char *name;
        QRectF anchor;
        Qt::Edge edge;
        QPointF origin;
        QRectF screen;
    };
    const Row rows[] = {
        {"below, centred", {400, 100, 40, 20}, Qt::BottomEdge, {320, 126}, screen},
        {"above, centred", {400, 300, 40, 20}, Qt::TopEdge, {320, 194}, screen},
        {"pulled in from the right edge", {980, 100, 20, 20}, Qt::BottomEdge, {796, 126}, screen},
        {"pulled in from the left edge", {0, 100, 20, 20}, Qt::BottomEdge, {4, 126}, screen},
        {"no room below: above", {400, 750, 40, 20}, Qt::BottomEdge, {320, 644}, screen},
        {"no room above: below", {400, 20, 40, 20}, Qt::TopEdge, {320, 46}, screen},
        {"room on neither side: its own side", {400, 300, 40, 20}, Qt::BottomEdge, {320, 326},
         {0, 250, 1000, 150}},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(PopoverPlacement::origin(row.anchor, size, row.edge, row.screen), row.origin);
    }
}

TEST(PopoverWindow, OpensAsItsOwnWindowBelowItsAnchorAndCloses)
{
    ViewHarness harness;
    QQuickItem *view = harness.load(probe(u"PopoverProbe.qml"_s));
    ASSERT_NE(view, nullptr) << lines(harness.warnings());
    auto *popover = qvariant_cast<QQuickWindow *>(view->property("popover"));
    ASSERT_NE(popover, nullptr);
    QQuickItem *anchor = named(view, u"anchor"_s);
    ASSERT_NE(anchor, nullptr);

    QMetaObject::invokeMethod(popover, "toggle");
    EXPECT_TRUE(popover->isVisible());
    EXPECT_EQ(popover->transientParent(), &harness.window());
    EXPECT_TRUE(popover->flags().testFlag(Qt::Popup));
    // Wider than the window it belongs to, below its anchor.
    EXPECT_GT(popover->width(), harness.window().width());
    const QPointF anchorCorner = anchor->mapToGlobal(QPointF(0, 0));
    EXPECT_EQ(popover->y(), qRound(anchorCorner.y() + anchor->height() + 6));
    harness.savePng(u"kit-popover-window"_s);

    QMetaObject::invokeMethod(popover, "toggle");
    EXPECT_FALSE(popover->isVisible());
    EXPECT_TRUE(harness.warnings().isEmpty()) << lines(harness.warnings());
}

TEST(WindowFocusWatch, TellsWhenAShownWindowLosesTheKeyboardToAnyOther)
{
    QWindow owner;
    QWindow watched;
    watched.setTransientParent(&owner);
    WindowFocusWatch watch;
    watch.setWindow(&watched);
    int lost = 0;
    QObject::connect(&watch, &WindowFocusWatch::lost, [&lost] { ++lost; });

    owner.show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&owner));
    EXPECT_EQ(lost, 0) << "a hidden window loses nothing";
    watched.show();
    watched.requestActivate();
    ASSERT_TRUE(QTest::qWaitFor([&] { return QGuiApplication::focusWindow() == &watched; }));
    EXPECT_EQ(lost, 0);
    // Qt still calls the transient window active once its owner has the keyboard.
    owner.requestActivate();
    ASSERT_TRUE(QTest::qWaitFor([&] { return QGuiApplication::focusWindow() == &owner; }));
    EXPECT_TRUE(watched.isActive());
    EXPECT_EQ(lost, 1);
}

TEST(HoverTip, ShowsTheSharedTipAfterTheRestAndHidesItOnAClick)
{
    ViewHarness harness;
    QQuickItem *view = harness.load(probe(u"TipProbe.qml"_s));
    ASSERT_NE(view, nullptr) << lines(harness.warnings());
    QQuickItem *tipped = named(view, u"tipped"_s);
    ASSERT_NE(tipped, nullptr);
    TipController &tips = *harness.services().kit().tips();

    QTest::mouseMove(&harness.window(), centreOf(tipped));
    EXPECT_EQ(tips.state(), TipController::State::waiting);
    harness.clock().advance(0.5);
    tips.tick(harness.clock().monotonicSeconds());
    QQuickWindow *tip = visibleTipWindow();
    ASSERT_NE(tip, nullptr);
    EXPECT_EQ(tip->property("text").toString(), u"Clear search"_s);
    // One line of text: just as wide as the text, plus its padding.
    const double textWidth = tip->property("textWidth").toDouble();
    EXPECT_LT(textWidth, 280);
    EXPECT_DOUBLE_EQ(tip->width(), textWidth + 18);
    const QImage card = tip->grabWindow();
    EXPECT_FALSE(card.isNull());
    if (const QString folder = qEnvironmentVariable("ZORADUR_VIEW_PNG_DIR"); !folder.isEmpty())
        card.save(folder + u"/kit-tip-window.png"_s);

    QTest::mouseClick(&harness.window(), Qt::LeftButton, {}, centreOf(tipped));
    EXPECT_EQ(tips.state(), TipController::State::idle);
    EXPECT_EQ(visibleTipWindow(), nullptr);
    EXPECT_TRUE(harness.warnings().isEmpty()) << lines(harness.warnings());
}

TEST(HoverTip, IsAlsoTheAccessibleDescription)
{
    ViewHarness harness;
    QQuickItem *view = harness.load(probe(u"TipProbe.qml"_s));
    ASSERT_NE(view, nullptr) << lines(harness.warnings());
    QQuickItem *tipped = named(view, u"tipped"_s);
    ASSERT_NE(tipped, nullptr);
    const QQmlProperty description(tipped, u"Accessible.description"_s, qmlContext(tipped));
    EXPECT_EQ(description.read().toString(), u"Clear search"_s);
}

TEST(HoverExplanation, OpensOnAClickClosesOnTheNextAndDescribesItsView)
{
    ViewHarness harness;
    QQuickItem *view = harness.load(probe(u"TipProbe.qml"_s));
    ASSERT_NE(view, nullptr) << lines(harness.warnings());
    QQuickItem *explained = named(view, u"explained"_s);
    ASSERT_NE(explained, nullptr);
    const QString explanation = u"Shown below after a short rest, or at once on a click."_s;
    const QQmlProperty description(explained, u"Accessible.description"_s, qmlContext(explained));
    EXPECT_EQ(description.read().toString(), explanation);

    QTest::mouseClick(&harness.window(), Qt::LeftButton, {}, centreOf(explained));
    EXPECT_TRUE(harness.texts().contains(explanation));
    QTest::mouseClick(&harness.window(), Qt::LeftButton, {}, centreOf(explained));
    EXPECT_FALSE(harness.texts().contains(explanation));
    EXPECT_TRUE(harness.warnings().isEmpty()) << lines(harness.warnings());
}

TEST(KitEnvironment, ValuesReachEveryItemBelowUnlessASubtreeSaysOtherwise)
{
    ViewHarness harness;
    QQuickItem *view = harness.load(probe(u"EnvironmentProbe.qml"_s));
    ASSERT_NE(view, nullptr) << lines(harness.warnings());
    QQuickItem *deep = named(view, u"deep"_s);
    QQuickItem *overridden = named(view, u"overridden"_s);
    ASSERT_TRUE(deep && overridden);
    EXPECT_TRUE(deep->property("glass").toBool());
    EXPECT_FALSE(overridden->property("glass").toBool());

    QQmlProperty(view, u"KitEnvironment.glassSurface"_s, qmlContext(view)).write(false);
    EXPECT_FALSE(deep->property("glass").toBool());
    EXPECT_TRUE(harness.warnings().isEmpty()) << lines(harness.warnings());
}

class ChoiceControls : public testing::Test
{
protected:
    void SetUp() override
    {
        view = harness.load(probe(u"ChoiceProbe.qml"_s));
        ASSERT_NE(view, nullptr) << lines(harness.warnings());
    }

    void TearDown() override
    {
        EXPECT_TRUE(harness.warnings().isEmpty()) << lines(harness.warnings());
    }

    QQuickItem *child(const QString &name) const { return named(view, name); }
    // Lists lay out their rows when the window next polishes, which a busy machine may delay.
    bool showsText(const QString &text)
    {
        return QTest::qWaitFor([&] { return harness.texts().contains(text); }, 2000);
    }
    bool hidesText(const QString &text)
    {
        return QTest::qWaitFor([&] { return !harness.texts().contains(text); }, 2000);
    }
    void click(const QQuickItem *item)
    {
        QTest::mouseClick(&harness.window(), Qt::LeftButton, {}, centreOf(item));
    }

    ViewHarness harness;
    QQuickItem *view = nullptr;
};

TEST_F(ChoiceControls, PickerFiltersAsThePersonTypesAndReportsTheChosenRow)
{
    EXPECT_TRUE(showsText(u"Denmark"_s));
    QQuickItem *picker = child(u"picker"_s);
    click(picker->childItems().last());
    EXPECT_TRUE(showsText(u"Search"_s));
    EXPECT_TRUE(showsText(u"Belgium"_s));
    harness.savePng(u"kit-picker-open"_s);

    for (const char key : {'c', 'o', 't', 'e'})
        QTest::keyClick(&harness.window(), key);
    EXPECT_TRUE(showsText(u"Côte d’Ivoire"_s));
    EXPECT_TRUE(hidesText(u"Belgium"_s));

    QQuickItem *row = findItem(harness.window().contentItem(), [](const QQuickItem *item) {
        return item->inherits("QQuickAbstractButton")
            && item->property("title").toString() == u"Côte d’Ivoire"_s;
    });
    ASSERT_NE(row, nullptr);
    click(row);
    EXPECT_EQ(view->property("pickerChoice").toInt(), 2);
    EXPECT_TRUE(hidesText(u"Belgium"_s));

    // Opening again starts with an empty search and every option; the trigger closes it again.
    click(picker->childItems().last());
    EXPECT_TRUE(showsText(u"Belgium"_s));
    click(picker->childItems().last());
    EXPECT_TRUE(hidesText(u"Belgium"_s));
}

TEST_F(ChoiceControls, TableSelectsAndClearsRowsOnClicks)
{
    QQuickItem *two = child(u"row-two"_s);
    ASSERT_NE(two, nullptr);
    click(two);
    EXPECT_EQ(view->property("tableSelection").toString(), u"two"_s);
    EXPECT_TRUE(two->property("selected").toBool());
    click(two);
    EXPECT_FALSE(view->property("tableSelection").isValid());
    EXPECT_FALSE(two->property("selected").toBool());
}

TEST_F(ChoiceControls, RowsOpenTheirContextMenuOnASecondaryClick)
{
    QQuickItem *three = child(u"row-three"_s);
    ASSERT_NE(three, nullptr);
    QTest::mouseClick(&harness.window(), Qt::RightButton, {}, centreOf(three));
    EXPECT_TRUE(harness.texts().contains(u"Copy three"_s));
    // A secondary click neither selects nor clears.
    EXPECT_FALSE(view->property("tableSelection").isValid());
    QTest::keyClick(&harness.window(), Qt::Key_Escape);
    EXPECT_FALSE(harness.texts().contains(u"Copy three"_s));
}

TEST_F(ChoiceControls, SegmentedControlReportsThePickedOption)
{
    QQuickItem *segmented = child(u"segmented"_s);
    QQuickItem *second = findItem(segmented, [](const QQuickItem *item) {
        return item->inherits("QQuickAbstractButton") && item->property("chosen").isValid()
            && !item->property("chosen").toBool();
    });
    ASSERT_NE(second, nullptr);
    click(second);
    EXPECT_EQ(view->property("segment").toString(), u"b"_s);
}

TEST_F(ChoiceControls, RecheckRunsOnceAndNotWhileTheOwnerIsBusy)
{
    QQuickItem *recheck = child(u"recheck"_s);
    click(recheck);
    EXPECT_EQ(view->property("rechecks").toInt(), 1);
    view->setProperty("recheckBusy", true);
    click(recheck);
    EXPECT_EQ(view->property("rechecks").toInt(), 1);
    EXPECT_TRUE(harness.texts().contains(u"Checking…"_s));
}

TEST_F(ChoiceControls, TabShowsFocusRingsAndAClickHidesThem)
{
    FocusInput &focus = *harness.services().kit().focusInput();
    EXPECT_FALSE(focus.keyboard());
    QTest::keyClick(&harness.window(), Qt::Key_Tab);
    EXPECT_TRUE(focus.keyboard());
    QTest::keyClick(&harness.window(), Qt::Key_Tab, Qt::AltModifier);
    EXPECT_TRUE(focus.keyboard());
    click(child(u"recheck"_s));
    EXPECT_FALSE(focus.keyboard());
}

TEST(CalloutBox, SpansItsContainerAndAnswersClicksInItsPadding)
{
    ViewHarness harness;
    QQuickItem *view = harness.load(probe(u"CalloutProbe.qml"_s), QSize(320, 90));
    ASSERT_NE(view, nullptr) << lines(harness.warnings());
    EXPECT_TRUE(harness.warnings().isEmpty()) << lines(harness.warnings());
    QQuickItem *box = named(view, u"plain"_s);
    QQuickItem *word = named(view, u"word"_s);
    ASSERT_NE(box, nullptr);
    ASSERT_NE(word, nullptr);
    EXPECT_EQ(box->width(), 320) << "as wide as its container, however short the word";
    EXPECT_EQ(word->mapToItem(box, QPointF()).x(), 11);
    EXPECT_EQ(word->mapToItem(box, QPointF()).y(), 7);

    // A click in the padding's corner, outside the word, counts.
    QTest::mouseClick(&harness.window(), Qt::LeftButton, {},
                      box->mapToScene(QPointF(box->width() - 4, 4)).toPoint());
    EXPECT_EQ(view->property("clicks").toInt(), 1);
    harness.savePng(u"kit-callout-box"_s);
}

TEST(Sheet, EscapeCancelsAndReturnTakesTheDefaultButtonWhileItIsEnabled)
{
    ViewHarness harness;
    QQuickItem *view = harness.load(probe(u"SheetProbe.qml"_s));
    ASSERT_NE(view, nullptr) << lines(harness.warnings());
    const auto count = [view](const char *name) { return view->property(name).toInt(); };

    // Closed, the keys do nothing.
    QTest::keyClick(&harness.window(), Qt::Key_Return);
    QTest::keyClick(&harness.window(), Qt::Key_Escape);
    EXPECT_EQ(count("accepted") + count("cancelled"), 0);

    view->setProperty("shown", true);
    const QObject *sheet = view->findChild<QObject *>(u"sheet"_s);
    ASSERT_NE(sheet, nullptr);
    ASSERT_TRUE(spinUntil([sheet] { return sheet->property("opened").toBool(); }));
    ASSERT_TRUE(harness.texts().contains(u"What the sheet asks"_s));
    harness.savePng(u"kit-sheet"_s);
    view->setProperty("defaultEnabled", false);
    QTest::keyClick(&harness.window(), Qt::Key_Return);
    EXPECT_EQ(count("accepted"), 0);
    view->setProperty("defaultEnabled", true);
    QTest::keyClick(&harness.window(), Qt::Key_Return);
    EXPECT_EQ(count("accepted"), 1);
    QTest::keyClick(&harness.window(), Qt::Key_Escape);
    EXPECT_EQ(count("cancelled"), 1);
    // The sheet stays until its owner closes it.
    EXPECT_TRUE(harness.texts().contains(u"What the sheet asks"_s));
    EXPECT_TRUE(harness.warnings().isEmpty()) << lines(harness.warnings());
}

} // namespace
} // namespace zoradur::test
