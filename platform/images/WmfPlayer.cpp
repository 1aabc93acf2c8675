/*
 * Reads a metafile's header, settles the picture's size, then replays the records one after
 * another onto a white QImage. Both entry points share the header and size code, so they agree on
 * the size of the same data. In the replay, play() walks the records and record() acts on them:
 * some change the state (pen, brush, font, window, position), others draw with the state earlier
 * records left, so file order matters. A shape is charged against the limits before it is drawn,
 * and may be skipped or end the replay. A malformed record length ends the walk without an error
 * and keeps what was drawn.
 */
#include "platform/images/WmfPlayer.h"

#include "data/record/Cp1252.h"

#include <QElapsedTimer>
#include <QFont>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>
#include <QTransform>

#include <cstdint>
#include <optional>
#include <variant>
#include <vector>

namespace vantrel::images {

namespace {

constexpr std::uint32_t kPlaceableKey = 0x9AC6CDD7u;
constexpr qsizetype kPlaceableSize = 22;
constexpr qsizetype kMetaHeaderSize = 18;
constexpr int kScreenDpi = 96;
// Bounds the memory that create records can take. Once this many slots are in use, addObject()
// drops further objects.
constexpr std::size_t kMaxObjects = 4096;

// Record functions of the metafile format.
enum Function : std::uint16_t {
    EndOfFile = 0x0000,
    SaveDc = 0x001E,
    SetBkMode = 0x0102,
    SetPolyFillMode = 0x0106,
    RestoreDc = 0x0127,
    SelectObject = 0x012D,
    SetTextAlign = 0x012E,
    DeleteObject = 0x01F0,
    SetTextColor = 0x0209,
    SetWindowOrg = 0x020B,
    SetWindowExt = 0x020C,
    LineTo = 0x0213,
    MoveTo = 0x0214,
    CreatePenIndirect = 0x02FA,
    CreateFontIndirect = 0x02FB,
    CreateBrushIndirect = 0x02FC,
    Polygon = 0x0324,
    Polyline = 0x0325,
    Ellipse = 0x0418,
    Rectangle = 0x041B,
    TextOut = 0x0521,
    PolyPolygon = 0x0538,
    RoundRect = 0x061C,
    ExtTextOut = 0x0A32,
    DibBitBlt = 0x0940,
    DibStretchBlt = 0x0B41,
    StretchDib = 0x0F43,
    // Records that create an object this player does not draw with: they still take a slot.
    CreatePalette = 0x00F7,
    CreatePatternBrush = 0x01F9,
    DibCreatePatternBrush = 0x0142,
    CreateRegion = 0x06FF,
};

// Little-endian reads that give 0 past the end; every caller checks counts first.
class Bytes {
public:
    // Keeps only a view, so the caller's data must outlive this object and the slices taken from
    // it.
    explicit Bytes(QByteArrayView data) : m_data(data) {}
    qsizetype size() const { return m_data.size(); }
    std::uint8_t u8(qsizetype at) const
    {
        return at >= 0 && at < m_data.size() ? std::uint8_t(m_data[at]) : 0;
    }
    std::uint16_t u16(qsizetype at) const { return std::uint16_t(u8(at) | (u8(at + 1) << 8)); }
    // The same two bytes read as two's complement: FE FF is 65534 from u16 and -2 here.
    std::int16_t s16(qsizetype at) const { return std::int16_t(u16(at)); }
    std::uint32_t u32(qsizetype at) const { return u16(at) | (std::uint32_t(u16(at + 2)) << 16); }
    QByteArrayView slice(qsizetype at, qsizetype count) const
    {
        // The count is compared with what remains after `at`, not added to `at`, so a huge count
        // cannot overflow its way past the test.
        if (at < 0 || count < 0 || at > m_data.size() || count > m_data.size() - at)
            return {};
        return m_data.sliced(at, count);
    }

private:
    QByteArrayView m_data;
};

// Red sits in the lowest byte and blue in the third, so 0x000000FF is pure red. The top byte is
// ignored.
QColor colourRef(std::uint32_t value)
{
    return QColor(int(value & 0xFF), int((value >> 8) & 0xFF), int((value >> 16) & 0xFF));
}

struct Header {
    qsizetype recordsAt = 0;
    QRect bounds; // in the file's units; invalid without a placeable header
    int unitsPerInch = 0;
};

// Finds where the records start, past the optional placeable header and the 18-byte standard one.
// Fields may be read before the length is checked because Bytes gives 0 past the end, and a type
// of 0 is refused.
std::optional<Header> readHeader(const Bytes &bytes, QString *error)
{
    Header header;
    qsizetype at = 0;
    if (bytes.size() >= kPlaceableSize && bytes.u32(0) == kPlaceableKey) {
        const int left = bytes.s16(6), top = bytes.s16(8), right = bytes.s16(10),
                  bottom = bytes.s16(12);
        // The corners may come in either order, so they are sorted first. QRect counts its right
        // and bottom edges as inside, hence the -1: left 0 and right 100 give a width of 100.
        // Equal edges give an invalid rectangle, and the window is then taken from the records.
        header.bounds = QRect(QPoint(std::min(left, right), std::min(top, bottom)),
                              QPoint(std::max(left, right) - 1, std::max(top, bottom) - 1));
        header.unitsPerInch = bytes.u16(14);
        at = kPlaceableSize;
    }
    const int type = bytes.u16(at), headerWords = bytes.u16(at + 2);
    // The header gives its own length in 16-bit words, and 9 words are the 18 bytes of
    // kMetaHeaderSize.
    if (bytes.size() < at + kMetaHeaderSize || (type != 1 && type != 2) || headerWords != 9) {
        if (error)
            *error = QStringLiteral("not a Windows Metafile");
        return std::nullopt;
    }
    header.recordsAt = at + kMetaHeaderSize;
    return header;
}

// The window extent the records set, when the file has no placeable header.
QRect windowFromRecords(const Bytes &bytes, qsizetype at)
{
    QPoint origin;
    while (at + 6 <= bytes.size()) {
        const qint64 words = bytes.u32(at);
        const std::uint16_t function = bytes.u16(at + 4);
        // A record's length counts 16-bit words and includes its own 3-word start (length and
        // function). A smaller length is refused, as 0 would keep the loop on the same record for
        // ever. The 64-bit type keeps the doubling from overflowing.
        if (words < 3 || words * 2 > bytes.size() - at || function == EndOfFile)
            break;
        if (function == SetWindowOrg)
            origin = QPoint(bytes.s16(at + 8), bytes.s16(at + 6));
        // The first extent ends the search, so only an origin set before it counts. An extent may
        // be negative, for an axis that runs the other way; the sign is kept for the mapping, and
        // drawnSize() takes the absolute value.
        if (function == SetWindowExt)
            return QRect(origin, QSize(bytes.s16(at + 8), bytes.s16(at + 6)));
        at += qsizetype(words) * 2;
    }
    return {};
}

// Gives the size in pixels, or an invalid size when either side is below one. With 1000 units to
// the inch, bounds of 2000 by 1000 become 192 by 96. Without a unit count one unit is one pixel.
QSize drawnSize(const Header &header, const Bytes &bytes)
{
    QSizeF size;
    if (header.bounds.isValid() && header.unitsPerInch > 0)
        size = QSizeF(header.bounds.width(), header.bounds.height()) * kScreenDpi /
               header.unitsPerInch;
    else if (header.bounds.isValid())
        size = header.bounds.size();
    else {
        const QRect window = windowFromRecords(bytes, header.recordsAt);
        size = QSizeF(std::abs(window.width()), std::abs(window.height()));
    }
    if (size.width() < 1 || size.height() < 1)
        return {};
    // Both sides shrink by one factor, so the proportions hold: 8192 by 100 becomes 4096 by 50. A
    // very thin picture could round to 0 on its short side, so that side is kept at 1 or more.
    const double largest = std::max(size.width(), size.height());
    if (largest > kWmfMaxSide)
        size *= kWmfMaxSide / largest;
    return QSize(std::max(1, int(size.width() + 0.5)), std::max(1, int(size.height() + 0.5)));
}

struct Font {
    QFont font;
    int escapement = 0; // tenths of a degree
};
using Object = std::variant<std::monostate, QPen, QBrush, Font>;

// What SaveDc copies and RestoreDc brings back. The defaults apply until a record selects or sets
// something else. Position, origin and extent are in the file's units. The mapping derived from
// the window is not part of it, so applyWindow() must run after a restore.
struct State {
    QPen pen{Qt::black, 0};
    QBrush brush{Qt::white};
    Font font;
    QColor textColour{Qt::black};
    int textAlign = 0;
    Qt::FillRule fillRule = Qt::OddEvenFill;
    QPointF position;
    QPoint windowOrigin;
    QSize windowExtent;
};

// The records are drawn with the painter's transform left as it is: every point is taken to
// the picture's pixels here, so that each shape can be measured before Qt is asked to draw it,
// and no pen is stroked under a scale of thousands (which Qt can take minutes over).
class Player {
public:
    Player(const Bytes &bytes, QPainter &painter, QSize viewport, QRect window,
           const WmfLimits &limits)
        : m_bytes(bytes), m_painter(painter), m_viewport(viewport), m_limits(limits),
          m_picture(QPointF(0, 0), QSizeF(viewport))
    {
        // Shapes reaching further than this beyond the picture are no drawing of it.
        const qreal far =
            std::max<qreal>(1024, 8.0 * std::max(viewport.width(), viewport.height()));
        // A picture of 400 by 300 gets a margin of 3200 on each side; the 1024 matters only when
        // the longer side is under 128.
        m_far = m_picture.adjusted(-far, -far, far, far);
        // At 1000 by 1000 the default limits allow 16000000 pixels. At 400 by 300 the multiple is
        // only 1920000, so the minimum of 4194304 applies. The product is computed in 64 bits.
        m_areaLimit = std::max(limits.minimumArea, qint64(limits.areaTimesPicture) *
                                                       viewport.width() * viewport.height());
        m_state.windowOrigin = window.topLeft();
        m_state.windowExtent = window.size();
        applyWindow();
    }

