/*
 * Tests the decoders for PCX pictures and Windows metafiles, and the reader that picks a decoder
 * for a file and can cut out its centre. Fixtures encode a picture whose pixels are known, the
 * code under test decodes it, and single pixels are compared. Other tests feed in damaged, lying
 * and costly input: the readers must answer with a null image and an error text, while a metafile
 * that breaks off or runs into a limit still shows what it drew up to there. A WmfReport carries
 * the counts by which the work on such metafiles is checked.
 */
#include "platform/images/PictureFileReader.h"

#include "PictureFixtures.h"
#include "platform/images/PcxReader.h"
#include "platform/images/WmfPlayer.h"
#include "support/TempDir.h"

#include <QBuffer>
#include <QFile>
#include <QImageWriter>

#include <gtest/gtest.h>

using namespace vantrel::images;
using fixtures::Pcx;

namespace {

// Takes int values so that bytes above 127 can be listed without a narrowing error.
QByteArray bytes(std::initializer_list<int> values)
{
    QByteArray out;
    for (int v : values)
        out.append(char(v));
    return out;
}

// The file is closed when the function returns, so its content is written out before the returned
// path is read. An existing file of that name is replaced.
QString writeFile(const TestFolder &folder, const QString &name, const QByteArray &data)
{
    QFile file(folder.file(name));
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(data);
    return file.fileName();
}

QRgb pixel(const QImage &image, int x, int y)
{
    // Opacity is forced to full because QColor::rgb() gives it so; the comparisons then weigh red,
    // green and blue alone.
    return image.pixel(x, y) | 0xFF000000u;
}

// The order is the index: 1 is dark blue, 9 blue, 10 green, 12 red and 15 white, which the 4-plane
// and 4-bit cases rely on.
const QList<QColor> kSixteen = {Qt::black,    Qt::darkBlue,    Qt::darkGreen,  Qt::darkCyan,
                                Qt::darkRed,  Qt::darkMagenta, Qt::darkYellow, Qt::gray,
                                Qt::darkGray, Qt::blue,        Qt::green,      Qt::cyan,
                                Qt::red,      Qt::magenta,     Qt::yellow,     Qt::white};

// One bit depth to decode. expected names sample pixels, not the whole picture, and name becomes
// part of the test's name.
struct DepthCase {
    const char *name;
    Pcx picture;
    std::vector<std::pair<QPoint, QColor>> expected;
};

class PcxDepth : public ::testing::TestWithParam<DepthCase> {};

} // namespace

TEST_P(PcxDepth, DecodesEveryPixelItNames)
{
    const DepthCase &c = GetParam();
    // The same lines must decode alike whether packed in runs or stored raw.
    for (bool runLength : {true, false}) {
        Pcx picture = c.picture;
        picture.runLength = runLength;
        QString error;
        const QImage image = readPcx(fixtures::encodePcx(picture), {}, &error);
        ASSERT_FALSE(image.isNull()) << c.name << ": " << error.toStdString();
        EXPECT_EQ(image.size(), QSize(picture.width, picture.height)) << c.name;
        for (const auto &[at, colour] : c.expected)
            EXPECT_EQ(pixel(image, at.x(), at.y()), colour.rgb())
                << c.name << " at " << at.x() << "," << at.y() << (runLength ? " rle" : " raw");
    }
}

