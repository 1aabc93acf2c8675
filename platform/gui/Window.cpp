#include "platform/gui/Window.h"

#include "data/Cp1252.h"
#include "platform/gui/BuiltInPictures.h"
#include "platform/PlatformServices.h"
#include "platform/gui/BindingFormats.h"
#include "platform/gui/ListModel.h"
#include "platform/gui/PictureLoader.h"

#include <QAction>
#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QEventLoop>
#include <QFileInfo>
#include <QFrame>
#include <QGroupBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QSpinBox>
#include <QStyle>
#include <QStyleOptionMenuItem>
#include <QTabWidget>
#include <QTableView>
#include <QTimer>
#include <QToolButton>
#include <QValidator>

#include <algorithm>

namespace vantrel::gui {

// Marks changes the program makes itself: they deliver no events.
class ProgramChange {
public:
    explicit ProgramChange(Window &window) : m_window(window) { ++m_window.m_programChange; }
    ~ProgramChange() { --m_window.m_programChange; }
    ProgramChange(const ProgramChange &) = delete;
    ProgramChange &operator=(const ProgramChange &) = delete;

private:
    Window &m_window;
};

namespace {

// Refuses what a text variable cannot hold: characters outside Windows-1252 and
// text beyond its length. The refusal beeps, as an entry that will not take a key does.
class TextValidator : public QValidator {
public:
    TextValidator(int maxLength, QObject *parent) : QValidator(parent), m_maxLength(maxLength) {}

    State validate(QString &input, int &) const override
    {
        if ((m_maxLength > 0 && input.size() > m_maxLength) || !cp1252::canEncode(input)) {
            platform().play(Sound::Beep);
            return Invalid;
        }
        return Acceptable;
    }

private:
    int m_maxLength;
};

// The list box: one column of rows of one height, indented a little as the layouts ask.
// It is a table without headers: a table places its rows by their number, where a list
// view lays every row out again whenever one comes or goes, which takes a while at a
// hundred thousand rows.
class ListBox : public QTableView {
public:
    explicit ListBox(QWidget *parent) : QTableView(parent)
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

    void setIndent(int pixels) { setViewportMargins(pixels, 0, 0, 0); }

protected:
    // A click makes its row current, and the row change that runs then may move the rows
    // (a save sorts them again) and make another row current; the click's own marking,
    // which Qt does afterwards at the pressed place, must not mark a row that is not the
    // current one.
    void mousePressEvent(QMouseEvent *event) override
    {
        QTableView::mousePressEvent(event);
        markCurrentRow();
    }
    void mouseMoveEvent(QMouseEvent *event) override
    {
        QTableView::mouseMoveEvent(event);
        markCurrentRow();
    }
    void mouseReleaseEvent(QMouseEvent *event) override
    {
        QTableView::mouseReleaseEvent(event);
        markCurrentRow();
    }
    // The arrow keys likewise mark the row they moved to after the row change has run.
    void keyPressEvent(QKeyEvent *event) override
    {
        QTableView::keyPressEvent(event);
        markCurrentRow();
    }

    void changeEvent(QEvent *event) override
    {
        QTableView::changeEvent(event);
        if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange)
            fitRowsToFont();
    }

    // Home and End go to the first and last row, as in any list.
    QModelIndex moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) override
    {
        if (action == MoveHome || action == MoveEnd)
            modifiers |= Qt::ControlModifier;
        return QTableView::moveCursor(action, modifiers);
    }

private:
    void markCurrentRow()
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
    void fitRowsToFont()
    {
        QStyleOptionViewItem option;
        initViewItemOption(&option);
        option.text = QStringLiteral("Xg");
        option.features |= QStyleOptionViewItem::HasDisplay;
        const int height =
            style()->sizeFromContents(QStyle::CT_ItemViewItem, &option, QSize(), this).height();
        verticalHeader()->setDefaultSectionSize(std::max(height, fontMetrics().height()));
    }
};

// A list menu's items may be greyed yet still chosen: drawn with the disabled colours.
class ListMenu : public QMenu {
public:
    using QMenu::QMenu;

protected:
    void initStyleOption(QStyleOptionMenuItem *option, const QAction *action) const override
    {
        QMenu::initStyleOption(option, action);
        if (action && action->property("greyed").toBool()) {
            option->palette.setCurrentColorGroup(QPalette::Disabled);
            for (QPalette::ColorRole role : {QPalette::Text, QPalette::WindowText,
                                             QPalette::ButtonText, QPalette::HighlightedText})
                option->palette.setColor(QPalette::Active, role,
                                         option->palette.color(QPalette::Disabled, role));
        }
    }
};

QString escapeMnemonics(QString text)
{
    return text.replace(QLatin1Char('&'), QLatin1String("&&"));
}

QString crlfToLf(QString text)
{
    return text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
}

QString lfToCrlf(QString text)
{
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    return text.replace(QLatin1Char('\n'), QLatin1String("\r\n"));
}

Qt::Alignment alignmentOf(Align align)
{
    switch (align) {
    case Align::Left:
        return Qt::AlignLeft | Qt::AlignVCenter;
    case Align::Center:
        return Qt::AlignHCenter | Qt::AlignVCenter;
    case Align::Right:
        return Qt::AlignRight | Qt::AlignVCenter;
    }
    return Qt::AlignLeft | Qt::AlignVCenter;
}

bool isEditKind(ControlKind kind)
{
    return kind == ControlKind::Entry || kind == ControlKind::Combo || kind == ControlKind::TextBox;
}

} // namespace

struct Window::ControlData {
    ControlSpec layout;
    QWidget *widget = nullptr;
    QRect position; // dialog units; width or height may be kAuto
    Binding binding;
    bool bound = false;
    bool dirty = false;
    QButtonGroup *group = nullptr; // OptionGroup
    ListModel *model = nullptr;    // List, Combo, DropList
    QPixmap pixmap;                // Image: the picture, or the centre of it that is shown
    QSize natural;                 // Image: the whole picture's size in pixels
    std::vector<int> alertKeys;
    std::vector<QString> tabs;       // Sheet: the texts of its tabs
    int tabPosition = 0;             // Tab: its position on the sheet
    QString lastGood;                // TextBox: the last text it accepted
    bool shownAfresh = false;        // the program showed its variable again while it had the focus
    ControlData *prompted = nullptr; // Text: the control it is the prompt of (names it)
};

// ---------------------------------------------------------------------------
// Bindings

Binding bindText(QString &variable, int capacity)
{
    Binding binding;
    binding.read = [&variable] { return variable; };
    binding.write = [&variable, capacity](const QString &value) {
        if (capacity >= 0 && value.size() > capacity)
            return false;
        variable = value;
        return true;
    };
    binding.capacity = capacity;
    return binding;
}

Binding bindNumber(std::int32_t &variable)
{
    Binding binding;
    binding.read = [&variable] { return variable == 0 ? QString() : QString::number(variable); };
    binding.write = [&variable](const QString &value) {
        bool ok = value.isEmpty();
        const qlonglong number = value.isEmpty() ? 0 : value.toLongLong(&ok);
        if (!ok || number < INT32_MIN || number > INT32_MAX)
            return false;
        variable = static_cast<std::int32_t>(number);
        return true;
    };
    return binding;
}

