/*
 * Converts between records and comma-delimited lines. Writing walks the field table once per
 * record and appends to the caller's string. Reading goes through readRecord, which picks a
 * destination for each column, looks at the column's first byte and hands it to readQuoted or
 * readBare; these pull bytes through peek and take, which refill the buffer when it runs out. The
 * shared state is the window m_begin, m_pos, m_end: m_pos is the next unread byte, and a refill
 * replaces the whole window, so no pointer into it may be kept across a peek. Once m_dataEnded is
 * set, no more data is fetched.
 */
#include "data/services/CsvFormat.h"

#include "data/record/DisplayFormats.h"

#include <algorithm>
#include <charconv>
#include <cstring>
#include <limits>

namespace vantrel::csv {

namespace {

constexpr char kCtrlZ = 26;

bool isDigit(int c)
{
    return c >= '0' && c <= '9';
}

// The number at the start of a column, fed one byte at a time until it stops.
// Saturates instead of overflowing; a third decimal rounds half away from zero.
class NumberScan {
public:
    explicit NumberScan(bool decimal) : m_decimal(decimal) {}

    // One pass through the states, none of which is entered again once left. A byte that does not
    // fit ends the number, so "12 kg" gives 12 and "$5" gives 0.
    void feed(int c)
    {
        switch (m_state) {
        case State::Start:
            if (c == '+' || c == '-') {
                m_negative = c == '-';
                m_state = State::Sign;
                return;
            }
            // A number without a sign starts with the same bytes that may follow a sign, so "5"
            // and ".5" are handled below as "-5" and "-.5" are.
            [[fallthrough]];
        case State::Sign:
        case State::Whole:
            if (isDigit(c)) {
                m_digits = true;
                // Digits past the cap are dropped, not multiplied in. The last accepted step
                // starts below 10^16, so m_whole stays below 10^17 and m_whole * 100 below 10^19,
                // which an unsigned 64-bit integer holds.
                if (m_whole < kWholeCap)
                    m_whole = m_whole * 10 + static_cast<std::uint64_t>(c - '0');
                m_state = State::Whole;
            } else if (c == '.' && m_decimal) {
                // Only a decimal takes the point; for a whole number it ends the scan, so "12.7"
                // gives 12.
                m_state = State::Fraction;
            } else {
                m_state = State::Done;
            }
            return;
        case State::Fraction:
            if (!isDigit(c)) {
                m_state = State::Done;
                return;
            }
            m_digits = true;
            // The first two decimals build m_fraction, the third only decides the rounding and
            // later ones are just counted: 1.235 gives 124 hundredths, 1.2349 gives 123.
            if (m_fractionDigits < 2)
                m_fraction = m_fraction * 10 + (c - '0');
            else if (m_fractionDigits == 2)
                m_roundUp = c >= '5';
            ++m_fractionDigits;
            return;
        case State::Done:
            return;
        }
    }

    bool done() const { return m_state == State::Done; }

    // Hundredths for a decimal, the whole number otherwise.
    std::int64_t value() const
    {
        if (!m_digits)
            return 0;
        std::int64_t magnitude;
        if (m_decimal) {
            // A single decimal counts tenths: "1.5" leaves m_fraction at 5, which has to become 50
            // for a result of 150.
            const int scale = m_fractionDigits == 1 ? 10 : 1;
            const std::uint64_t h = m_whole * 100 + static_cast<std::uint64_t>(m_fraction * scale) +
                                    (m_roundUp ? 1 : 0);
            // The limit is applied while the value is still unsigned, because just under 10^19
            // would not fit the signed type.
            magnitude = static_cast<std::int64_t>(
                std::min<std::uint64_t>(h, static_cast<std::uint64_t>(kDecimalMax)));
        } else {
            magnitude = static_cast<std::int64_t>(m_whole);
        }
        // The sign comes last, so that rounding works on the magnitude: "-2.345" becomes 234 + 1
        // and then -235.
        return m_negative ? -magnitude : magnitude;
    }

private:
    // Far above any field's range, far below overflow of whole * 100.
    static constexpr std::uint64_t kWholeCap = 10'000'000'000'000'000ULL;