// Worked bytes: 0xA0 is 1010 0000, so pixels 0 and 2 are white, and bit 6 of the next byte, 0x40,
// is pixel 9. 0x1B is 00 01 10 11, giving indexes 0 to 3; 0x1C 0xF0 gives 1, 12 and 15. In the
// 4-plane case 0x80 in plane 0 and 0xE0 in plane 3 both set pixel 0, hence index 9; its plane
// lines are padded to two bytes.
INSTANTIATE_TEST_SUITE_P(
    Depths, PcxDepth,
    ::testing::Values(
        // 1 bit: bit 7 of the first byte is the leftmost pixel; 1 is white.
        DepthCase{"1-bit",
                  Pcx{1, 1, 10, 2, 0, bytes({0xA0, 0x40, 0xFF, 0xC0}), {}},
                  {{{0, 0}, Qt::white},
                   {{1, 0}, Qt::black},
                   {{2, 0}, Qt::white},
                   {{9, 0}, Qt::white},
                   {{3, 1}, Qt::white},
                   {{9, 1}, Qt::white}}},
        // 16 colours in four planes of one bit: plane 0 gives bit 0 of the index.
        DepthCase{"4-plane",
                  Pcx{1, 4, 3, 1, 2, bytes({0x80, 0, 0x40, 0, 0x20, 0, 0xE0, 0}), kSixteen},
                  // indexes 1 + 8, 2 + 8 and 4 + 8
                  {{{0, 0}, Qt::blue}, {{1, 0}, Qt::green}, {{2, 0}, Qt::red}}},
        // 4 bits in one plane: the high nibble first.
        DepthCase{"4-bit",
                  Pcx{4, 1, 3, 1, 2, bytes({0x1C, 0xF0}), kSixteen},
                  {{{0, 0}, Qt::darkBlue}, {{1, 0}, Qt::red}, {{2, 0}, Qt::white}}},
        DepthCase{"2-bit",
                  Pcx{2, 1, 4, 1, 2, bytes({0x1B, 0}), kSixteen},
                  {{{0, 0}, Qt::black},
                   {{1, 0}, Qt::darkBlue},
                   {{2, 0}, Qt::darkGreen},
                   {{3, 0}, Qt::darkCyan}}},
        // 256 colours: the palette after the pixels; a byte of 0xC0 or more needs a run.
        DepthCase{"8-bit",
                  Pcx{8, 1, 4, 1, 4, bytes({0, 1, 0xC5, 0xC5}),
                      [] {
                          // The other 254 entries stay black, so an index off by one shows as
                          // black at pixels 1 and 3.
                          QList<QColor> p(256, Qt::black);
                          p[1] = Qt::green;
                          p[0xC5] = QColor(10, 20, 30);
                          return p;
                      }()},
                  {{{0, 0}, Qt::black}, {{1, 0}, Qt::green}, {{3, 0}, QColor(10, 20, 30)}}},
        // Without a palette at the end 8 bits are grey levels.
        DepthCase{"8-bit grey",
                  Pcx{8, 1, 2, 1, 2, bytes({0x10, 0xF0}), {}},
                  {{{0, 0}, QColor(0x10, 0x10, 0x10)}, {{1, 0}, QColor(0xF0, 0xF0, 0xF0)}}},
        // 24 bits: each line holds its red, green and blue planes one after another.
        DepthCase{"24-bit",
                  Pcx{8,
                      3,
                      2,
                      2,
                      2,
                      bytes({255, 0, 0, 255, 0, 0, // red, green
                             1, 2, 3, 4, 5, 6}),   // (1,3,5), (2,4,6)
                      {}},
                  {{{0, 0}, Qt::red},
                   {{1, 0}, Qt::green},
                   {{0, 1}, QColor(1, 3, 5)},
                   {{1, 1}, QColor(2, 4, 6)}}},
        // A fourth plane holds the opacity.
        DepthCase{"32-bit",
                  Pcx{8, 4, 2, 1, 2, bytes({255, 0, 0, 255, 0, 0, 255, 0}), {}},
                  {{{0, 0}, Qt::red}, {{1, 0}, Qt::green}}}),
    [](const auto &info) {
        // Test names may hold letters, digits and underscores, so 8-bit grey becomes 8_bit_grey.
        // The cast keeps isalnum from getting a negative value.
        std::string name = info.param.name;
        for (char &ch : name)
            if (!std::isalnum(static_cast<unsigned char>(ch)))
                ch = '_';
        return name;
    });

TEST(PcxReader, RunGoingOnIntoTheNextLineAndPartsOfThePicture)
{
    // One run of 8 covers both 4-byte lines of a 4 x 2 grey picture.
    QByteArray file = fixtures::encodePcx(Pcx{8, 1, 4, 2, 4, {}, {}});
    // The two top bits of 0xC8 mark a run and the low six give its length, 8; (3, 1) is the eighth
    // and last pixel.
    file += bytes({0xC8, 0x42});
    const QImage whole = readPcx(file);
    ASSERT_FALSE(whole.isNull());
    EXPECT_EQ(pixel(whole, 3, 1), qRgb(0x42, 0x42, 0x42));

    // Red tells the column and green the row, so a part cut at the wrong place shows: (0, 0) of
    // the part is (2, 1) of the picture, red 20 and green 10.
    Pcx gradient{8, 3, 6, 5, 6, {}, {}};
    for (int y = 0; y < 5; ++y)
        for (int plane = 0; plane < 3; ++plane)
            for (int x = 0; x < 6; ++x)
                gradient.lines.append(char(plane == 0 ? x * 10 : plane == 1 ? y * 10 : 7));
    const QImage part = readPcx(fixtures::encodePcx(gradient), QRect(2, 1, 3, 2));
    ASSERT_EQ(part.size(), QSize(3, 2));
    EXPECT_EQ(pixel(part, 0, 0), qRgb(20, 10, 7));
    EXPECT_EQ(pixel(part, 2, 1), qRgb(40, 20, 7));
}

