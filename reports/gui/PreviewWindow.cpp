#include "reports/gui/PreviewWindow.h"

#include "platform/gui/BuiltInPictures.h"
#include "reports/gui/BoundedSpinBox.h"
#include "reports/gui/PageView.h"
#include "reports/gui/PreviewDialogs.h"
#include "reports/gui/PrintStoredPages.h"

#include <QAction>
#include <QActionGroup>
#include <QCloseEvent>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QScrollArea>
#include <QScrollBar>
#include <QShortcut>
#include <QStatusBar>
#include <QStyle>
#include <QToolBar>
#include <QToolButton>

#include <algorithm>
#include <array>

namespace vantrel::reports::gui {

namespace {

struct ZoomModeInfo {
    const char *name;      // use name of its Zoom menu item
    const char *menuText;  // the Zoom menu item
    const char *popupText; // the tool bar's pop-up item
    double modifier;       // factor on the page's natural size; 0 = follows the window width
    const char *statusText;
};

// In PreviewWindow::ZoomMode order.
constexpr std::array<ZoomModeInfo, 7> kZoomModes{{
    {"?ZOOMNOZOOM", "No &Zoom", "No Zoom", 0, "No Zoom"},
    {"?ZOOMPAGEWIDTH", "Page &Width", "Page Width", 0, "Zoom (Page Width)"},
    {"?ZOOM50", "&50 Percent", "50%", 0.5, "Zoom (50%)"},
    {"?ZOOM75", "&75 Percent", "75%", 0.75, "Zoom (75%)"},
    {"?ZOOM100", "&100 Percent", "100%", 1.0, "Zoom (100%)"},
    {"?ZOOM200", "&200 Percent", "200%", 2.0, "Zoom (200%)"},
    {"?ZOOM300", "&300 Percent", "300%", 3.0, "Zoom (300%)"},
}};

const ZoomModeInfo &info(PreviewWindow::ZoomMode mode)
{
    return kZoomModes[std::size_t(mode)];
}

const QColor kAreaGray(128, 128, 128);

QString pageOf(int page, int count)
{
    return QStringLiteral("Page %1 of %2").arg(page).arg(count);
}

} // namespace

PreviewWindow::PreviewWindow(const StoredPages &pages, QWidget *parent)
    : QMainWindow(parent), m_pages(pages), m_images(pages), m_units(preview::previewFont())
{
    setObjectName(QStringLiteral("REPORTPREVIEW"));
    setWindowTitle(QStringLiteral("Report Preview"));
    setFont(preview::previewFont());
    setWindowIcon(pictureIcon("print.ico"));
    setMinimumWidth(m_units.toPixelsX(315));

    // The first page gives the size of every page on the screen: at 100% it has its paper size.
    m_imageCount = m_pages.count();
    if (m_imageCount > 0) {
        const QSizeF inches = m_pages.pageSizeThou() / 1000.0;
        m_imageSize = QSizeF(inches.width() * logicalDpiX(), inches.height() * logicalDpiY());
        m_imageAspectRatio = m_imageSize.height() / m_imageSize.width();
    }
    m_pdfPath = QStringLiteral("Report.pdf");

    m_area = new QWidget;
    m_area->setObjectName(QStringLiteral("pageArea"));
    QPalette gray = m_area->palette();
    gray.setColor(QPalette::Window, kAreaGray);
    m_area->setPalette(gray);
    m_area->setAutoFillBackground(true);
    setCentralWidget(m_area);

    createActions();
    createMenus();
    createToolBar();
    createStatusBar();

    // PgUp and PgDn page anywhere in the window, even where Next or Previous is disabled.
    auto *pageDown = new QShortcut(QKeySequence(Qt::Key_PageDown), this);
    connect(pageDown, &QShortcut::activated, this, [this] {
        GETNEXTPAGE();
        CHANGEDISPLAY();
    });
    auto *pageUp = new QShortcut(QKeySequence(Qt::Key_PageUp), this);
    connect(pageUp, &QShortcut::activated, this, [this] {
        GETPREVPAGE();
        CHANGEDISPLAY();
    });

    if (m_imageCount != 1) {
        m_pageBox->setRange(1, std::max(1, m_imageCount));
        m_pageBox->setStatusTip(
            QStringLiteral("Enter a page number from 1 to %1").arg(m_imageCount));
    }
    // The page area's size decides the layout from here on.
    m_area->installEventFilter(this);
    CHANGEDISPLAY();
}

PreviewWindow::~PreviewWindow() = default;

QAction *PreviewWindow::addCommand(const QString &name, const QString &text,
                                   const QString &statusTip)
{
    auto *action = new QAction(text, this);
    action->setObjectName(name);
    action->setStatusTip(statusTip);
    return action;
}

void PreviewWindow::createActions()
{
    m_print = addCommand(QStringLiteral("?PRINT"), QStringLiteral("&Print"),
                         QStringLiteral("Print the report"));
    m_print->setIcon(pictureIcon("print.ico"));
    m_print->setToolTip(QStringLiteral("Print this report"));
    connect(m_print, &QAction::triggered, this, [this] {
        m_printChosen = true;
        close();
    });
    m_saveAsPdf = addCommand(QStringLiteral("?SAVEASPDF"), QStringLiteral("&Save as PDF..."),
                             QStringLiteral("Save the report as a PDF file"));
    connect(m_saveAsPdf, &QAction::triggered, this, &PreviewWindow::saveAsPdf);
    m_exit = addCommand(QStringLiteral("?EXIT"), QStringLiteral("E&xit"),
                        QStringLiteral("Exit without printing the report"));
    m_exit->setIcon(pictureIcon("exit.ico"));
    m_exit->setToolTip(QStringLiteral("Exit without printing the report"));
    connect(m_exit, &QAction::triggered, this, &QWidget::close);

    m_next = addCommand(QStringLiteral("?NEXT"), QStringLiteral("&Next Page(s)"),
                        QStringLiteral("View the next page or pages of the report"));
    connect(m_next, &QAction::triggered, this, [this] {
        GETNEXTPAGE();
        CHANGEDISPLAY();
    });
    m_previous = addCommand(QStringLiteral("?PREVIOUS"), QStringLiteral("&Previous Page(s)"), {});
    connect(m_previous, &QAction::triggered, this, [this] {
        GETPREVPAGE();
        CHANGEDISPLAY();
    });
    m_jump = addCommand(QStringLiteral("?JUMP"), QStringLiteral("&Jump to a page"),
                        QStringLiteral("Jump to a specific page of the report"));
    connect(m_jump, &QAction::triggered, this, &PreviewWindow::jumpToPage);
    m_changeDisplay =
        addCommand(QStringLiteral("?CHANGEDISPLAY"), QStringLiteral("&Change Display"),
                   QStringLiteral("Change the number of pages displayed"));
    connect(m_changeDisplay, &QAction::triggered, this, &PreviewWindow::selectDisplay);

    m_zoomGroup = new QActionGroup(this);
    m_zoomGroup->setExclusive(true);
    for (std::size_t i = 0; i < kZoomModes.size(); ++i) {
        const ZoomModeInfo &mode = kZoomModes[i];
        QAction *action =
            addCommand(QString::fromLatin1(mode.name), QString::fromLatin1(mode.menuText), {});
        action->setCheckable(true);
        m_zoomGroup->addAction(action);
        connect(action, &QAction::triggered, this, [this, i] { setZoomMode(ZoomMode(i)); });
        m_zoomActions.push_back(action);
    }
    m_zoomButton = addCommand(QStringLiteral("?ZOOMBUTTON"), QStringLiteral("Zoom"), {});
    m_zoomButton->setIcon(pictureIcon("zoom.ico"));
    m_zoomButton->setToolTip(QStringLiteral("Zoom in on a page of the report"));
    connect(m_zoomButton, &QAction::triggered, this, &PreviewWindow::showZoomPopup);
}

void PreviewWindow::createMenus()
{
    QMenu *file = menuBar()->addMenu(QStringLiteral("&File"));
    file->addAction(m_print);
    file->addAction(m_saveAsPdf);
    file->addSeparator();
    file->addAction(m_exit);
    m_viewMenu = menuBar()->addMenu(QStringLiteral("&View"));
    m_viewMenu->addAction(m_next);
    m_viewMenu->addAction(m_previous);
    m_viewMenu->addSeparator();
    m_viewMenu->addAction(m_jump);
    m_viewMenu->addSeparator();
    m_viewMenu->addAction(m_changeDisplay);
    QMenu *zoom = menuBar()->addMenu(QStringLiteral("&Zoom"));
    for (std::size_t i = 0; i < m_zoomActions.size(); ++i) {
        zoom->addAction(m_zoomActions[i]);
        if (i < 2)
            zoom->addSeparator();
    }
}

void PreviewWindow::createToolBar()
{
    QToolBar *tools = addToolBar(QStringLiteral("Preview"));
    tools->setObjectName(QStringLiteral("previewToolBar"));
    tools->setMovable(false);
    tools->setFloatable(false);
    tools->setContextMenuPolicy(Qt::PreventContextMenu);
    const int button = m_units.toPixelsY(14);
    tools->setIconSize(QSize(button - 6, button - 6));
    auto gap = [&](int units) {
        auto *space = new QWidget;
        space->setFixedWidth(m_units.toPixelsX(units));
        tools->addWidget(space);
    };
    tools->addAction(m_print);
    tools->widgetForAction(m_print)->setObjectName(QStringLiteral("?PRINTBUTTON"));
    tools->addAction(m_exit);
    tools->widgetForAction(m_exit)->setObjectName(QStringLiteral("?EXITBUTTON"));
    gap(2);
    tools->addAction(m_zoomButton);
    tools->widgetForAction(m_zoomButton)->setObjectName(QStringLiteral("?ZOOMBUTTON"));
    gap(6);

    auto addSpin = [&](const QString &prompt, const QString &name, int digits, int widthUnits,
                       int maximum) {
        auto *label = new QLabel(prompt);
        auto *spin = new BoundedSpinBox(digits);
        spin->setObjectName(name);
        spin->setRange(1, maximum);
        spin->setFixedWidth(
            std::max(m_units.toPixelsX(widthUnits), spin->minimumSizeHint().width()));
        label->setBuddy(spin);
        tools->addWidget(label);
        tools->addWidget(spin);
        showStatusTipOnFocus(spin, statusBar());
        return spin;
    };
    m_pageBox = addSpin(QStringLiteral("&Page: "), QStringLiteral("?CURRENTPAGE"), 4, 33, 1);
    gap(5);
    m_acrossBox = addSpin(QStringLiteral("&Across: "), QStringLiteral("?PAGESACROSS"), 2, 20, 10);
    m_acrossBox->setStatusTip(QStringLiteral("Select the number of thumbnails in a row"));
    gap(5);
    m_downBox = addSpin(QStringLiteral("&Down: "), QStringLiteral("?PAGESDOWN"), 2, 20, 10);
    m_downBox->setStatusTip(QStringLiteral("Select the number of thumbnails in a column"));

    connect(m_pageBox, &QSpinBox::valueChanged, this, [this](int page) {
        m_currentPage = page;
        CHANGEDISPLAY();
    });
    connect(m_acrossBox, &QSpinBox::valueChanged, this, [this](int across) {
        m_pagesAcross = across;
        m_zoomMode = ZoomMode::NoZoom;
        CHANGEDISPLAY();
    });
    connect(m_downBox, &QSpinBox::valueChanged, this, [this](int down) {
        m_pagesDown = down;
        m_zoomMode = ZoomMode::NoZoom;
        CHANGEDISPLAY();
    });
}

void PreviewWindow::createStatusBar()
{
    QStatusBar *bar = statusBar();
    bar->setObjectName(QStringLiteral("previewStatusBar"));
    auto zone = [&](const char *name, int widthUnits) {
        auto *label = new QLabel;
        label->setObjectName(QString::fromLatin1(name));
        label->setFixedWidth(m_units.toPixelsX(widthUnits));
        label->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        bar->addPermanentWidget(label);
        return label;
    };
    m_pageText = zone("pageText", 90);
    m_zoomText = zone("zoomText", 70);
}

void PreviewWindow::closeEvent(QCloseEvent *event)
{
    QMainWindow::closeEvent(event);
    if (event->isAccepted())
        emit closed();
}

bool PreviewWindow::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_area && event->type() == QEvent::Resize)
        CHANGEDISPLAY();
    return QMainWindow::eventFilter(watched, event);
}

