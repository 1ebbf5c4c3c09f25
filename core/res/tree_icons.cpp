/*
 * Draws the small icons from pictures written as characters. TreeIcon turns an index into a
 * picture and a base colour, first from a list of fixed indexes and otherwise by arithmetic over a
 * cycle of shapes and a palette. Draw then paints the cells, with the lighter and darker shades
 * worked out by Scale, and TreeIcons repeats this for the whole index range. Nothing is cached:
 * each call draws a new bitmap, so a caller that needs an icon often should keep it.
 */
#include "core/res/tree_icons.h"

#include <wx/image.h>

#include <array>

namespace vc {
namespace {

// A picture as 16 rows of 16 cells: '#' outline (the colour darkened), 'o' the colour, '+' the
// colour lightened, 'w' white, anything else transparent.
using Picture = std::array<const char*, kTreeIconSize>;

// The rows run from top to bottom, four to a source line, so the second line starts with row 4.
// All sixteen must be given, here and in the other pictures: a row left out would be a null
// pointer, and Draw would read through it.
constexpr Picture kFolder = {
    "                ", "                ", "  ####          ", " #++++#         ",
    " #+++++######## ", " #++++++++++++# ", " #oooooooooooo# ", " #oooooooooooo# ",
    " #oooooooooooo# ", " #oooooooooooo# ", " #oooooooooooo# ", " #oooooooooooo# ",
    " #oooooooooooo# ", " ############## ", "                ", "                ",
};
constexpr Picture kOpenFolder = {
    "                ", "                ", "  ####          ", " #++++#         ",
    " #+++++#######  ", " #+++++++++++#  ", " #+++########## ", " #++#oooooooooo#",
    " #++#ooooooooo# ", " #+#ooooooooo#  ", " #+#oooooooo#   ", " ##oooooooo#    ",
    " #oooooooo#     ", " ##########     ", "                ", "                ",
};
// Mostly 'w' cells, which stay white whatever the colour; the colour shows in the lines of writing
// and, darkened, in the outline.
constexpr Picture kSheet = {
    "                ", "  #########     ", "  #wwwwwww##    ", "  #wwwwwww#w#   ",
    "  #wwwwwww####  ", "  #woooooooww#  ", "  #wwwwwwwwww#  ", "  #woooooooww#  ",
    "  #wwwwwwwwww#  ", "  #wooooooooo#  ", "  #wwwwwwwwww#  ", "  #woooooooww#  ",
    "  #wwwwwwwwww#  ", "  ############  ", "                ", "                ",
};
constexpr Picture kGlobe = {
    "                ", "     ######     ", "   ##oo#+oo##   ", "  #ooo#oo#+oo#  ",
    " #oooo#oo#ooo#  ", " ############## ", " #ooo#oooo#ooo# ", " #ooo#oooo#ooo# ",
    " ############## ", " #oooo#oo#ooo#  ", "  #ooo#oo#ooo#  ", "   ##oo#ooo##   ",
    "     ######     ", "                ", "                ", "                ",
};
constexpr Picture kPerson = {
    "                ", "      ####      ", "     #++++#     ", "    #++oo++#    ",
    "    #+oooo+#    ", "    #+oooo+#    ", "     #oooo#     ", "      ####      ",
    "    ########    ", "   #++oooooo#   ", "  #+oooooooooo# ", "  #oooooooooooo#",
    "  #oooooooooooo#", "  ##############", "                ", "                ",
};
constexpr Picture kEnvelope = {
    "                ", "                ", "                ", " ############## ",
    " ##wwwwwwwwww## ", " #o##wwwwww##o# ", " #oo##wwww##oo# ", " #oooo####oooo# ",
    " #ooo#oooo#ooo# ", " #oo#oooooo#oo# ", " #o#oooooooo#o# ", " ##oooooooooo## ",
    " ############## ", "                ", "                ", "                ",
};
constexpr Picture kCard = {
    "                ",  "                ", "                ", " ############## ",
    " #++++++++++++# ",  " ############## ", " ############## ", " #oooooooooooo# ",
    " #owwwwoooooooo# ", " #oooooooooooo# ", " #owwwowwwoooo# ", " #oooooooooooo# ",
    " ############## ",  "                ", "                ", "                ",
};
// The blanks inside the ring are transparent like those around the key, so the background shows
// through the hole.
constexpr Picture kKey = {
    "                ", "                ", "   ####         ", "  #++++#        ",
    " #++##++#       ", " #+#  #o######  ", " #+#  #ooooooo# ", " #o#  #o######o#",
    " #oo##oo#  #o#o#", "  #oooo#    # # ", "   ####         ", "                ",
    "                ", "                ", "                ", "                ",
};
constexpr Picture kDatabase = {
    "                ", "    ########    ", "  ##++++++++##  ", " #oo++++++++oo# ",
    " ##oooooooooo## ", " #+##########o# ", " #++oooooooooo# ", " ##oooooooooo## ",
    " #+##########o# ", " #++oooooooooo# ", " ##oooooooooo## ", " #+##########o# ",
    " #++oooooooooo# ", "  ##oooooooo##  ", "    ########    ", "                ",
};
constexpr Picture kBin = {
    "                ", "      ####      ", "  ############  ", "  #++++++++++#  ",
    "  ############  ", "   #o#oo#o#o#   ", "   #o#oo#o#o#   ", "   #o#oo#o#o#   ",
    "   #o#oo#o#o#   ", "   #o#oo#o#o#   ", "   #o#oo#o#o#   ", "   #o#oo#o#o#   ",
    "   #o#oo#o#o#   ", "    ########    ", "                ", "                ",
};
constexpr Picture kStar = {
    "                ", "       ##       ", "      #++#      ", "      #+o#      ",
    "     #++oo#     ", " #####+oooo#### ", " #+++ooooooooo# ", "  #+ooooooooo#  ",
    "   #ooooooooo#  ", "    #ooooooo#   ", "   #oooo#oooo#  ", "   #ooo# #ooo#  ",
    "  #oo##   ##oo# ", "  ###       ### ", "                ", "                ",
};
constexpr Picture kLock = {
    "                ",  "     ######     ", "    #++++++#    ", "   #+#    #+#   ",
    "   #+#    #o#   ",  "   #+#    #o#   ", "  ############  ", "  #++++++++++#  ",
    "  #+ooo##ooooo#  ", "  #+oo#++#oooo# ", "  #+ooo##ooooo# ", "  #+oooo#ooooo# ",
    "  #oooooooooooo#",  "  ############  ", "                ", "                ",
};
constexpr Picture kMonitor = {
    "                ", " ############## ", " #oooooooooooo# ", " #o++++++++++o# ",
    " #o++++++++++o# ", " #o++++++++++o# ", " #o++++++++++o# ", " #o++++++++++o# ",
    " #oooooooooooo# ", " ############## ", "      #oo#      ", "    ########    ",
    "   #oooooooo#   ", "   ##########   ", "                ", "                ",
};

// The shapes that unnamed indexes cycle through.
constexpr std::array<const Picture*, 12> kCycle = {
    &kFolder, &kSheet, &kKey,  &kGlobe,    &kPerson, &kEnvelope,
    &kCard,   &kLock,  &kStar, &kDatabase, &kBin,    &kMonitor,
};

// Filled by brace lists in the order red, green, blue, in the tables as well as in Draw, so the
// fields must keep this order.
struct Colour {
    unsigned char r, g, b;
};

// TreeIcon picks from here by position, so inserting or reordering entries changes the look of
// icons that are already referred to by index. The pictures with a fixed index carry colour values
// of their own and do not follow a change made here.
constexpr std::array<Colour, 10> kPalette = {{
    {0xE8, 0xB8, 0x30},  // folder yellow
    {0x2F, 0x6F, 0xD0},  // blue
    {0x3C, 0xA0, 0x45},  // green
    {0xD0, 0x3A, 0x30},  // red
    {0x8A, 0x4F, 0xC0},  // violet
    {0x1F, 0x9E, 0x9E},  // teal
    {0xE0, 0x7A, 0x1F},  // orange
    {0x8A, 0x62, 0x3C},  // brown
    {0x70, 0x7A, 0x86},  // slate
    {0xD8, 0x4F, 0x9A},  // pink
}};

// The pictures of the indexes the template database uses.
struct Named {
    // Must lie within 0 to kTreeIconCount - 1, as TreeIcon turns other indexes away before it
    // searches the list. If an index occurs twice, the first entry wins.
    int index;
    const Picture* picture;
    Colour colour;
};
// These go before the cycle. Index 27 is a blue person here, where the cycle would give a teal
// globe: 27 % 12 = 3 for the shape and (2 + 3) % 10 = 5 for the colour.
constexpr Named kNamed[] = {
    {27, &kPerson, {0x2F, 0x6F, 0xD0}},    {39, &kMonitor, {0x70, 0x7A, 0x86}},
    {61, &kBin, {0x70, 0x7A, 0x86}},       {70, &kStar, {0xD0, 0x3A, 0x30}},
    {162, &kDatabase, {0x2F, 0x6F, 0xD0}}, {kWebFormIcon, &kGlobe, {0x1F, 0x8A, 0xD8}},
    {190, &kFolder, {0xE8, 0xB8, 0x30}},   {191, &kEnvelope, {0xE0, 0x7A, 0x1F}},
    {199, &kCard, {0x3C, 0xA0, 0x45}},
};

// A factor below 1 moves the channel towards black; one above 1 moves it towards white by that
// share of the distance left. For 0xE8 = 232, 0.45 gives 104 and 1.55 gives 232 + 23 * 0.55, cut
// down to 244.
unsigned char Scale(unsigned char c, double factor) {
    const double v = factor < 1 ? c * factor : c + (255 - c) * (factor - 1);
    // Factors from 0 to 2 stay in range by themselves. The limits are for others, since converting
    // a double that does not fit into unsigned char is undefined.
    return static_cast<unsigned char>(v < 0 ? 0 : v > 255 ? 255 : v);
}

wxBitmap Draw(const Picture& picture, Colour colour) {
    wxImage image(kTreeIconSize, kTreeIconSize);
    // A new wxImage has no alpha channel, and SetAlpha needs one.
    image.InitAlpha();
    for (int y = 0; y < kTreeIconSize; ++y) {
        bool ended = false;  // a row shorter than 16 cells is transparent after its end
        for (int x = 0; x < kTreeIconSize; ++x) {
            const char cell = ended ? ' ' : picture[y][x];
            // From the next cell on, the flag keeps picture[y][x] from being read beyond the
            // closing zero of the string.
            if (cell == '\0') ended = true;
            Colour c{};
            switch (ended ? ' ' : cell) {
                case '#':
                    c = {Scale(colour.r, 0.45), Scale(colour.g, 0.45), Scale(colour.b, 0.45)};
                    break;
                case 'o':
                    c = colour;
                    break;
                case '+':
                    c = {Scale(colour.r, 1.55), Scale(colour.g, 1.55), Scale(colour.b, 1.55)};
                    break;
                case 'w':
                    c = {0xFF, 0xFF, 0xFF};
                    break;
                default:
                    image.SetRGB(x, y, 0xFF, 0x00, 0xFF);
                    image.SetAlpha(x, y, 0);
                    // Goes on to the next cell, past the two lines after the switch that would
                    // make this pixel opaque.
                    continue;
            }
            image.SetRGB(x, y, c.r, c.g, c.b);
            image.SetAlpha(x, y, 255);
        }
    }
    return wxBitmap(image);
}

}  // namespace

wxBitmap TreeIcon(int index) {
    // Comes first so that the remainder and the quotient below are never negative.
    if (index < 0 || index >= kTreeIconCount) return wxBitmap();
    for (const Named& named : kNamed)
        if (named.index == index) return Draw(*named.picture, named.colour);
    // Index 30 gives shape 6, the card, and colour (2 + 6) % 10 = 8, slate. Index 12 is a folder
    // again, but blue where index 0 is yellow. The 12 * 10 = 120 combinations then start over, so
    // index 120 looks like index 0.
    const int shape = index % static_cast<int>(kCycle.size());
    const int colour = (index / static_cast<int>(kCycle.size()) + shape) % kPalette.size();
    return Draw(*kCycle[shape], kPalette[colour]);
}

std::vector<wxBitmap> TreeIcons() {
    std::vector<wxBitmap> icons;
    icons.reserve(kTreeIconCount);
    // No index is skipped, so position i in the result is the icon of index i.
    for (int i = 0; i < kTreeIconCount; ++i) icons.push_back(TreeIcon(i));
    return icons;
}

}  // namespace vc