TEST(PcxReader, RefusesTruncatedAndLyingFiles)
{
    Pcx picture{8, 3, 40, 30, 40, QByteArray(40 * 3 * 30, char(0x55)), {}};
    const QByteArray good = fixtures::encodePcx(picture);
    // The unchanged file has to read, so that the refusals below come from the edits.
    ASSERT_FALSE(readPcx(good).isNull());

    // Writes a 16-bit header word low byte first, into a copy, so the cases do not disturb one
    // another.
    const auto withWord = [&good](int at, int value) {
        QByteArray bad = good;
        bad[at] = char(value & 0xFF);
        bad[at + 1] = char(value >> 8);
        return bad;
    };
    // The header takes 128 bytes: depth at 3, left edge at 4, right and bottom edge at 8 and 10,
    // planes at 65 and bytes per line at 66. Edges are the last pixel's place, so 59999, stored as
    // 0x5F 0xEA, claims a width of 60000. A line of 10 bytes cannot hold 40 pixels of 8 bits, and
    // a left edge of 100 lies past the right edge at 39.
    const struct {
        const char *what;
        QByteArray file;
    } cases[] = {
        {"empty", {}},
        {"header only, cut", good.left(100)},
        {"pixels cut off", good.left(good.size() / 2)},
        {"run marker as the last byte", good.left(128) + bytes({0xC5})},
        {"lines shorter than the width", withWord(66, 10)},
        {"claims 60000 x 60000", withWord(8, 59999).replace(10, 2, bytes({0x5F, 0xEA}))},
        {"right edge left of the left", withWord(4, 100)},
        {"unknown depth",
         [&] {
             QByteArray b = good;
             b[3] = 5;
             return b;
         }()},
        {"five planes",
         [&] {
             QByteArray b = good;
             b[65] = 5;
             return b;
         }()},
        {"a few bytes claiming 5000 x 5000", withWord(8, 4999)
                                                 .replace(10, 2, bytes({0x87, 0x13}))
                                                 .replace(66, 2, bytes({0x88, 0x13}))
                                                 .left(140)},
        {"not a PCX file", QByteArray("GIF89a") + QByteArray(200, '\0')},
    };
    for (const auto &c : cases) {
        QString error;
        EXPECT_TRUE(readPcx(c.file, {}, &error).isNull()) << c.what;
        EXPECT_FALSE(error.isEmpty()) << c.what;
    }
}

TEST(WmfPlayer, DrawsShapesPensBrushesAndText)
{
    using R = fixtures::WmfRecord;
    // Record parameters stand last argument first, so {50, 100, 0, 0} is bottom, right, top, left.
    // A new brush or pen takes the lowest free slot, and 0x012D selects by slot: red is 0, the
    // null pen 1, blue 2, and once slot 0 is freed the green pen gets it. Red is no longer
    // selected by then. Polygon points are an exception and come as x, y: (0, 100), (100, 100),
    // (100, 50).
    const QList<R> records = {
        {0x02FC, QList<qint16>{0} + fixtures::colourWords(Qt::red) + QList<qint16>{0}}, // brush 0
        {0x02FA, QList<qint16>{5, 0, 0} + fixtures::colourWords(Qt::black)}, // null pen 1
        {0x012D, {0}},
        {0x012D, {1}},
        {0x041B, {50, 100, 0, 0}}, // rectangle over the top half
        {0x02FC, QList<qint16>{0} + fixtures::colourWords(Qt::blue) + QList<qint16>{0}}, // 2
        {0x012D, {2}},
        {0x0324, {3, 0, 100, 100, 100, 100, 50}}, // triangle in the bottom right
        {0x01F0, {0}},                            // slot 0 is free again
        {0x02FA, QList<qint16>{0, 3, 0} + fixtures::colourWords(Qt::green)}, // pen into slot 0
        {0x012D, {0}},
        {0x0214, {90, 0}}, // move to (0, 90)
        {0x0213, {90, 40}},
        {0x0521, {2, 0x6948, 60, 2}}, // "Hi" at (2, 60)
        {0x0324, {30000, 0, 0}},      // a polygon claiming more points than its record holds
    };
    const QByteArray file = fixtures::encodeWmf(100, 100, records);
    EXPECT_EQ(wmfSize(file), QSize(100, 100));
    QString error;
    const QImage image = playWmf(file, &error);
    ASSERT_FALSE(image.isNull()) << error.toStdString();
    // The samples are the middle of the rectangle, the corner of the triangle, the line at y 90
    // and a place between the shapes: at x 5 the triangle begins only at y 97.5.
    EXPECT_EQ(pixel(image, 50, 25), QColor(Qt::red).rgb());
    EXPECT_EQ(pixel(image, 95, 90), QColor(Qt::blue).rgb());
    EXPECT_EQ(pixel(image, 20, 90), QColor(Qt::green).rgb());
    EXPECT_EQ(pixel(image, 5, 75), QColor(Qt::white).rgb());
    // The text word 0x6948 holds H in its low byte. The letters are looked for in an area right of
    // and below (2, 60), as the font decides which pixels are set.
    bool textDrawn = false;
    for (int y = 60; y < 75 && !textDrawn; ++y)
        for (int x = 2; x < 20 && !textDrawn; ++x)
            textDrawn = qGray(image.pixel(x, y)) < 128;
    EXPECT_TRUE(textDrawn);

    // Without a placeable header the window extent gives the size.
    const QByteArray bare =
        fixtures::encodeWmf(0, 0, {{0x020B, {0, 0}}, {0x020C, {40, 80}}}, false);
    EXPECT_EQ(wmfSize(bare), QSize(80, 40));
    // A record that claims to be longer than the file ends the picture, nothing more.
    QByteArray cut = file.left(file.size() - 20);
    // A cut metafile and bytes that are no metafile differ: the first still gives a picture, the
    // second none.
    EXPECT_FALSE(playWmf(cut).isNull());
    EXPECT_TRUE(playWmf(QByteArray(40, '\x01')).isNull());
}

