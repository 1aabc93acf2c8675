#pragma once

#include <QWidget>

namespace vantrel::reports {
class PageImageCache;
}

// One kept page on the screen, drawn into the widget's whole rectangle on white inside a black
// frame: a thumbnail cell, or the zoomed page inside its scroll area. A left click reports it.

namespace vantrel::reports::gui {

class PageView : public QWidget {
    Q_OBJECT
public:
    PageView(PageImageCache &images, QWidget *parent = nullptr);

    void setPage(int index); // 0-based; -1 shows an empty white page
    int page() const { return m_index; }

signals:
    void clicked();

protected:
    void paintEvent(QPaintEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    PageImageCache &m_images;
    int m_index = -1;
};

} // namespace vantrel::reports::gui
