#pragma once

#include "platform/gui/DialogUnits.h"
#include "reports/PageImageCache.h"
#include "reports/StoredPages.h"

#include <QMainWindow>
#include <QString>

#include <vector>

class QAction;
class QActionGroup;
class QLabel;
class QMenu;
class QScrollArea;
class QSpinBox;

// The report preview: the kept pages either as a grid of thumbnails (No Zoom) or as one page at
// a zoom, paged through from the tool bar, the View menu and PgUp/PgDn, until the user prints or
// leaves. Every command is one QAction named by its use name ("?PRINT", "?NEXT", "?ZOOM200"),
// shared by its menu item and tool button.

namespace vantrel::reports::gui {

class PageView;

class PreviewWindow : public QMainWindow {
    Q_OBJECT
public:
    enum class ZoomMode { NoZoom, PageWidth, Zoom50, Zoom75, Zoom100, Zoom200, Zoom300 };

    explicit PreviewWindow(const StoredPages &pages, QWidget *parent = nullptr);
    ~PreviewWindow() override;

    bool printChosen() const { return m_printChosen; }
    int currentPage() const { return m_currentPage; }
    ZoomMode zoomMode() const { return m_zoomMode; }
    // The drawn page images, shared by the thumbnails and the zoomed page.
    PageImageCache &pageImages() { return m_images; }

signals:
    void closed();

protected:
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void createActions();
    void createMenus();
    void createToolBar();
    void createStatusBar();
    QAction *addCommand(const QString &name, const QString &text, const QString &statusTip);

    void setZoomMode(ZoomMode mode);
    void showZoomPopup();
    void jumpToPage();
    void selectDisplay();
    void saveAsPdf();
    void updateActions();

    // The preview's own routines, after which the window is redisplayed.
    void GETNEXTPAGE();
    void GETPREVPAGE();
    void CHANGEDISPLAY();
    void CREATETHUMBNAILS();
    void POSITIONTHUMBNAILS();
    void FILLTHUMBNAILS();
    void DESTROYTHUMBNAILS();
    double CONFIGUREZOOMRATIO() const;
    void CREATEZOOMCONTROL();
    void FILLZOOMCONTROL();
    void DESTROYZOOMCONTROL();

    const StoredPages &m_pages;
    PageImageCache m_images;
    vantrel::gui::DialogUnits m_units;

    int m_imageCount = 0;      // IMAGECOUNT
    int m_currentPage = 1;     // CURRENTPAGE: the zoomed page, or the page of the first thumbnail
    int m_pagesAcross = 1;     // PAGESACROSS
    int m_pagesDown = 1;       // PAGESDOWN
    int m_displayedAcross = 0; // DISPLAYEDPAGESACROSS: the grid the thumbnails exist for
    int m_displayedDown = 0;   // DISPLAYEDPAGESDOWN
    QSizeF m_imageSize;        // IMAGEWIDTH x IMAGEHEIGHT: the first page at 100%, in pixels
    double m_imageAspectRatio = 0; // IMAGEASPECTRATIO
    ZoomMode m_zoomMode = ZoomMode::NoZoom;
    bool m_printChosen = false; // RETURNVALUE
    int m_lastZoomedPage = 0;
    QString m_pdfPath;

    QWidget *m_area = nullptr;            // the gray page area below the tool bar
    std::vector<PageView *> m_thumbnails; // THUMBNAILSPRESENT of them
    QScrollArea *m_zoomArea = nullptr;    // the zoomed view, when it exists
    PageView *m_zoomPage = nullptr;

    QAction *m_print = nullptr;
    QAction *m_saveAsPdf = nullptr;
    QAction *m_exit = nullptr;
    QAction *m_next = nullptr;
    QAction *m_previous = nullptr;
    QAction *m_jump = nullptr;
    QAction *m_changeDisplay = nullptr;
    QAction *m_zoomButton = nullptr;
    QActionGroup *m_zoomGroup = nullptr;
    std::vector<QAction *> m_zoomActions; // in ZoomMode order
    QMenu *m_viewMenu = nullptr;
    QSpinBox *m_pageBox = nullptr;
    QSpinBox *m_acrossBox = nullptr;
    QSpinBox *m_downBox = nullptr;
    QLabel *m_pageText = nullptr; // status zone 2
    QLabel *m_zoomText = nullptr; // status zone 3
};

} // namespace vantrel::reports::gui
