#pragma once
// The page views of the two engines; PageView::Create chooses between them.
#include "page_browser/band_host/page_view.h"

namespace platform {

std::unique_ptr<PageView> MakeWebKitPageView(wxWindow* parent);
std::unique_ptr<PageView> MakeHeadlessPageView(wxWindow* parent);

}  // namespace platform
