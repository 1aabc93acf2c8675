/*
 * Turns the choices for a custom report (fields to print, sort field, low and high bound) into a
 * ReportMember, and lists the values a bound can be picked from. Two fixed tables drive it: one
 * ties print flags to fields, the other ties sort keys to fields. customReport() takes a layout
 * holding a band for each flag and names the bands to print for an entry, so band names and flag
 * names have to agree. rangeList() scans the collection on its own; its values are written so that
 * boundForFilter() can read them back when one is chosen.
 */
#include "reports/CustomReport.h"

#include "data/record/Cp1252.h"
#include "data/record/DisplayFormats.h"
#include "platform/store/RecordStore.h"

#include <algorithm>
#include <unordered_map>

namespace vantrel::reports {

namespace {

bool isAmount(Field field)
{
    return fieldInfo(field).type == FieldType::Decimal;
}

// These two are named one by one because the record holds them as text, which rangeValue() and
// rangeList() turn into a day number.
bool isDate(Field field)
{
    return field == Field::COPYDATE || field == Field::LENDDATE;
}

// The filter's name of a field: "MOV:" and its system name.
QString filterName(Field field)
{
    return QStringLiteral("MOV:") + QString::fromLatin1(fieldInfo(field).name);
}

// A bound as the filter compares it: a date's day digits, an amount's plain number; blank
// stays blank (no limit).
QString boundForFilter(const SortFieldRow *row, const QString &bound)
{
    const QString typed = picture::trimBlanks(bound).trimmed();
    // Without a sort field the bound has nothing to be compared with, and rangeFilter() then
    // ignores it.
    if (typed.isEmpty() || !row)
        return typed;
    if (isDate(row->field)) {
        // yyyy/mm/dd as the range list shows dates, or the form's month/day/year.
        std::optional<std::int32_t> day = picture::parseYmd(typed.left(80));
        if (!day)
            day = picture::parseEntryDate(typed.left(80));
        // A text that is no date in either form goes on as typed instead of being dropped, so the
        // limit still applies.
        return day ? QString::number(*day) : typed;
    }
    if (isAmount(row->field)) {
        if (const std::optional<Hundredths> amount = picture::parseCurrency(typed))
            return QString::fromStdString(picture::plainNumber(*amount));
    }
    return typed;
}

// The range filter: live entries (not the header, not a superseded or deleted version), and
// a bound only where one is given. Amounts compare as numbers, everything else as the
// upper-cased texts.
QString rangeFilter(const SortFieldRow *row, const QString &low, const QString &high)
{
    QStringList terms{QStringLiteral("MOV:Deleted = 0"), QStringLiteral("MOV:Title <> ''")};
    if (row) {
        const QString name = filterName(row->field);
        const bool amount = isAmount(row->field);
        // The bound appears by name only and its value travels in the member's bindings, so a
        // quote in a typed text cannot upset the expression. A low bound on a text field gives
        // "UPPER(name) >= UPPER(RangeLow)".
        auto term = [&](const char *op, const char *bound) {
            return amount ? QStringLiteral("%1 %2 %3")
                                .arg(name, QLatin1String(op), QLatin1String(bound))
                          : QStringLiteral("UPPER(%1) %2 UPPER(%3)")
                                .arg(name, QLatin1String(op), QLatin1String(bound));
        };
        // Each side stands alone: with only one bound given, the range is open at the other end.
        if (!low.isEmpty())
            terms << term(">=", "RangeLow");
        if (!high.isEmpty())
            terms << term("<=", "RangeHigh");
    }
    return terms.join(QStringLiteral(" AND "));
}

ReportBand fieldLine(const PrintFlagRow &row)
{
    ReportBand band;
    // customReport() picks bands by this name, so it must be the flag's text unchanged.
    band.name = QString::fromLatin1(row.flag);
    band.rect = QRectF(0, 0, 6000, 230);
    const bool title = row.field == Field::TITLE;
    band.controls = {
        ReportControl::caption(100, 63, 2656, 167, row.slot, row.slot == 10 ? "s15" : "s9",
                               arial(8, true)),
        ReportControl::value(1500, 63, 2656, 167, row.field, row.picture, arial(8, title, title)),
    };
    return band;
}

ReportBand longText(const PrintFlagRow &row, const QString &label)
{
    ReportBand band;
    band.name = QString::fromLatin1(row.flag);
    // As high as the label until the text's lines make it taller.
    band.rect = QRectF(0, 0, 6000, 264);
    // The value starts at 263 and is 1 high, ending at 264, the band's own height; growing() lets
    // it extend from there.
    band.controls = {
        ReportControl::fixed(100, 63, 2656, 167, label, arial(8, true)),
        ReportControl::value(400, 263, 5063, 1, row.field, nullptr, arial(8, false, true))
            .growing(),
    };
    return band;
}

ReportLayout customLayout()
{
    ReportLayout layout;
    layout.name = QStringLiteral("CUSTOMREPORT2");
    // Entry bands are placed from 0 and are 6000 wide, the full width of this area.
    layout.detailArea = QRectF(1000, 1000, 6000, 8000);
    ReportBand header;
    header.name = QStringLiteral("header");
    header.rect = QRectF(1000, 300, 6000, 300);
    ReportFont heading = arial(16, true, false, QColor(0, 0, 128));
    heading.weight = 900; // the layout asks for more than bold: the heaviest the face has
    header.controls = {ReportControl::fixed(73, 0, 6000, kOwnSize,
                                            QStringLiteral("Vantrel - Custom Report"), heading)
                           .justified(Justify::Center)};
    layout.pageHeader = header;
    layout.pageFooter = reportFooter(10005, 167, 9, 8);

    ReportBand separator;
    separator.name = QStringLiteral("separator");
    separator.rect = QRectF(0, 0, 6000, 20);
    separator.controls = {ReportControl::line(94, 9, 5792, 0, 2)};
    layout.bands.push_back(separator);
    // Each flag gets its band whether or not it is chosen, which is why one layout can serve all
    // reports.
    for (const PrintFlagRow &row : printFlagRows()) {
        if (row.field == Field::CONTENTS)
            layout.bands.push_back(longText(row, QStringLiteral("Notes:")));
        else if (row.field == Field::SONGS)
            layout.bands.push_back(longText(row, QStringLiteral("System Requirements:")));
        else
            layout.bands.push_back(fieldLine(row));
    }
    return layout;
}

} // namespace

const std::array<PrintFlagRow, kPrintFlagCount> &printFlagRows()
{
    // The position of a row is its index in the options' flags, as printFlagIndex() returns it,
    // and also the order in which the bands are printed, so moving a row changes both. Go by the
    // field, not the flag's name: PRINTDIRECTOR prints CONDITION. The last two rows have slot 0
    // because customLayout() gives them fixed labels.
    static const std::array<PrintFlagRow, kPrintFlagCount> rows = {{
        {"PRINTTITLE", 1, Field::TITLE, "s100"},
        {"PRINTSTAR1", 3, Field::ARTIST, "s100"},
        {"PRINTSTAR2", 4, Field::LOCATION, "s80"},
        {"PRINTSTAR3", 5, Field::MEDIA, "s80"},
        {"PRINTCATEGORY", 2, Field::CATEGORY, "s80"},
        {"PRINTDIRECTOR", 13, Field::CONDITION, "s80"},
        {"PRINTPRODUCER", 12, Field::PRODUCER, "s50"},
        {"PRINTRATING", 15, Field::LENTTO, "s50"},
        {"PRINTREVIEW", 6, Field::RATING, "s50"},
        {"PRINTCONDITION", 11, Field::ENGINEER, "s50"},
        {"PRINTVALUE", 8, Field::VALUE, "N$14.2B"},
        {"PRINTLENGTH", 7, Field::LENGTH, "s50"},
        {"PRINTLOCATION", 9, Field::LABEL, "s50"},
        {"PRINTDATE", 10, Field::COPYDATE, "d2"},
        {"PRINTCUSTOM1", 17, Field::CUSTOM1, "s50"},
        {"PRINTCUSTOM2", 18, Field::CUSTOM2, "s50"},
        {"PRINTFIELD14", 14, Field::BUYPRICE, "N$14.2B"},
        {"PRINTFIELD16", 16, Field::LENDDATE, "d2"},
        {"PRINTBIGREVIEW", 0, Field::CONTENTS, nullptr},
        {"PRINTCAST", 0, Field::SONGS, nullptr},
    }};
    return rows;
}

const std::vector<SortFieldRow> &sortFieldRows()
{
    // Slots 1 to 18 each occur once, paired with the same fields as in printFlagRows(). CONTENTS
    // and SONGS have no row, so they cannot be sorted by.
    static const std::vector<SortFieldRow> rows = {
        {1, KeyId::TITLEKEYKEY, Field::TITLE},       {3, KeyId::ARTISTKEYKEY, Field::ARTIST},
        {4, KeyId::LOCATIONKEY, Field::LOCATION},    {5, KeyId::MEDIAKEY, Field::MEDIA},
        {2, KeyId::CATEGORYKEY, Field::CATEGORY},    {6, KeyId::RATINGKEY, Field::RATING},
        {15, KeyId::LENTTOKEY, Field::LENTTO},       {9, KeyId::LABELKEY, Field::LABEL},
        {13, KeyId::CONDITIONKEY, Field::CONDITION}, {12, KeyId::PRODUCERKEY, Field::PRODUCER},
        {7, KeyId::LENGTHKEY, Field::LENGTH},        {8, KeyId::VALUEKEY, Field::VALUE},
        {10, KeyId::COPYDATEKEY, Field::COPYDATE},   {11, KeyId::ENGINEERKEY, Field::ENGINEER},
        {17, KeyId::CUSTOM1KEY, Field::CUSTOM1},     {18, KeyId::CUSTOM2KEY, Field::CUSTOM2},
        {14, KeyId::FIELD14KEY, Field::BUYPRICE},    {16, KeyId::FIELD16KEY, Field::LENDDATE},
    };
    return rows;
}

const SortFieldRow *sortFieldOf(const QString &caption, const FieldCaptions &captions)
{
    const QString wanted = picture::trimBlanks(caption);
    if (wanted.isEmpty())
        return nullptr;
    // The comparison is exact, case included. If two slots carry the same caption, the row that
    // comes first in the table wins, not the lower slot.
    for (const SortFieldRow &row : sortFieldRows())
        if (captions.caption(row.slot) == wanted)
            return &row;
    return nullptr;
}

int printFlagIndex(const QString &flag)
{
    for (std::size_t i = 0; i < printFlagRows().size(); ++i)
        if (flag.compare(QLatin1String(printFlagRows()[i].flag), Qt::CaseInsensitive) == 0)
            return static_cast<int>(i);
    return -1;
}

QString rangeValue(const SortFieldRow &row, const EntryRecord &record)
{
    // An amount of zero counts as not filled in, and its empty text keeps it out of rangeList().
    if (isAmount(row.field)) {
        const Hundredths amount = record.decimal(row.field);
        return amount == 0 ? QString() : QString::fromStdString(picture::plainNumber(amount));
    }
    // Written in the form boundForFilter() tries first, so a date picked from the list leads back
    // to the same day.
    if (isDate(row.field))
        return picture::formatYmd(picture::dayFromField(record.text(row.field)));
    return picture::trimBlanks(cp1252::toQString(record.text(row.field)));
}

std::vector<QString> rangeList(const QString &path, const SortFieldRow &row, StoreError *error)
{
    struct Value {
        QString text;
        std::string bytes; // as the collection holds it
        std::string upper; // as the range compares it
        Hundredths amount = 0;
    };
    const bool amounts = isAmount(row.field);
    // Each value once, found by what makes two values one (an amount, a day, a text's first
    // 80 characters without trailing blanks): most entries repeat a value already seen.
    std::unordered_map<std::string, Value> distinct;
    EntryRecord record;
    // The file is bound to `record`: each next() refills it, so whatever is to outlast the loop
    // has to be copied out.
    RecordFile file(record);
    file.setPath(path);
    int rc = file.openToScan();
    // Only what the list needs: whether the entry is live, and the field.
    if (rc == StoreCode::NoError)
        rc = file.setFileOrder({Field::DELETED, Field::TITLE, row.field});
    // The first record is the header: never an entry.
    if (rc == StoreCode::NoError && (rc = file.next()) == StoreCode::NoError) {
        while ((rc = file.next()) == StoreCode::NoError) {
            if (record.byteValue(Field::DELETED) != 0 || record.isBlank(Field::TITLE))
                continue;
            std::string key;
            if (amounts)
                key = std::to_string(record.decimal(row.field));
            else if (isDate(row.field))
                key = std::to_string(picture::dayFromField(record.text(row.field)));
            else
                key = std::string(record.text(row.field).substr(0, 80));
            // Texts that differ only in trailing blanks become one value; "Rock" and "ROCK" remain
            // two.
            while (!key.empty() && key.back() == ' ')
                key.pop_back();
            auto [found, added] = distinct.try_emplace(std::move(key));
            // The conversions below run only the first time a value is seen.
            if (!added)
                continue;
            Value &value = found->second;
            value.text = rangeValue(row, record);
            value.amount = amounts ? record.decimal(row.field) : 0;
            value.bytes = cp1252::fromQString(value.text).value_or(std::string());
            value.upper = cp1252::upper(value.bytes);
        }
    }
    // Running out of records is the normal end of the scan, also for a collection without entries.
    // Any other code, from opening the file onwards, gives up the whole list, so the caller never
    // gets part of one.
    if (rc != StoreCode::RecordNotAvailable) {
        if (error)
            *error = file.error();
        static_cast<void>(file.close());
        return {};
    }
    static_cast<void>(file.close());
    std::vector<Value> values;
    values.reserve(distinct.size());
    // Blank fields and zero amounts end here, as they offer nothing to choose.
    for (auto &[key, value] : distinct)
        if (!value.text.isEmpty())
            values.push_back(std::move(value));
    // The map has no order of its own. Amounts go by number, so 9 comes before 10; dates sort
    // correctly as text because the year leads; texts equal but for case are settled by their
    // bytes, which keeps the order the same on every run.
    std::sort(values.begin(), values.end(), [amounts](const Value &a, const Value &b) {
        if (amounts)
            return a.amount < b.amount;
        return a.upper != b.upper ? a.upper < b.upper : a.bytes < b.bytes;
    });
    std::vector<QString> list;
    list.reserve(values.size());
    for (Value &value : values)
        list.push_back(std::move(value.text));
    return list;
}

ReportMember customReport(const CustomReportOptions &options, const FieldCaptions &captions)
{
    // Built on the first call and copied into each member.
    static const ReportLayout layout = customLayout();
    ReportMember member;
    member.procedure = QStringLiteral("CUSTOMREPORT2");
    member.layout = layout;
    member.fetchErrorLabel = QStringLiteral("Custom Report-Record Fetch Error");
    member.perEntryBands.clear();
    // Only the value 1 selects a band; any other leaves the field out.
    for (std::size_t i = 0; i < printFlagRows().size(); ++i)
        if (options.flags[i] == 1)
            member.perEntryBands.push_back(QString::fromLatin1(printFlagRows()[i].flag));
    // Comes last, so a line closes each entry, even when no field was chosen.
    member.perEntryBands.push_back(QStringLiteral("separator"));
    // An empty or unknown caption gives null: the member keeps its default key and the filter gets
    // no range terms.
    const SortFieldRow *row = sortFieldOf(options.CUSTOMKEY, captions);
    if (row)
        member.key = row->key;
    const QString low = boundForFilter(row, options.RANGELOW);
    const QString high = boundForFilter(row, options.RANGEHIGH);
    member.filter = rangeFilter(row, low, high);
    // Both names are bound even when the filter uses neither.
    member.bindings = {{QStringLiteral("RangeLow"), low}, {QStringLiteral("RangeHigh"), high}};
    return member;
}

} // namespace vantrel::reports
