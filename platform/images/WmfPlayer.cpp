#include "platform/images/WmfPlayer.h"

#include "data/Cp1252.h"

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
    explicit Bytes(QByteArrayView data) : m_data(data) {}
    qsizetype size() const { return m_data.size(); }
    std::uint8_t u8(qsizetype at) const
    {
        return at >= 0 && at < m_data.size() ? std::uint8_t(m_data[at]) : 0;
    }
    std::uint16_t u16(qsizetype at) const { return std::uint16_t(u8(at) | (u8(at + 1) << 8)); }
    std::int16_t s16(qsizetype at) const { return std::int16_t(u16(at)); }
    std::uint32_t u32(qsizetype at) const { return u16(at) | (std::uint32_t(u16(at + 2)) << 16); }
    QByteArrayView slice(qsizetype at, qsizetype count) const
    {
        if (at < 0 || count < 0 || at > m_data.size() || count > m_data.size() - at)
            return {};
        return m_data.sliced(at, count);
    }

private:
    QByteArrayView m_data;
};

QColor colourRef(std::uint32_t value)
{
    return QColor(int(value & 0xFF), int((value >> 8) & 0xFF), int((value >> 16) & 0xFF));
}

struct Header {
    qsizetype recordsAt = 0;
    QRect bounds; // in the file's units; invalid without a placeable header
    int unitsPerInch = 0;
};

std::optional<Header> readHeader(const Bytes &bytes, QString *error)
{
    Header header;
    qsizetype at = 0;
    if (bytes.size() >= kPlaceableSize && bytes.u32(0) == kPlaceableKey) {
        const int left = bytes.s16(6), top = bytes.s16(8), right = bytes.s16(10),
                  bottom = bytes.s16(12);
        header.bounds = QRect(QPoint(std::min(left, right), std::min(top, bottom)),
                              QPoint(std::max(left, right) - 1, std::max(top, bottom) - 1));
        header.unitsPerInch = bytes.u16(14);
        at = kPlaceableSize;
    }
    const int type = bytes.u16(at), headerWords = bytes.u16(at + 2);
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
        if (words < 3 || words * 2 > bytes.size() - at || function == EndOfFile)
            break;
        if (function == SetWindowOrg)
            origin = QPoint(bytes.s16(at + 8), bytes.s16(at + 6));
        if (function == SetWindowExt)
            return QRect(origin, QSize(bytes.s16(at + 8), bytes.s16(at + 6)));
        at += qsizetype(words) * 2;
    }
    return {};
}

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

class Player {
public:
    Player(const Bytes &bytes, QPainter &painter, QSize viewport, QRect window)
        : m_bytes(bytes), m_painter(painter), m_viewport(viewport)
    {
        m_state.windowOrigin = window.topLeft();
        m_state.windowExtent = window.size();
        applyWindow();
    }

    void play(qsizetype at)
    {
        while (at + 6 <= m_bytes.size()) {
            const qint64 words = m_bytes.u32(at);
            const std::uint16_t function = m_bytes.u16(at + 4);
            if (function == EndOfFile || words < 3 || words * 2 > m_bytes.size() - at)
                return;
            m_at = at + 6;
            m_paramBytes = qsizetype(words) * 2 - 6;
            record(function);
            at += qsizetype(words) * 2;
        }
    }

private:
    // Parameter i of the record as a signed 16-bit word; 0 past the record's end.
    int param(qsizetype i) const { return i * 2 + 1 < m_paramBytes ? m_bytes.s16(m_at + i * 2) : 0; }
    std::uint32_t param32(qsizetype i) const
    {
        return std::uint32_t(std::uint16_t(param(i))) | (std::uint32_t(std::uint16_t(param(i + 1))) << 16);
    }
    qsizetype paramWords() const { return m_paramBytes / 2; }

