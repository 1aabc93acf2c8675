#include "reports/gui/ReportPreview.h"

#include "support/SyntheticPages.h"

#include <QAction>
#include <QApplication>
#include <QMainWindow>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>

using vantrel::reports::gui::REPORTPREVIEW;
using vantrel::testing::syntheticPages;

namespace {

// Runs `steps` on the preview once it is on the screen, then returns what the preview returned.
bool runPreview(const vantrel::reports::StoredPages &pages,
                const std::function<void(QMainWindow &)> &steps)
{
    QTimer::singleShot(0, [steps] {
        for (QWidget *widget : QApplication::topLevelWidgets())
            if (auto *window = qobject_cast<QMainWindow *>(widget);
                window && window->isVisible() && window->windowTitle() == "Report Preview") {
                steps(*window);
                return;
            }
        ADD_FAILURE() << "the preview is not on the screen";
    });
    return REPORTPREVIEW(pages);
}

TEST(ReportPreview, PrintReturnsTrueAndExitFalse)
{
    auto pages = syntheticPages(3);
    EXPECT_TRUE(runPreview(*pages, [](QMainWindow &window) {
        window.findChild<QAction *>("?PRINT")->trigger();
    }));
    EXPECT_FALSE(runPreview(*pages, [](QMainWindow &window) {
        window.findChild<QAction *>("?EXIT")->trigger();
    }));
}

} // namespace
