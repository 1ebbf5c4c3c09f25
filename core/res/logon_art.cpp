/*
 * Draws small pictures in code, pixel by pixel for the icons and through a memory DC for the
 * banner. The user icons all come from one geometric test, OnPerson, painted in each table colour
 * into a horizontal strip, which UserIcons cuts apart in the same order. The strip marks its
 * background with a mask colour, while the options icon uses an alpha channel.
 */
#include "core/res/logon_art.h"

#include <wx/dcmemory.h>
#include <wx/image.h>

#include <cmath>

namespace vc {
namespace {

// Marks transparent pixels in the strip, so no fill or halved edge colour may equal it, or those
// pixels would vanish.
constexpr unsigned char kMagenta[3] = {255, 0, 255};

// One colour per user icon, in strip order.
constexpr unsigned char kUserColours[kUserIconCount][3] = {
    {52, 101, 164}, {204, 0, 0},    {78, 154, 6},    {196, 160, 0}, {117, 80, 123},
    {206, 92, 0},   {6, 152, 154},  {85, 87, 83},    {143, 89, 2},  {114, 159, 207},
    {239, 41, 41},  {138, 226, 52}, {173, 127, 168}, {46, 52, 54},  {233, 185, 110},
};

// Whether the pixel centre (x + 0.5, y + 0.5) of a 16 x 16 icon lies on the person: a round
// head over rounded shoulders.
bool OnPerson(int x, int y) {
    // Outside the icon counts as off the person, so the border test may ask about any neighbour,
    // even y = -1.
    if (x < 0 || y < 0 || x >= kUserIconSize || y >= kUserIconSize) return false;
    const double cx = x + 0.5 - 8.0;
    const double cy = y + 0.5;
    const double head = cx * cx + (cy - 5.0) * (cy - 5.0);
    if (head <= 3.6 * 3.6) return true;
    if (cy < 9.5) return false;
    // The upper part of an ellipse centred below the icon, with its top at 16.5 - 7.0 = 9.5. In
    // row 10, cy is 10.5 and the shoulders span x = 5 to 10; row 9 stays empty and parts them from
    // the head.
    return (cx * cx) / (6.5 * 6.5) + ((cy - 16.5) * (cy - 16.5)) / (7.0 * 7.0) <= 1.0;
}

void SetPixel(wxImage& image, int x, int y, const unsigned char rgb[3]) {
    image.SetRGB(x, y, rgb[0], rgb[1], rgb[2]);
}

}  // namespace

wxBitmap UserIconStrip() {
    wxImage strip(kUserIconSize * kUserIconCount, kUserIconSize);
    for (int icon = 0; icon < kUserIconCount; ++icon) {
        const unsigned char* fill = kUserColours[icon];
        const unsigned char edge[3] = {static_cast<unsigned char>(fill[0] / 2),
                                       static_cast<unsigned char>(fill[1] / 2),
                                       static_cast<unsigned char>(fill[2] / 2)};
        for (int y = 0; y < kUserIconSize; ++y) {
            for (int x = 0; x < kUserIconSize; ++x) {
                const int px = icon * kUserIconSize + x;
                if (!OnPerson(x, y)) {
                    SetPixel(strip, px, y, kMagenta);
                    continue;
                }
                // The last row is not tested downwards: row 16 counts as off the person and would
                // turn the whole bottom row into outline, closing off the shoulders.
                const bool border = !OnPerson(x - 1, y) || !OnPerson(x + 1, y) ||
                                    !OnPerson(x, y - 1) ||
                                    (y + 1 < kUserIconSize && !OnPerson(x, y + 1));
                SetPixel(strip, px, y, border ? edge : fill);
            }
        }
    }
    strip.SetMaskColour(kMagenta[0], kMagenta[1], kMagenta[2]);
    return wxBitmap(strip);
}

std::vector<wxBitmap> UserIcons() {
    const wxImage strip = UserIconStrip().ConvertToImage();
    std::vector<wxBitmap> icons;
    for (int icon = 0; icon < kUserIconCount; ++icon) {
        wxImage one =
            strip.GetSubImage(wxRect(icon * kUserIconSize, 0, kUserIconSize, kUserIconSize));
        one.SetMaskColour(kMagenta[0], kMagenta[1], kMagenta[2]);
        icons.emplace_back(one);
    }
    return icons;
}

wxBitmap LogonOptionsIcon() {
    wxImage image(16, 16);
    // The alpha channel must exist before SetAlpha is called. Every pixel gets the same grey, so
    // the shape lies in the alpha values alone.
    image.InitAlpha();
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) {
            image.SetRGB(x, y, 60, 60, 60);
            image.SetAlpha(x, y, wxIMAGE_ALPHA_TRANSPARENT);
        }
    // Three bars and a small arrow pointing down: "a menu opens here".
    for (int bar : {3, 7, 11})
        for (int y = bar; y < bar + 2; ++y)
            for (int x = 1; x < 10; ++x) image.SetAlpha(x, y, wxIMAGE_ALPHA_OPAQUE);
    // Each row loses a pixel on both sides: x = 11 to 15, then 12 to 14, then 13 alone.
    for (int row = 0; row < 3; ++row)
        for (int x = 11 + row; x < 16 - row; ++x) image.SetAlpha(x, 7 + row, wxIMAGE_ALPHA_OPAQUE);
    return wxBitmap(image);
}

wxBitmap LogonBanner() {
    wxBitmap banner(kBannerWidth, kBannerHeight);
    wxMemoryDC dc(banner);
    dc.GradientFillLinear(wxRect(0, 0, kBannerWidth, kBannerHeight), wxColour(22, 48, 92),
                          wxColour(74, 124, 190), wxEAST);
    // A padlock: shackle and body.
    dc.SetPen(wxPen(wxColour(235, 235, 235), 3));
    dc.SetBrush(*wxTRANSPARENT_BRUSH);
    // Runs counterclockwise from (34, 22) to (18, 22) about (26, 22), the upper half of a circle
    // of radius 8; the body drawn next covers its ends.
    dc.DrawArc(34, 22, 18, 22, 26, 22);
    dc.SetPen(*wxTRANSPARENT_PEN);
    dc.SetBrush(wxBrush(wxColour(235, 235, 235)));
    dc.DrawRoundedRectangle(14, 21, 24, 19, 3);
    dc.SetBrush(wxBrush(wxColour(22, 48, 92)));
    dc.DrawCircle(26, 29, 3);
    dc.DrawRectangle(25, 30, 3, 6);

    dc.SetTextForeground(*wxWHITE);
    wxFont word(wxFontInfo(17).Bold().Family(wxFONTFAMILY_SWISS));
    dc.SetFont(word);
    dc.DrawText("Zorvane", 50, 5);
    dc.SetFont(wxFont(wxFontInfo(9).Family(wxFONTFAMILY_SWISS)));
    dc.SetTextForeground(wxColour(210, 224, 245));
    dc.DrawText("Vidazave Dodazid", 52, 31);
    // Detaches the bitmap from the DC before it is handed to the caller.
    dc.SelectObject(wxNullBitmap);
    return banner;
}

}  // namespace vc
