/*
 * Runs a small HTTP site on a loopback port, with a login form, a redirecting variant of it, a
 * search page and a catch-all 404. The constructor registers the handlers, binds a port and starts
 * a listening thread; the destructor stops the server and joins that thread. Requests are decoded
 * into method, path and fields, and the shared html step records them before filling the response.
 * A mutex guards the record, since server threads append to it while callers read or clear it.
 */
#include "platform/browser/demo_site.h"

#include "platform/browser/url.h"

#include <httplib.h>

#include <chrono>

namespace platform {
namespace {

// Builds a new string character by character, so the ampersand that begins an inserted entity is
// not escaped again. Quotes are covered too, which lets the result stand inside a quoted
// attribute.
std::string Escape(const std::string& text) {
    std::string out;
    for (char c : text) {
        switch (c) {
            case '&':
                out += "&amp;";
                break;
            case '<':
                out += "&lt;";
                break;
            case '>':
                out += "&gt;";
                break;
            case '"':
                out += "&quot;";
                break;
            case '\'':
                out += "&#39;";
                break;
            default:
                out += c;
        }
    }
    return out;
}

// Only the title is escaped here. The body goes in as markup, so callers pass request text through
// Escape first.
std::string Page(const std::string& title, const std::string& body) {
    return "<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\"><title>" + Escape(title) +
           "</title></head>\n<body>\n" + body + "</body></html>\n";
}

std::string LoginPage(const std::string& loginAction) {
    return Page("Demo Site Login",
                "<h1>Demo Site</h1>\n"
                "<form name=\"search\" action=\"/search\" method=\"get\">\n"
                "  <input name=\"q\"> <input type=\"submit\" value=\"Search\">\n"
                "</form>\n"
                "<form name=\"login\" action=\"" +
                    loginAction +
                    "\" method=\"post\">\n"
                    "  <label>User name <input type=\"text\" name=\"username\"></label>\n"
                    "  <label>Password <input type=\"password\" name=\"password\"></label>\n"
                    "  <label><input type=\"checkbox\" name=\"remember\" value=\"yes\"> "
                    "Remember me</label>\n"
                    "  <label><input type=\"radio\" name=\"mode\" value=\"standard\" checked> "
                    "Standard</label>\n"
                    "  <label><input type=\"radio\" name=\"mode\" value=\"secure\"> "
                    "Secure</label>\n"
                    "  <select name=\"lang\"><option value=\"en\">English</option>"
                    "<option value=\"fr\">Fran\xC3\xA7"
                    "ais</option><option value=\"de\">Deutsch</option></select>\n"
                    "  <input type=\"submit\" name=\"go\" value=\"Log in\">\n"
                    "</form>\n");
}

std::string WelcomePage(const std::string& user) {
    return Page("Welcome", "<h1>Welcome " + Escape(user) + "</h1>\n");
}

// Splits on ampersands before decoding, so an encoded ampersand stays inside its value. For
// "a=1&&b" the pieces are [0,3), the empty [4,4), which is skipped, and [5,6), giving a with "1"
// and b with an empty value; start then becomes 7, past the size of 6, and the loop ends.
std::vector<std::pair<std::string, std::string>> DecodeFields(const std::string& encoded) {
    std::vector<std::pair<std::string, std::string>> fields;
    size_t start = 0;
    while (start <= encoded.size() && !encoded.empty()) {
        size_t end = encoded.find('&', start);
        if (end == std::string::npos) end = encoded.size();
        const std::string pair = encoded.substr(start, end - start);
        if (!pair.empty()) {
            const size_t equals = pair.find('=');
            fields.emplace_back(PercentDecode(pair.substr(0, equals), true),
                                equals == std::string::npos
                                    ? std::string()
                                    : PercentDecode(pair.substr(equals + 1), true));
        }
        start = end + 1;
    }
    return fields;
}

// The first of several equal names wins. A missing field and an empty one both give an empty text.
std::string Field(const DemoSite::Request& request, const std::string& name) {
    for (const auto& [key, value] : request.fields)
        if (key == name) return value;
    return {};
}

// The raw query of a request as sent (httplib keeps only the decoded, sorted parameters).
std::string RawQuery(const httplib::Request& req) {
    const size_t question = req.target.find('?');
    return question == std::string::npos ? std::string() : req.target.substr(question + 1);
}

DemoSite::Request Decode(const httplib::Request& req) {
    DemoSite::Request request;
    request.method = req.method;
    request.path = req.path;
    const bool urlEncoded =
        req.get_header_value("Content-Type").starts_with("application/x-www-form-urlencoded");
    // Only a url-encoded POST takes its fields from the body; a POST of another content type is
    // read from its query string, like a GET.
    request.fields = DecodeFields(req.method == "POST" && urlEncoded ? req.body : RawQuery(req));
    return request;
}

}  // namespace

DemoSite::DemoSite(std::string user, std::string password)
    : user_(std::move(user)),
      password_(std::move(password)),
      server_(std::make_unique<httplib::Server>()) {
    httplib::Server& server = *server_;

    // Every page records its request before answering it.
    auto html = [this](const httplib::Request& req, httplib::Response& res, const std::string& body,
                       int status = 200) {
        Record(Decode(req));
        res.status = status;
        res.set_content(body, "text/html; charset=utf-8");
    };
    auto loggedOn = [this](const Request& request) {
        return Field(request, "username") == user_ && Field(request, "password") == password_;
    };

    // The handlers copy html, and loggedOn where they use it; both hold this, so the object must
    // stay in place while the server runs.
    server.Get("/login", [=](const httplib::Request& req, httplib::Response& res) {
        html(req, res, LoginPage("/login"));
    });
    server.Get("/signin", [=](const httplib::Request& req, httplib::Response& res) {
        html(req, res, LoginPage("/signin"));
    });
    server.Post("/login", [=](const httplib::Request& req, httplib::Response& res) {
        const Request request = Decode(req);
        if (loggedOn(request))
            html(req, res, WelcomePage(Field(request, "username")));
        else
            html(req, res, Page("Login failed", "<h1>Wrong user name or password</h1>\n"), 401);
    });
    server.Post("/signin", [=](const httplib::Request& req, httplib::Response& res) {
        const Request request = Decode(req);
        if (!loggedOn(request)) {
            html(req, res, Page("Login failed", "<h1>Wrong user name or password</h1>\n"), 401);
            return;
        }
        // Status 303 makes the client fetch the welcome page with GET, so a followed login leaves
        // two records, the POST and the GET. The name is encoded for the query and decoded again
        // by the welcome handler.
        html(req, res, "", 303);
        res.set_header("Location", "/welcome?user=" + FormUrlEncode(Field(request, "username")));
    });
    server.Get("/welcome", [=](const httplib::Request& req, httplib::Response& res) {
        html(req, res, WelcomePage(Field(Decode(req), "user")));
    });
    server.Get("/search", [=](const httplib::Request& req, httplib::Response& res) {
        html(req, res,
             Page("Search", "<h1>Results for " + Escape(Field(Decode(req), "q")) + "</h1>\n"));
    });
    server.Get("/old-login", [=](const httplib::Request& req, httplib::Response& res) {
        html(req, res, "", 302);
        res.set_header("Location", "/login");
    });
    auto missing = [=](const httplib::Request& req, httplib::Response& res) {
        html(req, res, Page("Not found", "<h1>Not found</h1>\n"), 404);
    };
    // httplib tries handlers in the order they were registered, so these broad patterns must come
    // last or they would hide the pages above.
    server.Get(".*", missing);
    server.Post(".*", missing);

    // Binding before the thread starts makes the port known here and lets a failure end the
    // constructor with no thread to join.
    const int port = server.bind_to_any_port("127.0.0.1");
    if (port <= 0) return;
    thread_ = std::thread([this, &server] {
        server.listen_after_bind();
        // Tells the destructor's loop that listening has ended and stop() need not be repeated.
        stopped_ = true;
    });
    // stop() only reaches a server that is listening already.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!server.is_running() && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    // Reached even when the ten-second wait ran out.
    port_ = port;
}

DemoSite::~DemoSite() {
    // The thread must end before the members are destroyed, because it and the handlers use them.
    if (thread_.joinable()) {
        // A server that has not started listening yet misses stop(): ask until it ends.
        while (!stopped_) {
            server_->stop();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        thread_.join();
    }
}

std::string DemoSite::Url(const std::string& path) const {
    return "http://127.0.0.1:" + std::to_string(port_) + path;
}

// Returns a copy, so the caller can go through it without the lock while new requests arrive.
std::vector<DemoSite::Request> DemoSite::Requests() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return requests_;
}

void DemoSite::ClearRequests() {
    std::lock_guard<std::mutex> lock(mutex_);
    requests_.clear();
}

void DemoSite::Record(Request request) {
    std::lock_guard<std::mutex> lock(mutex_);
    requests_.push_back(std::move(request));
}

}  // namespace platform