    const WmfReport &report() const { return m_report; }

    // Runs the records from byte `at` until the end record, a malformed length or a limit. The
    // limits are tested between records, so one slow record is finished before the clock is looked
    // at again.
    void play(qsizetype at)
    {
        QElapsedTimer clock;
        clock.start();
        while (at + 6 <= m_bytes.size()) {
            const qint64 words = m_bytes.u32(at);
            const std::uint16_t function = m_bytes.u16(at + 4);
            // Tested before the limits, so a file that ends just as its record count reaches the
            // limit is not reported as stopped.
            if (function == EndOfFile || words < 3 || words * 2 > m_bytes.size() - at)
                return;
            if (m_report.stopped || m_report.records >= m_limits.records ||
                (m_limits.milliseconds > 0 && clock.elapsed() > m_limits.milliseconds)) {
                m_report.stopped = true;
                return;
            }
            ++m_report.records;
            // param() and the functions built on it read through these two fields, so they must be
            // set before record() runs. The 6 bytes are the record's length and function.
            m_at = at + 6;
            m_paramBytes = qsizetype(words) * 2 - 6;
            record(function);
            at += qsizetype(words) * 2;
        }
    }

private:
    // Parameter i of the record as a signed 16-bit word; 0 past the record's end.
    int param(qsizetype i) const
    {
        return i * 2 + 1 < m_paramBytes ? m_bytes.s16(m_at + i * 2) : 0;
    }
    // Two words joined with the low one first. The casts through uint16_t stop a negative low word
    // from spreading its sign over the high half.
    std::uint32_t param32(qsizetype i) const
    {
        return std::uint32_t(std::uint16_t(param(i))) |
               (std::uint32_t(std::uint16_t(param(i + 1))) << 16);
    }
    qsizetype paramWords() const { return m_paramBytes / 2; }