TEST(WmfPlayer, DrawsEmbeddedBitmapsAndSkipsLyingOnes)
{
    // A 2 x 2 bitmap of 24 bits, blue, as a device-independent bitmap: header, then two rows of
    // two pixels padded to four bytes.
    QByteArray dib(40, '\0');
    const auto put = [&dib](int at, quint32 value, int size) {
        for (int i = 0; i < size; ++i)
            dib[at + i] = char((value >> (8 * i)) & 0xFF);
    };
    // Header size 40, width 2, height 2, one plane, 24 bits.
    put(0, 40, 4), put(4, 2, 4), put(8, 2, 4), put(12, 1, 2), put(14, 24, 2);
    // Pixels are stored blue, green, red, so 0xFF 0 0 is blue; six bytes of pixels take two more
    // to fill the row.
    for (int row = 0; row < 2; ++row)
        dib += bytes({0xFF, 0, 0, 0xFF, 0, 0, 0, 0});
    const auto words = [](const QByteArray &data) {
        // The casts to quint8 keep a byte such as 0xFF from spreading its sign into the high byte.
        // An odd last byte would be dropped; the bitmap has 56 bytes.
        QList<qint16> out;
        for (int i = 0; i + 1 < data.size(); i += 2)
            out << qint16(quint8(data[i]) | (quint8(data[i + 1]) << 8));
        return out;
    };
    // StretchDIB: raster operation, colour use, source h w y x, target h w y x, bitmap.
    const QList<qint16> stretch =
        QList<qint16>{0x0020, 0x00CC, 0, 2, 2, 0, 0, 50, 50, 0, 0} + words(dib);
    // The bitmap is stretched to 50 x 50 at the top left, so (25, 25) is blue and (75, 75) is
    // still white paper.
    const QImage image = playWmf(fixtures::encodeWmf(100, 100, {{0x0F43, stretch}}));
    ASSERT_FALSE(image.isNull());
    EXPECT_EQ(pixel(image, 25, 25), QColor(Qt::blue).rgb());
    EXPECT_EQ(pixel(image, 75, 75), QColor(Qt::white).rgb());

    // A bitmap claiming to be 30000 pixels wide, or longer than its record, is left out.
    QByteArray wide = dib;
    wide[4] = char(0x30), wide[5] = char(0x75);
    QList<qint16> lying = QList<qint16>{0x0020, 0x00CC, 0, 2, 2, 0, 0, 50, 50, 0, 0} + words(wide);
    // Eleven parameter words and nine of the bitmap: 18 bytes, less than its 40-byte header.
    QList<qint16> cut = stretch.mid(0, 20);
    const QImage skipped = playWmf(fixtures::encodeWmf(100, 100, {{0x0F43, lying}, {0x0F43, cut}}));
    ASSERT_FALSE(skipped.isNull());
    EXPECT_EQ(pixel(skipped, 25, 25), QColor(Qt::white).rgb());
}