Binding bindNumber(std::int64_t &variable)
{
    Binding binding;
    binding.read = [&variable] { return variable == 0 ? QString() : QString::number(variable); };
    binding.write = [&variable](const QString &value) {
        bool ok = value.isEmpty();
        const qlonglong number = value.isEmpty() ? 0 : value.toLongLong(&ok);
        if (!ok)
            return false;
        variable = number;
        return true;
    };
    return binding;
}

Binding bindFlag(std::uint8_t &variable)
{
    Binding binding;
    binding.read = [&variable] { return variable ? QStringLiteral("1") : QStringLiteral("0"); };
    binding.write = [&variable](const QString &value) {
        variable = value == QLatin1String("1") ? 1 : 0;
        return true;
    };
    return binding;
}

Binding bindReadOnly(std::function<QString()> read)
{
    Binding binding;
    binding.read = std::move(read);
    binding.write = [](const QString &) { return false; };
    return binding;
}

// ---------------------------------------------------------------------------
// Building

Window::Window(const WindowSpec &layout, QWidget *parent)
    : QWidget(parent ? parent : (layout.modal ? QApplication::activeWindow() : nullptr)),
      m_layout(layout)
{
    Qt::WindowFlags flags;
    if (m_layout.frameless)
        flags = (m_layout.modal ? Qt::Dialog : Qt::Window) | Qt::FramelessWindowHint;
    else if (m_layout.modal)
        flags = Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                (m_layout.systemMenu ? Qt::WindowSystemMenuHint : Qt::WindowFlags());
    else
        flags = Qt::Window;
    if (m_layout.maximiseBox)
        flags |= Qt::WindowMaximizeButtonHint | Qt::WindowMinimizeButtonHint;
    setWindowFlags(flags);
    setObjectName(m_layout.label);
    setAttribute(Qt::WA_DeleteOnClose, false);

    const QFont windowFont = makeFont(m_layout.font, QApplication::font());
    QWidget::setFont(windowFont);
    m_units = DialogUnits(windowFont);
    if (m_layout.background.isValid()) {
        QPalette palette = this->palette();
        palette.setColor(QPalette::Window, m_layout.background);
        setPalette(palette);
        setAutoFillBackground(true);
    }

    m_client = new QWidget(this);
    m_client->setObjectName(QStringLiteral("client"));
    m_timer = new QTimer(this);
    connect(m_timer, &QTimer::timeout, this, [this] {
        const bool tickWaiting =
            std::any_of(m_pending.begin(), m_pending.end(),
                        [](const Event &e) { return e.kind == EventKind::Timer; });
        if (!tickWaiting)
            userEvent(EventKind::Timer, {});
    });

    buildMenus();
    build();
    setWindowTitle(m_layout.caption);
    if (!m_layout.icon.isEmpty())
        setIcon(m_layout.icon);
    if (m_layout.timer > 0)
        setTimer(m_layout.timer);

    const int menuHeight = m_menuBar ? m_menuBar->sizeHint().height() : 0;
    const QSize clientPixels(m_units.toPixelsX(m_layout.width), m_units.toPixelsY(m_layout.height));
    resize(clientPixels.width(), clientPixels.height() + menuHeight);
    if (!m_layout.resizable && !m_layout.maximised)
        setFixedSize(size());
}

Window::~Window()
{
    // The controls outlive their data by a moment (Qt deletes them with the window after
    // the members have gone), and a line edit that loses the focus then would report its
    // edit to data already freed: they report nothing from here on.
    m_ending = true;
    m_timer->stop();
    const QList<QObject *> children = findChildren<QObject *>();
    for (QObject *child : children)
        child->disconnect(this);
}

void Window::buildMenus()
{
    if (m_layout.menus.empty())
        return;
    m_menuBar = new QMenuBar(this);
    m_menuBar->setObjectName(QStringLiteral("menubar"));
    for (const MenuSpec &menuSpec : m_layout.menus) {
        QMenu *menu = m_menuBar->addMenu(menuSpec.text);
        menu->setObjectName(menuSpec.useName);
        menu->setSeparatorsCollapsible(false); // two separators in a row are meant
        if (!menuSpec.useName.isEmpty())
            m_menuItems.insert(menuSpec.useName, menu->menuAction());
        for (const MenuItemSpec &item : menuSpec.items) {
            if (item.text.isEmpty()) {
                menu->addSeparator();
                continue;
            }
            if (item.list) {
                auto *list = new ListMenu(item.text, menu);
                list->setObjectName(item.useName);
                QAction *action = menu->addMenu(list);
                action->setObjectName(item.useName);
                action->setEnabled(false); // empty until the program fills it
                m_menuItems.insert(item.useName, action);
                m_listMenus.insert(item.useName, list);
                continue;
            }
            QAction *action = menu->addAction(
                item.shortcutText.isEmpty() ? item.text : item.text + u'\t' + item.shortcutText);
            action->setObjectName(item.useName);
            action->setProperty("shortcutText", item.shortcutText);
            if (!item.shortcut.isEmpty())
                action->setShortcut(item.shortcut);
            action->setCheckable(item.checkable);
            if (!item.useName.isEmpty())
                m_menuItems.insert(item.useName, action);
            const QString useName = item.useName;
            connect(action, &QAction::triggered, this,
                    [this, useName] { userEvent(EventKind::Accepted, useName); });
        }
    }
}

void Window::build()
{
    for (const ControlSpec &layout : m_layout.controls) {
        auto data = std::make_shared<ControlData>();
        data->layout = layout;
        data->position = QRect(layout.x, layout.y, layout.width, layout.height);
        const QString key =
            layout.useName.isEmpty() ? QStringLiteral("#%1").arg(m_order.size()) : layout.useName;
        m_controls.insert(key, data);
        m_order.push_back(data);
        data->widget = createControl(*data);
        if (data->widget) {
            data->widget->setObjectName(layout.useName);
            if (layout.font.color.isValid() || !layout.font.face.isEmpty() ||
                layout.font.points > 0 || layout.font.bold || layout.font.italic)
                applyFont(data->widget, layout.font);
            if (!layout.tip.isEmpty())
                data->widget->setToolTip(layout.tip);
            if (layout.skip)
                data->widget->setFocusPolicy(Qt::ClickFocus);
            if (layout.disabled)
                data->widget->setEnabled(false);
            if (!layout.picture.isEmpty())
                showPicture(*data, layout.picture, false);
            place(*data);
            data->widget->setHidden(layout.hidden);
        }
    }

    // A fixed text with a mnemonic leads to the control after it, as a prompt does.
    for (std::size_t i = 0; i + 1 < m_order.size(); ++i) {
        ControlData &prompt = *m_order[i];
        auto *label = qobject_cast<QLabel *>(prompt.widget);
        if (!label || !prompt.layout.text.contains(QLatin1Char('&')))
            continue;
        for (std::size_t j = i + 1; j < m_order.size(); ++j) {
            QWidget *next = m_order[j]->widget;
            if (next && next->focusPolicy() != Qt::NoFocus) {
                label->setBuddy(next);
                break;
            }
        }
    }

    nameForScreenReaders();

    for (const auto &data : m_order) {
        if (!data->widget)
            continue;
        data->widget->installEventFilter(this);
        m_owners.insert(data->widget, data.get());
        for (QWidget *child : data->widget->findChildren<QWidget *>()) {
            child->installEventFilter(this);
            m_owners.insert(child, data.get());
        }
    }
}

