/*
 * Checks how an entry gets its picture, how the box in the main window shows it and how the viewer
 * displays it at full size. Picking or dropping a file saves its path in the entry, while the
 * picture itself comes from a shared decoder and may arrive later, so the helpers wait for it
 * before anything is measured. A file that is missing or cannot be read shows the built-in picture
 * of 60 by 80 instead. Box and viewer sizes are in dialog units; the scrolling checks use pixels.
 */
#include "EditingFixture.h"
#include "dialogs/GraphicViewer.h"
#include "platform/gui/PictureLoader.h"

#include <QBuffer>
#include <QDropEvent>
#include <QImageWriter>
#include <QLabel>
#include <QMimeData>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QUrl>

using namespace vantrel;
using namespace vantrel::testing;

namespace {

const QString kBox = QStringLiteral("?IMAGE");

class GraphicTest : public MainWindowTest {
protected:
    // A PNG whose natural size is `units` dialog units of the main window.
    QString pictureOf(QSize units, const QString &name)
    {
        // Pixels and dialog units do not divide evenly, so a size turned into pixels and back can
        // come out one unit short. If 4 units were 7 pixels and both ways rounded down, 50 units
        // would give 87 pixels, which read back as 49; the loops add pixels until the wanted size
        // is reached, here at 88.
        const gui::DialogUnits &du = window().units();
        int w = du.toPixelsX(units.width()), h = du.toPixelsY(units.height());
        while (du.toUnitsX(w) < units.width())
            ++w;
        while (du.toUnitsY(h) < units.height())
            ++h;
        QImage image(w, h, QImage::Format_RGB32);
        image.fill(Qt::darkCyan);
        const QString path = folder.file(name);
        EXPECT_TRUE(QImageWriter(path, "png").write(image));
        return path;
    }

    // Lets pictures still being decoded arrive.
    static void decoded()
    {
        // The wait comes first: only a finished picture can be delivered to the window while
        // things settle.
        gui::PictureDecoder::instance().waitForDone();
        settle();
    }

    // Picks `path` through "Add Graphic"; its thumbnail is shown.
    void pick(const QString &path)
    {
        // The answer is queued before the press, since the file dialog asks for it while the press
        // is being handled.
        scripted.answerFile(path);
        press(QStringLiteral("?ADDBUTTON"));
        decoded();
    }

    QSize box() { return window().position(kBox).size(); }
    // Saving appends a new version of the entry, so the last record holds the latest path.
    std::string graphicOnFile() { return std::string(records().back().text(Field::GRAPHICFILE)); }

    // A file of `bytes` in the test folder.
    QString fileOf(const QByteArray &bytes, const QString &name)
    {
        QFile file(folder.file(name));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        // The file is closed, and its bytes written out, when `file` goes out of scope, so the
        // caller can read it at once.
        return file.fileName();
    }

    // Opens the viewer by `useName` and reports its client size and its OK button's place;
    // `look` sees the viewer first.
    ViewerLayout viewerOpenedBy(const QString &useName,
                                std::function<void(gui::Window &)> look = {})
    {
        // The handler writes to this local and calls `look` by reference. That works because the
        // press below returns only after the viewer has closed.
        ViewerLayout seen;
        // Keeps the fixture from closing the viewer before the handler has measured it; switched
        // back on after the press.
        setAutoCloseModals(false);
        whenModal([&seen, &look](QWidget *modal) {
            auto *viewer = qobject_cast<gui::Window *>(modal);
            ASSERT_NE(viewer, nullptr);
            EXPECT_EQ(viewer->objectName(), "P1$GRAPHIC");
            EXPECT_EQ(viewer->windowTitle(), "Display Graphic");
            // The viewer grows when its picture arrives, so it is measured only after the decoding
            // is done.
            decoded();
            const QSize client = viewer->clientSize();
            const QRect ok = viewer->position(QStringLiteral("?OK"));
            seen = {client.width(), client.height(), ok.x(), ok.y()};
            if (look)
                look(*viewer);
            // Ends the modal viewer and lets the press return, so `look` has to run before it.
            QTest::mouseClick(viewer->controlAs<QPushButton>(QStringLiteral("?OK")),
                              Qt::LeftButton);
        });
        press(useName);
        setAutoCloseModals(true);
        return seen;
    }
};

} // namespace

