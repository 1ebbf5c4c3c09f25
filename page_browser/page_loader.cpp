#include "page_browser/page_loader.h"

#include "page_browser/html_document.h"
#include "page_browser/url.h"

#include <httplib.h>

#include <filesystem>
#include <fstream>
#include <optional>

namespace platform {
namespace {

constexpr size_t kMaxPageBytes = html::kMaxMarkupBytes;
constexpr int kMaxRedirects = 10;
constexpr time_t kConnectSeconds = 5;
constexpr time_t kReadSeconds = 20;

// The request target as sent: bytes that may not appear in one are percent-encoded, the rest
// (already encoded parts, "+" of form data) is left alone.
std::string RequestTarget(const std::string& target) {
    static const char digits[] = "0123456789ABCDEF";
    std::string out;
    for (char c : target) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte <= 0x20 || byte >= 0x7F || c == '"' || c == '<' || c == '>' || c == '\\' ||
            c == '^' || c == '`' || c == '{' || c == '|' || c == '}') {
            out += '%';
            out += digits[byte >> 4];
            out += digits[byte & 0xF];
        } else {
            out += c;
        }
    }
    return out;
}

bool IsLocalHost(const std::string& host) {
    return host == "127.0.0.1" || host == "localhost";
}

PageResponse Failure(std::string url, std::string error) {
    PageResponse response;
    response.url = std::move(url);
    response.error = std::move(error);
    return response;
}

PageResponse LoadFile(const std::string& url, const UrlParts& parts) {
    const std::string path = PercentDecode(parts.path, false);
    std::error_code error;
    if (!std::filesystem::is_regular_file(path, error))
        return Failure(url, "The file " + path + " does not exist or is not a file.");
    if (std::filesystem::file_size(path, error) > kMaxPageBytes)
        return Failure(url, "The file " + path + " is too large to show: pages of up to " +
                                std::to_string(kMaxPageBytes >> 20) + " MB are shown.");
    std::ifstream in(path, std::ios::binary);
    if (!in) return Failure(url, "The file " + path + " cannot be read.");
    PageResponse response;
    response.body.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    response.ok = true;
    response.url = url;
    response.status = 200;
    return response;
}

// One HTTP exchange, without following redirects.
PageResponse Fetch(const PageRequest& request, const UrlParts& parts, std::string* location) {
    httplib::Client client(parts.host, parts.port);
    client.set_connection_timeout(kConnectSeconds);
    client.set_read_timeout(kReadSeconds);
    client.set_follow_location(false);
    client.set_url_encode(false);

    httplib::Request req;
    req.method = request.method;
    const std::string query = parts.extra.substr(0, parts.extra.find('#'));
    req.path = RequestTarget((parts.path.empty() ? "/" : parts.path) + query);
    for (const auto& [name, value] : request.headers) req.set_header(name, value);
    if (request.method == "POST") {
        req.body = request.body;
        req.set_header("Content-Type", request.contentType.empty()
                                           ? "application/x-www-form-urlencoded"
                                           : request.contentType);
    }
    PageResponse response;
    bool tooLarge = false;
    req.content_receiver = [&](const char* data, size_t length, uint64_t, uint64_t) {
        if (response.body.size() + length > kMaxPageBytes) {
            tooLarge = true;
            return false;
        }
        response.body.append(data, length);
        return true;
    };
    httplib::Response res;
    httplib::Error error = httplib::Error::Success;
    if (!client.send(req, res, error)) {
        if (tooLarge)
            return Failure(request.url, "The page is too large to show: pages of up to " +
                                            std::to_string(kMaxPageBytes >> 20) + " MB are shown.");
        return Failure(request.url, "The page cannot be loaded: " + httplib::to_string(error));
    }
    response.ok = true;
    response.url = request.url;
    response.status = res.status;
    if (res.has_header("Location")) *location = res.get_header_value("Location");
    return response;
}

}  // namespace

std::string CheckLoadable(const std::string& url, const std::string& from) {
    const std::optional<UrlParts> parts = SplitUrl(url);
    if (!parts) return "The address " + url + " is not valid.";
    if (parts->scheme == "about" && parts->path == "blank") return {};
    if (parts->scheme == "file") {
        const std::optional<UrlParts> source = SplitUrl(from);
        if (!from.empty() && (!source || source->scheme != "file"))
            return "A page of the web cannot lead to a file of this computer: " + url;
        if (!parts->host.empty() && parts->host != "localhost")
            return "Files of other computers cannot be shown: " + url;
        return {};
    }
    if (parts->scheme == "http") {
        if (!IsLocalHost(parts->host))
            return "Only pages of this computer (127.0.0.1 or localhost) can be shown: " + url;
        return {};
    }
    return "Addresses of the kind " + parts->scheme + ": cannot be shown: " + url;
}

namespace {

// Loads the page, following redirects.
PageResponse LoadFollowingRedirects(PageRequest request) {
    for (int hop = 0; hop <= kMaxRedirects; ++hop) {
        if (std::string refused = CheckLoadable(request.url, request.from); !refused.empty())
            return Failure(request.url, refused);
        const UrlParts parts = *SplitUrl(request.url);
        if (parts.scheme == "about") {
            PageResponse blank;
            blank.ok = true;
            blank.url = request.url;
            blank.status = 200;
            return blank;
        }
        if (parts.scheme == "file") return LoadFile(request.url, parts);

        std::string location;
        PageResponse response = Fetch(request, parts, &location);
        const int status = response.status;
        const bool redirect =
            status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
        if (!response.ok || !redirect || location.empty()) return response;

        request.from = request.url;
        request.url = ResolveUrl(request.url, location);
        if (status != 307 && status != 308 && request.method == "POST") {
            request.method = "GET";
            request.body.clear();
            request.contentType.clear();
        }
    }
    return Failure(request.url, "The page redirects too often.");
}

}  // namespace

// A page beyond the document's limits is refused here, before anything parses it.
PageResponse LoadPage(PageRequest request) {
    PageResponse response = LoadFollowingRedirects(std::move(request));
    if (!response.ok) return response;
    if (std::string refused = html::CheckMarkupSize(response.body); !refused.empty())
        return Failure(response.url, refused);
    return response;
}

}  // namespace platform
