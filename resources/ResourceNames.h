#pragma once

#include <array>
#include <string_view>

// The program's built-in pictures under the names its windows ask for
// ("bluedisk.ICO", "LA.ICO", "noimage.gif", ...), each with its Qt resource path.
//
//   QIcon icon(QString::fromUtf8(vantrel::pictures::resourceFor("undo.ICO")));
//
// The letter-bar tiles also have a picture for the checked state: build their
// icons with vantrel::pictureIcon() (dialogs/Pictures.h), which adds it as QIcon::On.
// The GUI library is static: call vantrel::ensurePictures() once before loading a
// path from this table directly, or its resources are not linked in.

namespace vantrel::pictures {

struct Picture {
    std::string_view name;     // the name the windows use, compared without regard to case
    std::string_view resource; // Qt resource path
    std::string_view checked;  // shown while a checkable button is checked; empty when none
};

#define VANTREL_LETTER(file, letter)                                                           \
    Picture { file, ":/pictures/letters/" letter ".svg", ":/pictures/letters/" letter "-checked.svg" }

inline constexpr std::array kPictures{
    // Command buttons above the entry form.
    Picture{"bluedisk.ICO", ":/pictures/add.svg", ""},
    Picture{"copydisk.ICO", ":/pictures/duplicate.svg", ""},
    Picture{"cancel.ICO", ":/pictures/delete.svg", ""},
    Picture{"file1.ICO", ":/pictures/save.svg", ""},
    Picture{"undo.ICO", ":/pictures/undo.svg", ""},
    Picture{"gFind.ICO", ":/pictures/find.svg", ""},
    Picture{"bluewrite.ico", ":/pictures/notes.svg", ""},
    Picture{"comp1.ico", ":/pictures/system.svg", ""},
    // Letter bar: A's picture is named "LA.ICO", every other letter's "<letter>.ICO".
    VANTREL_LETTER("LA.ICO", "A"), VANTREL_LETTER("B.ICO", "B"), VANTREL_LETTER("C.ICO", "C"),
    VANTREL_LETTER("D.ICO", "D"), VANTREL_LETTER("E.ICO", "E"), VANTREL_LETTER("F.ICO", "F"),
    VANTREL_LETTER("G.ICO", "G"), VANTREL_LETTER("H.ICO", "H"), VANTREL_LETTER("I.ICO", "I"),
    VANTREL_LETTER("J.ICO", "J"), VANTREL_LETTER("K.ICO", "K"), VANTREL_LETTER("L.ICO", "L"),
    VANTREL_LETTER("M.ICO", "M"), VANTREL_LETTER("N.ICO", "N"), VANTREL_LETTER("O.ICO", "O"),
    VANTREL_LETTER("P.ICO", "P"), VANTREL_LETTER("Q.ICO", "Q"), VANTREL_LETTER("R.ICO", "R"),
    VANTREL_LETTER("S.ICO", "S"), VANTREL_LETTER("T.ICO", "T"), VANTREL_LETTER("U.ICO", "U"),
    VANTREL_LETTER("V.ICO", "V"), VANTREL_LETTER("W.ICO", "W"), VANTREL_LETTER("X.ICO", "X"),
    VANTREL_LETTER("Y.ICO", "Y"), VANTREL_LETTER("Z.ICO", "Z"),
    // Window icon, the 60 x 80 placeholder of the picture box (a real PNG, so the box
    // gets its natural size) and the maker's logo.
    Picture{"dareveda.ico", ":/pictures/vantrel.svg", ""},
    Picture{"noimage.gif", ":/pictures/noimage.png", ""},
    Picture{"brimwell.gif", ":/pictures/brimwell.svg", ""},
};

#undef VANTREL_LETTER

inline constexpr std::string_view kWindowIcon = ":/pictures/vantrel.svg";
inline constexpr std::string_view kNoImage = ":/pictures/noimage.png";
inline constexpr std::string_view kMakerLogo = ":/pictures/brimwell.svg";

// Picture names of the letter bar, A (index 0) to Z.
inline constexpr std::array<std::string_view, 26> kLetterNames{
    "LA.ICO", "B.ICO", "C.ICO", "D.ICO", "E.ICO", "F.ICO", "G.ICO", "H.ICO", "I.ICO",
    "J.ICO",  "K.ICO", "L.ICO", "M.ICO", "N.ICO", "O.ICO", "P.ICO", "Q.ICO", "R.ICO",
    "S.ICO",  "T.ICO", "U.ICO", "V.ICO", "W.ICO", "X.ICO", "Y.ICO", "Z.ICO"};

constexpr bool sameName(std::string_view a, std::string_view b)
{
    auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; };
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (lower(a[i]) != lower(b[i]))
            return false;
    return true;
}

// The entry for a picture name, or nullptr when the program has no such picture.
constexpr const Picture *find(std::string_view name)
{
    for (const Picture &p : kPictures)
        if (sameName(p.name, name))
            return &p;
    return nullptr;
}

// The resource path for a picture name; empty when unknown.
constexpr std::string_view resourceFor(std::string_view name)
{
    const Picture *p = find(name);
    return p ? p->resource : std::string_view{};
}

} // namespace vantrel::pictures
