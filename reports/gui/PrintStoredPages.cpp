#include "reports/gui/PrintStoredPages.h"

#include "platform/services/PlatformServices.h"
#include "platform/store/WriteTargets.h"
#include "reports/PagePainter.h"

#include <QDir>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPrinter>
#include <QPrinterInfo>

namespace vantrel::reports::gui {

bool printStoredPages(const StoredPages &pages, QPrinter &printer, QPointF offsetThou)
{
    if (pages.isEmpty())
        return false;
    // The pages carry their own margins: the printer must add none and place the page at the
    // paper's corner.
    printer.setFullPage(true);
    printer.setPageSize(QPageSize(pages.pageSizeThou() / 1000.0, QPageSize::Inch));
    printer.setPageMargins(QMarginsF(0, 0, 0, 0));
    QPainter painter;
    if (!painter.begin(&printer))
        return false;
    const QRectF target = printer.pageLayout().fullRectPixels(printer.resolution());
    const QPointF offset = offsetThou * printer.resolution() / 1000.0;
    for (int index = 0; index < pages.count(); ++index) {
        if (index > 0 && !printer.newPage()) {
            painter.end();
            return false;
        }
        drawPage(painter, pages.page(index), pages.pageSizeThou(),
                 QRectF(offset, QSizeF(target.width(), target.height())));
    }
    return painter.end();
}

namespace {

// Why a PDF may not be written at `path` (never in place of a collection, the open one chosen
// by mistake above all, nor onto a device or a collection's side file); empty when it may.
QString pdfTargetRefusal(const QString &path)
{
    const StoreError refused = store::checkWriteTarget(path, store::WriteKind::OtherFile);
    if (refused.code == 0)
        return {};
    return store::writeErrorText(refused) +
           QStringLiteral("\nChoose another name for the PDF file.");
}

bool offerPdfInstead(const StoredPages &pages)
{
    MessageRequest question;
    question.caption = QStringLiteral("Print");
    question.text =
        QStringLiteral("No printer is installed. Save the report as a PDF file instead?");
    question.icon = MessageIcon::Question;
    question.buttons = Button::Yes | Button::No;
    question.defaultButton = Button::Yes;
    if (platform().message(question) != Button::Yes)
        return false;
    QString path = QStringLiteral("Report.pdf");
    return savePagesAsPdf(pages, path);
}

} // namespace

bool savePagesAsPdf(const StoredPages &pages, QString &path)
{
    FileDialogRequest request;
    request.title = QStringLiteral("Save the Report as PDF");
    request.filter = QStringLiteral("PDF files|*.pdf|All files|*.*");
    request.save = true;
    request.refuse = pdfTargetRefusal; // said in the dialog, before it asks to replace the file
    QString chosen = path;
    if (!platform().fileDialog(request, chosen))
        return false;
    // A dialog that could not say it (one without windows) gave the path back all the same.
    if (const QString refusal = pdfTargetRefusal(chosen); !refusal.isEmpty()) {
        MessageRequest box;
        box.caption = QStringLiteral("Save as PDF");
        box.text = refusal;
        box.icon = MessageIcon::Stop;
        platform().message(box);
        return false;
    }
    QString error;
    if (!writePdf(pages, chosen, &error)) {
        MessageRequest failure;
        failure.caption = QStringLiteral("Save as PDF");
        failure.text = QStringLiteral("The report could not be saved as %1: %2").arg(chosen, error);
        failure.icon = MessageIcon::Stop;
        platform().message(failure);
        return false;
    }
    path = chosen;
    return true;
}

bool printStoredPages(const StoredPages &pages, QWidget *parent)
{
    return printStoredPages(pages, QStringLiteral("Vantrel report"), parent);
}

bool printStoredPages(const StoredPages &pages, const QString &documentName, QWidget *,
                      QPointF offsetThou)
{
    if (pages.isEmpty())
        return false;
    const QPrinterInfo printerInfo = QPrinterInfo::defaultPrinter();
    if (printerInfo.isNull())
        return offerPdfInstead(pages);
    QPrinter printer(printerInfo, QPrinter::HighResolution);
    printer.setDocName(documentName);
    if (printStoredPages(pages, printer, offsetThou))
        return true;
    MessageRequest failure;
    failure.caption = QStringLiteral("Print");
    failure.text = QStringLiteral("The report could not be sent to the printer %1.")
                       .arg(printerInfo.printerName());
    failure.icon = MessageIcon::Stop;
    platform().message(failure);
    return false;
}

} // namespace vantrel::reports::gui
