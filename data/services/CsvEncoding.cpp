/*
 * Converts UTF-8 text to Windows-1252 bytes block by block and words the message for the place
 * where that fails; it also maps encoding names to the enum. read() pulls blocks through fill(),
 * sizes each sequence by its lead byte, decodes it and maps the code point to a single byte.
 * Position, line and column carry over between calls, so one decoder serves one text from start to
 * end. The first fault is kept, and later reads return -1 again.
 */
#include "data/services/CsvEncoding.h"

#include "data/record/Cp1252.h"

#include <algorithm>
#include <optional>

namespace vantrel::csv {

namespace {

// Bytes of the UTF-8 form a lead byte starts, 0 for a byte that cannot start one.
int sequenceLength(unsigned char lead)
{
    if (lead < 0x80)
        return 1;
    if ((lead & 0xE0) == 0xC0)
        return 2;
    if ((lead & 0xF0) == 0xE0)
        return 3;
    if ((lead & 0xF8) == 0xF0)
        return 4;
    return 0;
}

// The code point of a complete sequence, or nothing when it is malformed.
std::optional<char32_t> decode(const unsigned char *p, int length)
{
    if (length == 1)
        return p[0];
    // The mask keeps the lead byte's payload bits: for E2 82 AC (length 3) it is 0x0F, leaving 2,
    // and the two following bytes make it 0x82, then 0x20AC.
    char32_t cp = p[0] & (0x7F >> length);
    for (int k = 1; k < length; ++k) {
        if ((p[k] & 0xC0) != 0x80)
            return std::nullopt;
        cp = (cp << 6) | (p[k] & 0x3F);
    }
    // Overlong forms and surrogates are not UTF-8.
    static constexpr char32_t kLeast[] = {0, 0, 0x80, 0x800, 0x10000};
    // C0 80 decodes to 0, below the least value 0x80 for two bytes, so it is refused.
    if (cp < kLeast[length] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
        return std::nullopt;
    return cp;
}

} // namespace

bool parseEncoding(const QString &name, Encoding &encoding)
{
    const QString n = name.trimmed().toLower();
    if (n == QLatin1String("utf-8") || n == QLatin1String("utf8")) {
        encoding = Encoding::Utf8;
        return true;
    }
    if (n == QLatin1String("windows-1252") || n == QLatin1String("cp1252")) {
        encoding = Encoding::Windows1252;
        return true;
    }
    // `encoding` is left as it was; Automatic has no name here.
    return false;
}

QString EncodingFault::describe() const
{
    if (character == 0)
        return QStringLiteral("Line %1, column %2 is not UTF-8 text.").arg(line).arg(column);
    const QString shown = QString::fromUcs4(&character, 1);
    const QString code = QString::number(static_cast<uint>(character), 16).toUpper();
    // The code is padded to four digits: 0x416 shows as U+0416.
    return QStringLiteral("Line %1, column %2 holds \"%3\" (U+%4), which Windows-1252 text "
                          "cannot hold.")
        .arg(line)
        .arg(column)
        .arg(shown, code.rightJustified(4, QLatin1Char('0')));
}

Utf8Decoder::Utf8Decoder(Source source, std::size_t blockSize)
    : m_source(std::move(source)), m_blockSize(std::max<std::size_t>(blockSize, 4))
{}

bool Utf8Decoder::fill()
{
    // Returning before m_readFailed is touched keeps an earlier read error in force.
    if (m_sourceEnded)
        return false;
    m_block.erase(0, m_pos); // a sequence cut by the block's end stays in front
    m_pos = 0;
    const std::size_t kept = m_block.size();
    m_block.resize(kept + m_blockSize);
    const std::ptrdiff_t n = m_source(m_block.data() + kept, m_blockSize);
    m_block.resize(kept + static_cast<std::size_t>(std::max<std::ptrdiff_t>(n, 0)));
    if (n <= 0)
        m_sourceEnded = true;
    m_readFailed = n < 0;
    return n > 0;
}

std::ptrdiff_t Utf8Decoder::read(char *buffer, std::size_t capacity)
{
    if (m_fault.found())
        return -1;
    std::size_t out = 0;
    while (out < capacity) {
        if (m_pos == m_block.size() && !fill()) {
            if (m_readFailed)
                return -1;
            break;
        }
        const auto *p = reinterpret_cast<const unsigned char *>(m_block.data()) + m_pos;
        const std::size_t left = m_block.size() - m_pos;
        const int length = sequenceLength(*p);
        // Only a sequence cut by the block's end waits for more; once the source has ended, the
        // cut sequence becomes a fault below. fill() moves the bytes, so `p` must be taken afresh.
        if (length > 1 && left < static_cast<std::size_t>(length) && !m_sourceEnded) {
            fill(); // the rest of the sequence is in the next block
            continue;
        }
        ++m_column;
        const std::optional<char32_t> cp = length == 0 || left < static_cast<std::size_t>(length)
                                               ? std::nullopt
                                               : decode(p, length);
        const std::optional<unsigned char> byte = cp ? cp1252::fromUnicode(*cp) : std::nullopt;
        if (!byte) {
            // A malformed sequence is stored as character 0, which describe() reports as not being
            // UTF-8. Bytes decoded earlier in this call are given up.
            m_fault = {m_line, m_column, cp.value_or(0)};
            return -1;
        }
        buffer[out++] = static_cast<char>(*byte);
        m_pos += static_cast<std::size_t>(length);
        if (*byte == '\n') {
            ++m_line;
            // The next character's increment makes its column 1.
            m_column = 0;
        }
    }
    return static_cast<std::ptrdiff_t>(out);
}

} // namespace vantrel::csv
