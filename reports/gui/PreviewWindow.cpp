/*
 * Keeps the page area in step with three pieces of state: the current page, the grid and the zoom
 * mode. Commands change one of them, then CHANGEDISPLAY builds, places and fills the widgets to
 * match. In No Zoom the area holds a grid of PageViews, in the other modes a scroll area with one
 * page, and entering either view destroys the other. Resizing takes the same path: the client's
 * resize refits the page area, whose own resize redisplays.
 */
#include "reports/gui/PreviewWindow.h"

#include "reports/gui/PageView.h"
#include "reports/gui/PreviewDialogs.h"
#include "reports/gui/PreviewLayout.h"
#include "reports/gui/PrintStoredPages.h"
#include "reports/gui/ReportWindowNames.h"
#include "reports/gui/StatusMessages.h"

#include <QAction>
#include <QActionGroup>
#include <QEvent>
#include <QMenu>
#include <QScrollArea>
#include <QScrollBar>
#include <QShortcut>
#include <QStatusBar>
#include <QStyle>

#include <algorithm>

namespace vantrel::reports::gui {

namespace {

using namespace vantrel::gui;
using namespace reportpreview;
using preview::kToolBarHeight;
using preview::previewLayout;
using preview::ZoomModeInfo;
using preview::zoomModes;

// The enum value is the index into zoomModes(), so both must keep the same order.
const ZoomModeInfo &info(PreviewWindow::ZoomMode mode)
{
    return zoomModes()[std::size_t(mode)];
}

QString pageOf(int page, int count)
{
    return QStringLiteral("Page %1 of %2").arg(page).arg(count);
}

} // namespace

PreviewWindow::PreviewWindow(const StoredPages &pages, QWidget *parent)
    : Window(previewLayout(pages.count()), parent), m_pages(pages), m_images(pages)
{
    setMinimumWidth(units().toPixelsX(layout().width));

    // The first page gives the size of every page on the screen: at 100% it has its paper size.
    m_imageCount = m_pages.count();
    // Without pages the size stays empty and the ratio 0; CONFIGUREZOOMRATIO then answers 1.0 and
    // the thumbnails stay hidden.
    if (m_imageCount > 0) {
        // Thousandths of an inch become inches, then screen pixels: 8500 x 11000 at 96 dpi gives
        // 816 x 1056, a height-to-width ratio of about 1.294.
        const QSizeF inches = m_pages.pageSizeThou() / 1000.0;
        m_imageSize = QSizeF(inches.width() * logicalDpiX(), inches.height() * logicalDpiY());
        m_imageAspectRatio = m_imageSize.height() / m_imageSize.width();
    }
    m_pdfPath = QStringLiteral("Report.pdf");

    // The Zoom menu marks one mode at a time.
    auto *modes = new QActionGroup(this);
    for (const ZoomModeInfo &mode : zoomModes())
        modes->addAction(menuItem(mode.item));

    bindControls();
    showStatusMessages(*this, {CurrentPage, PagesAcross, PagesDown});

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

    // The page area fills the client below the tool bar, and its size decides the layout.
    m_area = control(PageArea);
    m_area->setAttribute(Qt::WA_TransparentForMouseEvents, false); // the pages take clicks
    m_area->parentWidget()->installEventFilter(this);
    m_area->installEventFilter(this);
    setProcedure([this](const Event &event) { onEvent(event); });
    // Qt can hold back the resize event of a hidden widget until it is shown, so the first display
    // is asked for directly after the area has its size.
    fitPageArea();
    CHANGEDISPLAY();
}

PreviewWindow::~PreviewWindow() = default;

void PreviewWindow::bindControls()
{
    bind(CurrentPage, bindNumber(m_currentPage));
    bind(PagesAcross, bindNumber(m_pagesAcross));
    bind(PagesDown, bindNumber(m_pagesDown));
    // Escape in a spin box leaves the preview open, as it does elsewhere in the window.
    for (const char *box : {CurrentPage, PagesAcross, PagesDown})
        alertKey(box, Qt::Key_Escape);
}

// Acts on Accepted events alone. Print and Exit both post the close; m_printChosen is what tells
// the caller which of them ended the preview.
void PreviewWindow::onEvent(const Event &event)
{
    if (event.kind != EventKind::Accepted)
        return;
    const QString &name = event.control;
    if (name == Print) {
        m_printChosen = true;
        post(EventKind::CloseWindow);
    } else if (name == Exit) {
        post(EventKind::CloseWindow);
    } else if (name == SaveAsPdf) {
        saveAsPdf();
    } else if (name == Next) {
        GETNEXTPAGE();
        CHANGEDISPLAY();
    } else if (name == Previous) {
        GETPREVPAGE();
        CHANGEDISPLAY();
    } else if (name == Jump) {
        jumpToPage();
    } else if (name == ChangeDisplay) {
        selectDisplay();
    } else if (name == ZoomButton) {
        showZoomPopup();
    } else if (name == CurrentPage) {
        CHANGEDISPLAY(); // the box has set CURRENTPAGE
    } else if (name == PagesAcross || name == PagesDown) {
        m_zoomMode = ZoomMode::NoZoom; // a new grid shows the thumbnails
        CHANGEDISPLAY();
    } else {
        // Any other name is looked up among the zoom menu items, whose index is the mode; a name
        // found nowhere does nothing.
        const auto &modes = zoomModes();
        for (std::size_t i = 0; i < modes.size(); ++i)
            if (name == modes[i].item)
                setZoomMode(ZoomMode(i));
    }
}

bool PreviewWindow::eventFilter(QObject *watched, QEvent *event)
{
    // Works in two stages: a resized client moves the page area, and the page area's own resize
    // then lays out the pages again. The event still goes on to the base class.
    if (event->type() == QEvent::Resize) {
        if (m_area && watched == m_area->parentWidget())
            fitPageArea();
        else if (watched == m_area)
            CHANGEDISPLAY();
    }
    return Window::eventFilter(watched, event);
}

// The page area takes the whole client below the tool bar, to the pixel.
void PreviewWindow::fitPageArea()
{
    const QWidget *client = m_area->parentWidget();
    const int top = units().toPixelsY(kToolBarHeight);
    m_area->setGeometry(0, top, client->width(), std::max(client->height() - top, 0));
}

void PreviewWindow::setZoomMode(ZoomMode mode)
{
    m_zoomMode = mode;
    CHANGEDISPLAY();
}

void PreviewWindow::showZoomPopup()
{
    // The popup lives on the stack, so the picked action must be read before this method returns.
    // exec() gives null when the menu is dismissed, and the mode then stays as it was.
    QMenu popup(this);
    popup.setObjectName(QStringLiteral("zoomPopup"));
    auto *modes = new QActionGroup(&popup); // one mode at a time, marked as in the Zoom menu
    for (std::size_t i = 0; i < zoomModes().size(); ++i) {
        QAction *item = popup.addAction(QString::fromLatin1(zoomModes()[i].popupText));
        item->setCheckable(true);
        modes->addAction(item);
        item->setChecked(ZoomMode(i) == m_zoomMode);
        // The action carries its mode as an index, so the choice doesn't depend on the text shown.
        item->setData(int(i));
        if (i == 0)
            popup.addSeparator();
    }
    QWidget *button = control(ZoomButton);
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
    // The zoom mode is left alone, unlike after a grid typed in the tool bar: while a page is
    // zoomed, a changed grid shows on the return to No Zoom.
    preview::SELECTDISPLAY(m_pagesAcross, m_pagesDown, this);
    CHANGEDISPLAY();
}

void PreviewWindow::saveAsPdf()
{
    // m_pdfPath takes the chosen file on success, so the next save opens on it; after a cancel or
    // failure it keeps its old value.
    if (savePagesAsPdf(m_pages, m_pdfPath))
        statusBar()->showMessage(QStringLiteral("Saved %1 as a PDF").arg(m_pdfPath));
}

void PreviewWindow::updateCommands()
{
    // A report of one page has nothing to page through; zoom still works.
    const bool severalPages = m_imageCount != 1;
    if (QAction *view = menuItem(ViewMenu); view && view->menu())
        view->menu()->setEnabled(severalPages);
    for (const char *name : {ViewMenu, Jump, ChangeDisplay, CurrentPage, PagesAcross, PagesDown})
        setDisabled(name, !severalPages);
    const bool thumbnails = m_zoomMode == ZoomMode::NoZoom;
    // Next moves by a whole grid, so it needs a page that far on. With 10 pages and 4 thumbnails
    // it is enabled at page 5 (5 + 4 = 9) and disabled at page 9 (13). The thumbnails must already
    // match the grid, hence the call at the end of CHANGEDISPLAY.
    const int step = thumbnails ? int(m_thumbnails.size()) : 1;
    setDisabled(Previous, !(m_imageCount > 1 && m_currentPage > 1));
    setDisabled(Next, !(m_imageCount > 1 && m_currentPage + step <= m_imageCount));
    setDisabled(SaveAsPdf, m_imageCount == 0);
    setChecked(info(m_zoomMode).item, true);
    // The paging commands change the bound numbers in code, so the boxes are shown again from
    // them.
    for (const char *box : {CurrentPage, PagesAcross, PagesDown})
        display(box);
}

// Changes m_currentPage alone; the caller redisplays afterwards. A grid step past the last page is
// dropped rather than shortened: with 10 pages and 4 thumbnails, page 9 stays. A zoomed page stops
// at the last page, and an empty report stays at 1.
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

// Unlike the forward step, a step too long is cut to page 1: from page 3 with 4 thumbnails the
// grid goes to 1.
void PreviewWindow::GETPREVPAGE()
{
    const int step = m_zoomMode == ZoomMode::NoZoom ? int(m_thumbnails.size()) : 1;
    m_currentPage = std::max(1, m_currentPage - step);
}

// May be called after any change, and repeatedly. The thumbnails are rebuilt when the grid differs
// from the displayed one; otherwise the existing ones are just moved and refilled. Positioning
// comes before filling, which hides thumbnails that have no height.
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
        // Zero matches no real grid, so the return to No Zoom creates the thumbnails again.
        m_displayedAcross = 0;
        m_displayedDown = 0;
    }
    setStatusText(3, QString::fromLatin1(info(m_zoomMode).statusText));
    updateCommands();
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
                // m_currentPage is the first thumbnail's page, so k is added to it: with page 5
                // first, a click on the third (k = 2) opens page 7.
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
    // Clearing drops the deleted pointers and brings the size to 0, which the paging steps and
    // updateCommands read.
    m_thumbnails.clear();
}

