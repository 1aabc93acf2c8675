// Any text as a view filter: parsing must not crash and gives a filter or a reason;
// a filter that parses binds and evaluates on a record made of the input's bytes (those
// after a NUL byte).

#include "platform/store/ViewFilter.h"

#include <QString>

#include <cstdint>
#include <cstdlib>
#include <cstring>

using namespace vantrel;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    // The filter text up to the first NUL byte; the bytes after it fill the record.
    const auto *text0 = reinterpret_cast<const char *>(data);
    const auto *nul = static_cast<const char *>(std::memchr(text0, 0, size));
    const std::size_t textSize = nul ? static_cast<std::size_t>(nul - text0) : size;
    EntryRecord record;
    if (nul)
        std::memcpy(record.data(), nul + 1, std::min(size - textSize - 1, kRecordSize));
    const QString text = QString::fromUtf8(text0, static_cast<qsizetype>(textSize));
    QString why;
    std::optional<ViewFilter> filter = ViewFilter::parse(text, &why);
    if (!filter) {
        if (why.isEmpty())
            std::abort(); // a refusal always says why
        return 0;
    }
    QString missing;
    filter->bind(
        {{QStringLiteral("RangeLow"), text.left(8)}, {QStringLiteral("RangeHigh"), text.right(8)}},
        &missing);
    const bool first = filter->matches(record);
    if (filter->matches(record) != first)
        std::abort(); // evaluation keeps no state
    return 0;
}