// Buttons, check boxes and options are named by their captions (a picture button in
// showPicture); an entry, list or sheet by the fixed text just before it on its row, its
// prompt, so a renamed caption renames it; else by its tip, else by the layout's name for it.
void Window::nameForScreenReaders()
{
    for (std::size_t i = 0; i < m_order.size(); ++i) {
        ControlData &d = *m_order[i];
        if (!d.widget)
            continue;
        if (!d.layout.accessibleName.isEmpty()) {
            d.widget->setAccessibleName(d.layout.accessibleName);
            continue;
        }
        switch (d.layout.kind) {
        case ControlKind::Entry:
        case ControlKind::Combo:
        case ControlKind::DropList:
        case ControlKind::TextBox:
        case ControlKind::Spin:
        case ControlKind::List:
        case ControlKind::Sheet:
        case ControlKind::Progress: {
            ControlData *before = i > 0 ? m_order[i - 1].get() : nullptr;
            auto *prompt = before && before->layout.kind == ControlKind::Text
                               ? qobject_cast<QLabel *>(before->widget)
                               : nullptr;
            const bool sameRow =
                prompt && before->position.y() >= d.position.y() - 4 &&
                before->position.y() < d.position.y() + std::max(d.position.height(), 8) &&
                before->position.x() < d.position.x();
            if (sameRow) {
                before->prompted = &d;
                namePrompted(*before);
                // Screen readers on Linux also follow the label to what it labels.
                if (!prompt->buddy())
                    prompt->setBuddy(d.widget);
            } else if (!d.layout.tip.isEmpty()) {
                d.widget->setAccessibleName(d.layout.tip);
            } else if (d.layout.kind == ControlKind::TextBox) {
                d.widget->setAccessibleName(m_layout.caption); // the page it fills
            }
            break;
        }
        default:
            break;
        }
    }
}

void Window::namePrompted(ControlData &prompt)
{
    auto *label = qobject_cast<QLabel *>(prompt.widget);
    if (prompt.prompted && prompt.prompted->widget && label)
        prompt.prompted->widget->setAccessibleName(label->text().remove(QLatin1Char('&')));
}

QWidget *Window::createControl(ControlData &control)
{
    const ControlSpec &layout = control.layout;
    const QString name = layout.useName;
    ControlData *d = &control;
    switch (layout.kind) {
    case ControlKind::Text: {
        auto *label = new QLabel(layout.text, m_client);
        label->setTextFormat(Qt::PlainText);
        // Fixed texts sit at the top of their box, as the layouts place them.
        label->setAlignment((alignmentOf(layout.align) & Qt::AlignHorizontal_Mask) | Qt::AlignTop);
        if (layout.background.isValid()) {
            label->setAutoFillBackground(true);
            QPalette palette = label->palette();
            palette.setColor(QPalette::Window, layout.background);
            label->setPalette(palette);
        }
        return label;
    }
    case ControlKind::Entry: {
        auto *edit = new QLineEdit(m_client);
        edit->setReadOnly(layout.readOnly);
        const int length =
            layout.entryPicture.kind == Picture::Kind::Text ? layout.entryPicture.length : 0;
        edit->setValidator(new TextValidator(length, edit));
        if (length > 0)
            edit->setMaxLength(length);
        edit->setAlignment(alignmentOf(layout.align));
        connect(edit, &QLineEdit::textEdited, this, [this, d] { edited(*d); });
        connect(edit, &QLineEdit::editingFinished, this, [this, d, name] {
            if (d->dirty && m_programChange == 0)
                userEvent(commit(*d) ? EventKind::Accepted : EventKind::Rejected, name);
        });
        return edit;
    }
    case ControlKind::TextBox: {
        auto *edit = new QPlainTextEdit(m_client);
        edit->setReadOnly(layout.readOnly);
        edit->setTabChangesFocus(true);
        connect(edit, &QPlainTextEdit::textChanged, this, [this, d, edit] {
            if (m_programChange > 0)
                return;
            const QString text = lfToCrlf(edit->toPlainText());
            const int capacity = d->bound && d->binding.capacity >= 0
                                     ? d->binding.capacity
                                     : d->layout.entryPicture.length;
            if ((capacity > 0 && text.size() > capacity) || !cp1252::canEncode(text)) {
                platform().play(Sound::Beep);
                ProgramChange change(*this);
                const int cursor = edit->textCursor().position();
                edit->setPlainText(crlfToLf(d->lastGood));
                QTextCursor restored = edit->textCursor();
                restored.setPosition(std::min<int>(cursor, edit->document()->characterCount() - 1));
                edit->setTextCursor(restored);
                return;
            }
            d->lastGood = text;
            edited(*d);
        });
        return edit;
    }
    case ControlKind::Button: {
        auto *button = new QPushButton(layout.text, m_client);
        if (layout.isDefault)
            button->setDefault(true);
        button->setAutoDefault(false);
        button->setFlat(layout.flat);
        connect(button, &QPushButton::clicked, this,
                [this, name] { userEvent(EventKind::Accepted, name); });
        return button;
    }
    case ControlKind::CheckBox: {
        auto *box = new QCheckBox(layout.text, m_client);
        if (layout.textLeft)
            box->setLayoutDirection(Qt::RightToLeft);
        connect(box, &QCheckBox::clicked, this, [this, d, name](bool checked) {
            if (m_programChange > 0)
                return;
            if (d->bound)
                d->binding.write(checked ? QStringLiteral("1") : QStringLiteral("0"));
            userEvent(EventKind::Accepted, name);
        });
        return box;
    }
    case ControlKind::OptionGroup: {
        d->group = new QButtonGroup(this);
        d->group->setExclusive(true);
        connect(d->group, &QButtonGroup::idClicked, this, [this, d, name](int id) {
            if (m_programChange > 0)
                return;
            if (d->bound)
                d->binding.write(QString::number(id));
            userEvent(EventKind::Accepted, name);
        });
        if (!layout.boxed)
            return nullptr;
        return new QGroupBox(layout.text, m_client);
    }
    case ControlKind::Option: {
        QAbstractButton *button = nullptr;
        if (!layout.picture.isEmpty()) {
            auto *tool = new QToolButton(m_client);
            tool->setCheckable(true);
            tool->setAutoRaise(true);
            tool->setText(layout.text);
            tool->setToolButtonStyle(Qt::ToolButtonTextOnly);
            button = tool;
        } else {
            button = new QRadioButton(layout.text, m_client);
        }
        if (ControlData *group = data(layout.parent); group && group->group)
            group->group->addButton(button, static_cast<int>(group->group->buttons().size()) + 1);
        return button;
    }
    case ControlKind::Combo:
    case ControlKind::DropList: {
        auto *combo = new QComboBox(m_client);
        const bool editable = layout.kind == ControlKind::Combo;
        combo->setEditable(editable);
        combo->setInsertPolicy(QComboBox::NoInsert);
        if (layout.dropRows > 0)
            combo->setMaxVisibleItems(layout.dropRows);
        auto *model = new ListModel(combo);
        combo->setModel(model);
        if (editable) {
            combo->setCompleter(nullptr);
            QLineEdit *edit = combo->lineEdit();
            const int length =
                layout.entryPicture.kind == Picture::Kind::Text ? layout.entryPicture.length : 0;
            edit->setValidator(new TextValidator(length, edit));
            if (length > 0)
                edit->setMaxLength(length);
            connect(edit, &QLineEdit::textEdited, this, [this, d] { edited(*d); });
            connect(edit, &QLineEdit::editingFinished, this, [this, d, name] {
                if (d->dirty && m_programChange == 0)
                    userEvent(commit(*d) ? EventKind::Accepted : EventKind::Rejected, name);
            });
        }
        connect(combo, &QComboBox::activated, this, [this, d, name, combo](int) {
            if (m_programChange > 0)
                return;
            // Leaving an editable drop-down whose text names one of its items makes Qt
            // pick that item: when the text is what the variable holds, nothing changed.
            if (combo->isEditable() && !d->dirty && d->bound &&
                combo->currentText() == formatPicture(d->layout.entryPicture, d->binding.read()))
                return;
            edited(*d);
            userEvent(commit(*d) ? EventKind::Accepted : EventKind::Rejected, name);
        });
        return combo;
    }
    case ControlKind::List: {
        auto *view = new ListBox(m_client);
        auto *model = new ListModel(view);
        view->setModel(model);
        view->setIndent(m_units.toPixelsX(2));
        connect(view->selectionModel(), &QItemSelectionModel::currentChanged, this,
                [this, name](const QModelIndex &current) {
                    if (m_programChange == 0 && current.isValid())
                        userEvent(EventKind::NewSelection, name);
                });
        connect(view, &QAbstractItemView::activated, this,
                [this, name] { userEvent(EventKind::Accepted, name); });
        return view;
    }
    case ControlKind::Sheet: {
        auto *tabs = new QTabWidget(m_client);
        tabs->setUsesScrollButtons(true);
        tabs->setFocusPolicy(Qt::TabFocus);
        connect(tabs, &QTabWidget::currentChanged, this, [this, name](int) {
            if (m_programChange == 0)
                userEvent(EventKind::NewSelection, name);
        });
        return tabs;
    }
    case ControlKind::Tab: {
        ControlData *sheetData = data(layout.parent);
        auto *tabs = sheetData ? qobject_cast<QTabWidget *>(sheetData->widget) : nullptr;
        if (tabs) {
            ProgramChange change(*this);
            tabs->addTab(new QWidget, escapeMnemonics(layout.text));
            sheetData->tabs.push_back(layout.text);
            d->tabPosition = static_cast<int>(sheetData->tabs.size());
        }
        return nullptr;
    }
    case ControlKind::Panel: {
        auto *frame = new QFrame(m_client);
        switch (layout.bevel) {
        case Bevel::Flat:
            frame->setFrameStyle(QFrame::NoFrame);
            break;
        case Bevel::Sunken:
            frame->setFrameStyle(QFrame::Panel | QFrame::Sunken);
            break;
        case Bevel::Raised:
            frame->setFrameStyle(QFrame::Panel | QFrame::Raised);
            break;
        }
        frame->setLineWidth(2);
        if (layout.background.isValid()) {
            frame->setAutoFillBackground(true);
            QPalette palette = frame->palette();
            palette.setColor(QPalette::Window, layout.background);
            frame->setPalette(palette);
        }
        frame->setAttribute(Qt::WA_TransparentForMouseEvents);
        return frame;
    }
    case ControlKind::Image: {
        auto *label = new QLabel(m_client);
        label->setAlignment(Qt::AlignCenter);
        return label;
    }
    case ControlKind::Progress: {
        auto *bar = new QProgressBar(m_client);
        bar->setRange(layout.rangeLow, layout.rangeHigh);
        bar->setTextVisible(false);
        return bar;
    }
    case ControlKind::Spin: {
        auto *spin = new QSpinBox(m_client);
        spin->setRange(layout.rangeLow, layout.rangeHigh);
        connect(spin, &QSpinBox::editingFinished, this, [this, d, name] {
            if (m_programChange > 0)
                return;
            d->dirty = true;
            userEvent(commit(*d) ? EventKind::Accepted : EventKind::Rejected, name);
        });
        return spin;
    }
    }
    return nullptr;
}