void PreviewWindow::POSITIONTHUMBNAILS()
{
    // Cells of the page's shape, as large as the grid lets them be, from the top-left corner,
    // one unit from the edges and three between cells.
    const int gap = units().toPixelsX(3);
    const int edge = units().toPixelsX(1);
    const int gapDown = units().toPixelsY(3);
    const int edgeDown = units().toPixelsY(1);
    // Both grid counts must be at least 1, since they divide here. An 800 x 600 area, 2 across and
    // 1 down, with gaps of 6 and edges of 2, gives cells of 395 x 596.
    int width = (m_area->width() - (m_pagesAcross - 1) * gap - 2 * edge) / m_pagesAcross;
    int height = (m_area->height() - (m_pagesDown - 1) * gapDown - 2 * edgeDown) / m_pagesDown;
    // At least one pixel each way, so that a tiny area can't make the ratio below divide by zero.
    width = std::max(width, 1);
    height = std::max(height, 1);
    const double cellAspectRatio = double(height) / width;
    // The tighter direction decides. A cell of 395 x 596 has ratio 1.509, so a page of ratio 1.294
    // keeps the width and its height becomes 511.
    if (m_imageAspectRatio > cellAspectRatio)
        width = int(height / m_imageAspectRatio);
    else
        height = int(width * m_imageAspectRatio);
    for (int k = 0; k < int(m_thumbnails.size()); ++k) {
        // Row by row from the left: with 2 across, k = 3 lands in column 1 of row 1.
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
        // Past the last page, or where rounding left no height, the thumbnail is hidden and gets
        // -1. Pages count from 1 here, PageView's from 0.
        const bool exists = page <= m_imageCount && thumbnail->height() > 0;
        thumbnail->setPage(exists ? page - 1 : -1);
        thumbnail->setVisible(exists);
    }
    const int shown = int(m_thumbnails.size());
    // With 10 pages and 4 thumbnails, page 9 reads "Pages 9-10 of 10" and page 10 reads "Page 10
    // of 10".
    const int lastShown = std::min(m_currentPage + shown - 1, m_imageCount);
    if (shown == 1 || lastShown <= m_currentPage)
        setStatusText(2, pageOf(m_currentPage, m_imageCount));
    else
        setStatusText(2, QStringLiteral("Pages %1-%2 of %3")
                             .arg(m_currentPage)
                             .arg(lastShown)
                             .arg(m_imageCount));
}