TEST_F(GraphicTest, ThumbnailTakesThePictureSizeCutTo80By100)
{
    open(threeEntries());
    clickRow("Chess (Bits)");
    EXPECT_EQ(box(), QSize(60, 80)) << "no picture: the built-in one";

    // Each side is cut by itself and nothing is scaled: 200 x 60 becomes 80 x 60, not 80 x 24, and
    // 40 x 200 keeps its width of 40.
    const struct {
        QSize picture;
        QSize shown;
    } cases[] = {{{50, 40}, {50, 40}},
                 {{200, 60}, {80, 60}},
                 {{300, 400}, {80, 100}},
                 {{40, 200}, {40, 100}}};
    for (const auto &c : cases) {
        pick(
            pictureOf(c.picture,
                      QStringLiteral("p%1x%2.png").arg(c.picture.width()).arg(c.picture.height())));
        EXPECT_EQ(box(), c.shown) << c.picture.width() << " x " << c.picture.height();
        // Only the box is cut; the picture on show keeps its natural size.
        EXPECT_EQ(window().pictureSize(kBox), c.picture);
    }

    // A file that is gone or is no picture shows the built-in picture again.
    QFile::remove(folder.file(QStringLiteral("p50x40.png")));
    // This path was shown successfully in the first round, so an earlier decoding must not stand
    // in for the missing file. The path is still saved in the entry.
    pick(folder.file(QStringLiteral("p50x40.png")));
    EXPECT_EQ(box(), QSize(60, 80));
    EXPECT_EQ(graphicOnFile(), folder.file(QStringLiteral("p50x40.png")).toStdString());
}

TEST_F(GraphicTest, APictureOnShowIsNotDecodedAgain)
{
    // The picture is ready within the window's moment of patience and shows at once; the
    // report of its decoding, still on its way, must not start it over (and over).
    open(threeEntries());
    clickRow("Word (Acme)");
    const QString path = pictureOf({50, 40}, QStringLiteral("once.png"));
    pick(path);
    ASSERT_EQ(box(), QSize(50, 40));
    int decodedAgain = 0;
    // The decoder is shared and outlives the test. As the context object, `watch` ends the
    // connection when it is destroyed, which happens before the counter goes away.
    QObject watch;
    QObject::connect(&gui::PictureDecoder::instance(), &gui::PictureDecoder::decoded, &watch,
                     [&decodedAgain] { ++decodedAgain; });
    // Several rounds, because a decoding started by one round's report might finish only in the
    // next.
    for (int i = 0; i < 3; ++i)
        decoded();
    EXPECT_EQ(decodedAgain, 0);
    EXPECT_EQ(box(), QSize(50, 40));
}

TEST_F(GraphicTest, PickingSavesAtOnceAndUndoBringsThePreviousPictureBack)
{
    open(threeEntries());
    clickRow("Word (Acme)");
    const QString first = pictureOf({50, 40}, QStringLiteral("first.png"));
    const QString second = pictureOf({30, 30}, QStringLiteral("second.png"));
    pick(first);
    ASSERT_EQ(scripted.fileDialogs.size(), 1u);
    EXPECT_EQ(scripted.fileDialogs[0].title, "Pick a Graphic File");
    EXPECT_EQ(scripted.fileDialogs[0].filter,
              "Gif|*.GIF|JPEG|*.jpg|Bitmap|*.BMP|Paintbrush|*.PCX|Windows Metafile|*.WMF|"
              "Icon|*.ICO|ALL|*.*");
    EXPECT_FALSE(scripted.fileDialogs[0].save);
    EXPECT_EQ(graphicOnFile(), first.toStdString());
    EXPECT_EQ(records().size(), 5u) << "a new version of the entry";

    pick(second);
    EXPECT_EQ(box(), QSize(30, 30));
    // Each pick was saved as a step of its own, so one undo goes back from the second picture to
    // the first and not to none.
    press(kUndo);
    EXPECT_EQ(selectedText(), "Word (Acme)");
    EXPECT_EQ(box(), QSize(50, 40));
    // Cancelling the dialog changes nothing.
    const std::size_t before = records().size();
    pick(QString());
    EXPECT_EQ(records().size(), before);
}

