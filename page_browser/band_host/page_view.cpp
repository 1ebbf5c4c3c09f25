#include "page_browser/band_host/page_view.h"

#include "page_browser/band_host/page_view_engines.h"

namespace platform {

std::unique_ptr<PageView> PageView::Create(Engine engine, wxWindow* parent) {
    return engine == Engine::WebKit ? MakeWebKitPageView(parent) : MakeHeadlessPageView(parent);
}

}  // namespace platform