void PreviewWindow::setZoomMode(ZoomMode mode)
{
    m_zoomMode = mode;
    CHANGEDISPLAY();
}

void PreviewWindow::showZoomPopup()
{
    QMenu popup(this);
    popup.setObjectName(QStringLiteral("zoomPopup"));
    auto *modes = new QActionGroup(&popup); // one mode at a time, marked as in the Zoom menu
    for (std::size_t i = 0; i < kZoomModes.size(); ++i) {
        QAction *item = popup.addAction(QString::fromLatin1(kZoomModes[i].popupText));
        item->setCheckable(true);
        modes->addAction(item);
        item->setChecked(ZoomMode(i) == m_zoomMode);
        item->setData(int(i));
        if (i == 0)
            popup.addSeparator();
    }
    QWidget *button = findChild<QToolButton *>(QStringLiteral("?ZOOMBUTTON"));
    const QPoint at = button ? button->mapToGlobal(QPoint(0, button->height())) : QCursor::pos();
    if (QAction *picked = popup.exec(at))
        setZoomMode(ZoomMode(picked->data().toInt()));
}

void PreviewWindow::jumpToPage()
{
    m_currentPage = preview::JUMPTOPAGE(m_currentPage, m_imageCount, this);
    CHANGEDISPLAY();
}