TEST_F(GraphicTest, PathsTheFieldCannotHoldAreRefused)
{
    open(threeEntries());
    clickRow("Word (Acme)");
    const std::size_t before = records().size();
    // 10 + 115 + 4 = 129 characters, over the 120 that the field holds.
    const QString longPath =
        QStringLiteral("/pictures/") + QString(115, QLatin1Char('a')) + QStringLiteral(".png");
    // Short enough, but the character has no place in Windows-1252, the encoding of the record's
    // text.
    const QString foreign = QStringLiteral("/pictures/\u753b.png");
    for (const QString &path : {longPath, foreign}) {
        // Cleared in each round, so the single message expected below belongs to this path.
        scripted.messages.clear();
        pick(path);
        ASSERT_EQ(scripted.messages.size(), 1u) << path.toStdString();
        EXPECT_TRUE(scripted.messages[0].text.contains(path));
        EXPECT_EQ(records().size(), before);
    }
    // Exactly 120 characters fit.
    const QString fits =
        QStringLiteral("/p/") + QString(113, QLatin1Char('b')) + QStringLiteral(".png");
    ASSERT_EQ(fits.size(), 120);
    scripted.messages.clear();
    // No such file exists, and the pick is accepted all the same: what decides is whether the path
    // fits the field.
    pick(fits);
    EXPECT_TRUE(scripted.messages.empty());
    EXPECT_EQ(graphicOnFile(), fits.toStdString());
}

TEST_F(GraphicTest, ViewerIsSizedToThePictureWithItsMinimums)
{
    open(threeEntries());
    clickRow("Word (Acme)");
    const auto expectViewer = [this](const ViewerLayout &want, const char *what) {
        const ViewerLayout got = viewerOpenedBy(QStringLiteral("?IMAGEBUTTON"));
        EXPECT_EQ(got.width, want.width) << what;
        EXPECT_EQ(got.height, want.height) << what;
        EXPECT_EQ(got.okX, want.okX) << what;
        EXPECT_EQ(got.okY, want.okY) << what;
    };
    // The expected numbers follow one pattern: the width is the picture's but at least 100, the
    // height is the picture's plus 30 but at least 90, and OK is centred with its top 22 above the
    // bottom edge. For 300 x 150 that gives 300 x 180 with OK at 135, 158. Without a readable
    // picture the minimums apply; the built-in picture's height of 80 would have given 110.
    expectViewer({100, 90, 35, 68}, "no picture");
    pick(pictureOf({40, 200}, QStringLiteral("tall.png")));
    expectViewer({100, 230, 35, 208}, "40 x 200");
    pick(pictureOf({300, 150}, QStringLiteral("wide.png")));
    expectViewer({300, 180, 135, 158}, "300 x 150");
    pick(folder.file(QStringLiteral("gone.png")));
    expectViewer({100, 90, 35, 68}, "unreadable");
}

TEST_F(GraphicTest, ViewGraphicFromTheMenuSavesTheButtonDoesNot)
{
    open(threeEntries());
    clickRow("Chess (Bits)");
    const std::size_t before = records().size();
    viewerOpenedBy(QStringLiteral("?IMAGEBUTTON"));
    EXPECT_EQ(records().size(), before);
    // With no edit since the collection was opened, undo is still off, which makes the step added
    // by the menu item visible below.
    EXPECT_FALSE(enabled(kUndo));

    viewerOpenedBy(QStringLiteral("?GRAPHICVIEW"));
    EXPECT_EQ(records().size(), before + 1);
    EXPECT_TRUE(enabled(kUndo));
}

TEST_F(GraphicTest, DroppingAPictureFileOnTheBoxAttachesIt)
{
    open(threeEntries());
    clickRow("Paint (Acme)");
    const QString path = pictureOf({50, 40}, QStringLiteral("dropped.png"));
    QWidget *target = window().control(kBox);
    QMimeData mime;
    mime.setUrls({QUrl::fromLocalFile(path)});
    const QPoint centre = target->rect().center();
    // The events are sent straight to the box, so no real drag is needed. Enter goes before drop,
    // as in a real drag.
    QDragEnterEvent enter(centre, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &enter);
    EXPECT_TRUE(enter.isAccepted());
    QDropEvent drop(centre, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &drop);
    settle();
    EXPECT_EQ(graphicOnFile(), path.toStdString());
    EXPECT_EQ(box(), QSize(50, 40));

    // Text or a web address is no picture file.
    QMimeData text;
    text.setText(QStringLiteral("hello"));
    QDragEnterEvent refused(centre, Qt::CopyAction, &text, Qt::LeftButton, Qt::NoModifier);
    // Starts from a known state, so that an accepted event could only be the work of the box.
    refused.ignore();
    QApplication::sendEvent(target, &refused);
    EXPECT_FALSE(refused.isAccepted());
}

