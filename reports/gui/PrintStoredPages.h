#pragma once

#include "reports/StoredPages.h"

#include <QPointF>

class QPrinter;
class QString;
class QWidget;

namespace vantrel::reports::gui {

// Sends every kept page to the default printer, one printer page per stored page; with no
// printer installed, offers to save a PDF instead. False when nothing was printed or saved.
bool printStoredPages(const StoredPages &pages, QWidget *parent = nullptr);
// The same, with the print job named `documentName` (what the print queue lists).
// A printer offset (thousandths of an inch, right and down) moves every page on the paper, for
// a printer that feeds its sheets a little off.
bool printStoredPages(const StoredPages &pages, const QString &documentName,
                      QWidget *parent = nullptr, QPointF offsetThou = {});

// Prints every kept page on `printer` as it is set up (full page, letter, no margins of its own
// are applied here). False when the printer cannot start or a page cannot be sent.
bool printStoredPages(const StoredPages &pages, QPrinter &printer, QPointF offsetThou = {});

// Asks for a PDF file through the platform's save dialog, opening on `path`, and writes every kept
// page there; a failure is reported in a message box. On success `path` holds the file written.
bool savePagesAsPdf(const StoredPages &pages, QString &path);

} // namespace vantrel::reports::gui