    // Must be called after any change to the window's origin or extent, as the drawing code uses
    // only m_toPicture.
    void applyWindow()
    {
        const QSize ext = m_state.windowExtent;
        // A zero extent would divide by zero, so the mapping in force stays.
        if (ext.width() == 0 || ext.height() == 0)
            return;
        QTransform transform;
        // Qt applies the later call to a point first, so the origin is subtracted before scaling.
        // With origin (100, 0), extent 200 by 100 and a picture of 400 by 200, the point (150, 50)
        // lands on (100, 100). A negative extent gives a negative scale, which flips that axis.
        transform.scale(double(m_viewport.width()) / ext.width(),
                        double(m_viewport.height()) / ext.height());
        transform.translate(-m_state.windowOrigin.x(), -m_state.windowOrigin.y());
        m_toPicture = transform;
    }

    // The pen in the picture's pixels: a width in the file's units is scaled as across (as
    // the format does), and never wider than twice the picture. Only a pen of one pixel is
    // dashed, as in the format: wider ones draw solid (and a wide dashed pen along a curve
    // costs Qt seconds).
    QPen picturePen() const
    {
        QPen pen = m_state.pen;
        // Width 0 is left alone because Qt draws such a pen one pixel wide at any scale. A pen of
        // 20 units under a scale of 0.1 becomes 2 pixels wide and therefore solid.
        if (pen.widthF() > 0)
            pen.setWidthF(std::min(pen.widthF() * std::abs(m_toPicture.m11()),
                                   2.0 * std::max(m_picture.width(), m_picture.height())));
        if (pen.widthF() > 1.5 && pen.style() != Qt::NoPen)
            pen.setStyle(Qt::SolidLine);
        return pen;
    }

