// Reading any bytes must not crash, and what is read must survive being
// written and read again unchanged. A reader fed in small chunks must agree
// with one reading from memory.

#include "data/CsvFormat.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

using namespace vantrel;

namespace {

struct ChunkedBytes {
    std::string_view bytes;
    std::size_t at = 0;

    std::ptrdiff_t operator()(char *buffer, std::size_t capacity)
    {
        const std::size_t n = std::min(capacity, bytes.size() - at);
        std::memcpy(buffer, bytes.data() + at, n);
        at += n;
        return static_cast<std::ptrdiff_t>(n);
    }
};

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
    return 0;
}