void Window::applyFont(QWidget *widget, const FontSpec &layout) const
{
    widget->setFont(makeFont(layout, QWidget::font()));
    if (layout.color.isValid()) {
        QPalette palette = widget->palette();
        palette.setColor(QPalette::WindowText, layout.color);
        palette.setColor(QPalette::ButtonText, layout.color);
        palette.setColor(QPalette::Text, layout.color);
        widget->setPalette(palette);
    }
}

void Window::place(ControlData &d)
{
    if (!d.widget)
        return;
    const QSize hint = d.layout.kind == ControlKind::Image && !d.pixmap.isNull()
                           ? d.natural
                           : d.widget->sizeHint();
    const int x = m_units.toPixelsX(d.position.x());
    const int y = m_units.toPixelsY(d.position.y());
    const int w =
        d.position.width() == kAuto ? hint.width() : m_units.toPixelsX(d.position.width());
    const int h =
        d.position.height() == kAuto ? hint.height() : m_units.toPixelsY(d.position.height());
    d.widget->setGeometry(x, y, std::max(w, 0), std::max(h, 0));
    if (auto *button = qobject_cast<QAbstractButton *>(d.widget);
        button && !button->icon().isNull()) {
        const int side = std::max(8, std::min(w, h) - 6);
        button->setIconSize(QSize(side, side));
    }
}

// ---------------------------------------------------------------------------
// Running

void Window::setProcedure(Procedure procedure)
{
    m_procedure = std::move(procedure);
}

void Window::open()
{
    if (m_opened && isVisible())
        return;
    m_ending = false;
    if (m_layout.modal) {
        setWindowModality(Qt::ApplicationModal);
        QWidget *active = QApplication::activeWindow();
        if (!active && parentWidget())
            active = parentWidget()->window(); // shown but not yet activated
        if (active != this)
            m_returnTo = active;
    }
    if (m_layout.maximised) {
        // Without a window manager to maximise it, the window takes the screen itself.
        if (QScreen *screen = QApplication::primaryScreen())
            setGeometry(screen->availableGeometry());
        showMaximized();
    } else {
        if (m_layout.centred) {
            QRect area;
            if (parentWidget() && parentWidget()->isVisible())
                area = parentWidget()->window()->geometry();
            else if (QScreen *screen = QApplication::primaryScreen())
                area = screen->availableGeometry();
            if (area.isValid())
                move(area.center() - QPoint(width() / 2, height() / 2));
        }
        show();
    }
    // A window manager gives a window that opens the keyboard; without one it stays
    // with whatever had it, and the focus given to a control reports nothing.
    activateWindow();
    m_opened = true;
    post(EventKind::OpenWindow);
}

void Window::run()
{
    if (!m_opened || isHidden())
        open();
    if (!m_ending) {
        QEventLoop loop;
        m_loop = &loop;
        loop.exec();
        m_loop = nullptr;
    }
    hide();
}

void Window::end()
{
    m_ending = true;
    m_pending.clear();
    m_timer->stop();
    if (m_loop)
        m_loop->quit();
    hide();
    // The window it was opened over takes the keyboard back; without a window manager
    // to hand it over, nothing would.
    if (m_returnTo && m_returnTo->isVisible())
        m_returnTo->activateWindow();
    m_returnTo = nullptr;
}