TEST_F(GraphicTest, WithoutAnEntryPickingShowsTheAddHint)
{
    open({});
    scripted.answerFile(pictureOf({50, 40}, QStringLiteral("orphan.png")));
    press(QStringLiteral("?GRAPHICNEW"));
    // The scripted answer stays unused: the hint replaces the file dialog and does not merely
    // follow it.
    EXPECT_TRUE(scripted.fileDialogs.empty());
    EXPECT_EQ(modalsShown, QStringList{QStringLiteral("P1$PRESSADD")});
    // A collection without entries still has one record, so a count of 1 means that nothing was
    // added.
    EXPECT_EQ(records().size(), 1u);
    EXPECT_EQ(box(), QSize(60, 80));
}

namespace {

QByteArray encoded(const QImage &image, const char *format)
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    EXPECT_TRUE(QImageWriter(&buffer, format).write(image)) << format;
    return buffer.data();
}

} // namespace

TEST_F(GraphicTest, APictureFileCutShortShowsTheBuiltInPictureAndAnEmptyViewer)
{
    open(threeEntries());
    clickRow("Word (Acme)");
    QImage picture(150, 120, QImage::Format_RGB32);
    // No two pixels are alike, so the encoders cannot shrink the picture to almost nothing as they
    // could a single colour.
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            picture.setPixel(x, y, qRgb(x, y, 200));
    for (const char *format : {"bmp", "jpeg", "png"}) {
        const QByteArray whole = encoded(picture, format);
        const QString name = QStringLiteral("cut.") + QLatin1String(format);
        // The first third keeps the beginning of the file, so its format can still be recognised,
        // but most of the data is gone. No part of such a picture may be shown, nor may its size
        // be used.
        pick(fileOf(whole.left(whole.size() / 3), name));
        EXPECT_EQ(box(), QSize(60, 80)) << format << ": the built-in picture";
        EXPECT_EQ(window().pictureSize(kBox), QSize(60, 80)) << format;
        const ViewerLayout viewer = viewerOpenedBy(QStringLiteral("?IMAGEBUTTON"));
        EXPECT_EQ(viewer.width, 100) << format << ": an empty viewer";
        EXPECT_EQ(viewer.height, 90) << format;
        // The same file whole shows.
        pick(fileOf(whole, QStringLiteral("whole.") + QLatin1String(format)));
        // This picture was made in pixels and not by pictureOf, so its size has to be converted
        // before it is compared.
        EXPECT_EQ(window().pictureSize(kBox), window().units().toUnits(picture.size())) << format;
    }
}

TEST_F(GraphicTest, APictureLargerThanTheScreenScrollsInAViewerThatFits)
{
    open(threeEntries());
    clickRow("Word (Acme)");
    const QRect area = QApplication::primaryScreen()->availableGeometry();
    // The sizes are in pixels and depend on the screen of the test machine. In the last two cases
    // only one side is too long; the scroll bar it brings takes room from the other direction and
    // must not cause a second bar there.
    const struct {
        QSize picture;
        bool across;
        bool down;
    } cases[] = {
        {area.size() * 2, true, true},
        {QSize(area.width() + 300, 100), true, false},
        {QSize(120, area.height() + 300), false, true},
    };
    for (const auto &c : cases) {
        QImage image(c.picture, QImage::Format_RGB32);
        image.fill(Qt::darkCyan);
        const QString path = folder.file(
            QStringLiteral("big%1x%2.png").arg(c.picture.width()).arg(c.picture.height()));
        ASSERT_TRUE(QImageWriter(path, "png").write(image));
        pick(path);
        // These checks run while the viewer is open, after its picture has arrived and before OK
        // is clicked.
        viewerOpenedBy(QStringLiteral("?IMAGEBUTTON"), [&](gui::Window &viewer) {
            EXPECT_TRUE(area.contains(viewer.frameGeometry()))
                << c.picture.width() << " x " << c.picture.height();
            auto *view = viewer.findChild<QScrollArea *>(QStringLiteral("pictureView"));
            ASSERT_NE(view, nullptr);
            EXPECT_EQ(view->widget()->size(), c.picture) << "the picture at its natural size";
            EXPECT_EQ(view->horizontalScrollBar()->maximum() > 0, c.across);
            EXPECT_EQ(view->verticalScrollBar()->maximum() > 0, c.down);
            // The OK button lies within the window, below the picture.
            auto *ok = viewer.controlAs<QPushButton>(QStringLiteral("?OK"));
            EXPECT_TRUE(
                viewer.rect().contains(QRect(ok->mapTo(&viewer, QPoint(0, 0)), ok->size())));
            EXPECT_GE(ok->geometry().top(), view->geometry().bottom());
            // The keys scroll the picture.
            view->setFocus();
            // A picture that is only too wide has nowhere to go with Page Down, so the right arrow
            // is tried on it instead.
            QTest::keyClick(view, c.down ? Qt::Key_PageDown : Qt::Key_Right);
            EXPECT_GT(c.down ? view->verticalScrollBar()->value()
                             : view->horizontalScrollBar()->value(),
                      0);
        });
    }
}

