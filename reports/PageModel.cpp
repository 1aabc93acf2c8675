#include "reports/PageModel.h"

namespace vantrel::reports {

std::vector<const PageText *> Page::texts() const
{
    std::vector<const PageText *> found;
    for (const PageItem &item : items)
        if (const auto *text = std::get_if<PageText>(&item))
            found.push_back(text);
    return found;
}

const PageText *Page::findText(const QString &text) const
{
    for (const PageItem &item : items)
        if (const auto *t = std::get_if<PageText>(&item); t && t->text == text)
            return t;
    return nullptr;
}

} // namespace vantrel::reports
