/*
 * Checks that the picture table, the Qt resources behind it and the lookups by name agree. The
 * first two tests walk the whole table, one for loading and one for naming; the others pin down
 * lookup without regard to case, checked tiles, the placeholder and scaled pixmaps. Tests that
 * open a resource path themselves call ensurePictures() first, while those that go only through
 * pictureIcon() or picturePixmap() do not.
 */
#include "platform/gui/BuiltInPictures.h"
#include "resources/ResourceNames.h"

#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QSvgRenderer>

#include <gtest/gtest.h>

using namespace vantrel;

namespace {

QString path(std::string_view resource)
{
    // A string_view need not end in a null, so the length goes along with the pointer.
    return QString::fromUtf8(resource.data(), qsizetype(resource.size()));
}

} // namespace

TEST(DialogsPictures, EveryPictureInTheTableLoads)
{
    ensurePictures();
    for (const pictures::Picture &picture : pictures::kPictures) {
        SCOPED_TRACE(std::string(picture.name));
        // An empty checked name means that the picture has no checked form, so it is skipped.
        for (std::string_view resource : {picture.resource, picture.checked}) {
            if (resource.empty())
                continue;
            const QString file = path(resource);
            ASSERT_TRUE(QFile::exists(file)) << file.toStdString();
            if (file.endsWith(".svg")) {
                QSvgRenderer renderer(file);
                EXPECT_TRUE(renderer.isValid()) << file.toStdString();
            } else {
                EXPECT_FALSE(QImage(file).isNull()) << file.toStdString();
            }
        }
        EXPECT_FALSE(pictureIcon(picture.name).isNull());
        EXPECT_FALSE(picturePixmap(picture.name).isNull());
    }
}

TEST(DialogsPictures, ResourcesAreNamedAfterThePictureNames)
{
    // Code that only knows a picture's name finds it at ":/pictures/<stem>.svg" (or .png).
    for (const pictures::Picture &picture : pictures::kPictures) {
        const QString name = path(picture.name);
        // The comparison below minds case, unlike the lookup by name: a resource gFind.svg needs
        // the stem gFind in the table.
        const QString stem = name.left(name.lastIndexOf('.'));
        const QString resource = path(picture.resource);
        EXPECT_TRUE(resource == ":/pictures/" + stem + ".svg" ||
                    resource == ":/pictures/" + stem + ".png")
            << resource.toStdString();
        if (!picture.checked.empty()) {
            EXPECT_EQ(path(picture.checked), ":/pictures/" + stem + "-checked.svg");
        }
    }
}

TEST(DialogsPictures, NamesAreFoundWithoutRegardToCase)
{
    EXPECT_EQ(pictures::resourceFor("bluedisk.ICO"), ":/pictures/bluedisk.svg");
    EXPECT_EQ(pictures::resourceFor("BLUEWRITE.ICO"), ":/pictures/bluewrite.svg");
    EXPECT_EQ(pictures::resourceFor("gfind.ico"), ":/pictures/gFind.svg");
    EXPECT_TRUE(pictures::resourceFor("nosuch.ico").empty());
    EXPECT_TRUE(pictureIcon("nosuch.ico").isNull());
    EXPECT_TRUE(picturePixmap("nosuch.ico").isNull());
}

TEST(DialogsPictures, LetterBarHasADistinctCheckedTileForEachLetter)
{
    EXPECT_EQ(pictures::kLetterNames[0], "LA.ICO");
    EXPECT_EQ(pictures::kLetterNames[10], "K.ICO");
    for (std::string_view name : pictures::kLetterNames) {
        SCOPED_TRACE(std::string(name));
        const pictures::Picture *picture = pictures::find(name);
        ASSERT_NE(picture, nullptr);
        ASSERT_FALSE(picture->checked.empty());
        const QIcon icon = pictureIcon(name);
        // Size and mode are the same for both, so only the Off or On state can make a difference.
        // With no checked picture, QIcon would fall back to one image for both.
        const QImage off = icon.pixmap(QSize(16, 16), QIcon::Normal, QIcon::Off).toImage();
        const QImage on = icon.pixmap(QSize(16, 16), QIcon::Normal, QIcon::On).toImage();
        EXPECT_NE(off, on);
    }
}

TEST(DialogsPictures, PlaceholderIsARealSixtyByEightyImage)
{
    ensurePictures();
    // The size may come from the header alone, so read() then proves that the image data decodes
    // too.
    QImageReader reader(path(pictures::resourceFor("noimage.gif")));
    EXPECT_EQ(reader.size(), QSize(60, 80));
    EXPECT_FALSE(reader.read().isNull());
    EXPECT_EQ(picturePixmap("noimage.gif").size(), QSize(60, 80));
}

TEST(DialogsPictures, PixmapIsDrawnSharpForTheDevicePixelRatio)
{
    // At ratio 2.0 the pixmap holds 300 by 200 real pixels, laid out as 300 / 2 = 150 by 200 / 2 =
    // 100.
    const QPixmap logo = picturePixmap("brimwell.gif", 2.0);
    EXPECT_EQ(logo.size(), QSize(300, 200));
    EXPECT_EQ(logo.deviceIndependentSize(), QSizeF(150, 100));
}
