#pragma once
// Icons of our own drawn as SVG on a 16 x 16 grid: sharp at any scale of the screen, and drawn
// over a soft light halo of their own outline, so that dark strokes stay visible on the dark
// theme's grey as well as on white. Needs a running wx.
#include <wx/bmpbndl.h>

#include <string>
#include <vector>

namespace platform {

// One element of a picture: its geometry and its paint kept apart, so that the halo can be
// drawn from the geometry alone.
struct SvgElement {
    std::string shape;  // an SVG element without its closing "/>" and without paint
    std::string paint;  // its fill and stroke attributes
};

// The picture of `elements` over its halo, at `size` pixels at the normal scale.
wxBitmapBundle HaloedSvgIcon(const std::vector<SvgElement>& elements,
                             const wxSize& size = wxSize(16, 16));

// A fully transparent picture of `size`, for a control that needs an image to keep its place.
wxBitmapBundle EmptySvgIcon(const wxSize& size = wxSize(16, 16));

}  // namespace platform
