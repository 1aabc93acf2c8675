#include "platform/store/RecordStore.h"
#include "platform/store/StoreFiles.h"
#include "platform/store/ViewFilter.h"

#include <map>

namespace vantrel {

struct FilteredView::Impl {
    explicit Impl(RecordFile &f) : file(f) {}

    int report(int code)
    {
        if (code == StoreCode::NoError && error.code == StoreCode::NoError)
            return code; // nothing to clear: the common case of a read, once per record
        error = store::storeError(code);
        return code;
    }
    // A step the file took for the view: its error becomes the view's.
    int fromFile(int code)
    {
        error = file.error();
        return code;
    }

    RecordFile &file;
    StoreError error;
    std::optional<KeyId> key;
    QString filterText;                // one that parses; empty for none
    std::optional<ViewFilter> applied; // bound, while open
    std::map<QString, QString> bindings;
    bool open = false;
};

FilteredView::FilteredView(RecordFile &file) : m_impl(std::make_unique<Impl>(file)) {}

FilteredView::~FilteredView() = default;

void FilteredView::setKey(std::optional<KeyId> key)
{
    m_impl->key = key;
}

int FilteredView::setFilter(const QString &filterText)
{
    Impl &d = *m_impl;
    d.filterText.clear();
    if (filterText.trimmed().isEmpty())
        return d.report(StoreCode::NoError);
    // A filter that does not parse is left out: the view then reads without one.
    if (!ViewFilter::parse(filterText))
        return d.report(StoreCode::InvalidFilter);
    d.filterText = filterText;
    return d.report(StoreCode::NoError);
}

void FilteredView::bind(const QString &name, const QString &value)
{
    m_impl->bindings[name.toUpper()] = value;
}

void FilteredView::clearBindings()
{
    m_impl->bindings.clear();
}

int FilteredView::open()
{
    Impl &d = *m_impl;
    d.open = false;
    d.applied.reset();
    if (!d.file.isOpen())
        return d.report(StoreCode::FileNotOpen);
    const int rc = d.key ? d.file.setKeyOrder(*d.key) : d.file.setFileOrder();
    if (rc != 0)
        return d.fromFile(rc);
    d.open = true;
    if (d.filterText.isEmpty())
        return d.report(StoreCode::NoError);
    // Bound once per open: the values in force now hold for the whole read. A name
    // left unbound leaves the view without its filter, as one that does not parse.
    std::optional<ViewFilter> filter = ViewFilter::parse(d.filterText);
    if (!filter || !filter->bind(d.bindings))
        return d.report(StoreCode::InvalidFilter);
    d.applied = std::move(filter);
    return d.report(StoreCode::NoError);
}

int FilteredView::next()
{
    Impl &d = *m_impl;
    if (!d.open)
        return d.report(StoreCode::FileNotOpen);
    for (;;) {
        const int rc = d.file.next();
        if (rc != 0)
            return d.fromFile(rc);
        if (!d.applied || d.applied->matches(d.file.buffer()))
            return d.report(StoreCode::NoError);
    }
}

void FilteredView::close()
{
    m_impl->open = false;
    m_impl->applied.reset();
}

const StoreError &FilteredView::error() const
{
    return m_impl->error;
}

} // namespace vantrel
