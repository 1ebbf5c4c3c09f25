/*
 * Turns an icon index into a drawing: a lookup picks a picture and a colour, shades of that colour
 * are written into the picture's paint strings, and the finished SVG elements become a bitmap
 * bundle. TreeIconBundle does this for one index, and the window icons, the vector of bundles and
 * the image list are all built from its results. The pictures and tables are constants, and
 * nothing is kept here between calls.
 */
#include "core/dialogs/art/tree_icons.h"

#include "platform/ui/svg_icon.h"

#include <wx/image.h>

#include <cstdio>
#include <string>
#include <utility>

#include <array>

namespace vc {
namespace {

// A picture is a few SVG elements on a 16 x 16 grid, each an element's geometry and its paint,
// in which {C} stands for the icon's colour, {D} for it darkened (outlines) and {L} for it
// lightened.
struct Element {
    const char* shape;  // an SVG element without its closing "/>" and without paint
    const char* paint;  // its fill and stroke
};
using Picture = std::vector<Element>;

// SVG paints later elements over earlier ones, so each picture is listed back to front. A stroke
// is one unit wide by default: the folder's left edge at x = 1.5 covers 1 to 2, exactly one pixel
// at 16 x 16.
const Picture kFolder = {
    {"<path d='M1.5 3.5h4.5l1.5 1.5h7v8.5h-13z'", "fill='{C}' stroke='{D}'"},
    {"<path d='M2.5 6.5h11'", "fill='none' stroke='{L}'"},
};
const Picture kSheet = {
    {"<path d='M3.5 1.5h6l3 3v10h-9z'", "fill='#ffffff' stroke='{D}'"},
    {"<path d='M5.5 7h5M5.5 9.5h5M5.5 12h3'", "fill='none' stroke='{C}' stroke-width='1.2'"},
};
// The bar starts at x = 7.5, inside the ring, which reaches 5 + 3.5 = 8.5. Drawn first, its end
// disappears under the ring.
const Picture kKey = {
    {"<path d='M7.5 7.5h7v2.2h-1.6v1.8h-1.8v-1.8h-3.6z'", "fill='{C}' stroke='{D}'"},
    {"<circle cx='5' cy='8' r='3.5'", "fill='{C}' stroke='{D}'"},
    {"<circle cx='4.2' cy='8' r='1.2'", "fill='#ffffff' stroke='{D}' stroke-width='0.6'"},
};
const Picture kGlobe = {
    {"<circle cx='8' cy='8' r='6.5'", "fill='{C}' stroke='{D}'"},
    {"<ellipse cx='8' cy='8' rx='2.8' ry='6.5'", "fill='none' stroke='{L}'"},
    {"<path d='M1.5 8h13M2.8 4.8h10.4M2.8 11.2h10.4'", "fill='none' stroke='{L}'"},
};
const Picture kPerson = {
    {"<path d='M2 14.5c0-3.5 2.6-5.5 6-5.5s6 2 6 5.5z'", "fill='{C}' stroke='{D}'"},
    {"<circle cx='8' cy='5' r='3'", "fill='{L}' stroke='{D}'"},
};
const Picture kEnvelope = {
    {"<rect x='1.5' y='3.5' width='13' height='9' rx='1'", "fill='#ffffff' stroke='{D}'"},
    {"<path d='M1.8 4l6.2 5 6.2-5'", "fill='none' stroke='{C}' stroke-width='1.4'"},
};
const Picture kCard = {
    {"<rect x='1.5' y='3.5' width='13' height='9' rx='1.5'", "fill='{C}' stroke='{D}'"},
    {"<rect x='1.5' y='5.5' width='13' height='2'", "fill='{D}'"},
    {"<rect x='3.5' y='9' width='4' height='1.6'", "fill='#ffffff'"},
};
const Picture kLock = {
    {"<path d='M5 7.5v-2a3 3 0 0 1 6 0v2'", "fill='none' stroke='{D}' stroke-width='1.6'"},
    {"<rect x='3.5' y='7.5' width='9' height='7' rx='1'", "fill='{C}' stroke='{D}'"},
    {"<circle cx='8' cy='11' r='1.1'", "fill='#ffffff'"},
};
const Picture kStar = {
    {"<path d='M8 1.3l2 4.5 4.9.5-3.7 3.3 1.1 4.8L8 11.9l-4.3 2.5 1.1-4.8L1.1 6.3l4.9-.5z'",
     "fill='{C}' stroke='{D}' stroke-linejoin='round'"},
};
const Picture kDatabase = {
    {"<path d='M2.5 3.5v9c0 1.1 2.5 2 5.5 2s5.5-.9 5.5-2v-9'", "fill='{C}' stroke='{D}'"},
    {"<path d='M2.5 6.5c0 1.1 2.5 2 5.5 2s5.5-.9 5.5-2M2.5 9.5c0 1.1 2.5 2 5.5 2s5.5-.9 5.5-2'",
     "fill='none' stroke='{L}'"},
    {"<ellipse cx='8' cy='3.5' rx='5.5' ry='2'", "fill='{L}' stroke='{D}'"},
};
const Picture kBin = {
    {"<path d='M3.5 4.5h9l-1 10h-7z'", "fill='{C}' stroke='{D}' stroke-linejoin='round'"},
    {"<path d='M6.3 6.5v6M9.7 6.5v6'", "fill='none' stroke='{L}' stroke-width='1.2'"},
    {"<path d='M2 4h12M6 4v-2h4v2'", "fill='none' stroke='{D}' stroke-width='1.4'"},
};
const Picture kMonitor = {
    {"<rect x='1.5' y='2.5' width='13' height='9' rx='1'", "fill='{D}' stroke='{D}'"},
    {"<rect x='3' y='4' width='10' height='6'", "fill='{L}'"},
    {"<path d='M8 11.5v2.5M5 14.5h6'", "fill='none' stroke='{D}' stroke-width='1.4'"},
};

// The shapes that unnamed indexes cycle through.
const std::array<const Picture*, 12> kCycle = {
    &kFolder, &kSheet, &kKey,  &kGlobe,    &kPerson, &kEnvelope,
    &kCard,   &kLock,  &kStar, &kDatabase, &kBin,    &kMonitor,
};

struct Colour {
    unsigned char r, g, b;
};

// TreeIconBundle picks from here and from kCycle by position, so a change in the order or length
// of either gives existing indexes another look.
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
    int index;
    const Picture* picture;
    Colour colour;
};
// Searched before the cycle, so an entry here overrides it: index 190 would otherwise get shape
// 190 % 12 = 10, the bin, in colour (15 + 10) % 10 = 5, teal.
constexpr Named kNamed[] = {
    {27, &kPerson, {0x2F, 0x6F, 0xD0}},    {39, &kMonitor, {0x70, 0x7A, 0x86}},
    {61, &kBin, {0x70, 0x7A, 0x86}},       {70, &kStar, {0xD0, 0x3A, 0x30}},
    {162, &kDatabase, {0x2F, 0x6F, 0xD0}}, {kWebFormIcon, &kGlobe, {0x1F, 0x8A, 0xD8}},
    {190, &kFolder, {0xE8, 0xB8, 0x30}},   {191, &kEnvelope, {0xE0, 0x7A, 0x1F}},
    {199, &kCard, {0x3C, 0xA0, 0x45}},
};

// Below 1 the factor shrinks the channel towards 0; above 1 it moves it by the excess share of the
// way to 255. For 232, 0.45 gives 104 and 1.55 gives 232 + 23 * 0.55 = 244, fractions being cut
// off.
unsigned char Scale(unsigned char c, double factor) {
    const double v = factor < 1 ? c * factor : c + (255 - c) * (factor - 1);
    return static_cast<unsigned char>(v < 0 ? 0 : v > 255 ? 255 : v);
}

// Seven characters and the terminator fill the buffer exactly.
std::string Hex(Colour c) {
    char text[8];
    std::snprintf(text, sizeof text, "#%02x%02x%02x", c.r, c.g, c.b);
    return text;
}

std::string Painted(std::string paint, Colour colour) {
    const std::pair<const char*, std::string> names[] = {
        {"{C}", Hex(colour)},
        {"{D}", Hex({Scale(colour.r, 0.45), Scale(colour.g, 0.45), Scale(colour.b, 0.45)})},
        {"{L}", Hex({Scale(colour.r, 1.55), Scale(colour.g, 1.55), Scale(colour.b, 1.55)})},
    };
    // Each placeholder is three characters long and may occur more than once. The search restarts
    // from the beginning after a replacement, and it ends because a colour such as #e8b830
    // contains no brace.
    for (const auto& [name, value] : names)
        for (size_t at = paint.find(name); at != std::string::npos; at = paint.find(name))
            paint.replace(at, 3, value);
    return paint;
}

wxBitmapBundle Draw(const Picture& picture, Colour colour) {
    std::vector<platform::SvgElement> elements;
    for (const Element& element : picture)
        elements.push_back({element.shape, Painted(element.paint, colour)});
    return platform::HaloedSvgIcon(elements, wxSize(kTreeIconSize, kTreeIconSize));
}

}  // namespace