TEST(PictureFileReader, ReadsEveryFormatTheDialogOffers)
{
    TestFolder folder;
    QImage source(30, 20, QImage::Format_RGB32);
    source.fill(QColor(0, 0, 255));
    const auto written = [&](const char *format, const QString &name) {
        QImageWriter writer(folder.file(name), format);
        EXPECT_TRUE(writer.write(source)) << format;
        return folder.file(name);
    };
    // The smallest GIF: one red pixel.
    const QByteArray gif =
        bytes({'G', 'I',  'F', '8', '9', 'a', 1, 0, 1, 0, 0x80, 0, 0, 0xFF, 0, 0, 0,   0,
               0,   0x2C, 0,   0,   0,   0,   1, 0, 1, 0, 0,    2, 2, 0x44, 1, 0, 0x3B});
    Pcx pcx{8, 3, 30, 20, 30, {}, {}};
    for (int i = 0; i < 20; ++i)
        pcx.lines += QByteArray(60, '\0') + QByteArray(30, char(255));
    // The order counts: entries 4 and 5, the GIF and the first PCX, are read again below for their
    // colours.
    const struct {
        QString path;
        QSize size;
    } files[] = {
        {written("jpeg", "box.jpg"), {30, 20}},
        {written("bmp", "box.BMP"), {30, 20}},
        {written("png", "box.png"), {30, 20}},
        {written("ico", "box.ico"), {30, 20}},
        {writeFile(folder, "red.gif", gif), {1, 1}},
        {writeFile(folder, "box.PCX", fixtures::encodePcx(pcx)), {30, 20}},
        // Told by their contents, not their names.
        {writeFile(folder, "box.dat", fixtures::encodePcx(pcx)), {30, 20}},
        {writeFile(folder, "logo.WMF", fixtures::encodeWmf(48, 24, {})), {48, 24}},
    };
    for (const auto &f : files) {
        const PictureFile read = readPictureFile(f.path);
        ASSERT_FALSE(read.isNull()) << f.path.toStdString() << ": " << read.error.toStdString();
        EXPECT_EQ(read.naturalSize, f.size) << f.path.toStdString();
        EXPECT_EQ(read.image.size(), f.size) << f.path.toStdString();
    }
    EXPECT_EQ(pixel(readPictureFile(files[4].path).image, 0, 0), qRgb(255, 0, 0));
    EXPECT_EQ(pixel(readPictureFile(files[5].path).image, 3, 3), qRgb(0, 0, 255));
}

TEST(PictureFileReader, DecodesOnlyTheCentreAskedFor)
{
    TestFolder folder;
    QImage source(300, 200, QImage::Format_RGB32);
    source.fill(Qt::white);
    // The red square fills exactly the centre: (300 - 20) / 2 is 140 and (200 - 20) / 2 is 90.
    for (int y = 90; y < 110; ++y)
        for (int x = 140; x < 160; ++x)
            source.setPixel(x, y, qRgb(255, 0, 0));
    QImageWriter(folder.file("big.png"), "png").write(source);
    QImageWriter(folder.file("big.jpg"), "jpeg").write(source);
    for (const char *name : {"big.png", "big.jpg"}) {
        const PictureFile read = readPictureFile(folder.file(name), QSize(20, 20));
        ASSERT_FALSE(read.isNull()) << name;
        EXPECT_EQ(read.naturalSize, QSize(300, 200)) << name;
        EXPECT_EQ(read.image.size(), QSize(20, 20)) << name;
        // JPEG loses some colour, so red is asked for within bounds and not exactly.
        EXPECT_GT(qRed(read.image.pixel(10, 10)), 200) << name;
        EXPECT_LT(qGreen(read.image.pixel(10, 10)), 60) << name;
    }
    // A picture smaller than the box comes whole.
    EXPECT_EQ(readPictureFile(folder.file("big.png"), QSize(400, 400)).image.size(),
              QSize(300, 200));
    // (300 - 80) / 2 is 110 and (400 - 100) / 2 is 150; the box keeps its size.
    EXPECT_EQ(centrePart(QSize(300, 400), QSize(80, 100)), QRect(110, 150, 80, 100));
}

