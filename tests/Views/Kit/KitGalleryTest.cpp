#include "Support/ViewHarness.h"

#include "Support/QtPrinters.h"

#include <QQuickItem>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

namespace zoradur::test {
namespace {

QUrl galleryFile(const QString &name)
{
    return QUrl::fromLocalFile(QStringLiteral(ZORADUR_KIT_GALLERY_DIR) + u'/' + name);
}

// Each section of the gallery on its own, so a warning points at its elements.
class KitGallerySection : public testing::TestWithParam<const char *>
{ };

TEST_P(KitGallerySection, LoadsOffscreenWithoutWarnings)
{
    const QString name = QString::fromLatin1(GetParam());
    ViewHarness harness;
    QQuickItem *section = harness.load(galleryFile(name + u".qml"_s), QSize(480, 0));
    ASSERT_NE(section, nullptr) << lines(harness.warnings());
    EXPECT_TRUE(harness.warnings().isEmpty()) << lines(harness.warnings());
    harness.savePng(u"kit-"_s + name);
}

INSTANTIATE_TEST_SUITE_P(Sections, KitGallerySection,
                         testing::Values("GallerySurfaces", "GalleryReadouts", "GalleryButtons",
                                         "GalleryControls", "GalleryFindings", "GalleryLists",
                                         "GalleryMascot", "GallerySymbols", "GalleryTable"),
                         [](const testing::TestParamInfo<const char *> &info) {
                             return std::string(info.param);
                         });

TEST(KitGallery, ShowsTheKeyTextsAndAccessibleNames)
{
    ViewHarness harness;
    QQuickItem *gallery = harness.load(galleryFile(u"KitGallery.qml"_s));
    ASSERT_NE(gallery, nullptr) << lines(harness.warnings());
    EXPECT_TRUE(harness.warnings().isEmpty()) << lines(harness.warnings());

    const QStringList texts = harness.texts();
    for (const QString &expected :
         {u"Check again"_s, u"Checking…"_s, u"Allow"_s, u"The network filter is off"_s,
          u"Every 5 minutes"_s, u"—"_s, u"Turn on"_s, u"Fix"_s, u"APP"_s, u"BYTES"_s}) {
        SCOPED_TRACE(expected.toStdString());
        EXPECT_TRUE(texts.contains(expected));
    }
    // A compact finding shows only its first action.
    EXPECT_FALSE(texts.contains(u"Not shown"_s));

    const QStringList names = harness.accessibleNames();
    for (const QString &expected :
         {u"Healthy"_s, u"Unstable"_s, u"Poor connection"_s, u"Checking"_s, u"More ways to allow"_s,
          u"Clear search"_s, u"Zoradur’s mirrored disco plib"_s, u"Wi-Fi, seen"_s, u"Interval"_s}) {
        SCOPED_TRACE(expected.toStdString());
        EXPECT_TRUE(names.contains(expected));
    }

    harness.savePng(u"kit-gallery"_s);
}

} // namespace
} // namespace zoradur::test