wxBitmapBundle TreeIconBundle(int index) {
    // This also keeps negative indexes away from the % below, which would give a negative position
    // in kCycle.
    if (index < 0 || index >= kTreeIconCount) return wxBitmapBundle();
    for (const Named& named : kNamed)
        if (named.index == index) return Draw(*named.picture, named.colour);
    // Index 13 gets shape 1 and colour (1 + 1) % 10 = 2, a green sheet. Adding the shape makes the
    // colour change within a row of twelve too; the pairs repeat after 120 indexes.
    const int shape = index % static_cast<int>(kCycle.size());
    const int colour = (index / static_cast<int>(kCycle.size()) + shape) % kPalette.size();
    return Draw(*kCycle[shape], kPalette[colour]);
}

wxIconBundle TreeWindowIcons(int index) {
    const wxBitmapBundle bundle = TreeIconBundle(index);
    wxIconBundle icons;
    if (!bundle.IsOk()) return icons;
    for (int size : {16, 24, 32, 48, 64}) {
        wxIcon icon;
        icon.CopyFromBitmap(bundle.GetBitmap(wxSize(size, size)));
        icons.AddIcon(icon);
    }
    return icons;
}

// A bundle's position must equal its icon index, since controls refer to images by position, so no
// index may be skipped.
wxVector<wxBitmapBundle> TreeIconBundles() {
    wxVector<wxBitmapBundle> icons;
    icons.reserve(kTreeIconCount);
    for (int i = 0; i < kTreeIconCount; ++i) icons.push_back(TreeIconBundle(i));
    return icons;
}

// The caller owns the list and must keep it while a control uses it, because SetImageList does not
// take ownership.
std::unique_ptr<wxImageList> TreeIconList(wxWindow* window) {
    return std::unique_ptr<wxImageList>(wxBitmapBundle::CreateImageList(window, TreeIconBundles()));
}

}  // namespace vc
