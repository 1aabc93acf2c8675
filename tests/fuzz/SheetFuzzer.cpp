// Any bytes as a spreadsheet's rows: the text reader must agree whether it reads from memory
// or in small chunks, keep to its limits, and what it read must come back the same from the
// rows written again; every cell goes through the readers of amounts, dates and headings,
// which must not crash and must give only values a field can hold.

#include "data/services/CsvFormat.h"
#include "data/services/SpreadsheetColumns.h"
#include "data/services/SpreadsheetValues.h"
#include "tests/fuzz/ChunkedBytes.h"

#include <QString>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

using namespace vantrel;

namespace {

using fuzz::ChunkedBytes;

// A row as a spreadsheet writes it: every cell quoted, quotes doubled.
void appendRow(const std::vector<std::string> &cells, std::string &out)
{
    for (std::size_t i = 0; i < cells.size(); ++i) {
        if (i > 0)
            out.push_back(',');
        out.push_back('"');
        for (char c : cells[i]) {
            if (c == '"')
                out.push_back('"');
            out.push_back(c);
        }
        out.push_back('"');
    }
    out.append("\r\n");
}

void checkValues(const std::string &cell, const FieldCaptions &captions)
{
    const QString text = QString::fromLatin1(cell.data(), qsizetype(cell.size()));
    if (const auto amount = sheet::parseAmount(text);
        amount && (*amount > kDecimalMax || *amount < -kDecimalMax))
        std::abort();
    for (const sheet::DateOrder order : {sheet::DateOrder::MonthFirst, sheet::DateOrder::DayFirst})
        if (const auto day = sheet::parseDate(text, order); day && *day < 0)
            std::abort();
    static_cast<void>(sheet::slashDateHint(text));
    const int field = sheet::fieldOfHeading(text, captions);
    if (field != sheet::kNoField && (field < 0 || field >= sheet::kSheetFieldCount))
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const std::string_view input(reinterpret_cast<const char *>(data), size);
    const std::size_t chunk = size == 0 ? 1 : 1 + data[0] % 13;
    static const FieldCaptions captions;

    std::string written;
    std::vector<std::vector<std::string>> rows;
    {
        csv::Reader memory(input);
        csv::Reader chunked(ChunkedBytes{input}, chunk);
        std::vector<std::string> a, b;
        bool cutA = false, cutB = false;
        for (;;) {
            const auto status = memory.nextRow(a, &cutA);
            if (chunked.nextRow(b, &cutB) != status)
                std::abort();
            if (status != csv::Reader::Status::Record)
                break;
            if (a != b || cutA != cutB || a.size() > csv::Reader::kRowColumnLimit)
                std::abort();
            for (const std::string &cell : a) {
                if (cell.size() > csv::Reader::kCellLimit)
                    std::abort();
                checkValues(cell, captions);
            }
            appendRow(a, written);
            if (rows.size() < 64)
                rows.push_back(a);
        }
    }

    // Quoted cells come back as they were (leading blanks and all).
    csv::Reader again(written);
    std::vector<std::string> back;
    for (const std::vector<std::string> &row : rows) {
        if (again.nextRow(back) != csv::Reader::Status::Record || back != row)
            std::abort();
    }
    return 0;
}
