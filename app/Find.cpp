#include "app/MainLayout.h"
#include "app/MainWindow.h"
#include "data/Cp1252.h"
#include "data/DisplayFormats.h"
#include "dialogs/FindDialog.h"
#include "platform/PlatformServices.h"

#include <QComboBox>
#include <QLineEdit>

#include <algorithm>
#include <array>
#include <cstring>

// Find: every live entry holding a text, listed on a results tab of its own, and the
// tab itself: how it goes and what it leaves enabled.
//
// An entry's search image is its record in the stored layout. Only the text fields
// take part: the bytes of decimals, longs and bytes are numbers, and a search for
// "8" must not list every entry whose creation date happens to hold that byte. Runs
// of consecutive text fields are searched as they lie, so the fields keep their
// places in the image for the marking.

namespace vantrel {

namespace {

const QString kSheet = QStringLiteral("?SHEET");
const QString kList = QStringLiteral("?KESTRUMLIST");

struct TextRun {
    std::size_t offset;
    std::size_t length;
};

// The stretches of consecutive text fields of the record.
const std::vector<TextRun> &textRuns()
{
    static const std::vector<TextRun> runs = [] {
        std::vector<TextRun> out;
        for (const FieldInfo &info : fieldTable()) {
            if (info.type != FieldType::Text)
                continue;
            if (!out.empty() && out.back().offset + out.back().length == info.offset)
                out.back().length += info.width;
            else
                out.push_back({info.offset, info.width});
        }
        return out;
    }();
    return runs;
}

// Looks for one text in record bytes without copying them: the first character is
// found with memchr (once per byte that folds to it), the rest compared through the
// fold table, which is the identity unless case is ignored.
class TextSearch {
public:
    static constexpr std::size_t npos = static_cast<std::size_t>(-1);

    TextSearch(std::string_view pattern, bool ignoreCase)
    {
        for (int b = 0; b < 256; ++b)
            m_fold[static_cast<std::size_t>(b)] = ignoreCase
                                                      ? cp1252::upper(static_cast<unsigned char>(b))
                                                      : static_cast<std::uint8_t>(b);
        m_pattern.reserve(pattern.size());
        for (char c : pattern)
            m_pattern.push_back(m_fold[static_cast<unsigned char>(c)]);
        if (m_pattern.empty())
            return;
        for (int b = 0; b < 256 && m_firstCount < kMaxFirst; ++b)
            if (m_fold[static_cast<std::size_t>(b)] == m_pattern[0])
                m_first[m_firstCount++] = static_cast<std::uint8_t>(b);
    }

    std::size_t length() const { return m_pattern.size(); }

    // Offset of the first occurrence inside bytes [p, p + n), or npos.
    std::size_t in(const std::uint8_t *p, std::size_t n) const
    {
        const std::size_t m = m_pattern.size();
        if (m == 0 || n < m)
            return npos;
        const std::uint8_t *end = p + (n - m + 1); // where a match may start
        std::array<const std::uint8_t *, kMaxFirst> next{};
        auto seek = [&](int k, const std::uint8_t *from) {
            const void *hit = std::memchr(from, m_first[k], static_cast<std::size_t>(end - from));
            next[k] = hit ? static_cast<const std::uint8_t *>(hit) : end;
        };
        for (int k = 0; k < m_firstCount; ++k)
            seek(k, p);
        for (;;) {
            const std::uint8_t *candidate = end;
            for (int k = 0; k < m_firstCount; ++k)
                candidate = std::min(candidate, next[k]);
            if (candidate == end)
                return npos;
            if (restMatches(candidate))
                return static_cast<std::size_t>(candidate - p);
            for (int k = 0; k < m_firstCount; ++k)
                if (next[k] == candidate)
                    seek(k, candidate + 1);
        }
    }

    // True when the text occurs in the record's search image.
    bool inRecord(const EntryRecord &record) const
    {
        const std::uint8_t *base = record.data();
        for (const TextRun &run : textRuns())
            if (in(base + run.offset, run.length) != npos)
                return true;
        return false;
    }

private:
    static constexpr int kMaxFirst = 4;

    bool restMatches(const std::uint8_t *at) const
    {
        for (std::size_t i = 1; i < m_pattern.size(); ++i)
            if (m_fold[at[i]] != m_pattern[i])
                return false;
        return true;
    }

