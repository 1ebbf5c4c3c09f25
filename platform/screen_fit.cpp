/*
 * Computes window sizes that leave some of the screen free; WorkAreaOf supplies a rectangle that
 * FitSize can measure against.
 */
#include "platform/screen_fit.h"

#include <wx/display.h>

#include <algorithm>

namespace platform {

wxSize FitSize(const wxSize& wanted, const wxRect& workArea) {
    const auto fit = [](int want, int room) {
        // A side of 1000 allows 900; a side without room leaves the wish unchanged.
        return room > 0 ? std::min(want, room * 9 / 10) : want;
    };
    return {fit(wanted.x, workArea.width), fit(wanted.y, workArea.height)};
}

wxRect WorkAreaOf(const wxWindow* window) {
    int index = window ? wxDisplay::GetFromWindow(window) : wxNOT_FOUND;
    if (index == wxNOT_FOUND) index = 0;
    return wxDisplay(static_cast<unsigned>(index)).GetClientArea();
}

}  // namespace platform