TEST(PictureFileReader, MissingDamagedAndHugeFilesGiveNothing)
{
    TestFolder folder;
    // A BMP header claiming 60000 x 60000 pixels of 24 bits, and nothing after it.
    QByteArray bmp = bytes({'B', 'M', 0, 0,    0,    0, 0, 0,    0,    0, 54, 0, 0, 0,  40,
                            0,   0,   0, 0x60, 0xEA, 0, 0, 0x60, 0xEA, 0, 0,  1, 0, 24, 0});
    // These bytes complete the 54-byte header, in which 0x60 0xEA stands for 60000, so the file
    // ends where the pixels would start.
    bmp += QByteArray(24, '\0');
    // 60000 bytes per line agree with the width set afterwards, so the line length gives no reason
    // for a refusal.
    Pcx huge{8, 1, 1, 1, 60000, {}, {}};
    QByteArray hugePcx = fixtures::encodePcx(huge);
    // Right and bottom edge become 59999, claiming 60000 x 60000 pixels for a file given no pixel
    // lines.
    hugePcx[8] = char(0x5F), hugePcx[9] = char(0xEA), hugePcx[10] = char(0x5F),
    hugePcx[11] = char(0xEA);
    const QString paths[] = {
        folder.file("missing.jpg"),
        folder.path(), // a folder
        writeFile(folder, "empty.gif", {}),
        writeFile(folder, "text.jpg", "not a picture at all"),
        writeFile(folder, "huge.bmp", bmp),
        writeFile(folder, "huge.pcx", hugePcx),
        writeFile(folder, "cut.jpg",
                  [] {
                      QBuffer buffer;
                      buffer.open(QIODevice::WriteOnly);
                      QImage(50, 50, QImage::Format_RGB32).save(&buffer, "jpeg");
                      return buffer.data().left(40);
                  }()),
        QString(),
    };
    for (const QString &path : paths) {
        const PictureFile read = readPictureFile(path);
        EXPECT_TRUE(read.isNull()) << path.toStdString();
        EXPECT_FALSE(read.error.isEmpty()) << path.toStdString();
    }
}

namespace {

using WmfRecords = QList<fixtures::WmfRecord>;

WmfRecords repeated(const fixtures::WmfRecord &record, int times, WmfRecords before = {})
{
    // Appends to its own copy of before, so the caller's setup records come first and its list
    // stays as it was.
    for (int i = 0; i < times; ++i)
        before.append(record);
    return before;
}

// Ellipse over the whole range of 16-bit coordinates, and one over the window (0,0)-(1,1).
const fixtures::WmfRecord kWholeRangeEllipse{0x0418, {32767, 32767, -32768, -32768}};
// With kOneUnitWindow, which stretches one logical unit over the picture, this ellipse reaches
// from edge to edge at any picture size.
const fixtures::WmfRecord kUnitEllipse{0x0418, {1, 1, 0, 0}};
const fixtures::WmfRecord kOneUnitWindow{0x020C, {1, 1}};

fixtures::WmfRecord pen(int style, int width)
{
    return {0x02FA,
            QList<qint16>{qint16(style), qint16(width), 0} + fixtures::colourWords(Qt::black)};
}

} // namespace

TEST(WmfPlayer, HostileFilesCostBoundedWork)
{
    // In a 100 pixel picture one unit is 100 pixels, so 65535 units are about 6.5 million; such
    // ellipses are skipped without ending the play. Ellipses over the picture itself are drawn
    // until the area limit stops them. The last case draws nothing and has ten records more than
    // the limit, so the record count alone stops it.
    const struct {
        const char *what;
        QByteArray file;
        bool stopped;   // a limit ended the play
        qint64 skipped; // shapes left out as reaching far beyond the picture
    } cases[] = {
        // Each ellipse covers the whole 4096 x 4096 picture: the area runs out.
        {"a thousand ellipses over a picture of 4096 x 4096",
         fixtures::encodeWmf(4096, 4096, repeated(kUnitEllipse, 1000, {kOneUnitWindow})), true, 0},
        // A window of one unit makes the whole range millions of pixels across.
        {"ellipses over the whole range of a one-unit window",
         fixtures::encodeWmf(100, 100, repeated(kWholeRangeEllipse, 1000, {kOneUnitWindow})), false,
         1000},
        {"the same without a placeable header",
         fixtures::encodeWmf(0, 0, repeated(kWholeRangeEllipse, 1000, {kOneUnitWindow}), false),
         false, 1000},
        // A dashed pen of a unit's width, stroked along a curve thousands of pixels wide.
        {"wide dashed pens along large ellipses",
         fixtures::encodeWmf(
             4096, 4096, repeated(kUnitEllipse, 3, {kOneUnitWindow, pen(1, 100), {0x012D, {0}}})),
         false, 0},
        {"records past the limit",
         fixtures::encodeWmf(10, 10, repeated({0x0102, {1}}, int(WmfLimits().records) + 10)), true,
         0},
    };
    for (const auto &c : cases) {
        WmfReport report;
        QString error;
        const QImage image = playWmf(c.file, &error, {}, &report);
        ASSERT_FALSE(image.isNull()) << c.what << ": " << error.toStdString();
        EXPECT_EQ(report.stopped, c.stopped) << c.what;
        EXPECT_EQ(report.skipped, c.skipped) << c.what;
        EXPECT_LE(report.records, WmfLimits().records) << c.what;
        const qint64 area = qint64(image.width()) * image.height();
        // The limit grows with the picture but has a floor for small ones; the work may overrun it
        // by up to three picture areas.
        EXPECT_LE(report.area,
                  std::max(WmfLimits().minimumArea, WmfLimits().areaTimesPicture * area) + area * 3)
            << c.what;
    }
    // What was drawn before the area ran out stays: the first ellipse filled the centre.
    const QImage cut = playWmf(fixtures::encodeWmf(
        400, 400,
        repeated(kUnitEllipse, 100,
                 {kOneUnitWindow,
                  {0x02FC, QList<qint16>{0} + fixtures::colourWords(Qt::red) + QList<qint16>{0}},
                  {0x012D, {0}}})));
    ASSERT_FALSE(cut.isNull());
    EXPECT_EQ(pixel(cut, 200, 200), QColor(Qt::red).rgb());
}