void PreviewWindow::selectDisplay()
{
    preview::SELECTDISPLAY(m_pagesAcross, m_pagesDown, this);
    CHANGEDISPLAY();
}

void PreviewWindow::saveAsPdf()
{
    if (savePagesAsPdf(m_pages, m_pdfPath))
        statusBar()->showMessage(QStringLiteral("Saved %1 as a PDF").arg(m_pdfPath));
}

void PreviewWindow::updateActions()
{
    // A report of one page has nothing to page through; zoom still works.
    const bool severalPages = m_imageCount != 1;
    m_viewMenu->setEnabled(severalPages);
    m_jump->setEnabled(severalPages);
    m_changeDisplay->setEnabled(severalPages);
    m_pageBox->setEnabled(severalPages);
    m_acrossBox->setEnabled(severalPages);
    m_downBox->setEnabled(severalPages);
    const bool thumbnails = m_zoomMode == ZoomMode::NoZoom;
    const int step = thumbnails ? int(m_thumbnails.size()) : 1;
    m_previous->setEnabled(m_imageCount > 1 && m_currentPage > 1);
    m_next->setEnabled(m_imageCount > 1 && m_currentPage + step <= m_imageCount);
    m_saveAsPdf->setEnabled(m_imageCount > 0);
    m_zoomActions[std::size_t(m_zoomMode)]->setChecked(true);

    const QSignalBlocker pageBlocker(m_pageBox);
    const QSignalBlocker acrossBlocker(m_acrossBox);
    const QSignalBlocker downBlocker(m_downBox);
    m_pageBox->setValue(m_currentPage);
    m_acrossBox->setValue(m_pagesAcross);
    m_downBox->setValue(m_pagesDown);
}

