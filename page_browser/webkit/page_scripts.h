#pragma once
// PageScripts: runs our own scripts in the page a WebKit view shows and waits for their result.
//
// Every script runs in a script world of our own: it sees the page's document, but none of the
// page's variables or replaced functions, and the page's scripts never see ours. A script is the
// body of an async function; its arguments are handed over as values bound to the function's
// parameter names, never written into the script's text, so no text from a page or the
// database can become code. The body returns a value that JSON can carry.
//
// Call() waits for the result by running the main loop: window events may be handled while it
// waits. Used on the thread of the main loop.
#include <nlohmann/json.hpp>

#include <functional>
#include <optional>
#include <string>
#include <string_view>

typedef struct _WebKitWebView WebKitWebView;

namespace platform::webkit {

class PageScripts {
public:
    explicit PageScripts(WebKitWebView* view) : view_(view) {}
    PageScripts(const PageScripts&) = delete;
    PageScripts& operator=(const PageScripts&) = delete;

    // Runs `body` with `args` (an object of texts, integers and booleans, each bound to the
    // parameter of its name). The body's result, or nothing when the script failed, took longer
    // than `timeoutMs`, or the view is gone.
    std::optional<nlohmann::json> Call(std::string_view body, const nlohmann::json& args = {},
                                       int timeoutMs = 10000);

    // The view is going away: later calls fail at once.
    void Detach() { view_ = nullptr; }
    // How many calls are waiting for their result right now.
    int Depth() const { return depth_; }
    // Called whenever the last waiting call has its result.
    void SetSettledHandler(std::function<void()> handler) { settled_ = std::move(handler); }
    // Why the last call failed ("" after one that succeeded).
    const std::string& LastError() const { return lastError_; }

private:
    WebKitWebView* view_;
    int depth_ = 0;
    std::string lastError_;
    std::function<void()> settled_;
};

}  // namespace platform::webkit
