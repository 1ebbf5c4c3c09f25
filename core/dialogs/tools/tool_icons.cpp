#include "core/dialogs/tools/tool_icons.h"

#include "platform/ui/svg_icon.h"

namespace vc {

wxBitmapBundle CopyIcon() {
    // Each sheet has a dark frame, a white inside and grey lines of "text".
    return platform::HaloedSvgIcon({
        {"<rect x='1.5' y='1.5' width='8' height='10'", "fill='#ffffff' stroke='#404040'"},
        {"<path d='M3.5 4h4M3.5 6h4M3.5 8h4'", "fill='none' stroke='#909090'"},
        {"<rect x='6.5' y='4.5' width='8' height='10'", "fill='#ffffff' stroke='#404040'"},
        {"<path d='M8.5 7h4M8.5 9h4M8.5 11h4M8.5 13h2'", "fill='none' stroke='#909090'"},
    });
}

wxBitmapBundle HelpIcon() {
    return platform::HaloedSvgIcon({
        {"<circle cx='8' cy='8' r='7'", "fill='#1e5ac8' stroke='#123a80'"},
        {"<path d='M5.6 6a2.4 2.4 0 1 1 3.6 2.1c-0.8 0.5-1.2 1-1.2 1.9v0.6'",
         "fill='none' stroke='#ffffff' stroke-width='1.8' stroke-linecap='round'"},
        {"<circle cx='8' cy='12.6' r='1.1'", "fill='#ffffff'"},
    });
}

}  // namespace vc
