#include "platform/gui/ControlWidgets.h"

#include "data/record/Cp1252.h"
#include "platform/services/PlatformServices.h"

#include <QEvent>
#include <QHeaderView>
#include <QInputMethodEvent>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QMimeData>
#include <QStyle>
#include <QStyleOptionMenuItem>

#include <algorithm>
#include <climits>

namespace vantrel::gui {

TextValidator::TextValidator(int maxLength, QObject *parent)
    : QValidator(parent), m_maxLength(maxLength)
{}

QValidator::State TextValidator::validate(QString &input, int &) const
{
    if ((m_maxLength > 0 && input.size() > m_maxLength) || !cp1252::canEncode(input)) {
        platform().play(Sound::Beep);
        return Invalid;
    }
    return Acceptable;
}

DigitsValidator::DigitsValidator(int maxDigits, QObject *parent)
    : QValidator(parent), m_maxDigits(maxDigits)
{}

QValidator::State DigitsValidator::validate(QString &input, int &) const
{
    const bool digits =
        std::all_of(input.cbegin(), input.cend(), [](QChar c) { return c >= u'0' && c <= u'9'; });
    if (!digits || (m_maxDigits > 0 && input.size() > m_maxDigits)) {
        platform().play(Sound::Beep);
        return Invalid;
    }
    return Acceptable;
}

namespace {

// Line breaks of any kind as the text box holds them: one line feed each.
QString withLineFeeds(QString text)
{
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    for (QChar breakChar :
         {QChar(u'\r'), QChar(QChar::ParagraphSeparator), QChar(QChar::LineSeparator)})
        text.replace(breakChar, QLatin1Char('\n'));
    return text;
}

// What a key would type into the box, by the rules Qt's text boxes follow; empty for a key
// that types nothing (a command such as Ctrl+Z, which may still carry its letter as text).
QString typedBy(const QKeyEvent *event)
{
    if (event->matches(QKeySequence::InsertParagraphSeparator) ||
        event->matches(QKeySequence::InsertLineSeparator))
        return QStringLiteral("\n");
    const QString text = event->text();
    const Qt::KeyboardModifiers modifiers =
        event->modifiers() & ~(Qt::KeypadModifier | Qt::GroupSwitchModifier);
    if (text.isEmpty() || modifiers == Qt::ControlModifier ||
        modifiers == (Qt::ControlModifier | Qt::ShiftModifier))
        return {};
    const QChar first = text.at(0);
    if (first.isPrint() || first.category() == QChar::Other_Format ||
        first.category() == QChar::Other_PrivateUse || first.isHighSurrogate())
        return text;
    return {};
}

} // namespace

TextBox::TextBox(QWidget *parent) : QPlainTextEdit(parent) {}

int TextBox::storedLength(const QString &shown)
{
    const QString text = withLineFeeds(shown);
    return static_cast<int>(text.size() + text.count(QLatin1Char('\n')));
}

int TextBox::room() const
{
    const int capacity = m_capacity ? m_capacity() : 0;
    if (capacity <= 0)
        return INT_MAX;
    const int kept = storedLength(toPlainText()) - storedLength(textCursor().selectedText());
    return std::max(0, capacity - kept);
}

bool TextBox::takes(const QString &typed) const
{
    return cp1252::canEncode(typed) && storedLength(typed) <= room();
}

void TextBox::keyPressEvent(QKeyEvent *event)
{
    const QString typed = isReadOnly() ? QString() : typedBy(event);
    if (!typed.isEmpty() && !takes(typed)) {
        platform().play(Sound::Beep);
        event->accept();
        return;
    }
    QPlainTextEdit::keyPressEvent(event);
}

void TextBox::inputMethodEvent(QInputMethodEvent *event)
{
    if (!isReadOnly() && !event->commitString().isEmpty() && !takes(event->commitString())) {
        platform().play(Sound::Beep);
        QInputMethodEvent withoutCommit(event->preeditString(), event->attributes());
        QPlainTextEdit::inputMethodEvent(&withoutCommit);
        return;
    }
    QPlainTextEdit::inputMethodEvent(event);
}

void TextBox::insertFromMimeData(const QMimeData *source)
{
    if (isReadOnly() || !source || !source->hasText())
        return;
    const QString text = withLineFeeds(source->text());
    // The longest beginning that fits, a line break never split from its count of two.
    const int room = this->room();
    qsizetype fits = 0;
    for (int used = 0; fits < text.size(); ++fits) {
        used += text.at(fits) == u'\n' ? 2 : 1;
        if (used > room)
            break;
    }
    const QString inserted = text.left(fits);
    if (!cp1252::canEncode(inserted)) {
        platform().play(Sound::Beep);
        return;
    }
    if (inserted.size() < text.size())
        platform().play(Sound::Beep);
    if (!inserted.isEmpty())
        insertPlainText(inserted);
}

ListBox::ListBox(QWidget *parent) : QTableView(parent)
{
    horizontalHeader()->hide();
    horizontalHeader()->setStretchLastSection(true);
    verticalHeader()->hide();
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    verticalHeader()->setMinimumSectionSize(1);
    setShowGrid(false);
    setWordWrap(false);
    setCornerButtonEnabled(false);
    setTabKeyNavigation(false); // Tab leaves the list, as it leaves any control
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    fitRowsToFont();
}

// A click makes its row current, and the row change that runs then may move the rows
// (a save sorts them again) and make another row current; the click's own marking,
// which Qt does afterwards at the pressed place, must not mark a row that is not the
// current one.
void ListBox::mousePressEvent(QMouseEvent *event)
{
    QTableView::mousePressEvent(event);
    markCurrentRow();
}

void ListBox::mouseMoveEvent(QMouseEvent *event)
{
    QTableView::mouseMoveEvent(event);
    markCurrentRow();
}

void ListBox::mouseReleaseEvent(QMouseEvent *event)
{
    QTableView::mouseReleaseEvent(event);
    markCurrentRow();
}

// The arrow keys likewise mark the row they moved to after the row change has run.
void ListBox::keyPressEvent(QKeyEvent *event)
{
    QTableView::keyPressEvent(event);
    markCurrentRow();
}

void ListBox::changeEvent(QEvent *event)
{
    QTableView::changeEvent(event);
    if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange)
        fitRowsToFont();
}

