// Windows asked for at a fixed size fit the screen they open on.
#include "platform/ui/screen_fit.h"

#include <gtest/gtest.h>

namespace {

TEST(FitSize, KeepsWhatFitsAndCutsTheRestToNineTenthsOfTheWorkArea) {
    struct Case {
        wxSize wanted;
        wxRect area;
        wxSize fitted;
    };
    const Case cases[] = {
        {{900, 700}, {0, 0, 1280, 1024}, {900, 700}},  // an ordinary screen
        {{900, 700}, {0, 0, 960, 540}, {864, 486}},    // 1920 x 1080 scaled twice
        {{900, 700}, {0, 32, 1000, 700}, {900, 630}},  // a panel takes the top
        {{800, 500}, {0, 0, 683, 384}, {614, 345}},    // 1366 x 768 scaled twice
        {{900, 700}, {0, 0, 0, 0}, {900, 700}},        // no display known
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.area.width << " x " << c.area.height);
        EXPECT_EQ(platform::FitSize(c.wanted, c.area), c.fitted);
    }
}

}  // namespace