void PreviewWindow::GETNEXTPAGE()
{
    if (m_zoomMode == ZoomMode::NoZoom) {
        const int next = m_currentPage + int(m_thumbnails.size());
        if (next <= m_imageCount)
            m_currentPage = next;
    } else {
        m_currentPage = std::max(1, std::min(m_currentPage + 1, m_imageCount));
    }
}

void PreviewWindow::GETPREVPAGE()
{
    const int step = m_zoomMode == ZoomMode::NoZoom ? int(m_thumbnails.size()) : 1;
    m_currentPage = std::max(1, m_currentPage - step);
}

void PreviewWindow::CHANGEDISPLAY()
{
    if (m_zoomMode == ZoomMode::NoZoom) {
        DESTROYZOOMCONTROL();
        if (m_pagesAcross != m_displayedAcross || m_pagesDown != m_displayedDown) {
            DESTROYTHUMBNAILS();
            CREATETHUMBNAILS();
            m_displayedAcross = m_pagesAcross;
            m_displayedDown = m_pagesDown;
        }
        POSITIONTHUMBNAILS();
        FILLTHUMBNAILS();
    } else {
        DESTROYTHUMBNAILS();
        if (!m_zoomArea)
            CREATEZOOMCONTROL();
        FILLZOOMCONTROL();
        m_displayedAcross = 0;
        m_displayedDown = 0;
    }
    m_zoomText->setText(QString::fromLatin1(info(m_zoomMode).statusText));
    updateActions();
}

void PreviewWindow::CREATETHUMBNAILS()
{
    for (int k = 0; k < m_pagesAcross * m_pagesDown; ++k) {
        auto *thumbnail = new PageView(m_images, m_area);
        thumbnail->setObjectName(QStringLiteral("thumbnail%1").arg(k));
        // Queued: the click replaces the thumbnails, the clicked one among them.
        connect(
            thumbnail, &PageView::clicked, this,
            [this, k] {
                m_currentPage += k;
                setZoomMode(ZoomMode::PageWidth);
            },
            Qt::QueuedConnection);
        m_thumbnails.push_back(thumbnail);
    }
}

void PreviewWindow::DESTROYTHUMBNAILS()
{
    for (PageView *thumbnail : m_thumbnails)
        delete thumbnail;
    m_thumbnails.clear();
}