// Home and End go to the first and last row, as in any list.
QModelIndex ListBox::moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers)
{
    if (action == MoveHome || action == MoveEnd)
        modifiers |= Qt::ControlModifier;
    return QTableView::moveCursor(action, modifiers);
}

void ListBox::markCurrentRow()
{
    QItemSelectionModel *selection = selectionModel();
    if (!selection)
        return;
    const QModelIndex current = currentIndex();
    if (!current.isValid()) {
        if (selection->hasSelection())
            selection->clearSelection();
        return;
    }
    const QModelIndexList marked = selection->selectedRows();
    if (marked.size() == 1 && marked.front().row() == current.row())
        return;
    selection->select(current, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}

// Every row is as high as a row of text in the list's font.
void ListBox::fitRowsToFont()
{
    QStyleOptionViewItem option;
    initViewItemOption(&option);
    option.text = QStringLiteral("Xg");
    option.features |= QStyleOptionViewItem::HasDisplay;
    const int height =
        style()->sizeFromContents(QStyle::CT_ItemViewItem, &option, QSize(), this).height();
    verticalHeader()->setDefaultSectionSize(std::max(height, fontMetrics().height()));
}

void ListMenu::initStyleOption(QStyleOptionMenuItem *option, const QAction *action) const
{
    QMenu::initStyleOption(option, action);
    if (action && action->property("greyed").toBool()) {
        option->palette.setCurrentColorGroup(QPalette::Disabled);
        for (QPalette::ColorRole role : {QPalette::Text, QPalette::WindowText, QPalette::ButtonText,
                                         QPalette::HighlightedText})
            option->palette.setColor(QPalette::Active, role,
                                     option->palette.color(QPalette::Disabled, role));
    }
}

} // namespace vantrel::gui