bool Window::isRunning() const
{
    return m_loop != nullptr && !m_ending;
}

void Window::keepOpen()
{
    m_keepOpen = true;
}

void Window::post(EventKind kind, const QString &control, int key)
{
    m_pending.push_back(Event{kind, control, key});
    if (m_handlerDepth == 0 && !m_drainScheduled) {
        m_drainScheduled = true;
        QMetaObject::invokeMethod(
            this,
            [this] {
                m_drainScheduled = false;
                if (m_handlerDepth == 0)
                    runPending();
            },
            Qt::QueuedConnection);
    }
}

void Window::deliver(const Event &event)
{
    m_pending.push_back(event);
    if (m_handlerDepth == 0)
        runPending();
}

void Window::userEvent(EventKind kind, const QString &control, int key)
{
    if (m_programChange > 0 || m_ending)
        return;
    deliver(Event{kind, control, key});
}

void Window::runPending()
{
    while (!m_pending.empty() && !m_ending) {
        const Event event = m_pending.front();
        m_pending.pop_front();
        ++m_handlerDepth;
        handle(event);
        --m_handlerDepth;
    }
}

void Window::handle(const Event &event)
{
    // A command takes what has been typed but not yet left: the entry's own Accepted
    // (or Rejected) comes first, as leaving the entry would have delivered it.
    const bool command = event.kind == EventKind::Accepted ||
                         event.kind == EventKind::NewSelection ||
                         event.kind == EventKind::AlertKey || event.kind == EventKind::CloseWindow;
    if (command) {
        for (const auto &d : m_order) {
            if (!d->dirty || d->layout.useName == event.control || !isEditKind(d->layout.kind))
                continue;
            const bool accepted = commit(*d);
            if (m_procedure)
                m_procedure(Event{accepted ? EventKind::Accepted : EventKind::Rejected,
                                  d->layout.useName, 0});
        }
    }
    if (m_procedure)
        m_procedure(event);
    if (event.kind == EventKind::CloseWindow) {
        if (!m_keepOpen)
            end();
        m_keepOpen = false;
    }
}

void Window::edited(ControlData &d)
{
    d.dirty = true;
    if (d.shownAfresh && m_programChange == 0) {
        d.shownAfresh = false;
        userEvent(EventKind::Selected, d.layout.useName);
    }
}

bool Window::commit(ControlData &d)
{
    if (!d.widget)
        return true;
    QString typed;
    if (auto *edit = qobject_cast<QLineEdit *>(d.widget))
        typed = edit->text();
    else if (auto *combo = qobject_cast<QComboBox *>(d.widget))
        typed = combo->currentText();
    else if (auto *text = qobject_cast<QPlainTextEdit *>(d.widget))
        typed = lfToCrlf(text->toPlainText());
    else if (auto *spin = qobject_cast<QSpinBox *>(d.widget))
        typed = QString::number(spin->value());
    d.dirty = false;
    if (!d.bound)
        return true;
    std::optional<QString> value;
    switch (d.layout.kind) {
    case ControlKind::Entry:
    case ControlKind::Combo:
        value = parsePicture(d.layout.entryPicture, typed);
        break;
    case ControlKind::TextBox:
        if (cp1252::canEncode(typed))
            value = typed;
        break;
    default:
        value = typed;
        break;
    }
    if (value && d.binding.write(*value)) {
        display(d.layout.useName);
        return true;
    }
    // Refused: beep, show the variable again and go back to the entry.
    platform().play(Sound::Beep);
    display(d.layout.useName);
    QPointer<QWidget> widget = d.widget;
    QTimer::singleShot(0, this, [widget] {
        if (widget)
            widget->setFocus(Qt::OtherFocusReason);
    });
    return false;
}

// ---------------------------------------------------------------------------
// Qt events

bool Window::event(QEvent *event)
{
    if (event->type() == QEvent::WindowActivate && m_opened)
        userEvent(EventKind::GainFocus, {});
    return QWidget::event(event);
}

void Window::closeEvent(QCloseEvent *event)
{
    event->ignore();
    if (m_ending)
        return;
    userEvent(EventKind::CloseWindow, {});
}

void Window::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    const int menuHeight = m_menuBar ? m_menuBar->sizeHint().height() : 0;
    if (m_menuBar)
        m_menuBar->setGeometry(0, 0, width(), menuHeight);
    m_client->setGeometry(0, menuHeight, width(), height() - menuHeight);
    if (m_opened && isVisible())
        userEvent(EventKind::Sized, {});
}

bool Window::eventFilter(QObject *watched, QEvent *event)
{
    auto *widget = qobject_cast<QWidget *>(watched);
    if (!widget)
        return false;
    ControlData *owner = m_owners.value(watched, nullptr);
    const QString name = owner ? owner->layout.useName : QString();

    switch (event->type()) {
    case QEvent::FocusIn: {
        const auto reason = static_cast<QFocusEvent *>(event)->reason();
        // Coming back to the window restores the focus; that is not a new selection.
        if (owner && widget == owner->widget && reason != Qt::ActiveWindowFocusReason &&
            reason != Qt::PopupFocusReason) {
            owner->shownAfresh = false;
            userEvent(EventKind::Selected, name);
        }
        break;
    }
    case QEvent::ShortcutOverride: {
        // The menu's keys come first: an entry would take some of them for itself (Ctrl+U
        // and Ctrl+D delete text in a line edit on some desktops) and the command be lost.
        auto *key = static_cast<QKeyEvent *>(event);
        if (owner && isMenuShortcut(QKeySequence(key->keyCombination())))
            return true;
        break;
    }
    case QEvent::KeyPress: {
        auto *key = static_cast<QKeyEvent *>(event);
        if (owner && std::find(owner->alertKeys.begin(), owner->alertKeys.end(), key->key()) !=
                         owner->alertKeys.end()) {
            userEvent(EventKind::AlertKey, name, key->key());
            return true;
        }
        const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
        if (enter && owner && owner->layout.kind != ControlKind::TextBox &&
            owner->layout.kind != ControlKind::List && owner->layout.kind != ControlKind::Button) {
            for (const auto &d : m_order)
                if (d->layout.isDefault && d->widget && d->widget->isEnabled() &&
                    d->widget->isVisible()) {
                    if (owner->dirty && m_programChange == 0)
                        userEvent(commit(*owner) ? EventKind::Accepted : EventKind::Rejected, name);
                    static_cast<QAbstractButton *>(d->widget)->click();
                    return true;
                }
        }
        if (key->key() == Qt::Key_Escape && m_layout.modal) {
            userEvent(EventKind::CloseWindow, {});
            return true;
        }
        break;
    }
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
        if (m_windowAlertsMouse) {
            auto *mouse = static_cast<QMouseEvent *>(event);
            int code = 0;
            if (event->type() == QEvent::MouseButtonDblClick && mouse->button() == Qt::LeftButton)
                code = MouseKey::LeftDouble;
            else if (mouse->button() == Qt::LeftButton)
                code = MouseKey::Left;
            else if (mouse->button() == Qt::RightButton)
                code = MouseKey::Right;
            ControlData *windowAlerts = data(QStringLiteral("#window"));
            if (code && windowAlerts &&
                std::find(windowAlerts->alertKeys.begin(), windowAlerts->alertKeys.end(), code) !=
                    windowAlerts->alertKeys.end()) {
                userEvent(EventKind::AlertKey, {}, code);
                return true;
            }
        }
        break;
    default:
        break;
    }
    return false;
}

