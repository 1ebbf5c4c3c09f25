#include "platform/ui/svg_icon.h"

namespace platform {
namespace {

constexpr char kHeader[] =
    "<svg xmlns='http://www.w3.org/2000/svg' width='16' height='16' viewBox='0 0 16 16'>";

}  // namespace

wxBitmapBundle HaloedSvgIcon(const std::vector<SvgElement>& elements, const wxSize& size) {
    std::string svg = kHeader;
    svg +=
        "<g fill='none' stroke='#ffffff' stroke-opacity='0.7' stroke-width='3' "
        "stroke-linejoin='round'>";
    for (const SvgElement& element : elements) svg += element.shape + "/>";
    svg += "</g>";
    for (const SvgElement& element : elements) svg += element.shape + " " + element.paint + "/>";
    svg += "</svg>";
    return wxBitmapBundle::FromSVG(svg.c_str(), size);
}

wxBitmapBundle EmptySvgIcon(const wxSize& size) {
    return wxBitmapBundle::FromSVG((std::string(kHeader) + "</svg>").c_str(), size);
}

}  // namespace platform
