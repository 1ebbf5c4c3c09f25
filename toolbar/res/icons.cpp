#include "toolbar/res/icons.h"

#include "platform/ui/svg_icon.h"

namespace formband {
namespace {

using platform::SvgElement;

// Each picture is drawn on a 16 x 16 grid, over the light halo that keeps its dark outline
// visible on a dark toolbar.

// A floppy disk. (Every picture keeps a margin of 1.5 units for its halo.)
const std::vector<SvgElement> kSave = {
    {"<path d='M1.5 1.5h13v11.5l-1.5 1.5h-11.5z'", "fill='#3F6FBF' stroke='#1F3F7F'"},
    {"<rect x='4' y='2' width='8' height='4.5'", "fill='#FFFFFF'"},
    {"<path d='M5 3.5h6M5 5h6'", "fill='none' stroke='#9FAFC7' stroke-width='0.8'"},
    {"<rect x='4.5' y='9' width='7' height='5' rx='0.5'", "fill='#9FAFC7'"},
    {"<rect x='6.5' y='10' width='3' height='3'", "fill='#1F3F7F'"},
};

// A key.
const std::vector<SvgElement> kGenerate = {
    {"<circle cx='4.5' cy='5' r='3.5'", "fill='#FFCF3F' stroke='#7F5F00'"},
    {"<circle cx='4.5' cy='5' r='1.2'", "fill='#FFFFFF' stroke='#7F5F00' stroke-width='0.8'"},
    {"<path d='M6.5 7.5l2 1.5h6v1.5h-2v2h-1.5v-2h-1v2h-1.5v-2h-1.5z'",
     "fill='#FFCF3F' stroke='#7F5F00' stroke-width='0.8' stroke-linejoin='round'"},
};

// A page holding a small form: two fields and a button.
const std::vector<SvgElement> kWebForms = {
    {"<path d='M2.5 1.5h8.5l2.5 2.5v10.5h-11z'", "fill='#FFFFFF' stroke='#5F5F5F'"},
    {"<path d='M11 1.5v2.5h2.5'", "fill='none' stroke='#5F5F5F'"},
    {"<rect x='4' y='3.2' width='2' height='0.9'", "fill='#BFBFBF'"},
    {"<rect x='3.5' y='4.5' width='6.5' height='2'", "fill='#FFFFFF' stroke='#5F5F5F'"},
    {"<rect x='4' y='7.2' width='2' height='0.9'", "fill='#BFBFBF'"},
    {"<rect x='3.5' y='8.5' width='6.5' height='2'", "fill='#FFFFFF' stroke='#5F5F5F'"},
    {"<rect x='6.5' y='11.5' width='5' height='2' rx='0.5'", "fill='#3F7FDF'"},
};

// A closed padlock: the shackle is a filled band, so that the halo runs round it too.
const std::vector<SvgElement> kLocked = {
    {"<path d='M3.4 7.5V4.5a4.6 4.6 0 0 1 9.2 0v3h-2.2v-3a2.4 2.4 0 0 0-4.8 0v3z'",
     "fill='#B7B7B7' stroke='#3F3F3F' stroke-width='0.8'"},
    {"<rect x='2.5' y='7.5' width='11' height='7' rx='0.5'", "fill='#E7B72F' stroke='#3F3F3F'"},
    {"<path d='M8 9.5v3'", "stroke='#3F3F3F' stroke-width='1.5' stroke-linecap='round'"},
};

// An open padlock.
const std::vector<SvgElement> kUnlocked = {
    {"<path d='M7.9 7.5V3.6a3.5 3.5 0 0 1 7 0v2h-2v-2a1.5 1.5 0 0 0-3 0v3.9z'",
     "fill='#B7B7B7' stroke='#3F3F3F' stroke-width='0.8'"},
    {"<rect x='2.5' y='7.5' width='11' height='7' rx='0.5'", "fill='#5FBF3F' stroke='#3F3F3F'"},
    {"<path d='M8 9.5v3'", "stroke='#3F3F3F' stroke-width='1.5' stroke-linecap='round'"},
};

}  // namespace

wxBitmapBundle LoadToolbarIcon(int id) {
    const wxSize size(16, 16);
    switch (id) {
        case IDI_LOCKED:
            return platform::HaloedSvgIcon(kLocked, size);
        case IDI_SAVE:
            return platform::HaloedSvgIcon(kSave, size);
        case IDI_GENERATE:
            return platform::HaloedSvgIcon(kGenerate, size);
        case IDI_WEB_FORMS:
            return platform::HaloedSvgIcon(kWebForms, size);
        case IDI_UNLOCKED:
            return platform::HaloedSvgIcon(kUnlocked, size);
        default:
            return {};
    }
}

}  // namespace formband