    // Counts a shape of these bounds (in the picture's pixels) against the limits: false when
    // it is not to be drawn, because it reaches far beyond the picture or the area is spent.
    // A filled shape costs what it covers of the picture; a line its length times its width.
    bool admit(const QRectF &shape, const QPen &pen, bool filled)
    {
        // The outline reaches half the pen's width beyond the shape. The margin of at least one
        // pixel also gives a level or upright line, whose bounds have no thickness, an area to be
        // counted.
        const qreal half = std::max<qreal>(1, pen.widthF() / 2);
        const QRectF bounds = shape.normalized().adjusted(-half, -half, half, half);
        if (!m_far.contains(bounds)) {
            ++m_report.skipped;
            return false;
        }
        const QRectF seen = bounds.intersected(m_picture);
        const qreal covered = seen.width() * seen.height();
        // An estimate: the perimeter of the bounds times the pen's width, capped below by what is
        // covered. A filled rectangle of 100 by 50 with a thin pen, wholly inside the picture, has
        // bounds of 102 by 52, so it costs 5304 for the fill and 616 for the outline.
        const qreal stroked =
            pen.style() == Qt::NoPen ? 0 : 2 * (bounds.width() + bounds.height()) * half * 2;
        return spend(
            qint64(filled ? covered + std::min(stroked, covered) : std::min(stroked, covered)));
    }

    bool spend(qint64 pixels)
    {
        // The extra 1 makes a shape outside the visible picture cost something too. The shape that
        // takes the total over the limit is not drawn, and play() ends at its next check.
        m_report.area += pixels + 1;
        if (m_report.area > m_areaLimit)
            m_report.stopped = true;
        return !m_report.stopped;
    }

    // A new object takes the lowest free slot, as the records that select it by number expect.
    void addObject(Object object)
    {
        for (std::size_t i = 0; i < m_used.size(); ++i)
            if (!m_used[i]) {
                m_used[i] = true;
                m_objects[i] = std::move(object);
                return;
            }
        if (m_objects.size() >= kMaxObjects)
            return;
        m_objects.push_back(std::move(object));
        m_used.push_back(true);
    }

    // Copies the object into the state, so deleting or replacing its slot later does not change
    // what is drawn with. An unknown number or an empty slot leaves the state as it was.
    void select(std::size_t index)
    {
        if (index >= m_objects.size())
            return;
        const Object &object = m_objects[index];
        if (const auto *pen = std::get_if<QPen>(&object))
            m_state.pen = *pen;
        else if (const auto *brush = std::get_if<QBrush>(&object))
            m_state.brush = *brush;
        else if (const auto *font = std::get_if<Font>(&object))
            m_state.font = *font;
    }

    // Points are stored x first, unlike the y-first order of the single positions. Callers test
    // fits() beforehand, which also keeps the reservation within what the record can hold.
    QPolygonF points(qsizetype first, qsizetype count) const
    {
        QPolygonF polygon;
        polygon.reserve(count);
        for (qsizetype i = 0; i < count; ++i)
            polygon << QPointF(param(first + 2 * i), param(first + 2 * i + 1));
        return polygon;
    }

    // The number of points a record may hold after `first` words: a count beyond it is a lie.
    bool fits(qsizetype first, qint64 count) const
    {
        return count >= 0 && first + 2 * count <= paramWords();
    }

    QRectF box(qsizetype at) const // bottom, right, top, left
    {
        return QRectF(QPointF(param(at + 3), param(at + 2)), QPointF(param(at + 1), param(at)))
            .normalized();
    }

