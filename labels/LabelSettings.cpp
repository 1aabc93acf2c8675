/*
 * Reads and writes the label settings through a SettingsFile opened afresh in each call, so
 * nothing is cached between calls. Both readers pass their text through bounded, which turns
 * unusable input into a default. The writers store the numbers as given, so callers bring them
 * into range first.
 */
#include "labels/LabelSettings.h"

#include "platform/store/SettingsFile.h"

namespace vantrel::labels {

namespace {

const QString kSection = QStringLiteral("Labels");
const QString kOffsetX = QStringLiteral("PrinterOffsetX");
const QString kOffsetY = QStringLiteral("PrinterOffsetY");

// A whole number within low..high, else the fallback.
int bounded(const QString &text, int low, int high, int fallback)
{
    bool ok = false;
    const int value = text.trimmed().toInt(&ok);
    // Both ends count and surrounding blanks are ignored: with 1..30, " 30 " gives 30, while "31",
    // "5.5" and an empty text give the fallback.
    return ok && value >= low && value <= high ? value : fallback;
}

} // namespace

int rememberedStart(const QString &procedure, int cellsPerSheet, const QString &settingsFile)
{
    const SettingsFile settings(settingsFile);
    return bounded(settings.value(kSection, procedure), 1, std::max(1, cellsPerSheet), 1);
}

bool rememberStart(const QString &procedure, int start, const QString &settingsFile)
{
    SettingsFile settings(settingsFile);
    return settings.setValue(kSection, procedure, QString::number(start)) && settings.save();
}

QPoint printerOffset(const QString &settingsFile)
{
    const SettingsFile settings(settingsFile);
    return QPoint(bounded(settings.value(kSection, kOffsetX), -kMaxOffsetThou, kMaxOffsetThou, 0),
                  bounded(settings.value(kSection, kOffsetY), -kMaxOffsetThou, kMaxOffsetThou, 0));
}

bool setPrinterOffset(QPoint offsetThou, const QString &settingsFile)
{
    SettingsFile settings(settingsFile);
    // The chain stops at the first failure, so save is not reached unless both values were set.
    return settings.setValue(kSection, kOffsetX, QString::number(offsetThou.x())) &&
           settings.setValue(kSection, kOffsetY, QString::number(offsetThou.y())) &&
           settings.save();
}

} // namespace vantrel::labels
