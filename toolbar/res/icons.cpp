#include "toolbar/res/icons.h"

#include <wx/image.h>

namespace formband {
namespace {

// clang-format off

// A floppy disk.
const char* const kSave[] = {
    "16 16 5 1",
    "  c None",
    ". c #1F3F7F",
    "+ c #3F6FBF",
    "@ c #FFFFFF",
    "# c #9FAFC7",
    "................",
    ".++@@@@@@@@@@++.",
    ".++@@@@@@@@@@++.",
    ".++@########@++.",
    ".++@@@@@@@@@@++.",
    ".++@########@++.",
    ".++@@@@@@@@@@++.",
    ".++++++++++++++.",
    ".++++++++++++++.",
    ".+++########+++.",
    ".+++##....##+++.",
    ".+++##....##+++.",
    ".+++##....##+++.",
    ".+++########+++.",
    " .............. ",
    "                ",
};

// A key.
const char* const kGenerate[] = {
    "16 16 3 1",
    "  c None",
    ". c #7F5F00",
    "+ c #FFCF3F",
    "                ",
    "   ....         ",
    "  .++++.        ",
    " .++..++.       ",
    " .+.  .+.       ",
    " .+.  .+.       ",
    " .++..++.       ",
    "  .+++++......  ",
    "   ....++++++++.",
    "       ....+.+. ",
    "          .+.+. ",
    "           . .  ",
    "                ",
    "                ",
    "                ",
    "                ",
};

// A page holding a small form: two fields and a button.
const char* const kWebForms[] = {
    "16 16 5 1",
    "  c None",
    ". c #5F5F5F",
    "+ c #FFFFFF",
    "@ c #3F7FDF",
    "# c #BFBFBF",
    " ............   ",
    " .++++++++++..  ",
    " .++++++++++.+. ",
    " .+##++++++.....",
    " .+........+++. ",
    " .+.++++++.+++. ",
    " .+........+++. ",
    " .+##+++++++++. ",
    " .+........+++. ",
    " .+.++++++.+++. ",
    " .+........+++. ",
    " .++++++++++++. ",
    " .++++@@@@@+++. ",
    " .++++@@@@@+++. ",
    " .++++++++++++. ",
    " .............. ",
};

// A closed padlock.
const char* const kLocked[] = {
    "16 16 4 1",
    "  c None",
    ". c #3F3F3F",
    "+ c #9F9F9F",
    "@ c #E7B72F",
    "                ",
    "     ......     ",
    "    .++++++.    ",
    "   .++....++.   ",
    "   .+.    .+.   ",
    "   .+.    .+.   ",
    "   .+.    .+.   ",
    "  ............  ",
    "  .@@@@@@@@@@.  ",
    "  .@@@@..@@@@.  ",
    "  .@@@@..@@@@.  ",
    "  .@@@@@.@@@@.  ",
    "  .@@@@@.@@@@.  ",
    "  .@@@@@@@@@@.  ",
    "  ............  ",
    "                ",
};

// An open padlock.
const char* const kUnlocked[] = {
    "16 16 4 1",
    "  c None",
    ". c #3F3F3F",
    "+ c #9F9F9F",
    "@ c #5FBF3F",
    "         ...... ",
    "        .++++++.",
    "       .++....++",
    "       .+.    .+",
    "       .+.    .+",
    "       .+.    ..",
    "       .+.      ",
    "  ............  ",
    "  .@@@@@@@@@@.  ",
    "  .@@@@..@@@@.  ",
    "  .@@@@..@@@@.  ",
    "  .@@@@@.@@@@.  ",
    "  .@@@@@.@@@@.  ",
    "  .@@@@@@@@@@.  ",
    "  ............  ",
    "                ",
};

// clang-format on

}  // namespace

wxBitmap LoadToolbarIcon(int id) {
    switch (id) {
        case IDI_LOCKED:
            return wxBitmap(kLocked);
        case IDI_SAVE:
            return wxBitmap(kSave);
        case IDI_GENERATE:
            return wxBitmap(kGenerate);
        case IDI_WEB_FORMS:
            return wxBitmap(kWebForms);
        case IDI_UNLOCKED:
            return wxBitmap(kUnlocked);
        default:
            return wxBitmap();
    }
}

}  // namespace formband