    enum class State { Start, Sign, Whole, Fraction, Done };
    bool m_decimal;
    State m_state = State::Start;
    bool m_negative = false;
    bool m_digits = false;
    std::uint64_t m_whole = 0;
    int m_fraction = 0;
    int m_fractionDigits = 0;
    bool m_roundUp = false;
};

// Out-of-range numbers are pulled to the nearest limit instead of wrapping: 3000000000 is stored
// in a Long as 2147483647, 300 in a Byte as 255 and -5 as 0.
void storeNumber(EntryRecord &rec, const FieldInfo &info, std::int64_t value)
{
    switch (info.type) {
    case FieldType::Decimal:
        rec.setDecimal(info.field, value); // clamped by the record
        break;
    case FieldType::Long:
        rec.setLong(info.field, static_cast<std::int32_t>(std::clamp<std::int64_t>(
                                    value, std::numeric_limits<std::int32_t>::min(),
                                    std::numeric_limits<std::int32_t>::max())));
        break;
    case FieldType::Byte:
        rec.setByte(info.field, static_cast<std::uint8_t>(std::clamp<std::int64_t>(value, 0, 255)));
        break;
    case FieldType::Text:
        break;
    }
}

// Where a text column's bytes go: straight into the blank-padded field, cut at its width,
// or onto the end of a cell's text, cut at the cell limit.
struct TextSink {
    char *dst = nullptr;
    std::size_t width = 0;
    std::size_t used = 0;
    std::string *cell = nullptr;
    bool *truncated = nullptr;

