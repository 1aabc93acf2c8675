#pragma once

#include "platform/store/WriteTargets.h"
#include "reports/PageModel.h"
#include "reports/StoredPages.h"

#include <QPainter>
#include <QPdfWriter>

#include <memory>

// Where the report engine puts the pages it keeps: stored as vector pages for the preview and
// the printer, or drawn straight into a PDF when nothing is to be looked at first.

namespace vantrel::reports {

class PageSink {
public:
    virtual ~PageSink() = default;
    // False when the page could not be kept.
    virtual bool keep(const Page &page) = 0;
};

class StoredPagesSink : public PageSink {
public:
    explicit StoredPagesSink(StoredPages &pages) : m_pages(pages) {}
    bool keep(const Page &page) override;

private:
    StoredPages &m_pages;
};

// The file appears only when finish() succeeds after at least one page; until then it is
// written under a temporary name. A target that must not be replaced (a collection, a device,
// a link to a collection) fails the first page.
class PdfPageSink : public PageSink {
public:
    PdfPageSink(const QString &path, QSizeF pageSizeThou);
    ~PdfPageSink() override;
    bool keep(const Page &page) override;
    // Moves every page by this much (thousandths of an inch, right and down): a PDF that is
    // printed on a printer that feeds its sheets a little off. None unless asked.
    void setOffset(QPointF offsetThou) { m_offset = offsetThou; }
    int count() const { return m_count; }
    // The file could not be opened or a page not begun: nothing more is kept.
    bool failed() const { return m_failed; }
    QString errorString() const { return m_error; }
    bool finish(QString *error);

private:
    QString m_path;
    QSizeF m_pageSizeThou;
    store::ReplacementFile m_file;
    QString m_error;
    std::unique_ptr<QPdfWriter> m_writer;
    QPainter m_painter;
    QPointF m_offset;
    int m_count = 0;
    bool m_failed = false;
};

} // namespace vantrel::reports
