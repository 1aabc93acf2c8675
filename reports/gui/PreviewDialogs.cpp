#include "reports/gui/PreviewDialogs.h"

#include "platform/gui/DialogUnits.h"
#include "reports/gui/BoundedSpinBox.h"

#include <QDialog>
#include <QEvent>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QStatusBar>
#include <QStatusTipEvent>

namespace vantrel::reports::gui::preview {

QFont previewFont()
{
    QFont font(vantrel::gui::faceFor(QStringLiteral("MS Sans Serif")));
    font.setPointSize(10);
    return font;
}

namespace {

// A dialog whose controls' messages show in a status bar along its bottom edge.
class StatusDialog : public QDialog {
public:
    explicit StatusDialog(QWidget *parent) : QDialog(parent) {}
    QStatusBar *statusBar = nullptr;

protected:
    bool event(QEvent *event) override
    {
        if (event->type() == QEvent::StatusTip && statusBar) {
            statusBar->showMessage(static_cast<QStatusTipEvent *>(event)->tip());
            return true;
        }
        return QDialog::event(event);
    }
};

} // namespace

int JUMPTOPAGE(int currentPage, int totalPages, QWidget *parent)
{
    StatusDialog dialog(parent);
    dialog.setObjectName(QStringLiteral("PREVIEW:JUMPTOPAGE"));
    dialog.setWindowTitle(QStringLiteral("Jump to a Report Page"));
    dialog.setFont(previewFont());
    const vantrel::gui::DialogUnits du(dialog.font());

    auto *prompt = new QLabel(QStringLiteral("&Page:"), &dialog);
    prompt->move(du.toPixelsX(5), du.toPixelsY(8));
    auto *page = new BoundedSpinBox(5, &dialog);
    page->setObjectName(QStringLiteral("?JUMPPAGE"));
    page->setGeometry(du.toPixels(QRect(30, 7, 50, 12)));
    page->setRange(1, std::max(1, totalPages));
    page->setValue(currentPage);
    page->setStatusTip(QStringLiteral("Select a page of the report"));
    prompt->setBuddy(page);
    auto *ok = new QPushButton(QStringLiteral("OK"), &dialog);
    ok->setObjectName(QStringLiteral("?OKBUTTON"));
    ok->setGeometry(du.toPixels(QRect(89, 7, 40, 12)));
    ok->setDefault(true);
    ok->setStatusTip(QStringLiteral("Jump to the selected page"));
    auto *cancel = new QPushButton(QStringLiteral("Cancel"), &dialog);
    cancel->setObjectName(QStringLiteral("?CANCELBUTTON"));
    cancel->setGeometry(du.toPixels(QRect(134, 7, 40, 12)));
    cancel->setStatusTip(QStringLiteral("Cancel this selection"));

    dialog.statusBar = new QStatusBar(&dialog);
    dialog.statusBar->setSizeGripEnabled(false);
    const int statusHeight = dialog.statusBar->sizeHint().height();
    dialog.statusBar->setGeometry(0, du.toPixelsY(26), du.toPixelsX(181), statusHeight);
    dialog.setFixedSize(du.toPixelsX(181), du.toPixelsY(26) + statusHeight);
    for (QWidget *control :
         {static_cast<QWidget *>(page), static_cast<QWidget *>(ok), static_cast<QWidget *>(cancel)})
        showStatusTipOnFocus(control, dialog.statusBar);

    QObject::connect(ok, &QPushButton::clicked, &dialog, &QDialog::accept);
    QObject::connect(cancel, &QPushButton::clicked, &dialog, &QDialog::reject);
    page->setFocus();
    page->selectAll();
    // Centred on the preview, as QDialog places a dialog with a parent.
    if (dialog.exec() != QDialog::Accepted)
        return currentPage;
    return page->value();
}

void SELECTDISPLAY(int &pagesAcross, int &pagesDown, QWidget *parent)
{
    QDialog dialog(parent);
    dialog.setObjectName(QStringLiteral("PREVIEW:SELECTDISPLAY"));
    dialog.setWindowTitle(QStringLiteral("Change the Report Display"));
    dialog.setFont(previewFont());
    const vantrel::gui::DialogUnits du(dialog.font());
    dialog.setFixedSize(du.toPixelsX(141), du.toPixelsY(64));

    auto *pages = new QGroupBox(QStringLiteral("Pages Displayed"), &dialog);
    pages->setGeometry(du.toPixels(QRect(3, 2, 135, 43)));
    auto makeGroup = [&](const QString &title, QRect groupPlace, QRect spinPlace,
                         const QString &name, int &variable) {
        auto *group = new QGroupBox(title, &dialog);
        group->setGeometry(du.toPixels(groupPlace));
        auto *spin = new BoundedSpinBox(2, &dialog);
        spin->setObjectName(name);
        spin->setGeometry(du.toPixels(spinPlace));
        spin->setRange(1, 10);
        spin->setValue(variable);
        QObject::connect(spin, &QSpinBox::valueChanged, &dialog,
                         [&variable](int value) { variable = value; });
        return spin;
    };
    QSpinBox *across =
        makeGroup(QStringLiteral("Across"), QRect(7, 10, 62, 32), QRect(13, 22, 50, 12),
                  QStringLiteral("?INPUT:PAGESACROSS"), pagesAcross);
    makeGroup(QStringLiteral("Down"), QRect(72, 10, 62, 32), QRect(79, 22, 50, 12),
              QStringLiteral("?INPUT:PAGESDOWN"), pagesDown);
    auto *ok = new QPushButton(QStringLiteral("OK"), &dialog);
    ok->setObjectName(QStringLiteral("?OK"));
    ok->setGeometry(du.toPixels(QRect(98, 47, 40, 14)));
    ok->setDefault(true);
    QObject::connect(ok, &QPushButton::clicked, &dialog, &QDialog::accept);
    across->setFocus();
    across->selectAll();
    dialog.exec();
}

} // namespace vantrel::reports::gui::preview
