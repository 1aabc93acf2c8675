#pragma once

#include "data/session/EntryLists.h"
#include "platform/gui/Window.h"

#include <string>
#include <vector>

// What the main window's list controls show of the collection's lists.

namespace vantrel {

// The rows of an entry list through one of their keys, for the list control.
class EntryListSource : public gui::ListSource {
public:
    void show(const std::vector<EntryRow> *rows, ListKey key);
    std::int64_t rowCount() const override;
    QString rowText(std::int64_t row) const override;

private:
    const std::vector<EntryRow> *m_rows = nullptr;
    ListKey m_key = ListKey::TitleKey;
};

// A sorted text list for a drop-down.
class TextListSource : public gui::ListSource {
public:
    explicit TextListSource(const std::vector<std::string> &rows) : m_rows(rows) {}
    std::int64_t rowCount() const override;
    QString rowText(std::int64_t row) const override;

private:
    const std::vector<std::string> &m_rows;
};

} // namespace vantrel
