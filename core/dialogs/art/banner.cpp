#include "core/dialogs/art/banner.h"

#include <wx/dcmemory.h>
#include <wx/graphics.h>

#include <memory>

namespace vc {

wxBitmap MakeAboutBanner(int width) {
    const wxSize size(width, 64);
    wxBitmap bitmap(size);
    wxMemoryDC dc(bitmap);
    dc.GradientFillLinear(wxRect(size), wxColour(18, 42, 96), wxColour(22, 128, 140), wxEAST);
    std::unique_ptr<wxGraphicsContext> gc(wxGraphicsContext::Create(dc));
    if (gc) {
        // A key: a ring as its bow, a blade with two bits.
        gc->SetPen(wxPen(wxColour(240, 200, 80), 5));
        gc->SetBrush(*wxTRANSPARENT_BRUSH);
        gc->DrawEllipse(20, 18, 28, 28);
        wxGraphicsPath blade = gc->CreatePath();
        blade.MoveToPoint(48, 32);
        blade.AddLineToPoint(100, 32);
        blade.MoveToPoint(88, 32);
        blade.AddLineToPoint(88, 44);
        blade.MoveToPoint(98, 32);
        blade.AddLineToPoint(98, 42);
        gc->StrokePath(blade);
        // Light lines fading to the right, like the rows of a list.
        for (int i = 0; i < 4; ++i) {
            gc->SetPen(wxPen(wxColour(255, 255, 255, 60 - i * 12), 2));
            gc->StrokeLine(130, 18 + i * 10, width - 20 - i * 40, 18 + i * 10);
        }
    }
    dc.SelectObject(wxNullBitmap);
    return bitmap;
}

}  // namespace vc