    // Sets pen and brush for a shape of these bounds in the picture's pixels, if it is drawn.
    bool shapes(const QRectF &bounds, bool closed = true)
    {
        const QPen pen = picturePen();
        const bool filled = closed && m_state.brush.style() != Qt::NoBrush;
        if (!admit(bounds, pen, filled))
            return false;
        m_painter.setPen(pen);
        m_painter.setBrush(closed ? m_state.brush : QBrush());
        return true;
    }

    // Draws a string with its reference point at `at`, in the file's units. This is the one place
    // that puts the window mapping on the painter, because the letters must be scaled and turned
    // as well as placed.
    void text(QPointF at, QByteArrayView bytes)
    {
        const QString text = cp1252::toQString(std::string_view(bytes.data(), bytes.size()));
        QFont font = m_state.font.font;
        // Measured as a square of the letters' height in the picture for every letter.
        const qreal size = font.pixelSize() > 0 ? font.pixelSize() : QFontMetricsF(font).height();
        const qreal height = size * std::abs(m_toPicture.m22()) + 1;
        // The square is centred on the reference point and reaches the text's estimated length
        // every way, so it serves any alignment and rotation. A font of 20 units at scale 2 with 5
        // letters gives a height of 41 and a reach of 246.
        const qreal reach = height * (text.size() + 1);
        const QPointF from = m_toPicture.map(at);
        const QRectF around(from - QPointF(reach, reach), QSizeF(2 * reach, 2 * reach));
        if (!m_far.contains(around)) {
            ++m_report.skipped;
            return;
        }
        const QRectF seen = around.intersected(m_picture);
        if (!spend(qint64(std::min(seen.width() * seen.height(), height * height * text.size()))))
            return;
        m_painter.save();
        m_painter.setTransform(m_toPicture);
        // Moved to the reference point before turning, so the text rotates about that point.
        m_painter.translate(at);
        if (m_state.font.escapement != 0)
            m_painter.rotate(-m_state.font.escapement / 10.0);
        m_painter.setFont(font);
        const QFontMetricsF metrics(font, m_painter.device());
        const double width = metrics.horizontalAdvance(text);
        double x = 0, y = metrics.ascent(); // top alignment by default
        // Centring is both bits of the mask and right alignment only one of them, so centring has
        // to be tested first. The same holds for baseline (24) before bottom (8).
        if ((m_state.textAlign & 6) == 6)
            x = -width / 2;
        else if (m_state.textAlign & 2)
            x = -width;
        if ((m_state.textAlign & 24) == 24)
            y = 0;
        else if (m_state.textAlign & 8)
            y = -metrics.descent();
        // Drawn as outlines: under a file's own window and viewport the letters may be scaled
        // very unevenly, and Qt's glyph cache then copies from a bitmap it could not make.
        QPainterPath outlines;
        // The y given here is the baseline, so top alignment moves it down by the ascent and
        // bottom alignment up by the descent.
        outlines.addText(QPointF(x, y), font, text);
        m_painter.fillPath(outlines, m_state.textColour);
        m_painter.restore();
    }

