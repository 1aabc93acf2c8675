/*
 * Makes up the numbered standard messages as data and shows none of them. standardBox is the way
 * in: it trims the caller's texts, has standardErrorText put the error into words, and passes them
 * to catalogue, where the number selects a box. The small makers above catalogue fix the icon and
 * what an answer means, so an entry mostly states its texts and, where there is a choice, its
 * buttons. For an outcome that ends the program, the caller still has to show haltBox with the
 * entry's haltText.
 */
#include "data/services/StandardMessages.h"

#include "data/record/DisplayFormats.h"

namespace vantrel {

namespace {

constexpr int kErrorTextLimit = 150;

// haltText is left empty here; entries whose outcome can end the program fill it in afterwards.
StandardBox make(const QString &caption, const QString &text, MessageIcon icon, int buttons,
                 int defaultButton, MessageOutcome outcome = MessageOutcome::ButtonPressed)
{
    return {{.text = text,
             .caption = caption,
             .icon = icon,
             .buttons = buttons,
             .defaultButton = defaultButton},
            outcome,
            {}};
}

// With the default arguments there is only OK to press. Entries that offer a choice pass both the
// buttons and a default taken from them.
StandardBox warning(const QString &caption, const QString &text, int buttons = Button::Ok,
                    int defaultButton = Button::Ok)
{
    return make(caption, text, MessageIcon::Exclamation, buttons, defaultButton);
}

StandardBox question(const QString &caption, const QString &text, int buttons, int defaultButton)
{
    return make(caption, text, MessageIcon::Question, buttons, defaultButton);
}

// OK is the only button, since the user has no say: the Halt outcome applies whatever the answer.
// `haltText` is for the second box, not this one.
StandardBox halting(const QString &caption, const QString &text, const QString &haltText)
{
    StandardBox m =
        make(caption, text, MessageIcon::Exclamation, Button::Ok, Button::Ok, MessageOutcome::Halt);
    m.haltText = haltText;
    return m;
}

// Looks just like a warning with OK alone. The difference is the outcome, which makes the answer
// 0, so a caller cannot take the OK for consent.
StandardBox informing(const QString &caption, const QString &text)
{
    return make(caption, text, MessageIcon::Exclamation, Button::Ok, Button::Ok,
                MessageOutcome::Inform);
}

constexpr int kYesNo = Button::Yes | Button::No;
constexpr int kYesNoCancel = Button::Yes | Button::No | Button::Cancel;
constexpr int kOkCancel = Button::Ok | Button::Cancel;

// `t1`, `t2` and `e` arrive ready to quote; what `t1` and `t2` hold depends on the entry (a file,
// a field, a limit, an action). `errorCode` is the bare number, needed where the code decides the
// wording.
std::optional<StandardBox> catalogue(int id, const QString &t1, const QString &t2, const QString &e,
                                     int errorCode)
{
    // Brings its own full stop, so the texts before it are left open. toReturn does not, and
    // follows texts that already end in one.
    const QString toEnd = QStringLiteral(".  Press OK to end this application.");
    const QString toReturn = QStringLiteral("  Press OK to return to the calling procedure");
    switch (id) {
    case 1:
        return halting("Invalid File", "Error: (" + e + ") accessing " + t1 + toEnd,
                       "Invalid File!");
    case 2: {
        // Begins as an ordinary question, then changes its outcome: Yes lets the caller go on to
        // rebuild, and No ends the program with the "Invalid Key!" box.
        StandardBox m =
            question("Invalid Key", t1 + " key file is invalid.  Do you want to rebuild the key?",
                     kYesNo, Button::Yes);
        m.outcome = MessageOutcome::HaltUnlessYes;
        m.haltText = "Invalid Key!";
        return m;
    }
    case 3:
        return halting("Key Rebuild Error", "Error: (" + e + ") repairing key for " + t1 + toEnd,
                       "Error Rebuilding Key!");
    case 4:
        return halting("File Creation Error", "Error: (" + e + ") creating " + t1 + toEnd,
                       "File Creation Error!");
    case 5:
        return halting("File Creation Error",
                       "Error: (" + e + ") opening created file:" + t1 + toEnd,
                       "File Creation Error!");
    case 6:
        return warning("Procedure not defined", "The Procedure " + t1 + " has not been defined.");
    case 7:
        return warning(QString(),
                       "Unable to read keyed record.  Error: " + e + ".  Insert Aborted");
    case 8:
        return warning("Range Error", "The value of " + t1 + " must be lower than " + t2 + ".");
    case 9:
        return warning("Range Error", "The value of " + t1 + " must be higher than " + t2 + ".");
    case 10:
        // `t2` carries both limits in one text: "1 and 10" gives "must be between 1 and 10."
        return warning("Range Error", "The value of " + t1 + " must be between " + t2 + ".");
    case 11:
        return warning("Field Contents Error",
                       "The value for " + t1 + " must be found in the " + t2 + " file.");
    case 12:
        return warning("Referential Integrity Update Error",
                       "This record is referenced from the file " + t1 +
                           ".  Linking field(s) have been restricted from change and have been "
                           "reset to original values.");
    case 13:
        return warning("Referential Integrity Delete Error",
                       "This record is referenced from the file " + t1 +
                           ".  This record cannot be deleted while these references exist.");
    case 14:
        return warning("Record Insert Error",
                       "An error was experienced during the update of record.  Error: " + e + ".");
    case 15:
        // Codes 0 and 89 are reported as a change made by another station, and neither the error
        // nor `t1` is quoted. With other codes `t1` is the probable cause, not a file name.
        if (errorCode == 0 || errorCode == 89)
            return warning("Update Operation Error", "This record was changed by another station.");
        return warning("Update Operation Error",
                       "An error (" + e +
                           ") was experienced when attempting to update a record from the file.  "
                           "Probable Cause: " +
                           t1 + ".");
    case 16:
        // Cancel is preselected, so trying again takes a deliberate choice; entry 18 does the
        // same.
        return warning("Record Update Error",
                       "An error was experienced changing this record.  Do you want to try to "
                       "save again?",
                       kYesNoCancel, Button::Cancel);
    case 17:
        return warning("Delete Operation Error",
                       "An error (" + e +
                           ") was experienced when attempting to delete a record from the file " +
                           t1 + ".");
    case 18:
        return warning("Record Update Error",
                       "An error was experienced deleting this record.  Do you want to try to "
                       "save again?",
                       kYesNoCancel, Button::Cancel);
    case 19:
        return warning("Invalid Request", "This procedure was called to insert a record, however "
                                          "inserts are not allowed for this procedure." +
                                              toReturn);
    case 20:
        return warning("Invalid Request", "This procedure was called to change a record, however "
                                          "changes are not allowed for this procedure." +
                                              toReturn);
    case 21:
        return warning("Invalid Request", "This procedure was called to delete a record, however "
                                          "deletions are not allowed for this procedure." +
                                              toReturn);
    case 22:
        return halting("File Creation Not Allowed",
                       "The file " + t1 + " does not exist, and this procedure may not create it" +
                           toEnd,
                       "File Creation Error!");
    case 23:
        return question("Update Cancelled", "Are you sure you want to cancel?", kYesNo, Button::No);
    case 24:
        return warning("Duplicate Key Error",
                       "Adding this record creates a duplicate entry for the key:" + t1);
    case 25:
        return warning("Auto Increment Error",
                       "Attempts to automatically number this record have failed.  Error: " + e +
                           ".",
                       Button::Retry | Button::Cancel, Button::Cancel);
    case 26:
        return warning("File Load Error", t1 + " File Load Error.  Error: " + e + ".");
    case 27:
        // The buttons answer the question of stopping: OK stops the load, and the preselected
        // Cancel lets it go on.
        return question("Cancel Request", "Are you certain you want to stop loading " + t1 + "?",
                        kOkCancel, Button::Cancel);
    case 28:
        return warning("File Load Error",
                       t1 + " File Load Error.  The file you've requested contains no text.");
    case 29:
        // The text must be exactly "Down" for the end-of-file question; any other, an empty one
        // included, gets the beginning-of-file question.
        if (t1 == QLatin1String("Down"))
            return question("End of File Error",
                            "The end of the viewed file was encountered.  Do you want to start "
                            "again from the beginning?",
                            kYesNo, Button::Yes);
        return question("Beginning of File Error",
                        "The beginning of the viewed file was encountered.  Do you want to start "
                        "again from the end of the file?",
                        kYesNo, Button::Yes);
    case 30:
        return warning("File Access Error",
                       "File (" + t1 + ") could not be opened.  Error: " + e + ".");
    case 31:
        // Here `t1` selects the wording and `t2` names the file. Anything but "Put" is reported as
        // a failed delete.
        if (t1 == QLatin1String("Put"))
            return warning("Process PUT Error", "An error was experienced when making changes to "
                                                "the " +
                                                    t2 + " file.  Error: " + e);
        return warning("Process DELETE Error",
                       "An error was experienced when deleting a record from the " + t2 +
                           " file.  Error: " + e);
    case 32:
        return question("Confirm Delete",
                        "You've selected to delete the highlighted record.  Press OK to confirm "
                        "deletion of this record.",
                        kOkCancel, Button::Cancel);
    case 33:
        // No is preselected, so Enter alone declines to save, while Cancel stays apart as a third
        // answer.
        return question("Update Cancelled", "Do you want to save the changes to this record?",
                        kYesNoCancel, Button::No);
    case 34:
        // The action appears twice, in capitals and then as given: "Insert" on "Entries" reads
        // "frame the INSERT transaction on Entries.  Insert transaction cancelled."
        return informing("Transaction Framing Error",
                         "Error: (" + e + ") attempting to frame the " + t1.toUpper() +
                             " transaction on " + t2 + ".  " + t1 + " transaction cancelled.");
    case 35:
        return informing("Record Retrieval Error",
                         "Error: (" + e + ") attempting to access a record from the " + t1 +
                             " file.  Returning to previous window.");
    case 36:
        return informing("View Open Error",
                         "Error: (" + e +
                             ") attempting to open the current VIEW. Filter and Range Limits "
                             "ignored.");
    case 37:
        return question("Record Added",
                        "This record has been added to the file. Do you want to add another "
                        "record?",
                        kYesNo, Button::Yes);
    case 38:
        return warning("Record Was Not Updated",
                       "This record was changed by another station. Those changes will now be "
                       "displayed. Use the Ditto Button or Ctrl+' to recall your changes.");
    // Takes in the 0 that a StandardMessage starts with. The caller has to test for the empty
    // result before it reads the box.
    default:
        return std::nullopt;
    }
}

} // namespace

QString standardErrorText(const StoreError &error)
{
    // Text and code are switched together, so the pair in the message belongs to one error. For a
    // file-system error the general code does not appear.
    const bool fileSystem = error.code == StoreCode::FileSystemError;
    const QString text = picture::trimBlanks(fileSystem ? error.fileText : error.text);
    const int code = fileSystem ? error.fileCode : error.code;
    // The cut comes last, so the code in parentheses counts towards the limit and is the first
    // part to go when the text is long.
    return (text + QStringLiteral(" (") + QString::number(code) + QLatin1Char(')'))
        .left(kErrorTextLimit);
}

std::optional<StandardBox> standardBox(const StandardMessage &message)
{
    // The error is put into words even for entries that do not quote it. An empty text with code 0
    // gives " (0)", so the bare code goes along for the entry that has to test it.
    return catalogue(message.id, picture::trimBlanks(message.T1), picture::trimBlanks(message.T2),
                     standardErrorText(message.error), message.error.code);
}

// Serves both halting outcomes. OK is the only button, and ending the program is left to the
// caller.
MessageRequest haltBox(const QString &text)
{
    return {.text = text,
            .caption = QStringLiteral("Halt"),
            .icon = MessageIcon::Stop,
            .buttons = Button::Ok,
            .defaultButton = Button::Ok};
}

} // namespace vantrel
