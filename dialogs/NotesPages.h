#pragma once

class QWidget;

namespace vantrel {

class EntryRecord;

// The two pages of an entry's long texts: the notes (MOV:CONTENTS, 3000 characters) and the
// system requirements (MOV:SONGS, 5000 characters). Each shows the entry's title key above one
// large text box bound to the field of `MOV`; line breaks are kept as typed. The pages never
// write the collection: the caller saves the entry afterwards.

void COMMENTWINDOW(EntryRecord &MOV, QWidget *parent = nullptr);
void SONGSWINDOW(EntryRecord &MOV, QWidget *parent = nullptr);

} // namespace vantrel
