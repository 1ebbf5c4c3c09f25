/*
 * Renders the icon at 32 x 32 and judges its pixels twice: alpha alone shows whether it was drawn
 * at that size, then the rim is blended onto two backgrounds to see whether it stays visible. The
 * ASSERTs return early because the pixel reads need a 32 x 32 image with alpha.
 */
#include "tests/support/icon_checks.h"

#include <gtest/gtest.h>
#include <wx/image.h>

#include <cmath>

namespace testsupport {

void ExpectSharpAndSeenOnLightAndDark(const wxBitmapBundle& icon) {
    ASSERT_TRUE(icon.IsOk());
    const wxImage image = icon.GetBitmap(wxSize(32, 32)).ConvertToImage();
    ASSERT_EQ(image.GetSize(), wxSize(32, 32));
    ASSERT_TRUE(image.HasAlpha());
    // Pixels outside the image count as transparent, so a shape that touches the edge still has a
    // rim there.
    const auto alpha = [&](int x, int y) {
        return x < 0 || y < 0 || x >= 32 || y >= 32 ? 0 : image.GetAlpha(x, y);
    };
    // A doubled 16-pixel picture is made of uniform 2 x 2 blocks.
    int mixedBlocks = 0;
    for (int y = 0; y < 32; y += 2)
        for (int x = 0; x < 32; x += 2)
            if (alpha(x, y) != alpha(x + 1, y) || alpha(x, y) != alpha(x, y + 1) ||
                alpha(x, y) != alpha(x + 1, y + 1))
                ++mixedBlocks;
    EXPECT_GT(mixedBlocks, 8) << "drawn at 16 pixels and doubled";
    // The rim of the shape: the pixels that show it against the background.
    const int kBackgrounds[] = {0xFF, 0x30};  // white, the dark theme's grey
    for (int background : kBackgrounds) {
        int rim = 0, standingOut = 0;
        for (int y = 0; y < 32; ++y)
            for (int x = 0; x < 32; ++x) {
                if (alpha(x, y) < 128) continue;
                if (alpha(x - 1, y) >= 128 && alpha(x + 1, y) >= 128 && alpha(x, y - 1) >= 128 &&
                    alpha(x, y + 1) >= 128)
                    continue;
                ++rim;
                const double a = alpha(x, y) / 255.0;
                const double lum = 0.3 * image.GetRed(x, y) + 0.59 * image.GetGreen(x, y) +
                                   0.11 * image.GetBlue(x, y);
                const double shown = a * lum + (1 - a) * background;
                // Opaque black on 0x30 differs by exactly 48 and does not count; opaque grey 128
                // differs by 127 and 80 and counts on both.
                if (std::abs(shown - background) > 48) ++standingOut;
            }
        ASSERT_GT(rim, 0);
        // At least 70 percent in whole numbers: 7 of 10 passes, 6 does not.
        EXPECT_GE(standingOut * 10, rim * 7) << "on grey " << background << " only " << standingOut
                                             << " of " << rim << " rim pixels stand out";
    }
}

}  // namespace testsupport