// ---------------------------------------------------------------------------
// Controls

Window::ControlData *Window::data(const QString &useName) const
{
    const auto it = m_controls.constFind(useName);
    return it == m_controls.constEnd() ? nullptr : it->get();
}

QWidget *Window::control(const QString &useName) const
{
    ControlData *d = data(useName);
    return d ? d->widget : nullptr;
}

bool Window::isMenuShortcut(const QKeySequence &keys) const
{
    return std::any_of(m_menuItems.cbegin(), m_menuItems.cend(), [&keys](const QAction *item) {
        return !item->shortcut().isEmpty() && item->shortcut() == keys;
    });
}

QAction *Window::menuItem(const QString &useName) const
{
    return m_menuItems.value(useName, nullptr);
}

bool Window::has(const QString &useName) const
{
    return data(useName) != nullptr || m_menuItems.contains(useName);
}

void Window::setPosition(const QString &useName, int x, int y, int width, int height)
{
    ControlData *d = data(useName);
    if (!d)
        return;
    d->position = QRect(x, y, width, height);
    place(*d);
}

QRect Window::position(const QString &useName) const
{
    ControlData *d = data(useName);
    if (!d)
        return {};
    QRect result = d->position;
    if (d->widget) {
        if (result.width() == kAuto)
            result.setWidth(m_units.toUnitsX(d->widget->width()));
        if (result.height() == kAuto)
            result.setHeight(m_units.toUnitsY(d->widget->height()));
    }
    return result;
}

QSize Window::clientSize() const
{
    return m_units.toUnits(m_client->size());
}

void Window::setClientSize(int width, int height)
{
    const int menuHeight = m_menuBar ? m_menuBar->sizeHint().height() : 0;
    const QSize pixels(m_units.toPixelsX(width), m_units.toPixelsY(height) + menuHeight);
    if (!m_layout.resizable && !m_layout.maximised)
        setFixedSize(pixels);
    else
        resize(pixels);
    if (m_layout.centred && isVisible())
        if (QScreen *screen = QApplication::primaryScreen())
            move(screen->availableGeometry().center() -
                 QPoint(this->width() / 2, this->height() / 2));
}

void Window::setText(const QString &useName, const QString &text)
{
    if (QAction *action = menuItem(useName)) {
        const QString shortcutText = action->property("shortcutText").toString();
        action->setText(shortcutText.isEmpty() ? text : text + u'\t' + shortcutText);
        return;
    }
    ControlData *d = data(useName);
    if (!d)
        return;
    ProgramChange change(*this);
    d->layout.text = text;
    if (d->layout.kind == ControlKind::Tab) {
        setTabText(d->layout.parent, d->tabPosition, text);
        return;
    }
    if (auto *label = qobject_cast<QLabel *>(d->widget)) {
        label->setText(text);
        namePrompted(*d);
    } else if (auto *edit = qobject_cast<QLineEdit *>(d->widget))
        edit->setText(text);
    else if (auto *button = qobject_cast<QAbstractButton *>(d->widget)) {
        if (button->icon().isNull())
            button->setText(text);
    } else if (auto *combo = qobject_cast<QComboBox *>(d->widget))
        combo->setEditText(text);
    else if (auto *plain = qobject_cast<QPlainTextEdit *>(d->widget))
        plain->setPlainText(crlfToLf(text));
    else if (auto *box = qobject_cast<QGroupBox *>(d->widget))
        box->setTitle(text);
    if (d->widget && d->position.width() == kAuto)
        place(*d);
}

QString Window::text(const QString &useName) const
{
    if (QAction *action = menuItem(useName))
        return action->text().section(u'\t', 0, 0);
    ControlData *d = data(useName);
    if (!d)
        return {};
    if (d->layout.kind == ControlKind::Tab)
        return tabText(d->layout.parent, d->tabPosition);
    if (auto *label = qobject_cast<QLabel *>(d->widget))
        return label->text();
    if (auto *edit = qobject_cast<QLineEdit *>(d->widget))
        return edit->text();
    if (qobject_cast<QAbstractButton *>(d->widget))
        return d->layout.text;
    if (auto *combo = qobject_cast<QComboBox *>(d->widget))
        return combo->currentText();
    if (auto *plain = qobject_cast<QPlainTextEdit *>(d->widget))
        return plain->toPlainText();
    if (auto *box = qobject_cast<QGroupBox *>(d->widget))
        return box->title();
    return d->layout.text;
}

void Window::setTip(const QString &useName, const QString &tip)
{
    if (QAction *action = menuItem(useName)) {
        action->setToolTip(tip);
        return;
    }
    if (QWidget *widget = control(useName))
        widget->setToolTip(tip);
}

void Window::setHidden(const QString &useName, bool hidden)
{
    if (QAction *action = menuItem(useName)) {
        action->setVisible(!hidden);
        return;
    }
    if (QWidget *widget = control(useName))
        widget->setHidden(hidden);
}

void Window::setDisabled(const QString &useName, bool disabled)
{
    if (QAction *action = menuItem(useName)) {
        action->setEnabled(!disabled);
        return;
    }
    ControlData *d = data(useName);
    if (!d)
        return;
    if (d->widget)
        d->widget->setEnabled(!disabled);
    if (d->group)
        for (QAbstractButton *button : d->group->buttons())
            button->setEnabled(!disabled);
}

bool Window::isDisabled(const QString &useName) const
{
    if (QAction *action = menuItem(useName))
        return !action->isEnabled();
    QWidget *widget = control(useName);
    return widget && !widget->isEnabled();
}

void Window::setFont(const QString &useName, const FontSpec &font)
{
    ControlData *d = data(useName);
    if (!d || !d->widget)
        return;
    d->layout.font = font;
    applyFont(d->widget, font);
    place(*d);
}

void Window::setCaption(const QString &caption)
{
    m_layout.caption = caption;
    setWindowTitle(caption);
}

void Window::setIcon(const QString &picture)
{
    const QIcon icon = loadIcon(picture);
    if (!icon.isNull())
        setWindowIcon(icon);
}

void Window::setTimer(int hundredths)
{
    m_layout.timer = hundredths;
    if (hundredths > 0)
        m_timer->start(hundredths * 10);
    else
        m_timer->stop();
}

void Window::focus(const QString &useName)
{
    if (QWidget *widget = control(useName))
        widget->setFocus(Qt::OtherFocusReason);
}

QString Window::focusedControl() const
{
    QWidget *focused = QApplication::focusWidget();
    for (QWidget *w = focused; w && w != this; w = w->parentWidget())
        for (const auto &d : m_order)
            if (d->widget == w)
                return d->layout.useName;
    return {};
}

// ---------------------------------------------------------------------------
// Variables