void PreviewWindow::POSITIONTHUMBNAILS()
{
    // Cells of the page's shape, as large as the grid lets them be, from the top-left corner,
    // one unit from the edges and three between cells.
    const int gap = m_units.toPixelsX(3);
    const int edge = m_units.toPixelsX(1);
    const int gapDown = m_units.toPixelsY(3);
    const int edgeDown = m_units.toPixelsY(1);
    int width = (m_area->width() - (m_pagesAcross - 1) * gap - 2 * edge) / m_pagesAcross;
    int height = (m_area->height() - (m_pagesDown - 1) * gapDown - 2 * edgeDown) / m_pagesDown;
    width = std::max(width, 1);
    height = std::max(height, 1);
    const double cellAspectRatio = double(height) / width;
    if (m_imageAspectRatio > cellAspectRatio)
        width = int(height / m_imageAspectRatio);
    else
        height = int(width * m_imageAspectRatio);
    for (int k = 0; k < int(m_thumbnails.size()); ++k) {
        const int column = k % m_pagesAcross;
        const int row = k / m_pagesAcross;
        m_thumbnails[std::size_t(k)]->setGeometry(
            edge + column * (width + gap), edgeDown + row * (height + gapDown), width, height);
    }
}

void PreviewWindow::FILLTHUMBNAILS()
{
    for (int k = 0; k < int(m_thumbnails.size()); ++k) {
        PageView *thumbnail = m_thumbnails[std::size_t(k)];
        const int page = m_currentPage + k;
        const bool exists = page <= m_imageCount && thumbnail->height() > 0;
        thumbnail->setPage(exists ? page - 1 : -1);
        thumbnail->setVisible(exists);
    }
    const int shown = int(m_thumbnails.size());
    const int lastShown = std::min(m_currentPage + shown - 1, m_imageCount);
    if (shown == 1 || lastShown <= m_currentPage)
        m_pageText->setText(pageOf(m_currentPage, m_imageCount));
    else
        m_pageText->setText(QStringLiteral("Pages %1-%2 of %3")
                                .arg(m_currentPage)
                                .arg(lastShown)
                                .arg(m_imageCount));
}

double PreviewWindow::CONFIGUREZOOMRATIO() const
{
    const double fixed = info(m_zoomMode).modifier;
    if (fixed > 0 || m_imageSize.isEmpty())
        return fixed > 0 ? fixed : 1.0;
    // Page Width: the page as wide as the view, less the vertical scroll bar where the page
    // is then taller than the view.
    const int frame = 2 * m_zoomArea->frameWidth();
    double width = m_area->width() - frame;
    if (width * m_imageAspectRatio > m_area->height() - frame)
        width -= style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, m_zoomArea);
    return std::max(width, 1.0) / m_imageSize.width();
}

void PreviewWindow::CREATEZOOMCONTROL()
{
    m_zoomArea = new QScrollArea(m_area);
    m_zoomArea->setObjectName(QStringLiteral("zoomArea"));
    m_zoomArea->setWidgetResizable(false);
    m_zoomArea->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    m_zoomArea->setBackgroundRole(QPalette::Window);
    m_zoomArea->setPalette(m_area->palette());
    m_zoomPage = new PageView(m_images);
    m_zoomPage->setObjectName(QStringLiteral("zoomedPage"));
    connect(
        m_zoomPage, &PageView::clicked, this, [this] { setZoomMode(ZoomMode::NoZoom); },
        Qt::QueuedConnection);
    m_zoomArea->setWidget(m_zoomPage);
    m_lastZoomedPage = 0;
    m_zoomArea->show();
}

void PreviewWindow::FILLZOOMCONTROL()
{
    m_zoomArea->setGeometry(m_area->rect());
    const bool pageWidth = m_zoomMode == ZoomMode::PageWidth;
    m_zoomArea->setHorizontalScrollBarPolicy(pageWidth ? Qt::ScrollBarAlwaysOff
                                                       : Qt::ScrollBarAsNeeded);
    const double modifier = CONFIGUREZOOMRATIO();
    const bool exists = m_currentPage >= 1 && m_currentPage <= m_imageCount;
    m_zoomPage->setPage(exists ? m_currentPage - 1 : -1);
    m_zoomPage->setVisible(exists);
    if (exists)
        m_zoomPage->resize((m_imageSize * modifier).toSize());
    // A new page is read from its top.
    if (m_currentPage != m_lastZoomedPage)
        m_zoomArea->verticalScrollBar()->setValue(0);
    m_lastZoomedPage = m_currentPage;
    m_pageText->setText(pageOf(m_currentPage, m_imageCount));
}

void PreviewWindow::DESTROYZOOMCONTROL()
{
    delete m_zoomArea;
    m_zoomArea = nullptr;
    m_zoomPage = nullptr;
}

} // namespace vantrel::reports::gui