    // A device-independent bitmap held in the record from word `at` on, drawn into `target`
    // from the part `source` of it. Its header is checked before Qt's BMP reader sees it.
    void bitmap(qsizetype at, const QRectF &target, const QRectF &source)
    {
        const qsizetype start = m_at + at * 2, size = m_paramBytes - at * 2;
        const QByteArrayView dib = m_bytes.slice(start, size);
        // 40 bytes is the smallest header accepted, and it covers the fields read below.
        if (dib.size() < 40)
            return;
        const Bytes header(dib);
        const std::uint32_t headerSize = header.u32(0);
        // A negative height is allowed, as it marks rows stored from the top down; its absolute
        // value is what is limited and charged.
        const qint64 width = std::int32_t(header.u32(4)), height = std::int32_t(header.u32(8));
        const int bits = header.u16(14);
        const std::uint32_t compression = header.u32(16), used = header.u32(32);
        if (headerSize < 40 || headerSize > std::uint32_t(dib.size()) || width <= 0 ||
            width > kWmfMaxSide || height == 0 || std::abs(height) > kWmfMaxSide)
            return;
        // With no colour count given, a bitmap of 8 bits or fewer has a full table, so 8 bits mean
        // 256 entries. Deeper ones have none.
        const qint64 colours = used != 0 ? used : bits <= 8 ? (1 << bits) : 0;
        // Compression 3 with the 40-byte header puts three 4-byte colour masks between header and
        // pixels.
        const qint64 masks = compression == 3 && headerSize == 40 ? 12 : 0;
        // Where the pixels start in the file built below, counting its 14-byte file header. An
        // 8-bit bitmap with a 40-byte header and a full table gives 14 + 40 + 1024 = 1078. The
        // check that follows leaves out the 14, because the record does not hold them.
        const qint64 bitsAt = 14 + qint64(headerSize) + masks + 4 * colours;
        if (colours > 256 || bitsAt - 14 > dib.size())
            return;
        // A bitmap is charged twice, once for decoding and once for the area it covers. Both come
        // before the data is copied, so a refused bitmap costs little.
        const QRectF into = m_toPicture.mapRect(target.normalized());
        // The bitmap's own pixels are decoded whatever part of it is shown.
        if (!spend(width * std::abs(height)) || !admit(into, QPen(Qt::NoPen), true))
            return;
        // The file header a BMP file would have before it.
        QByteArray file("BM");
        const auto appendLong = [&file](quint32 value) {
            for (int i = 0; i < 4; ++i)
                file.append(char((value >> (8 * i)) & 0xFF));
        };
        appendLong(quint32(14 + dib.size()));
        appendLong(0);
        appendLong(quint32(bitsAt));
        file.append(dib.data(), dib.size());
        const QImage image = QImage::fromData(file, "BMP");
        if (image.isNull())
            return;
        // A source part without a positive width and height stands for the whole image.
        const QRectF part = source.isValid() ? source : QRectF(image.rect());
        m_painter.drawImage(into, image, part);
    }