void Window::bind(const QString &useName, Binding binding)
{
    ControlData *d = data(useName);
    if (!d)
        return;
    d->binding = std::move(binding);
    d->bound = true;
    if (d->binding.capacity > 0 && d->layout.entryPicture.kind == Picture::Kind::Text) {
        const int picture = d->layout.entryPicture.length;
        const int length =
            picture > 0 ? std::min(picture, d->binding.capacity) : d->binding.capacity;
        QLineEdit *edit = qobject_cast<QLineEdit *>(d->widget);
        if (auto *combo = qobject_cast<QComboBox *>(d->widget))
            edit = combo->lineEdit();
        if (edit) {
            edit->setMaxLength(length);
            delete edit->validator();
            edit->setValidator(new TextValidator(length, edit));
        }
        d->layout.entryPicture.length = length;
    }
    display(useName);
}

void Window::display()
{
    for (const auto &d : m_order)
        if (d->bound)
            display(d->layout.useName);
}

void Window::display(const QString &useName)
{
    ControlData *d = data(useName);
    if (!d || !d->bound)
        return;
    ProgramChange change(*this);
    const QString value = d->binding.read ? d->binding.read() : QString();
    d->dirty = false;
    if (d->widget && d->widget->hasFocus())
        d->shownAfresh = true;
    switch (d->layout.kind) {
    case ControlKind::Text:
        static_cast<QLabel *>(d->widget)->setText(formatPicture(d->layout.entryPicture, value));
        namePrompted(*d);
        if (d->position.width() == kAuto)
            place(*d);
        break;
    case ControlKind::Entry: {
        // The entry being typed into keeps its cursor when its text stays.
        auto *edit = static_cast<QLineEdit *>(d->widget);
        const QString shown = formatPicture(d->layout.entryPicture, value);
        if (edit->text() == shown && edit->hasFocus())
            break;
        edit->setText(shown);
        edit->setCursorPosition(0);
        break;
    }
    case ControlKind::Combo: {
        auto *combo = static_cast<QComboBox *>(d->widget);
        const QString shown = formatPicture(d->layout.entryPicture, value);
        if (combo->currentText() == shown && combo->hasFocus())
            break;
        combo->setCurrentIndex(-1);
        combo->setEditText(shown);
        combo->lineEdit()->setCursorPosition(0);
        break;
    }
    case ControlKind::DropList: {
        auto *combo = static_cast<QComboBox *>(d->widget);
        combo->setCurrentIndex(combo->findText(value, Qt::MatchExactly));
        break;
    }
    case ControlKind::TextBox:
        d->lastGood = value;
        static_cast<QPlainTextEdit *>(d->widget)->setPlainText(crlfToLf(value));
        break;
    case ControlKind::CheckBox:
        static_cast<QCheckBox *>(d->widget)->setChecked(value == QLatin1String("1"));
        break;
    case ControlKind::OptionGroup:
        selectOption(useName, value.toInt());
        break;
    case ControlKind::Progress:
        static_cast<QProgressBar *>(d->widget)->setValue(value.toInt());
        break;
    case ControlKind::Spin:
        static_cast<QSpinBox *>(d->widget)->setValue(value.toInt());
        break;
    default:
        break;
    }
}

void Window::update(const QString &useName)
{
    if (ControlData *d = data(useName))
        commit(*d);
}

void Window::alertKey(const QString &useName, int key)
{
    if (useName.isEmpty()) {
        m_windowAlertsMouse = true;
        auto it = m_controls.find(QStringLiteral("#window"));
        if (it == m_controls.end())
            it = m_controls.insert(QStringLiteral("#window"), std::make_shared<ControlData>());
        (*it)->alertKeys.push_back(key);
        // Clicks anywhere on the window count, on its texts and panels too.
        for (QWidget *child : findChildren<QWidget *>()) {
            child->setAttribute(Qt::WA_TransparentForMouseEvents, false);
            child->installEventFilter(this);
        }
        m_client->installEventFilter(this);
        return;
    }
    if (ControlData *d = data(useName))
        d->alertKeys.push_back(key);
}

// ---------------------------------------------------------------------------
// Lists

void Window::setListSource(const QString &useName, const ListSource *source)
{
    ControlData *d = data(useName);
    if (!d || !d->widget)
        return;
    ProgramChange change(*this);
    ListModel *model = nullptr;
    if (auto *view = qobject_cast<QAbstractItemView *>(d->widget))
        model = static_cast<ListModel *>(view->model());
    else if (auto *combo = qobject_cast<QComboBox *>(d->widget))
        model = static_cast<ListModel *>(combo->model());
    if (!model)
        return;
    model->setSource(source);
    if (d->layout.kind == ControlKind::Combo)
        display(useName);
}

void Window::refreshList(const QString &useName)
{
    ControlData *d = data(useName);
    if (!d || !d->widget)
        return;
    ProgramChange change(*this);
    if (auto *view = qobject_cast<QAbstractItemView *>(d->widget)) {
        const std::int64_t row = selectedRow(useName);
        static_cast<ListModel *>(view->model())->rowsChanged();
        // A row number past the end selects nothing, whatever the view made current.
        selectRow(useName, row <= view->model()->rowCount() ? row : 0);
        return;
    }
    if (auto *combo = qobject_cast<QComboBox *>(d->widget)) {
        const QString text = combo->currentText();
        static_cast<ListModel *>(combo->model())->rowsChanged();
        if (d->bound)
            display(useName);
        else if (combo->isEditable())
            combo->setEditText(text);
        else
            combo->setCurrentIndex(combo->findText(text, Qt::MatchExactly));
    }
}

std::int64_t Window::selectedRow(const QString &useName) const
{
    QWidget *widget = control(useName);
    if (auto *view = qobject_cast<QAbstractItemView *>(widget)) {
        // The current row: a click makes it current before it marks it selected.
        const QModelIndex current = view->currentIndex();
        return current.isValid() ? current.row() + 1 : 0;
    }
    if (auto *combo = qobject_cast<QComboBox *>(widget))
        return combo->currentIndex() + 1;
    return 0;
}

void Window::selectRow(const QString &useName, std::int64_t row)
{
    QWidget *widget = control(useName);
    ProgramChange change(*this);
    if (auto *view = qobject_cast<QAbstractItemView *>(widget)) {
        if (row <= 0 || row > view->model()->rowCount()) {
            view->selectionModel()->clear();
            return;
        }
        const QModelIndex index = view->model()->index(static_cast<int>(row - 1), 0);
        view->selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect);
        view->scrollTo(index);
        return;
    }
    if (auto *combo = qobject_cast<QComboBox *>(widget))
        combo->setCurrentIndex(static_cast<int>(row) - 1);
}

// ---------------------------------------------------------------------------
// Sheets

int Window::addTab(const QString &sheetName, const QString &text)
{
    ControlData *d = data(sheetName);
    auto *tabs = d ? qobject_cast<QTabWidget *>(d->widget) : nullptr;
    if (!tabs)
        return 0;
    ProgramChange change(*this);
    tabs->addTab(new QWidget, escapeMnemonics(text));
    d->tabs.push_back(text);
    return static_cast<int>(d->tabs.size());
}

void Window::removeTab(const QString &sheetName, int position)
{
    ControlData *d = data(sheetName);
    auto *tabs = d ? qobject_cast<QTabWidget *>(d->widget) : nullptr;
    if (!tabs || position < 1 || position > static_cast<int>(d->tabs.size()))
        return;
    ProgramChange change(*this);
    QWidget *page = tabs->widget(position - 1);
    tabs->removeTab(position - 1);
    delete page;
    d->tabs.erase(d->tabs.begin() + (position - 1));
}

