#pragma once

#include <QString>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

// Comma-delimited files from other programs: spreadsheets write UTF-8, often with a
// byte-order mark, where the converters' own dialect is Windows-1252. Records hold
// Windows-1252, so UTF-8 is turned into it on the way in (and a character it cannot hold
// stops the import) and out of it on the way out.

namespace vantrel::csv {

enum class Encoding {
    Automatic,   // reading: UTF-8 when the file starts with a byte-order mark, else Windows-1252
    Windows1252, // the program's own: bytes unchanged
    Utf8,
};

// "utf-8", "windows-1252" (as the command line names them; case and "utf8"/"cp1252" accepted).
bool parseEncoding(const QString &name, Encoding &encoding);

inline constexpr std::string_view kUtf8Mark = "\xEF\xBB\xBF";

// Where a UTF-8 file holds what Windows-1252 cannot: the line and column (both from 1,
// the column counted in characters) and the character, or nothing when it is not UTF-8.
struct EncodingFault {
    std::int64_t line = 0;
    std::int64_t column = 0;
    char32_t character = 0; // 0 when the bytes there are not UTF-8 at all
    bool found() const { return line > 0; }
    QString describe() const;
};

// Reads UTF-8 from `source` and hands out Windows-1252 bytes, with the Reader's Source
// contract: the count of bytes, 0 at the end, negative on a read error or a fault (which
// fault() then describes).
class Utf8Decoder {
public:
    using Source = std::function<std::ptrdiff_t(char *buffer, std::size_t capacity)>;

    explicit Utf8Decoder(Source source, std::size_t blockSize = std::size_t(1) << 20);

    std::ptrdiff_t read(char *buffer, std::size_t capacity);
    const EncodingFault &fault() const { return m_fault; }

private:
    bool fill();

    Source m_source;
    std::string m_block; // bytes read and not yet decoded
    std::size_t m_pos = 0;
    std::size_t m_blockSize;
    bool m_sourceEnded = false;
    bool m_readFailed = false;
    std::int64_t m_line = 1;
    std::int64_t m_column = 0;
    EncodingFault m_fault;
};

} // namespace vantrel::csv
