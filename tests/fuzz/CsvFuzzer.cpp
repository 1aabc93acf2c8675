// Reading any bytes must not crash, and what is read must survive being
// written and read again unchanged. A reader fed in small chunks must agree
// with one reading from memory. The UTF-8 decoder of files from other programs
// must agree with itself whatever its blocks, and give back any Windows-1252
// text that was written as UTF-8.

#include "data/record/Cp1252.h"
#include "data/services/CsvEncoding.h"
#include "data/services/CsvFormat.h"
#include "tests/fuzz/ChunkedBytes.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

using namespace vantrel;

namespace {

using fuzz::ChunkedBytes;

// Everything the decoder gives for `bytes`, read in blocks of `block` bytes.
std::pair<std::string, csv::EncodingFault> decodeAll(std::string_view bytes, std::size_t block)
{
    csv::Utf8Decoder decoder(ChunkedBytes{bytes}, block);
    std::string out;
    char buffer[7];
    for (;;) {
        const std::ptrdiff_t n = decoder.read(buffer, sizeof buffer);
        if (n <= 0)
            break;
        out.append(buffer, static_cast<std::size_t>(n));
    }
    return {out, decoder.fault()};
}

void checkUtf8(std::string_view input, std::size_t chunk)
{
    const auto [whole, wholeFault] = decodeAll(input, 1 << 16);
    const auto [pieces, piecesFault] = decodeAll(input, 3 + chunk);
    if (wholeFault.line != piecesFault.line || wholeFault.column != piecesFault.column ||
        wholeFault.character != piecesFault.character)
        std::abort();
    // Up to a fault, blocks may stop at different places; without one, all is given.
    if (!wholeFault.found() && whole != pieces)
        std::abort();

    const std::string utf8 = cp1252::toUtf8(input);
    const auto [back, fault] = decodeAll(utf8, 3 + chunk);
    if (fault.found() || back != input)
        std::abort();
}

} // namespace

// Records are compared as they are read, two readers in step, so a long input
// never holds more than a few records in memory.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const std::string_view input(reinterpret_cast<const char *>(data), size);
    const std::size_t chunk = size == 0 ? 1 : 1 + data[0] % 13;

    std::string written;
    {
        csv::Reader memory(input);
        csv::Reader chunked(ChunkedBytes{input}, chunk);
        EntryRecord a, b;
        for (;;) {
            const auto status = memory.next(a);
            if (chunked.next(b) != status)
                std::abort();
            if (status != csv::Reader::Status::Record)
                break;
            if (!(a == b))
                std::abort();
            csv::appendLine(a, written);
        }
    }

    csv::Reader original(input);
    csv::Reader again(written);
    EntryRecord a, b;
    for (;;) {
        const auto status = original.next(a);
        if (again.next(b) != status)
            std::abort();
        if (status != csv::Reader::Status::Record)
            break;
        if (!(a == b))
            std::abort();
    }

    checkUtf8(input, chunk);
    return 0;
}