void Window::setTabText(const QString &sheetName, int position, const QString &text)
{
    ControlData *d = data(sheetName);
    auto *tabs = d ? qobject_cast<QTabWidget *>(d->widget) : nullptr;
    if (!tabs || position < 1 || position > static_cast<int>(d->tabs.size()))
        return;
    tabs->setTabText(position - 1, escapeMnemonics(text));
    d->tabs[position - 1] = text;
}

QString Window::tabText(const QString &sheetName, int position) const
{
    ControlData *d = data(sheetName);
    if (!d || position < 1 || position > static_cast<int>(d->tabs.size()))
        return {};
    return d->tabs[position - 1];
}

int Window::tabCount(const QString &sheetName) const
{
    ControlData *d = data(sheetName);
    return d ? static_cast<int>(d->tabs.size()) : 0;
}

int Window::selectedTab(const QString &sheetName) const
{
    auto *tabs = qobject_cast<QTabWidget *>(control(sheetName));
    return tabs ? tabs->currentIndex() + 1 : 0;
}

void Window::selectTab(const QString &sheetName, int position)
{
    auto *tabs = qobject_cast<QTabWidget *>(control(sheetName));
    if (!tabs || position < 1 || position > tabs->count())
        return;
    ProgramChange change(*this);
    tabs->setCurrentIndex(position - 1);
}

// ---------------------------------------------------------------------------
// Check boxes, options, pictures

void Window::setChecked(const QString &useName, bool checked)
{
    if (QAction *action = menuItem(useName)) {
        ProgramChange change(*this);
        action->setChecked(checked);
        return;
    }
    if (auto *box = qobject_cast<QAbstractButton *>(control(useName))) {
        ProgramChange change(*this);
        box->setChecked(checked);
    }
}

bool Window::isChecked(const QString &useName) const
{
    if (QAction *action = menuItem(useName))
        return action->isChecked();
    auto *box = qobject_cast<QAbstractButton *>(control(useName));
    return box && box->isChecked();
}

void Window::selectOption(const QString &group, int number)
{
    ControlData *d = data(group);
    if (!d || !d->group)
        return;
    ProgramChange change(*this);
    if (QAbstractButton *button = d->group->button(number)) {
        button->setChecked(true);
        return;
    }
    d->group->setExclusive(false);
    for (QAbstractButton *button : d->group->buttons())
        button->setChecked(false);
    d->group->setExclusive(true);
}

int Window::selectedOption(const QString &group) const
{
    ControlData *d = data(group);
    return d && d->group ? std::max(0, d->group->checkedId()) : 0;
}

void Window::setMenuList(const QString &useName, const QStringList &texts,
                         const std::vector<bool> &greyed)
{
    QMenu *list = m_listMenus.value(useName, nullptr);
    if (!list)
        return;
    list->clear();
    for (qsizetype i = 0; i < texts.size(); ++i) {
        QAction *action = list->addAction(texts[i]);
        const int number = static_cast<int>(i) + 1;
        action->setObjectName(useName + QLatin1Char('/') + QString::number(number));
        action->setProperty("greyed", static_cast<std::size_t>(i) < greyed.size() &&
                                          greyed[static_cast<std::size_t>(i)]);
        connect(action, &QAction::triggered, this,
                [this, useName, number] { userEvent(EventKind::Accepted, useName, number); });
    }
    list->menuAction()->setEnabled(!texts.isEmpty());
}

QStringList Window::menuList(const QString &useName) const
{
    QStringList texts;
    if (QMenu *list = m_listMenus.value(useName, nullptr))
        for (const QAction *action : list->actions())
            texts << action->text();
    return texts;
}

bool Window::isMenuListItemGreyed(const QString &useName, int item) const
{
    QMenu *list = m_listMenus.value(useName, nullptr);
    if (!list || item < 1 || item > list->actions().size())
        return false;
    return list->actions().at(item - 1)->property("greyed").toBool();
}

void Window::onMenuShow(const QString &useName, std::function<void()> refresh)
{
    if (QMenu *list = m_listMenus.value(useName, nullptr))
        connect(list, &QMenu::aboutToShow, this, std::move(refresh));
}

void Window::setPicture(const QString &useName, const QString &picture, const QSize &shownAtMost)
{
    if (ControlData *d = data(useName); d && d->widget)
        showPicture(*d, picture, true, shownAtMost);
}

void Window::setPictureDrawnAt(const QString &useName, const QString &picture, const QSize &units)
{
    ControlData *d = data(useName);
    auto *label = d ? qobject_cast<QLabel *>(d->widget) : nullptr;
    if (!label || d->layout.kind != ControlKind::Image)
        return;
    d->layout.picture = picture;
    const QByteArray name = picture.toUtf8();
    d->pixmap =
        picturePixmap(std::string_view(name.constData(), name.size()),
                      QSize(m_units.toPixelsX(units.width()), m_units.toPixelsY(units.height())),
                      label->devicePixelRatioF());
    d->natural = d->pixmap.isNull() ? QSize() : d->pixmap.deviceIndependentSize().toSize();
    label->setPixmap(d->pixmap);
    d->position.setSize(units);
    place(*d);
}

void Window::showPicture(ControlData &d, const QString &picture, bool resize,
                         const QSize &shownAtMost)
{
    d.layout.picture = picture;
    if (auto *label = qobject_cast<QLabel *>(d.widget);
        label && d.layout.kind == ControlKind::Image) {
        // A box that will be cut smaller needs only the centre of a large picture, and a
        // pixel more each way for the rounding of dialog units.
        const QSize atMost = shownAtMost.isValid()
                                 ? QSize(m_units.toPixelsX(shownAtMost.width()) + 1,
                                         m_units.toPixelsY(shownAtMost.height()) + 1)
                                 : QSize();
        label->clear();
        d.pixmap = QPixmap();
        d.pixmap = loadPicture(picture, atMost, d.natural);
        label->setPixmap(d.pixmap);
        if (resize && !d.pixmap.isNull()) {
            // A picture box takes its picture's own size when the picture is loaded.
            d.position.setSize(m_units.toUnits(d.natural));
            place(d);
        }
        return;
    }
    if (auto *button = qobject_cast<QAbstractButton *>(d.widget)) {
        const QIcon icon = loadIcon(picture);
        button->setIcon(icon);
        // A button showing a picture still has its caption to be named by, or its tip.
        if (d.layout.accessibleName.isEmpty())
            button->setAccessibleName(icon.isNull() ? QString()
                                      : d.layout.text.isEmpty()
                                          ? d.layout.tip
                                          : QString(d.layout.text).remove(QLatin1Char('&')));
        // Until the picture can be shown, the button shows its text.
        button->setText(icon.isNull() ? (d.layout.text.isEmpty() ? QFileInfo(picture).baseName()
                                                                 : d.layout.text)
                                      : QString());
        if (auto *tool = qobject_cast<QToolButton *>(button))
            tool->setToolButtonStyle(icon.isNull() ? Qt::ToolButtonTextOnly
                                                   : Qt::ToolButtonIconOnly);
        if (resize)
            place(d);
    }
}

QSize Window::pictureSize(const QString &useName) const
{
    ControlData *d = data(useName);
    if (!d || d->pixmap.isNull())
        return {};
    return m_units.toUnits(d->natural);
}

} // namespace vantrel::gui
