/*
 * Finds texts on a page and converts a page to bytes and back. The bytes hold a mark, the page
 * number and the item count, then for each item a kind byte and its fields. The stream carries no
 * field names, so writer and reader have to name the same fields in the same order and types.
 */
#include "reports/PageModel.h"

#include <QDataStream>
#include <QIODevice>

namespace vantrel::reports {

// The pointers lead into `items`, so they hold only while the page lives and its items are not
// added to or removed.
std::vector<const PageText *> Page::texts() const
{
    std::vector<const PageText *> found;
    for (const PageItem &item : items)
        if (const auto *text = std::get_if<PageText>(&item))
            found.push_back(text);
    return found;
}

// Compares the whole text, case included, and returns the first match in drawing order.
const PageText *Page::findText(const QString &text) const
{
    for (const PageItem &item : items)
        if (const auto *t = std::get_if<PageText>(&item); t && t->text == text)
            return t;
    return nullptr;
}

namespace {

constexpr quint32 kPageMagic = 0x56504731; // "VPG1"

QDataStream &operator<<(QDataStream &out, const ReportFont &font)
{
    return out << font.face << font.points << qint32(font.weight) << font.italic << font.color;
}

QDataStream &operator>>(QDataStream &in, ReportFont &font)
{
    qint32 weight = 0;
    in >> font.face >> font.points >> weight >> font.italic >> font.color;
    font.weight = weight;
    return in;
}

// The kind numbers 0 to 3 are the case labels in pageFromBytes. A new item type needs a number of
// its own here and a case there.
struct ItemWriter {
    QDataStream &out;
    void operator()(const PageText &t)
    {
        out << quint8(0) << t.rect << t.text << t.font << qint32(t.justify) << t.background;
    }
    void operator()(const PageLine &l) { out << quint8(1) << l.line << l.width << l.color; }
    void operator()(const PageBox &b)
    {
        out << quint8(2) << b.rect << b.border << b.fill << b.width;
    }
    void operator()(const PageImage &i) { out << quint8(3) << i.rect << i.file; }
};

} // namespace

QByteArray pageBytes(const Page &page)
{
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    // Pins the encoding of Qt's own types, so it does not depend on the Qt in use; the reader sets
    // the same version.
    out.setVersion(QDataStream::Qt_6_4);
    out << kPageMagic << qint32(page.number) << quint32(page.items.size());
    ItemWriter writer{out};
    for (const PageItem &item : page.items)
        std::visit(writer, item);
    return bytes;
}

std::optional<Page> pageFromBytes(const QByteArray &bytes)
{
    QDataStream in(bytes);
    in.setVersion(QDataStream::Qt_6_4);
    quint32 magic = 0;
    qint32 number = 0;
    quint32 count = 0;
    in >> magic >> number >> count;
    // Every item takes more than one byte: a count beyond the bytes is no page.
    if (in.status() != QDataStream::Ok || magic != kPageMagic || count > quint32(bytes.size()))
        return std::nullopt;
    Page page;
    page.number = number;
    page.items.reserve(count);
    for (quint32 i = 0; i < count && in.status() == QDataStream::Ok; ++i) {
        quint8 kind = 0xFF;
        in >> kind;
        switch (kind) {
        case 0: {
            PageText t;
            qint32 justify = 0;
            in >> t.rect >> t.text >> t.font >> justify >> t.background;
            // Checked before the cast, so no number outside the enum's range becomes a Justify.
            if (justify < 0 || justify > int(Justify::Right))
                return std::nullopt;
            t.justify = Justify(justify);
            page.items.push_back(std::move(t));
            break;
        }
        case 1: {
            PageLine l;
            in >> l.line >> l.width >> l.color;
            page.items.push_back(l);
            break;
        }
        case 2: {
            PageBox b;
            in >> b.rect >> b.border >> b.fill >> b.width;
            page.items.push_back(b);
            break;
        }
        case 3: {
            PageImage image;
            in >> image.rect >> image.file;
            page.items.push_back(std::move(image));
            break;
        }
        default:
            return std::nullopt;
        }
    }
    // The loop merely stops when a read fails, so the failure is turned into "no page" here. Bytes
    // left over after the last item are refused too.
    if (in.status() != QDataStream::Ok || !in.atEnd())
        return std::nullopt;
    return page;
}

} // namespace vantrel::reports