namespace {

// A metafile of 4096 x 4096 pixels whose ellipses each fill it: a tenth of a second or more
// to draw, whatever the machine.
QByteArray slowMetafile()
{
    QByteArray out;
    // Metafiles are made of 16-bit words with the low byte first, whatever the byte order of the
    // machine.
    const auto word = [&out](int value) {
        out.append(char(value & 0xFF)).append(char((value >> 8) & 0xFF));
    };
    // A record starts with its length in words, counting itself: two words for the length, one for
    // the function and then the parameters. An ellipse with four parameters is thus 7 words long.
    const auto record = [&](int function, std::initializer_list<int> params) {
        word(int(3 + params.size())), word(0), word(function);
        for (int p : params)
            word(p);
    };
    // The leading header of a placeable metafile: its bounds run from 0 to 4096 both ways at 96
    // units per inch, which gives the picture its natural size of 4096 x 4096 pixels.
    word(0xCDD7), word(0x9AC6), word(0), word(0), word(0), word(4096), word(4096), word(96);
    word(0), word(0);
    // The checksum is the exclusive or of the ten words written so far, so it has to be worked out
    // before anything else is appended. The bytes pass through quint8 because a signed char above
    // 0x7F would otherwise spread its sign into the high byte.
    quint16 sum = 0;
    for (int i = 0; i < 20; i += 2)
        sum ^= quint16(quint8(out[i]) | (quint8(out[i + 1]) << 8));
    word(sum);
    // The standard metafile header, 9 words long as its second word says. The 7 is the length of
    // the longest record, the ellipse.
    word(1), word(9), word(0x0300), word(0), word(0), word(8), word(7), word(0), word(0);
    record(0x020C, {1, 1}); // a window of one unit
    // Since the window is one unit wide and high, an ellipse from 0,0 to 1,1 covers the whole
    // picture. Drawing it 40 times is what takes the time.
    for (int i = 0; i < 40; ++i)
        record(0x0418, {1, 1, 0, 0});
    // A record with function 0 and no parameters ends the metafile.
    record(0, {});
    return out;
}

} // namespace

TEST_F(GraphicTest, APictureStillDecodingShowsOnceReadyWithoutHoldingTheWindow)
{
    open(threeEntries());
    const QString path = fileOf(slowMetafile(), QStringLiteral("slow.wmf"));
    clickRow("Word (Acme)");
    pick(path);
    // Shows first that the file is a readable picture, so the built-in one seen later can only
    // mean that decoding is not finished.
    ASSERT_EQ(box(), QSize(80, 100));
    clickRow("Chess (Bits)");
    gui::PictureDecoder &decoder = gui::PictureDecoder::instance();
    // No waiting at all, as if every picture were slow; the next tests wait as usual again.
    struct KeepPatience {
        int milliseconds;
        // Restores the old setting even if an ASSERT leaves the test early. The value is read
        // before the patience is set to 0.
        ~KeepPatience() { gui::PictureDecoder::instance().setPatience(milliseconds); }
    } keep{decoder.patience()};
    decoder.setPatience(0);
    // The window goes on at once with the built-in picture; the picture follows.
    clickRow("Word (Acme)");
    // Has to be checked before the wait below, after which the real picture is there.
    EXPECT_EQ(box(), QSize(60, 80));
    EXPECT_EQ(window().pictureSize(kBox), QSize(60, 80));
    decoder.waitForDone();
    settle();
    EXPECT_EQ(box(), QSize(80, 100));
    EXPECT_EQ(window().pictureSize(kBox), window().units().toUnits(QSize(4096, 4096)));

    // A viewer opened before its picture is ready grows to it.
    const ViewerLayout seen =
        viewerOpenedBy(QStringLiteral("?IMAGEBUTTON"), [&](gui::Window &viewer) {
            // By now viewerOpenedBy has already waited for the decoder once; what counts here is
            // that the open viewer took on the picture's full size.
            decoder.waitForDone();
            settle();
            EXPECT_EQ(viewer.pictureSize(QStringLiteral("?IMAGE")),
                      window().units().toUnits(QSize(4096, 4096)));
            auto *view = viewer.findChild<QScrollArea *>(QStringLiteral("pictureView"));
            ASSERT_NE(view, nullptr);
            EXPECT_EQ(view->widget()->size(), QSize(4096, 4096));
        });
    (void)seen;
}
