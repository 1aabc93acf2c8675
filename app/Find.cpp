#include "app/MainLayout.h"
#include "app/MainWindow.h"
#include "data/record/Cp1252.h"
#include "data/record/DisplayFormats.h"
#include "dialogs/FindDialog.h"
#include "platform/services/PlatformServices.h"

#include <QComboBox>
#include <QLineEdit>

#include <array>

// Find: every live entry holding a text (data/session/EntrySearch.h), listed on a results tab
// of its own, and the tab itself: how it goes and what it leaves enabled.

namespace vantrel {

namespace {

const QString kSheet = QStringLiteral("?SHEET");
const QString kList = QStringLiteral("?KESTRUMLIST");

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
    // from the shown tab's, so a search without matches leaves them alone.
    std::vector<EntryRow> found = m_collection.findEntries(search);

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
    m_collection.showFound(std::move(found));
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
        const std::size_t at = search.in(m_collection.shown().data() + info.offset, info.width);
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