// Gives the factor on m_imageSize. A fixed mode returns its modifier; Page Width, whose modifier
// is 0, measures the view and so needs m_zoomArea to exist.
double PreviewWindow::CONFIGUREZOOMRATIO() const
{
    const double fixed = info(m_zoomMode).modifier;
    if (fixed > 0 || m_imageSize.isEmpty())
        return fixed > 0 ? fixed : 1.0;
    // Page Width: the page as wide as the view, less the vertical scroll bar where the page
    // is then taller than the view.
    const int frame = 2 * m_zoomArea->frameWidth();
    // With 998 pixels inside the frame and a ratio of 1.294 the page would be 1291 high. In a
    // lower view a 17-pixel scroll bar leaves 981, and 981 / 816 is a factor of about 1.20.
    double width = m_area->width() - frame;
    if (width * m_imageAspectRatio > m_area->height() - frame)
        width -= style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, m_zoomArea);
    return std::max(width, 1.0) / m_imageSize.width();
}

void PreviewWindow::CREATEZOOMCONTROL()
{
    m_zoomArea = new QScrollArea(m_area);
    m_zoomArea->setObjectName(QStringLiteral("zoomArea"));
    // The page keeps the size FILLZOOMCONTROL gives it instead of being stretched to the view.
    m_zoomArea->setWidgetResizable(false);
    m_zoomArea->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    m_zoomArea->setBackgroundRole(QPalette::Window);
    m_zoomArea->setPalette(m_area->palette());
    m_zoomPage = new PageView(m_images);
    m_zoomPage->setObjectName(QStringLiteral("zoomedPage"));
    connect(
        m_zoomPage, &PageView::clicked, this, [this] { setZoomMode(ZoomMode::NoZoom); },
        Qt::QueuedConnection);
    // The scroll area now owns the page, so deleting the area deletes both.
    m_zoomArea->setWidget(m_zoomPage);
    // No page has number 0, so the first fill scrolls to the top.
    m_lastZoomedPage = 0;
    // A child created under a visible parent stays hidden until it is shown.
    m_zoomArea->show();
}

void PreviewWindow::FILLZOOMCONTROL()
{
    m_zoomArea->setGeometry(m_area->rect());
    const bool pageWidth = m_zoomMode == ZoomMode::PageWidth;
    // Page Width already fits the page to the view, so a horizontal bar would just take height
    // from it.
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
    // Remembered so that a resize or a new zoom of the same page doesn't jump back to its top.
    m_lastZoomedPage = m_currentPage;
    setStatusText(2, pageOf(m_currentPage, m_imageCount));
}

// Runs on every No Zoom redisplay, so it must do no harm when there is no zoomed view: deleting
// null does nothing. The null pointer left behind is what makes CHANGEDISPLAY create the view next
// time.
void PreviewWindow::DESTROYZOOMCONTROL()
{
    delete m_zoomArea;
    m_zoomArea = nullptr;
    m_zoomPage = nullptr;
}

} // namespace vantrel::reports::gui