TEST(WmfPlayer, SavedStatesAreCappedAndStillRestoreInOrder)
{
    const fixtures::WmfRecord redBrush{0x02FC, QList<qint16>{0} + fixtures::colourWords(Qt::red) +
                                                   QList<qint16>{0}};
    const fixtures::WmfRecord blueBrush{0x02FC, QList<qint16>{0} + fixtures::colourWords(Qt::blue) +
                                                    QList<qint16>{0}};
    const fixtures::WmfRecord saveDc{0x001E, {}}, restoreDc{0x0127, {-1}};
    // Red is saved as deep as the cap goes; blue is selected after 100 saves past the cap,
    // whose restores bring nothing back; the next restore brings red back for the right half.
    WmfRecords records = {redBrush, {0x012D, {0}}};
    // The 100 saves beyond the cap must still be counted, or their restores would take the states
    // below and bring red back too early.
    records = repeated(saveDc, kWmfMaxSavedStates + 100, records);
    records += {blueBrush, {0x012D, {1}}};
    records = repeated(restoreDc, 100, records);
    // The first rectangle spans x 0 to 50 and is drawn after the restores that change nothing, the
    // second x 50 to 100 after the one that does.
    records += {{0x041B, {100, 50, 0, 0}}, restoreDc, {0x041B, {100, 100, 0, 50}}};
    WmfReport report;
    const QImage image = playWmf(fixtures::encodeWmf(100, 100, records), nullptr, {}, &report);
    ASSERT_FALSE(image.isNull());
    EXPECT_EQ(report.deepestSave, kWmfMaxSavedStates);
    EXPECT_EQ(pixel(image, 25, 50), QColor(Qt::blue).rgb());
    EXPECT_EQ(pixel(image, 75, 50), QColor(Qt::red).rgb());

    // Two million saves, as a 12 MB file holds, keep no more than the cap.
    WmfReport many;
    EXPECT_FALSE(playWmf(fixtures::encodeWmf(10, 10, repeated(saveDc, 190000)), nullptr, {}, &many)
                     .isNull());
    EXPECT_EQ(many.deepestSave, kWmfMaxSavedStates);
}

namespace {

// A picture with a colour of its own at every place, so that a part decoded wrongly shows.
QImage gradient(int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    // At 120 x 90 the largest values are 238, 178 and 208, so nothing wraps round and neighbours
    // differ.
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image.setPixel(x, y, qRgb(x * 2, y * 2, (x + y) & 0xFF));
    return image;
}

QByteArray written(const QImage &image, const char *format, bool progressive = false)
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, format);
    writer.setProgressiveScanWrite(progressive);
    return writer.write(image) ? buffer.data() : QByteArray();
}

} // namespace

