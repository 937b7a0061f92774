#include "Kit/Plib.h"
#include "Kit/PlibGeometry.h"
#include "Kit/PlibSceneScheme.h"
#include "Kit/Theme.h"

#include "Support/QtPrinters.h"

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

namespace zoradur {
namespace {

TEST(Plib, MoodFollowsTheConnectionHealth)
{
    using Health = Plib::Health;
    struct Row
    {
        Health health;
        QString label;
        QColor head;
        bool frown;
    };
    const Row rows[] = {
        {Health::Good, u"Healthy"_s, Theme::blue(), false},
        {Health::Degraded, u"Unstable"_s, Theme::accent(), false},
        {Health::Poor, u"Poor connection"_s, Theme::red(), true},
        {Health::Unknown, u"Checking"_s, Theme::accent(), false},
        {Health::Absent, u"Checking"_s, Theme::accent(), false},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.label.toStdString());
        EXPECT_EQ(Plib::mood(row.health), (Plib::Mood{row.label, row.head, row.frown}));
    }
}

TEST(PlibGeometry, FaceScalesWithItsBoxAndTheMouthStaysVisible)
{
    const QRectF eyes = PlibGeometry::eyes({30, 27}).boundingRect();
    EXPECT_NEAR(eyes.width(), 0.16 * 30 + 2.1, 1e-6); // centres 0.16·w apart, diameter 2.1
    EXPECT_NEAR(eyes.height(), 2.1, 1e-6);
    EXPECT_DOUBLE_EQ(PlibGeometry::mouthWidth({30, 27}), 1.05);
    EXPECT_DOUBLE_EQ(PlibGeometry::mouthWidth({10, 9}), 1.0);
    // Smile bends down, frown bends up.
    EXPECT_GT(PlibGeometry::mouth({30, 27}, false).boundingRect().bottom(), 0.66 * 27);
    EXPECT_LT(PlibGeometry::mouth({30, 27}, true).boundingRect().top(), 0.66 * 27);
}

// The outline's band fills the smaller fitting side exactly, centred; its aspect tells which
// outline was drawn.
double bandAspect(const QPainterPath &outline, double stroke)
{
    const QRectF bounds = outline.boundingRect();
    return (bounds.width() + stroke) / (bounds.height() + stroke);
}

TEST(PlibGeometry, ShapeSwitchesToTheDetailedOutlineAtFortyEightPoints)
{
    struct Row
    {
        const char *name;
        double side;
        const QPainterPath &outline;
        double stroke;
    };
    const Row rows[] = {
        {"48 points", 48, PlibGeometry::detailedOutline(), PlibGeometry::detailedStrokeWidth},
        {"47.9 points", 47.9, PlibGeometry::compactOutline(), PlibGeometry::compactStrokeWidth},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        const QRectF rect(10, 10, row.side, row.side);
        const QRectF drawn = PlibGeometry::shapePath(rect).boundingRect();
        EXPECT_NEAR(drawn.center().x(), rect.center().x(), 1e-3);
        EXPECT_NEAR(drawn.center().y(), rect.center().y(), 1e-3);
        EXPECT_NEAR(drawn.width() / drawn.height(), bandAspect(row.outline, row.stroke), 2e-3);
        EXPECT_NEAR(std::max(drawn.width(), drawn.height()), row.side, 0.05);
    }
}

TEST(PlibGeometry, WideRectsScaleByTheirHeightAndEmptyRectsDrawAPoint)
{
    const QRectF wide(0, 0, 400, 40);
    const QRectF drawn = PlibGeometry::shapePath(wide).boundingRect();
    EXPECT_NEAR(drawn.height(), 40, 0.05);
    EXPECT_NEAR(drawn.center().x(), 200, 1e-3);
    const QRectF point = PlibGeometry::shapePath(QRectF(5, 7, 0, 0)).boundingRect();
    EXPECT_NEAR(point.center().x(), 5, 1e-6);
    EXPECT_NEAR(point.width(), 0, 1e-6);
}

TEST(PlibGeometry, FittedPathSitsInATemplateImage)
{
    const PlibGeometry::FittedPath fitted = PlibGeometry::fittedPath();
    const QRectF bounds = fitted.path.boundingRect();
    EXPECT_NEAR(bounds.top(), 4, 1e-6);
    EXPECT_NEAR(bounds.bottom(), 18, 1e-6);
    EXPECT_NEAR(bounds.center().x(), 12, 1e-6);
    EXPECT_DOUBLE_EQ(fitted.pen.widthF(), 1.4);
    EXPECT_EQ(fitted.pen.capStyle(), Qt::RoundCap);
}

TEST(PlibSceneScheme, ServesOnlyFilesInsideTheSceneFolder)
{
    const QString root = u"/app/resources/PlibScene"_s;
    EXPECT_EQ(PlibSceneScheme::resolve(root, u"/index.html"_s), root + u"/index.html"_s);
    EXPECT_EQ(PlibSceneScheme::resolve(root, u"/js/../app.js"_s), root + u"/app.js"_s);
    EXPECT_EQ(PlibSceneScheme::resolve(root, u"/../Info.plist"_s), std::nullopt);
    EXPECT_EQ(PlibSceneScheme::resolve(root, u"/"_s), std::nullopt);
    EXPECT_EQ(PlibSceneScheme::resolve(root, u"/../PlibSceneOther/x"_s), std::nullopt);
}

TEST(PlibSceneScheme, MimeTypesComeFromTheExtension)
{
    EXPECT_EQ(PlibSceneScheme::mimeType(u"app.js"_s), u"text/javascript"_s);
    EXPECT_EQ(PlibSceneScheme::mimeType(u"index.html"_s), u"text/html"_s);
    EXPECT_EQ(PlibSceneScheme::mimeType(u"plib.png"_s), u"image/png"_s);
    EXPECT_EQ(PlibSceneScheme::mimeType(u"data.unknownext"_s), u"application/octet-stream"_s);
    EXPECT_EQ(PlibSceneScheme::mimeType(u"README"_s), u"application/octet-stream"_s);
}

} // namespace
} // namespace zoradur