    // Keeps used <= width, so the subtraction cannot wrap. A default sink has width 0 and
    // therefore swallows everything, which is how columns without a text destination are read
    // past.
    void put(const char *p, std::size_t n)
    {
        const std::size_t room = width - used;
        if (n > room) {
            if (truncated)
                *truncated = true;
            n = room;
        }
        if (n == 0)
            return;
        if (cell)
            cell->append(p, n);
        else
            std::memcpy(dst + used, p, n);
        used += n;
    }
    void put(char c) { put(&c, 1); }
};

TextSink sinkFor(EntryRecord &rec, int column)
{
    if (column >= kColumnCount)
        return {};
    const FieldInfo &info = fieldTable()[static_cast<std::size_t>(column)];
    if (info.type != FieldType::Text)
        return {};
    // Only the bytes put are written, so the rest of the field keeps what it held; next() clears
    // the record first for that reason.
    return {reinterpret_cast<char *>(rec.data() + info.offset), info.width, 0, nullptr, nullptr};
}

// A text field without its trailing blanks. The long fields (notes, requirements) are
// mostly padding, so the blanks are compared a block at a time.
std::string_view trimmedText(const EntryRecord &rec, Field f)
{
    constexpr std::size_t kBlock = 256;
    static const std::string kBlanks(kBlock, ' ');
    const std::string_view raw = rec.raw(f);
    std::size_t n = raw.size();
    // Example: 600 bytes with 10 of text. Blocks of 256 bring n to 344 and 88, steps of 8 bring it
    // to 16, and the single steps below end at 10.
    while (n >= kBlock && std::memcmp(raw.data() + n - kBlock, kBlanks.data(), kBlock) == 0)
        n -= kBlock;
    while (n >= 8 && std::memcmp(raw.data() + n - 8, kBlanks.data(), 8) == 0)
        n -= 8;
    while (n > 0 && raw[n - 1] == ' ')
        --n;
    return raw.substr(0, n);
}

void appendNumber(std::string &out, std::int64_t value)
{
    // The longest 64-bit value has 20 characters with its sign, so the conversion always fits and
    // its error code need not be looked at.
    char buf[24];
    const auto result = std::to_chars(buf, buf + sizeof buf, value);
    out.append(buf, result.ptr);
}

} // namespace

// A column's destination: a text sink, and for the program's numeric columns the field the
// number at its start goes into.
struct Reader::ColumnSink {
    TextSink text;
    const FieldInfo *numeric = nullptr;
    EntryRecord *rec = nullptr;
};

void appendLine(const EntryRecord &rec, std::string &out)
{
    bool first = true;
    for (const FieldInfo &info : fieldTable()) {
        if (!first)
            out.push_back(',');
        first = false;
        switch (info.type) {
        case FieldType::Text: {
            const std::string_view text = trimmedText(rec, info.field);
            out.push_back('"');
            std::size_t start = 0;
            // Copies up to and including each quote, then adds a second one: 5" pipe is written as
            // "5"" pipe". An all-blank field comes out as two quotes.
            for (;;) {
                const std::size_t quote = text.find('"', start);
                if (quote == std::string_view::npos) {
                    out.append(text.substr(start));
                    break;
                }
                out.append(text.substr(start, quote + 1 - start));
                out.push_back('"');
                start = quote + 1;
            }
            out.push_back('"');
            break;
        }
        case FieldType::Decimal:
            out.append(picture::plainNumber(rec.decimal(info.field)));
            break;
        case FieldType::Long:
            appendNumber(out, rec.longValue(info.field));
            break;
        case FieldType::Byte:
            appendNumber(out, rec.byteValue(info.field));
            break;
        }
    }
    out.append("\r\n");
}

Reader::Reader(std::string_view bytes)
{
    const void *stop = std::memchr(bytes.data(), kCtrlZ, bytes.size());
    m_begin = m_pos = bytes.data();
    m_end = stop ? static_cast<const char *>(stop) : bytes.data() + bytes.size();
    // All the data is in the window already; setting this keeps refill from calling m_source,
    // which is empty here.
    m_dataEnded = true;
}

// The buffer has at least one byte, since a source asked for none could only return 0, which means
// the end.
Reader::Reader(Source source, std::size_t bufferSize)
    : m_source(std::move(source)), m_buffer(std::max<std::size_t>(bufferSize, 1))
{
    m_begin = m_pos = m_end = m_buffer.data();
}

bool Reader::refill()
{
    if (m_dataEnded)
        return false;
    // The finished window is counted before the pointers are reset, so offset() keeps growing
    // across refills.
    m_consumed += m_end - m_begin;
    m_begin = m_pos = m_end = m_buffer.data();
    const std::ptrdiff_t n = m_source(m_buffer.data(), m_buffer.size());
    // The window is empty at this point, so after the end or an error every further peek returns
    // -1.
    if (n <= 0) {
        m_failed = n < 0;
        m_dataEnded = true;
        return false;
    }
    const std::size_t got = std::min(static_cast<std::size_t>(n), m_buffer.size());
    const void *stop = std::memchr(m_buffer.data(), kCtrlZ, got);
    if (stop) {
        m_end = static_cast<const char *>(stop);
        m_dataEnded = true;
    } else {
        m_end = m_buffer.data() + got;
    }
    // A Ctrl-Z as the first byte leaves an empty window, which counts as the end of the data.
    return m_end != m_begin;
}

int Reader::peek()
{
    if (m_pos == m_end && !refill())
        return -1;
    // The cast keeps byte 255 apart from the -1 that marks the end where char is signed.
    return static_cast<unsigned char>(*m_pos);
}

int Reader::take()
{
    const int c = peek();
    if (c >= 0)
        ++m_pos;
    return c;
}

// After a CR: true, with the LF consumed, when the CR began a CR LF pair.
bool Reader::takeLineFeed()
{
    if (peek() == '\n') {
        advance();
        return true;
    }
    return false;
}

// What follows a closing quote up to the next comma is not part of the value.
Reader::End Reader::skipToColumnEnd()
{
    for (;;) {
        const int c = take();
        if (c < 0)
            return End::Data;
        if (c == ',')
            return End::Column;
        if (c == '\n')
            return End::Record;
    }
}

// Copies whole runs between quotes; commas and line breaks inside them belong to the value. Does
// not look at column.numeric: a numeric field's text sink has width 0, so a quoted value leaves
// the field as it was cleared.
Reader::End Reader::readQuoted(ColumnSink &column)
{
    TextSink &sink = column.text;
    for (;;) {
        if (m_pos == m_end && !refill())
            return End::Data; // unclosed: the value runs to the end of the data
        const auto *quote = static_cast<const char *>(
            std::memchr(m_pos, '"', static_cast<std::size_t>(m_end - m_pos)));
        if (!quote) {
            sink.put(m_pos, static_cast<std::size_t>(m_end - m_pos));
            m_pos = m_end;
            continue;
        }
        sink.put(m_pos, static_cast<std::size_t>(quote - m_pos));
        m_pos = quote + 1;
        // This peek may refill, so a doubled quote is recognised even when its halves fall into
        // different buffers. That is why the text before the quote is stored first.
        if (peek() == '"') {
            sink.put('"');
            advance();
            continue;
        }
        return skipToColumnEnd();
    }
}

Reader::End Reader::readBare(ColumnSink &column)
{
    TextSink &sink = column.text;
    const FieldInfo *numeric = column.numeric;
    NumberScan number(numeric && numeric->type == FieldType::Decimal);
    End end;
    for (;;) {
        const int c = take();
        if (c < 0) {
            end = End::Data;
            break;
        }
        if (c == ',') {
            end = End::Column;
            break;
        }
        if (c == '\n') {
            end = End::Record;
            break;
        }
        // A CR without an LF after it is kept as an ordinary byte of the value.
        if (c == '\r' && takeLineFeed()) {
            end = End::Record;
            break;
        }
        if (numeric) {
            // After the number has ended, the remaining bytes are still taken, up to the comma or
            // line end.
            if (!number.done())
                number.feed(c);
        } else {
            sink.put(static_cast<char>(c));
        }
    }
    if (numeric)
        storeNumber(*column.rec, *numeric, number.value());
    return end;
}

Reader::Status Reader::next(EntryRecord &rec)
{
    rec.clear();
    return readRecord(&rec, nullptr, nullptr);
}

Reader::Status Reader::nextRow(std::vector<std::string> &cells, bool *truncated)
{
    cells.clear();
    if (truncated)
        *truncated = false;
    return readRecord(nullptr, &cells, truncated);
}

// Exactly one of `rec` and `cells` is given. An empty line is a record too: it leaves `rec`
// cleared, or gives one empty cell.
Reader::Status Reader::readRecord(EntryRecord *rec, std::vector<std::string> *cells,
                                  bool *truncated)
{
    // Tested before the first column, so a line break at the very end of the data does not produce
    // one more, empty record.
    if (peek() < 0)
        return m_failed ? Status::ReadError : Status::End;
    for (int column = 0;; ++column) {
        int c;
        // Skipping CR here lets an empty last column before CR LF end at the LF.
        while ((c = peek()) == ' ' || c == '\t' || c == '\r')
            advance();
        ColumnSink sink;
        if (rec) {
            sink.text = sinkFor(*rec, column);
            sink.rec = rec;
            if (column < kColumnCount &&
                fieldTable()[static_cast<std::size_t>(column)].type != FieldType::Text)
                sink.numeric = &fieldTable()[static_cast<std::size_t>(column)];
        } else if (cells->size() < kRowColumnLimit) {
            cells->emplace_back();
            // The sink points at the newest cell, valid only until the next emplace_back may move
            // the cells; each column therefore gets a new sink.
            sink.text = {nullptr, kCellLimit, 0, &cells->back(), truncated};
        } else if (truncated) {
            *truncated = true;
        }
        End end;
        // Reached in mid-record when the data stops right after a comma: the last column is empty
        // and the record still counts.
        if (c < 0) {
            end = End::Data;
        } else if (c == '\n') {
            advance();
            end = End::Record;
        } else if (c == ',') {
            advance();
            end = End::Column;
        } else if (c == '"') {
            advance();
            end = readQuoted(sink);
        } else {
            end = readBare(sink);
        }
        if (end != End::Column)
            break;
    }
    // An error in mid-record makes the whole record a ReadError, even though some of its columns
    // are already filled in.
    return m_failed ? Status::ReadError : Status::Record;
}

std::vector<EntryRecord> parseAll(std::string_view bytes)
{
    std::vector<EntryRecord> records;
    Reader reader(bytes);
    EntryRecord rec;
    while (reader.next(rec) == Reader::Status::Record)
        records.push_back(rec);
    return records;
}

} // namespace vantrel::csv
