#pragma once

class QWidget;

// The first-use notices. Both are modal and close on OK, Enter or the close box.

namespace vantrel {

// After start-up had to create "Newfile.vtl": how to rename it or open another file.
void NEWFILEOPENED(QWidget *parent = nullptr);

// When something needs an entry and the collection has none: press ADD first.
void PRESSADD(QWidget *parent = nullptr);

} // namespace vantrel
