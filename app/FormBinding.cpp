// The form: its controls bound to the collection's record buffer and to the captions that
// label them, the list controls given their sources; the captions and the menu texts that
// name the fields.

#include "app/MainLayout.h"
#include "app/MainWindow.h"
#include "data/record/Cp1252.h"
#include "data/services/FieldCaptions.h"
#include "platform/gui/RecordBinding.h"

#include <algorithm>

namespace vantrel {

namespace {

QString shortReport(const FieldCaptions &captions, int slot)
{
    return QStringLiteral("Print Sorted by ") + captions.caption(slot) +
           QStringLiteral(" - Short Report");
}

} // namespace

void MainWindow::bindControls()
{
    gui::Window &w = *m_window;
    for (const FormField &f : formFields()) {
        // What a field cannot take stays shown for the user to mend, and the collection
        // knows the form holds it, until the field shows MOV's value again.
        gui::Binding binding = gui::bindField(m_collection.formBuffer(), f.field);
        binding.refused = [this, field = f.field](const QString &typed) {
            m_collection.refuseTyping(field, typed);
        };
        binding.read = [this, field = f.field, read = std::move(binding.read)] {
            m_collection.typingShown(field);
            return read();
        };
        w.bind(fieldUseName(f.field), std::move(binding));
        w.bind(captionUseName(f.slot), gui::bindText(FC[f.slot - 1]));
    }
    w.setListSource(fieldUseName(Field::CATEGORY), &m_categorySource);
    w.setListSource(fieldUseName(Field::ARTIST), &m_artistSource);
    w.setListSource(QStringLiteral("?KESTRUMLIST"), &m_listSource);
    w.bind(QStringLiteral("?LISTBYSTARS"), gui::bindFlag(LISTBYSTARS));
    w.bind(QStringLiteral("?LETTER"), gui::bindNumber(LETTER));
    w.bind(QStringLiteral("?TOTALENTRIES"), gui::bindNumber(TOTALENTRIES));
    w.alertKey(QStringLiteral("?KESTRUMLIST"), Qt::Key_Insert);
    w.alertKey(QStringLiteral("?KESTRUMLIST"), Qt::Key_Delete);
    acceptPictureDrops();
}

void MainWindow::FIELDCOMMA()
{
    for (int slot = 1; slot <= kCaptionSlots; ++slot)
        FC[slot - 1] = (m_captions.caption(slot) + QLatin1Char(':')).left(slot == 10 ? 16 : 10);
}

void MainWindow::FIELDPRINTMENU()
{
    const FieldCaptions &c = m_captions;
    const QString diskette = QStringLiteral("Print Diskette Labels (2.75\" x 2.75\") / Fields: ");
    const QString comma = QStringLiteral(", ");
    const std::pair<const char *, QString> texts[] = {
        {"?PRINTTITLELIST", QStringLiteral("Print ") + c.caption(1) + QStringLiteral(" List")},
        {"?JUSTTITLEREPORT", shortReport(c, 1)},
        {"?JUSTARTISTREPORT", shortReport(c, 3)},
        {"?JUSTCATEGORYREPORT", shortReport(c, 2)},
        {"?JUSTDATEREPORT", shortReport(c, 10)},
        {"?JUSTLOCATIONREPORT", shortReport(c, 4)},
        {"?JUSTRATINGREPORT", shortReport(c, 7)},
        {"?JUSTMEDIAREPORT", shortReport(c, 5)},
        {"?JUSTLABELREPORT", shortReport(c, 9)},
        {"?JUSTCUSTOM1REPORT", shortReport(c, 17)},
        {"?JUSTCUSTOM2REPORT", shortReport(c, 18)},
        {"?TITLEREPORT", QStringLiteral("Print Sorted by ") + c.caption(1) +
                             QStringLiteral(" - All Fields Included")},
        {"?TITLEREVIEWREPORT",
         QStringLiteral("Print Sorted by ") + c.caption(1) + QStringLiteral(" - Notes Included")},
        {"?JUSTVALUEREPORT", shortReport(c, 8)},
        {"?JUSTLENTDATEREPORT", shortReport(c, 16)},
        {"?JUSTLENTTOREPORT", shortReport(c, 15)},
        {"?DISKETTE51961", diskette + c.caption(1) + comma + c.caption(3) + comma + c.caption(5) +
                               comma + c.caption(4)},
        {"?DISKETTE51962", diskette + c.caption(1) + comma + c.caption(6) + comma + c.caption(4)},
        {"?DISKETTE51963", diskette + c.caption(1) + comma + c.caption(15) + comma + c.caption(5) +
                               comma + c.caption(4)},
    };
    // Menu texts take "&" as a mnemonic; a caption's own "&" is shown as it is.
    for (const auto &[useName, text] : texts)
        m_window->setText(QString::fromLatin1(useName), gui::escapeMnemonics(text));
}

void MainWindow::BUILDTEMPFIELDQUEUE()
{
    TEMPFIELDQUEUE.clear();
    for (int slot : {1, 2, 3, 4, 5, 6, 7, 9, 10, 11, 12, 13, 15, 16, 17, 18}) {
        const QString caption = m_captions.caption(slot);
        // In the byte order of the Windows-1252 texts, as every list of the program sorts.
        const auto bytes = [](const QString &text) {
            return cp1252::fromQString(text).value_or(std::string());
        };
        const auto at = std::upper_bound(TEMPFIELDQUEUE.begin(), TEMPFIELDQUEUE.end(), caption,
                                         [&bytes](const QString &a, const QString &b) {
                                             return compareText(bytes(a), bytes(b)) < 0;
                                         });
        TEMPFIELDQUEUE.insert(at, caption);
    }
}

} // namespace vantrel
