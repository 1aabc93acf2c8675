#pragma once

#include "data/record/EntryRecord.h"

#include <QString>

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

// The filter of a view: a condition on the record's fields and on bound names, e.g.
//   MOV:Deleted = 0 AND MOV:LOCATION <> ''
//   UPPER(MOV:Title) >= UPPER(RangeLow) AND UPPER(MOV:Title) <= UPPER(RangeHigh)
// Operands: a field with its record prefix (letters in any case), a bound name, a number,
// a text in single quotes ('' inside for one quote), UPPER(operand). Comparisons
// = <> < > <= >=, joined by AND and OR, grouped with parentheses.
// Two texts compare as Windows-1252 bytes with trailing blanks not significant; when
// either side is a number (a numeric field or a number literal) both compare as numbers,
// a text counting as the number it begins with (blank: 0). UPPER makes a text of its
// operand: a decimal field becomes its plain number text ("1234.50").

namespace vantrel {

class ViewFilter {
public:
    ViewFilter();
    ~ViewFilter();
    ViewFilter(ViewFilter &&) noexcept;
    ViewFilter &operator=(ViewFilter &&) noexcept;

    // Nothing when the text is not a filter; `why` then says where it went wrong.
    [[nodiscard]] static std::optional<ViewFilter> parse(const QString &text,
                                                         QString *why = nullptr);

    // Values for the bound names, matched without regard to case. False when the filter
    // names something that is neither bound nor a field (`missing` names it).
    [[nodiscard]] bool bind(const std::map<QString, QString> &values, QString *missing = nullptr);

    bool matches(const EntryRecord &record) const;

    struct Node;

private:
    // Each node after the nodes it joins, so the last is the root.
    std::vector<Node> m_nodes;
};

} // namespace vantrel