TEST(PictureFileReader, FilesCutShortGiveNothingInEveryFormat)
{
    TestFolder folder;
    const QImage picture = gradient(120, 90);
    const QImage indexed = picture.convertToFormat(QImage::Format_Indexed8);
    Pcx pcx{8, 3, 120, 90, 120, {}, {}};
    // The planes hold the red value, a quarter and a sixteenth of it: red 200 gives 200, 50 and
    // 12.
    for (int y = 0; y < 90; ++y)
        for (int plane = 0; plane < 3; ++plane)
            for (int x = 0; x < 120; ++x)
                pcx.lines.append(char(qRed(picture.pixel(x, y)) >> (plane * 2)));
    const struct {
        const char *format;
        QByteArray file;
    } formats[] = {
        {"24-bit BMP", written(picture, "bmp")},
        {"8-bit BMP in runs", fixtures::encodeRunLengthBmp(indexed)},
        {"JPEG", written(picture, "jpeg")},
        {"progressive JPEG", written(picture, "jpeg", true)},
        {"GIF", fixtures::encodeGif(indexed)},
        {"PNG", written(picture, "png")},
        {"ICO", written(picture, "ico")},
        {"PCX", fixtures::encodePcx(pcx)},
        {"XBM", written(picture, "xbm")},
        {"TIFF", written(picture, "tiff")},
        {"WebP", written(picture, "webp")},
    };
    for (const auto &f : formats) {
        // A format that cannot be written counts as a failure, but the loop goes on to the others.
        if (f.file.isEmpty()) {
            ADD_FAILURE() << "Qt cannot write " << f.format;
            continue;
        }
        // The names have no ending, so the format has to be told from the bytes. The whole file
        // must read first: its centre is what a cut file is held against.
        const PictureFile whole =
            readPictureFile(writeFile(folder, QStringLiteral("whole"), f.file));
        ASSERT_FALSE(whole.isNull()) << f.format << ": " << whole.error.toStdString();
        EXPECT_EQ(whole.naturalSize, QSize(120, 90)) << f.format;
        for (const int tenths : {3, 6, 9}) {
            const QString path =
                writeFile(folder, QStringLiteral("cut"), f.file.left(f.file.size() * tenths / 10));
            // The viewer reads the whole picture: nothing. The thumbnail reads only the centre:
            // nothing, or (where the reader stops below the centre) exactly the whole's centre.
            const PictureFile cut = readPictureFile(path);
            EXPECT_TRUE(cut.isNull()) << f.format << " cut to " << tenths << "/10";
            EXPECT_FALSE(cut.error.isEmpty()) << f.format;
            const PictureFile centre = readPictureFile(path, QSize(20, 20));
            // Either answer is allowed, but a picture that does come must be right to the pixel,
            // not grey or smeared where the data ran out.
            if (!centre.isNull()) {
                // Both sides are brought to one format because QImage compares formats as well as
                // pixels.
                EXPECT_EQ(centre.image.convertToFormat(QImage::Format_RGB32),
                          whole.image.copy(centrePart(whole.naturalSize, QSize(20, 20)))
                              .convertToFormat(QImage::Format_RGB32))
                    << f.format << " cut to " << tenths << "/10";
            }
        }
    }
}

TEST(PictureFileReader, CompleteFilesWithOddEndsStillRead)
{
    TestFolder folder;
    const QImage picture = gradient(31, 7); // rows of 93 bytes, padded to 96 in a BMP
    const QByteArray bmp = written(picture, "bmp");
    const QByteArray jpeg = written(picture, "jpeg");
    // None of the changes touches picture data: three padding bytes off, trailing bytes added, or
    // the GIF's single end byte dropped.
    const struct {
        const char *what;
        QByteArray file;
    } cases[] = {
        {"BMP without its last row's padding", bmp.left(bmp.size() - 3)},
        {"BMP with bytes after its pixels", bmp + QByteArray(100, 'x')},
        {"JPEG with bytes after its end", jpeg + QByteArray(100, '\xFF')},
        {"GIF without its trailer",
         fixtures::encodeGif(picture.convertToFormat(QImage::Format_Indexed8)).chopped(1)},
    };
    for (const auto &c : cases) {
        const PictureFile read = readPictureFile(writeFile(folder, QStringLiteral("odd"), c.file));
        ASSERT_FALSE(read.isNull()) << c.what << ": " << read.error.toStdString();
        EXPECT_EQ(read.image.size(), QSize(31, 7)) << c.what;
    }
}

TEST(WmfPlayer, AMetafileCutShortShowsWhatItDrewOnWhite)
{
    using R = fixtures::WmfRecord;
    const R red{0x02FC, QList<qint16>{0} + fixtures::colourWords(Qt::red) + QList<qint16>{0}};
    // The rectangles are bottom, right, top, left: the first covers y 0 to 50 and the second 50 to
    // 100, so together they would fill the picture.
    const QByteArray file = fixtures::encodeWmf(
        100, 100, {red, {0x012D, {0}}, {0x041B, {50, 100, 0, 0}}, {0x041B, {100, 100, 50, 0}}});
    // Cut inside the second rectangle: the top half is drawn, the rest stays white.
    const QImage image = playWmf(file.left(file.size() - 10));
    ASSERT_FALSE(image.isNull());
    EXPECT_EQ(pixel(image, 50, 25), QColor(Qt::red).rgb());
    // (50, 75) lies in the second rectangle, which is dropped whole because its record breaks off.
    EXPECT_EQ(pixel(image, 50, 75), QColor(Qt::white).rgb());
}
