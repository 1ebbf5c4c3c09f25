/*
 * Draws the icons pixel by pixel on a transparent image, which each function converts to a bitmap
 * at the end. Later pixels replace earlier ones, so the drawing order decides what lies on top.
 */
#include "core/tools/tool_icons.h"

#include <wx/image.h>

namespace vc {
namespace {

constexpr int kSize = 16;

wxImage TransparentImage() {
    wxImage image(kSize, kSize);
    // The new alpha channel starts opaque, so the loop has to clear it.
    image.InitAlpha();
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x) image.SetAlpha(x, y, 0);
    return image;
}

void Put(wxImage& image, int x, int y, unsigned char r, unsigned char g, unsigned char b) {
    image.SetRGB(x, y, r, g, b);
    image.SetAlpha(x, y, 255);
}

// A sheet with a dark frame, a white inside and three grey lines of "text".
void Sheet(wxImage& image, int left, int top, int right, int bottom) {
    for (int y = top; y <= bottom; ++y)
        for (int x = left; x <= right; ++x) {
            const bool frame = x == left || x == right || y == top || y == bottom;
            if (frame)
                Put(image, x, y, 0x40, 0x40, 0x40);
            else
                Put(image, x, y, 0xFF, 0xFF, 0xFF);
        }
    // For top 1 and bottom 11 the lines fall on rows 3, 5, 7 and 9, clear of the frame.
    for (int y = top + 2; y <= bottom - 2; y += 2)
        for (int x = left + 2; x <= right - 2; ++x) Put(image, x, y, 0x90, 0x90, 0x90);
}

}  // namespace

wxBitmap CopyIcon() {
    wxImage image = TransparentImage();
    Sheet(image, 1, 1, 9, 11);
    // Drawn second, so it covers the first sheet where they overlap, x 6 to 9 and y 4 to 11.
    Sheet(image, 6, 4, 14, 14);
    return wxBitmap(image);
}

wxBitmap HelpIcon() {
    wxImage image = TransparentImage();
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x) {
            // The centre lies between pixels 7 and 8. Pixel (0, 7) gives 56.25 + 0.25 = 56.5,
            // within 57.76, and is blue; the corner (0, 0) gives 112.5 and stays transparent.
            const double dx = x - 7.5, dy = y - 7.5;
            if (dx * dx + dy * dy <= 7.6 * 7.6) Put(image, x, y, 0x1E, 0x5A, 0xC8);
        }
    // The question mark, 6 x 10, placed from (5, 3).
    static const char* const kMark[] = {
        " #### ", "##  ##", "    ##", "   ## ", "  ##  ", "  ##  ", "      ", "  ##  ", "  ##  ",
    };
    // The limits must match the table's 9 rows of 6 characters; the mark covers x 5 to 10 and y 3
    // to 11.
    for (int row = 0; row < 9; ++row)
        for (int col = 0; col < 6; ++col)
            if (kMark[row][col] == '#') Put(image, 5 + col, 3 + row, 0xFF, 0xFF, 0xFF);
    return wxBitmap(image);
}

}  // namespace vc
