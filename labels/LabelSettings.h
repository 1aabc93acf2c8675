#pragma once

#include <QPoint>
#include <QString>

// What the label printouts keep in the settings file, section [Labels]: the cell each layout
// started at last (key: the layout's procedure name, "AVERY5160=5") and the printer offset
// ("PrinterOffsetX", "PrinterOffsetY", thousandths of an inch, right and down). Values are read
// as the user may have typed them: anything not a whole number in range reads as the default.

namespace vantrel::labels {

// The furthest a printer offset moves a page: half an inch either way.
inline constexpr int kMaxOffsetThou = 500;

// 1 .. cellsPerSheet; 1 when unset or out of range.
int rememberedStart(const QString &procedure, int cellsPerSheet, const QString &settingsFile);
[[nodiscard]] bool rememberStart(const QString &procedure, int start, const QString &settingsFile);

// Each of x and y within +-kMaxOffsetThou; 0 when unset or out of range.
QPoint printerOffset(const QString &settingsFile);
[[nodiscard]] bool setPrinterOffset(QPoint offsetThou, const QString &settingsFile);

} // namespace vantrel::labels