    // Carries out one record. Parameters are 16-bit words, in most records stored in reverse, so y
    // comes before x and height before width.
    void record(std::uint16_t function)
    {
        switch (function) {
        case SaveDc:
            if (m_saved.size() >= std::size_t(kWmfMaxSavedStates)) {
                // Counted so that saves and restores stay paired. After 1026 saves the first two
                // restores only lower this count, and the third brings back the last state kept.
                ++m_unsaved;
                return;
            }
            m_saved.push_back(m_state);
            m_report.deepestSave = std::max(m_report.deepestSave, int(m_saved.size()));
            return;
        case RestoreDc:
            if (m_unsaved > 0) {
                --m_unsaved;
            } else if (!m_saved.empty()) {
                m_state = m_saved.back();
                m_saved.pop_back();
                applyWindow();
            }
            return;
        case SetWindowOrg:
            m_state.windowOrigin = QPoint(param(1), param(0));
            applyWindow();
            return;
        case SetWindowExt:
            m_state.windowExtent = QSize(param(1), param(0));
            applyWindow();
            return;
        case SetTextColor:
            m_state.textColour = colourRef(param32(0));
            return;
        case SetTextAlign:
            m_state.textAlign = std::uint16_t(param(0));
            return;
        case SetPolyFillMode:
            m_state.fillRule = param(0) == 2 ? Qt::WindingFill : Qt::OddEvenFill;
            return;
        case CreatePenIndirect: {
            const int style = param(0) & 0x0F;
            // Colour follows the two words of the width, of which only the first is used. A width
            // may be negative and is taken as its size.
            QPen pen(colourRef(param32(3)), std::abs(param(1)));
            static const Qt::PenStyle styles[] = {Qt::SolidLine,   Qt::DashLine,       Qt::DotLine,
                                                  Qt::DashDotLine, Qt::DashDotDotLine, Qt::NoPen,
                                                  Qt::SolidLine};
            pen.setStyle(style < 7 ? styles[style] : Qt::SolidLine);
            addObject(pen);
            return;
        }
        case CreateBrushIndirect: {
            const int style = param(0);
            const QColor colour = colourRef(param32(1));
            static const Qt::BrushStyle hatches[] = {Qt::HorPattern,   Qt::VerPattern,
                                                     Qt::FDiagPattern, Qt::BDiagPattern,
                                                     Qt::CrossPattern, Qt::DiagCrossPattern};
            const int hatch = param(3);
            // Style 1 fills nothing and 2 is hatched, with a plain fill for an unknown hatch.
            // Other styles fill plainly with the colour.
            addObject(style == 1   ? QBrush(Qt::NoBrush)
                      : style == 2 ? QBrush(colour, hatch >= 0 && hatch < 6 ? hatches[hatch]
                                                                            : Qt::SolidPattern)
                                   : QBrush(colour));
            return;
        }
        case CreateFontIndirect: {
            Font font;
            // The sign of the height is dropped, and a height of 0 becomes 1 because Qt takes only
            // positive pixel sizes.
            const int height = std::abs(param(0));
            font.font.setPixelSize(std::clamp(height, 1, 4096));
            font.escapement = param(2);
            font.font.setWeight(param(4) >= 600 ? QFont::Bold : QFont::Normal);
            // One word holds two bytes: italic in the low one, underline in the high one.
            const int flags = param(5);
            font.font.setItalic(flags & 0xFF);
            font.font.setUnderline(flags >> 8);
            // The name follows nine words of fields. It takes at most 32 bytes and may end early
            // at a zero byte or at the end of the record.
            const QByteArrayView face = m_bytes.slice(
                m_at + 18, std::max<qsizetype>(0, std::min<qsizetype>(32, m_paramBytes - 18)));
            const qsizetype nul = face.indexOf('\0');
            const QByteArrayView name = nul >= 0 ? face.first(nul) : face;
            // The second family is used for characters or names the first cannot supply.
            font.font.setFamilies({cp1252::toQString(std::string_view(name.data(), name.size())),
                                   QStringLiteral("Liberation Sans")});
            addObject(font);
            return;
        }
        case CreatePalette:
        case CreatePatternBrush:
        case DibCreatePatternBrush:
        case CreateRegion:
            addObject(std::monostate{});
            return;
        case SelectObject:
            select(std::uint16_t(param(0)));
            return;
        case DeleteObject: {
            const std::size_t index = std::uint16_t(param(0));
            // Emptied and marked free so that addObject() can give the number to the next object
            // created.
            if (index < m_objects.size()) {
                m_objects[index] = std::monostate{};
                m_used[index] = false;
            }
            return;
        }
        case MoveTo:
            m_state.position = QPointF(param(1), param(0));
            return;
        case LineTo: {
            const QPointF to(param(1), param(0));
            const QLineF line(m_toPicture.map(m_state.position), m_toPicture.map(to));
            // Moved even when the line is skipped, since the next line starts here. It stays in
            // the file's units, so a window change in between maps it afresh.
            m_state.position = to;
            if (shapes(QRectF(line.p1(), line.p2()), false))
                m_painter.drawLine(line);
            return;
        }
        case Rectangle:
        case Ellipse:
        case RoundRect: {
            // A rounded rectangle has the corner's height and width in words 0 and 1, so its box
            // starts at word 2. Those are full diameters and are halved into radii below.
            const QRectF at = m_toPicture.mapRect(box(function == RoundRect ? 2 : 0));
            if (!shapes(at))
                return;
            if (function == Rectangle)
                m_painter.drawRect(at);
            else if (function == Ellipse)
                m_painter.drawEllipse(at);
            else
                m_painter.drawRoundedRect(at, std::abs(param(1) / 2.0 * m_toPicture.m11()),
                                          std::abs(param(0) / 2.0 * m_toPicture.m22()),
                                          Qt::AbsoluteSize);
            return;
        }
        case Polygon:
        case Polyline: {
            const int count = param(0);
            if (!fits(1, count))
                return;
            const QPolygonF polygon = m_toPicture.map(points(1, count));
            if (!shapes(polygon.boundingRect(), function == Polygon))
                return;
            if (function == Polygon)
                m_painter.drawPolygon(polygon, m_state.fillRule);
            else
                m_painter.drawPolyline(polygon);
            return;
        }
        case PolyPolygon: {
            const int polygons = param(0);
            if (polygons < 0 || 1 + polygons > paramWords())
                return;
            // The point counts are summed in 64 bits and checked together before a point is read.
            // Counts of 4 and 3 put the points at words 3 and 11, and the record needs 3 + 14 = 17
            // words.
            qint64 total = 0;
            for (int i = 0; i < polygons; ++i)
                total += std::uint16_t(param(1 + i));
            if (!fits(1 + polygons, total))
                return;
            // The polygons share one path so that the fill rule works across them, which lets an
            // inner one cut a hole in an outer one.
            QPainterPath path;
            path.setFillRule(m_state.fillRule);
            qsizetype first = 1 + polygons;
            for (int i = 0; i < polygons; ++i) {
                const int count = std::uint16_t(param(1 + i));
                path.addPolygon(m_toPicture.map(points(first, count)));
                path.closeSubpath();
                first += 2 * count;
            }
            if (shapes(path.boundingRect()))
                m_painter.drawPath(path);
            return;
        }
        case TextOut: {
            const int count = param(0);
            // The string is padded to whole words, and y and x come after it. A count of 5 takes 3
            // words, so y is word 4 and x word 5.
            const qsizetype stringWords = (count + 1) / 2;
            if (count < 0 || 1 + stringWords + 2 > paramWords())
                return;
            text(QPointF(param(2 + stringWords), param(1 + stringWords)),
                 m_bytes.slice(m_at + 2, count));
            return;
        }
        case ExtTextOut: {
            const int count = param(2);
            const int options = param(3);
            // With either of these option bits set, a rectangle of four words precedes the string,
            // which then starts at word 8, byte 16.
            const qsizetype stringAt = 4 + ((options & 0x06) ? 4 : 0);
            if (count < 0 || stringAt * 2 + count > m_paramBytes)
                return;
            text(QPointF(param(1), param(0)), m_bytes.slice(m_at + stringAt * 2, count));
            return;
        }
        case StretchDib: // rop, usage, source h w y x, target h w y x, bitmap
            bitmap(11, QRectF(param(10), param(9), param(8), param(7)),
                   QRectF(param(6), param(5), param(4), param(3)));
            return;
        case DibStretchBlt: // rop, source h w y x, target h w y x, bitmap
            bitmap(10, QRectF(param(9), param(8), param(7), param(6)),
                   QRectF(param(5), param(4), param(3), param(2)));
            return;
        case DibBitBlt: // rop, source y x, h w, target y x, bitmap
            // There is no scaling here, so one height and width serve both the target and the
            // source.
            bitmap(8, QRectF(param(7), param(6), param(5), param(4)),
                   QRectF(param(3), param(2), param(5), param(4)));
            return;
        default:
            return; // not drawn
        }
    }

