#pragma once
// Fetches one page for the page browser: file:// pages, about:blank, and http:// pages of this
// machine (127.0.0.1 or localhost). Every other address is refused before anything is sent.
// Redirects (301, 302, 303, 307, 308) are followed up to a limit, each hop checked again; a
// redirected POST turns into a GET except for 307 and 308. A page beyond the document's size
// limits (html::kMaxMarkupBytes, html::kMaxAttributeBytes) is refused with a message.
//
// Navigation stays in its lane: a request made by a page of the web (a form it submits, a
// redirect it answers with) never reaches a file: address, whatever the page asks.
#include <string>
#include <utility>
#include <vector>

namespace platform {

struct PageRequest {
    std::string method = "GET";
    std::string url;
    std::string body;
    std::string contentType;
    std::vector<std::pair<std::string, std::string>> headers;
    // The page that made the request (a form's page; each redirect hop's previous address);
    // empty for an address given by the user or the toolbar.
    std::string from;
};

struct PageResponse {
    bool ok = false;
    std::string error;  // why nothing was loaded, when !ok
    std::string url;    // the address finally loaded, after redirects
    int status = 0;     // the HTTP status; 200 for files
    std::string body;
};

// Empty when the page browser may load `url`, asked for by page `from` ("" for the user),
// else the reason it may not.
std::string CheckLoadable(const std::string& url, const std::string& from = "");

// Loads the page. An HTTP error status is still a page (ok, with its status and body).
PageResponse LoadPage(PageRequest request);

}  // namespace platform