    std::array<std::uint8_t, 256> m_fold{};
    std::basic_string<std::uint8_t> m_pattern;
    std::array<std::uint8_t, kMaxFirst> m_first{};
    int m_firstCount = 0;
};

QString paddedFindString(const QString &text)
{
    return text.left(kFindStringWidth).leftJustified(kFindStringWidth, QLatin1Char(' '));
}

// The fields whose found text is marked, in the order they are marked: the last one
// holding the text keeps the focus.
constexpr std::array<Field, 13> kMarkedFields = {
    Field::ARTIST,   Field::LOCATION, Field::MEDIA,    Field::PRODUCER, Field::CONDITION,
    Field::VALUE,    Field::LABEL,    Field::COPYDATE, Field::LENTTO,   Field::RATING,
    Field::ENGINEER, Field::CUSTOM1,  Field::CUSTOM2,
};

} // namespace

void MainWindow::find()
{
    const FindRequest request = GETFINDSTRING(m_find, m_window.get());
    if (request.isBlank())
        return;
    find(request.text, request.ignoreCase);
}

void MainWindow::find(const QString &text, bool ignoreCase)
{
    // 1 - 3. The search text; the results title keeps it as typed.
    m_find.FINDSTRING = paddedFindString(text);
    m_find.IGNORECASE = ignoreCase ? 1 : 0;
    const QString typed = picture::trimBlanks(m_find.FINDSTRING);
    if (typed.isEmpty())
        return;
    const QString title = QStringLiteral("Has \"") + typed + QLatin1Char('"');
    std::string pattern = cp1252::fromQString(typed).value_or(std::string());
    if (pattern.empty())
        return; // a character the collection cannot hold is in no entry
    if (m_find.IGNORECASE) {
        pattern = cp1252::upper(pattern);
        m_find.FINDSTRING = paddedFindString(cp1252::toQString(pattern));
    }
    const TextSearch search(pattern, m_find.IGNORECASE != 0);
    // The search is of the collection as saved: the shown entry's edits go in first, as
    // leaving it for a row would save them.
    if (!leaveShownEntry())
        return;

    // 4, 5. Every live entry after the header, as saved. The rows are collected apart
    // from m_collection.lists().tabRows(), so a search without matches leaves the shown tab's rows
    // alone, and the buffer is put back: the scan reads through it.
    m_collection.CHG = m_collection.MOV;
    std::vector<EntryRow> found;
    if (m_collection.file().setFileOrder() == StoreCode::NoError &&
        m_collection.file().next() == StoreCode::NoError) { // the header record
        while (m_collection.file().next() == StoreCode::NoError) {
            if (m_collection.MOV.byteValue(Field::DELETED) != 0 ||
                !search.inRecord(m_collection.MOV))
                continue;
            EntryRow row;
            row.pointer = m_collection.file().position();
            const bool byTitle = !m_collection.MOV.isBlank(Field::TITLEKEY);
            row.sortKey =
                std::string(m_collection.MOV.text(byTitle ? Field::TITLEKEY : Field::ARTISTKEY));
            row.keyType = byTitle ? 1 : 2;
            found.push_back(std::move(row));
        }
    }
    m_collection.MOV = m_collection.CHG;
    std::stable_sort(found.begin(), found.end(), [](const EntryRow &a, const EntryRow &b) {
        return compareText(a.sortKey, b.sortKey) < 0;
    });

    // 6. Nothing found: say so; an earlier results tab goes.
    if (found.empty()) {
        MessageRequest box;
        box.caption = QStringLiteral("Find Matching Software Entries");
        box.text = QStringLiteral("No Matching Software Entries Were Found");
        box.buttons = Button::Ok;
        box.defaultButton = Button::Ok;
        platform().message(box);
        if (PENDINGFIND != 0) {
            removeFindTab();
            m_window->post(gui::EventKind::NewSelection, kSheet);
        }
        return;
    }

    // 7. The results tab after the category tabs, replacing an earlier one. Nothing
    // can be changed from it: the commands that would change entries are disabled.
    if (PENDINGFIND != 0)
        m_window->removeTab(kSheet, PENDINGFIND);
    m_collection.lists().showFound(std::move(found));
    const int position = m_window->addTab(kSheet, title);
    setSaveEnabled(false);
    setUndoEnabled(false);
    setAddEnabled(false);
    setDeleteEnabled(false);
    m_window->selectTab(kSheet, position);
    CURRENTTAB = PENDINGFIND = position;
    CURRENTTEXT = cp1252::fromQString(title).value_or(std::string());

    // 8. The results in title-key order, whatever the sort check box says.
    setActiveList(ListId::Tab, ListKey::SortKey);
    refreshList();
    m_window->selectRow(kList, 1);
    DISPLAYSELECTION();
}

void MainWindow::removeFindTab()
{
    if (PENDINGFIND == 0)
        return;
    m_window->removeTab(kSheet, PENDINGFIND);
    PENDINGFIND = 0;
    restoreCommandsAfterFind();
}

void MainWindow::restoreCommandsAfterFind()
{
    setDeleteEnabled(true);
    setAddEnabled(m_collection.pendingAdd() == 0);
    setUndoEnabled(!m_collection.undoList().empty());
}

void MainWindow::markFoundText()
{
    if (PENDINGFIND == 0)
        return;
    const std::string pattern =
        cp1252::fromQString(picture::trimBlanks(m_find.FINDSTRING)).value_or(std::string());
    if (pattern.empty())
        return;
    const TextSearch search(pattern, m_find.IGNORECASE != 0);
    for (Field field : kMarkedFields) {
        const FieldInfo &info = fieldInfo(field);
        if (info.type != FieldType::Text)
            continue; // numbers are not in the search image
        const std::size_t at = search.in(m_collection.MOV.data() + info.offset, info.width);
        if (at == TextSearch::npos)
            continue;
        const QString name = fieldUseName(field);
        QWidget *control = m_window->control(name);
        QLineEdit *edit = qobject_cast<QLineEdit *>(control);
        if (auto *combo = qobject_cast<QComboBox *>(control))
            edit = combo->lineEdit();
        if (!edit)
            continue;
        m_window->focus(name);
        edit->setSelection(static_cast<int>(at), static_cast<int>(search.length()));
    }
}

} // namespace vantrel