    // The bytes, painter and limits are held by reference and must outlive the player.
    const Bytes &m_bytes;
    QPainter &m_painter;
    QSize m_viewport;
    const WmfLimits &m_limits;
    QRectF m_picture;
    QRectF m_far;
    qint64 m_areaLimit = 0;
    QTransform m_toPicture; // the file's window onto the picture's pixels
    WmfReport m_report;
    qsizetype m_at = 0;
    qsizetype m_paramBytes = 0;
    State m_state;
    std::vector<State> m_saved;
    qint64 m_unsaved = 0; // SaveDC records past kWmfMaxSavedStates not yet restored
    // Runs in step with m_used, and the index is the number by which records select and delete.
    std::vector<Object> m_objects;
    std::vector<bool> m_used;
};

} // namespace

// Works out the size without drawing. `error` is written only on failure, so an earlier text stays
// in it on success.
QSize wmfSize(QByteArrayView data, QString *error)
{
    const Bytes bytes(data);
    const std::optional<Header> header = readHeader(bytes, error);
    if (!header)
        return {};
    const QSize size = drawnSize(*header, bytes);
    if (!size.isValid() && error)
        *error = QStringLiteral("Windows Metafile without a size");
    return size;
}

QImage playWmf(QByteArrayView data, QString *error, const WmfLimits &limits, WmfReport *report)
{
    const Bytes bytes(data);
    const std::optional<Header> header = readHeader(bytes, error);
    if (!header)
        return {};
    const QSize size = drawnSize(*header, bytes);
    if (!size.isValid()) {
        if (error)
            *error = QStringLiteral("Windows Metafile without a size");
        return {};
    }
    QImage image(size, QImage::Format_RGB32);
    if (image.isNull())
        return {};
    // A new QImage has undefined contents, so it must be filled before anything is drawn on it.
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    // Only the starting window: records that set an origin or extent replace it during the replay.
    const QRect window =
        header->bounds.isValid() ? header->bounds : windowFromRecords(bytes, header->recordsAt);
    Player player(bytes, painter, size, window, limits);
    player.play(header->recordsAt);
    // Filled in only when the replay ran; the early returns above leave it as the caller had it.
    if (report)
        *report = player.report();
    return image;
}

} // namespace vantrel::images
