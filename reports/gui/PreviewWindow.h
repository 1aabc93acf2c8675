#pragma once

#include "platform/gui/Window.h"
#include "reports/PageImageCache.h"
#include "reports/StoredPages.h"

#include <QString>

#include <cstdint>
#include <vector>

class QScrollArea;

// The report preview: the kept pages either as a grid of thumbnails (No Zoom) or as one page at
// a zoom, paged through from the tool bar, the View menu and PgUp/PgDn, until the user prints or
// leaves. A window built from its layout (PreviewLayout.h); its procedure carries out the
// commands, each named by its use name ("?PRINT", "?NEXT", "?ZOOM200").

namespace vantrel::reports::gui {

class PageView;

class PreviewWindow : public vantrel::gui::Window {
public:
    enum class ZoomMode { NoZoom, PageWidth, Zoom50, Zoom75, Zoom100, Zoom200, Zoom300 };

    explicit PreviewWindow(const StoredPages &pages, QWidget *parent = nullptr);
    ~PreviewWindow() override;

    bool printChosen() const { return m_printChosen; }
    int currentPage() const { return m_currentPage; }
    ZoomMode zoomMode() const { return m_zoomMode; }
    // The drawn page images, shared by the thumbnails and the zoomed page.
    PageImageCache &pageImages() { return m_images; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void onEvent(const vantrel::gui::Event &event); // the window procedure
    void bindControls();
    void fitPageArea();

    void setZoomMode(ZoomMode mode);
    void showZoomPopup();
    void jumpToPage();
    void selectDisplay();
    void saveAsPdf();
    void updateCommands();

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

    std::int32_t m_imageCount = 0;  // IMAGECOUNT
    std::int32_t m_currentPage = 1; // CURRENTPAGE: the zoomed page, or the first thumbnail's
    std::int32_t m_pagesAcross = 1; // PAGESACROSS
    std::int32_t m_pagesDown = 1;   // PAGESDOWN
    int m_displayedAcross = 0;      // DISPLAYEDPAGESACROSS: the grid the thumbnails exist for
    int m_displayedDown = 0;        // DISPLAYEDPAGESDOWN
    QSizeF m_imageSize;             // IMAGEWIDTH x IMAGEHEIGHT: the first page at 100%, in pixels
    double m_imageAspectRatio = 0;  // IMAGEASPECTRATIO
    ZoomMode m_zoomMode = ZoomMode::NoZoom;
    bool m_printChosen = false; // RETURNVALUE
    int m_lastZoomedPage = 0;
    QString m_pdfPath;

    QWidget *m_area = nullptr;            // the gray page area below the tool bar
    std::vector<PageView *> m_thumbnails; // THUMBNAILSPRESENT of them
    QScrollArea *m_zoomArea = nullptr;    // the zoomed view, when it exists
    PageView *m_zoomPage = nullptr;
};

} // namespace vantrel::reports::gui
