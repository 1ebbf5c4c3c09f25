#include "core/dialogs/art/logon_art.h"

#include <wx/dcmemory.h>
#include <wx/image.h>
#include <wx/settings.h>

#include <cmath>

namespace vc {
namespace {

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
    if (x < 0 || y < 0 || x >= kUserIconSize || y >= kUserIconSize) return false;
    const double cx = x + 0.5 - 8.0;
    const double cy = y + 0.5;
    const double head = cx * cx + (cy - 5.0) * (cy - 5.0);
    if (head <= 3.6 * 3.6) return true;
    if (cy < 9.5) return false;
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

std::vector<wxBitmapBundle> UserIcons() {
    std::vector<wxBitmapBundle> icons;
    for (int icon = 0; icon < kUserIconCount; ++icon) {
        const unsigned char* fill = kUserColours[icon];
        const wxColour colour(fill[0], fill[1], fill[2]);
        const wxColour edge(fill[0] / 2, fill[1] / 2, fill[2] / 2);
        // The person of the strip, drawn for any size, over a light halo for dark themes.
        const wxString person =
            "<circle cx='8' cy='5' r='3.4'/>"
            "<path d='M1.6 16v-1.2c0-3.4 2.9-5.4 6.4-5.4s6.4 2 6.4 5.4V16z'/>";
        const wxString svg =
            "<svg xmlns='http://www.w3.org/2000/svg' width='16' height='16' viewBox='0 0 16 16'>"
            "<g fill='none' stroke='#ffffff' stroke-opacity='0.7' stroke-width='2.6'>" +
            person + "</g><g fill='" + colour.GetAsString(wxC2S_HTML_SYNTAX) + "' stroke='" +
            edge.GetAsString(wxC2S_HTML_SYNTAX) + "'>" + person + "</g></svg>";
        icons.push_back(
            wxBitmapBundle::FromSVG(svg.utf8_str(), wxSize(kUserIconSize, kUserIconSize)));
    }
    return icons;
}

wxBitmapBundle LogonOptionsIcon() {
    // Three bars and a small arrow pointing down ("a menu opens here"), in the colour of the
    // theme's button texts, so that it shows on a light and on a dark button alike.
    const wxString ink =
        wxSystemSettings::GetColour(wxSYS_COLOUR_BTNTEXT).GetAsString(wxC2S_HTML_SYNTAX);
    const wxString svg =
        "<svg xmlns='http://www.w3.org/2000/svg' width='16' height='16' "
        "viewBox='0 0 16 16'><g fill='" +
        ink +
        "'>"
        "<rect x='1' y='3' width='9' height='2' rx='0.5'/>"
        "<rect x='1' y='7' width='9' height='2' rx='0.5'/>"
        "<rect x='1' y='11' width='9' height='2' rx='0.5'/>"
        "<path d='M11 7.5h4.5l-2.25 2.5z'/></g></svg>";
    return wxBitmapBundle::FromSVG(svg.utf8_str(), wxSize(16, 16));
}

wxBitmap LogonBanner(double scale) {
    wxBitmap banner;
    banner.CreateWithDIPSize(kBannerWidth, kBannerHeight, scale);
    wxMemoryDC dc(banner);
    dc.GradientFillLinear(wxRect(0, 0, kBannerWidth, kBannerHeight), wxColour(22, 48, 92),
                          wxColour(74, 124, 190), wxEAST);
    // A padlock: shackle and body.
    dc.SetPen(wxPen(wxColour(235, 235, 235), 3));
    dc.SetBrush(*wxTRANSPARENT_BRUSH);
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
    dc.SelectObject(wxNullBitmap);
    return banner;
}

}  // namespace vc