    void applyWindow()
    {
        const QSize ext = m_state.windowExtent;
        if (ext.width() == 0 || ext.height() == 0)
            return;
        QTransform transform;
        transform.scale(double(m_viewport.width()) / ext.width(),
                        double(m_viewport.height()) / ext.height());
        transform.translate(-m_state.windowOrigin.x(), -m_state.windowOrigin.y());
        m_painter.setTransform(transform);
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

    void shapes()
    {
        m_painter.setPen(m_state.pen);
        m_painter.setBrush(m_state.brush);
    }

    void text(QPointF at, QByteArrayView bytes)
    {
        const QString text = cp1252::toQString(std::string_view(bytes.data(), bytes.size()));
        QFont font = m_state.font.font;
        m_painter.save();
        m_painter.translate(at);
        if (m_state.font.escapement != 0)
            m_painter.rotate(-m_state.font.escapement / 10.0);
        m_painter.setFont(font);
        const QFontMetricsF metrics(font, m_painter.device());
        const double width = metrics.horizontalAdvance(text);
        double x = 0, y = metrics.ascent(); // top alignment by default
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
        if (dib.size() < 40)
            return;
        const Bytes header(dib);
        const std::uint32_t headerSize = header.u32(0);
        const qint64 width = std::int32_t(header.u32(4)), height = std::int32_t(header.u32(8));
        const int bits = header.u16(14);
        const std::uint32_t compression = header.u32(16), used = header.u32(32);
        if (headerSize < 40 || headerSize > std::uint32_t(dib.size()) || width <= 0 ||
            width > kWmfMaxSide || height == 0 || std::abs(height) > kWmfMaxSide)
            return;
        const qint64 colours = used != 0 ? used : bits <= 8 ? (1 << bits) : 0;
        const qint64 masks = compression == 3 && headerSize == 40 ? 12 : 0;
        const qint64 bitsAt = 14 + qint64(headerSize) + masks + 4 * colours;
        if (colours > 256 || bitsAt - 14 > dib.size())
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
        const QRectF part = source.isValid() ? source : QRectF(image.rect());
        m_painter.drawImage(target.normalized(), image, part);
    }

    void record(std::uint16_t function)
    {
        switch (function) {
        case SaveDc:
            m_saved.push_back(m_state);
            m_painter.save();
            return;
        case RestoreDc:
            if (!m_saved.empty()) {
                m_state = m_saved.back();
                m_saved.pop_back();
                m_painter.restore();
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
            QPen pen(colourRef(param32(3)), std::abs(param(1)));
            static const Qt::PenStyle styles[] = {Qt::SolidLine,   Qt::DashLine,
                                                  Qt::DotLine,     Qt::DashDotLine,
                                                  Qt::DashDotDotLine, Qt::NoPen,
                                                  Qt::SolidLine};
            pen.setStyle(style < 7 ? styles[style] : Qt::SolidLine);
            addObject(pen);
            return;
        }
        case CreateBrushIndirect: {
            const int style = param(0);
            const QColor colour = colourRef(param32(1));
            static const Qt::BrushStyle hatches[] = {Qt::HorPattern, Qt::VerPattern,
                                                     Qt::FDiagPattern, Qt::BDiagPattern,
                                                     Qt::CrossPattern, Qt::DiagCrossPattern};
            const int hatch = param(3);
            addObject(style == 1   ? QBrush(Qt::NoBrush)
                      : style == 2 ? QBrush(colour, hatch >= 0 && hatch < 6 ? hatches[hatch]
                                                                            : Qt::SolidPattern)
                                   : QBrush(colour));
            return;
        }
        case CreateFontIndirect: {
            Font font;
            const int height = std::abs(param(0));
            font.font.setPixelSize(std::clamp(height, 1, 4096));
            font.escapement = param(2);
            font.font.setWeight(param(4) >= 600 ? QFont::Bold : QFont::Normal);
            const int flags = param(5);
            font.font.setItalic(flags & 0xFF);
            font.font.setUnderline(flags >> 8);
            const QByteArrayView face = m_bytes.slice(m_at + 18, std::max<qsizetype>(0, std::min<qsizetype>(32, m_paramBytes - 18)));
            const qsizetype nul = face.indexOf('\0');
            const QByteArrayView name = nul >= 0 ? face.first(nul) : face;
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
            m_painter.setPen(m_state.pen);
            m_painter.drawLine(m_state.position, to);
            m_state.position = to;
            return;
        }
        case Rectangle:
            shapes();
            m_painter.drawRect(box(0));
            return;
        case Ellipse:
            shapes();
            m_painter.drawEllipse(box(0));
            return;
        case RoundRect:
            shapes();
            m_painter.drawRoundedRect(box(2), param(1) / 2.0, param(0) / 2.0);
            return;
        case Polygon:
        case Polyline: {
            const int count = param(0);
            if (!fits(1, count))
                return;
            shapes();
            if (function == Polygon)
                m_painter.drawPolygon(points(1, count), m_state.fillRule);
            else
                m_painter.drawPolyline(points(1, count));
            return;
        }
        case PolyPolygon: {
            const int polygons = param(0);
            if (polygons < 0 || 1 + polygons > paramWords())
                return;
            qint64 total = 0;
            for (int i = 0; i < polygons; ++i)
                total += std::uint16_t(param(1 + i));
            if (!fits(1 + polygons, total))
                return;
            QPainterPath path;
            path.setFillRule(m_state.fillRule);
            qsizetype first = 1 + polygons;
            for (int i = 0; i < polygons; ++i) {
                const int count = std::uint16_t(param(1 + i));
                path.addPolygon(points(first, count));
                path.closeSubpath();
                first += 2 * count;
            }
            shapes();
            m_painter.drawPath(path);
            return;
        }
        case TextOut: {
            const int count = param(0);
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
            bitmap(8, QRectF(param(7), param(6), param(5), param(4)),
                   QRectF(param(3), param(2), param(5), param(4)));
            return;
        default:
            return; // not drawn
        }
    }

    const Bytes &m_bytes;
    QPainter &m_painter;
    QSize m_viewport;
    qsizetype m_at = 0;
    qsizetype m_paramBytes = 0;
    State m_state;
    std::vector<State> m_saved;
    std::vector<Object> m_objects;
    std::vector<bool> m_used;
};

} // namespace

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

QImage playWmf(QByteArrayView data, QString *error)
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
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRect window =
        header->bounds.isValid() ? header->bounds : windowFromRecords(bytes, header->recordsAt);
    Player player(bytes, painter, size, window);
    player.play(header->recordsAt);
    return image;
}

} // namespace vantrel::images
