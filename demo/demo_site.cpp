#include "demo/demo_site.h"

#include "page_browser/html_escape.h"
#include "page_browser/url.h"

#include <httplib.h>

#include <chrono>
#include <cstdio>
#include <random>

namespace demo {
namespace {

using platform::FormUrlEncode;
using platform::PercentDecode;
namespace html = platform::html;

// Escapes the title but inserts the body as it is, so callers escape any request text they put
// into it. DomainPage depends on the exact "<body>" and line feed written here.
std::string Page(const std::string& title, const std::string& body) {
    return "<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\"><title>" +
           html::EscapeText(title) + "</title></head>\n<body>\n" + body + "</body></html>\n";
}

// The search form comes first, so the login form is the page's second form. The action goes in
// unescaped; callers pass fixed paths or addresses built by OtherOriginUrl. The French option's
// text is split after \xA7 because a hex escape takes in every hex digit that follows, and the "a"
// of "ais" would become part of it.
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

// A login page whose inputs have names of the site's own: a search box first, then the login
// form, its user-name input known only by its place before the password input.
std::string MemberLoginPage() {
    return Page("Members",
                "<h1>Members</h1>\n"
                "<form action=\"/search\" method=\"get\">\n"
                "  <input type=\"search\" name=\"find\"> <input type=\"submit\" value=\"Go\">\n"
                "</form>\n"
                "<form id=\"signin\" action=\"/member-login\" method=\"post\">\n"
                "  <label>Member <input type=\"text\" name=\"acct\" id=\"m1\"></label>\n"
                "  <label>Password <input type=\"password\" name=\"pw\" "
                "autocomplete=\"current-password\"></label>\n"
                "  <input type=\"submit\" value=\"Sign in\">\n"
                "</form>\n");
}

// The login form alone, for a page of its own (a frame's page).
std::string FramedLoginPage() {
    // The submit button has no name, so a post from this form carries just the user name and the
    // password.
    return Page("Framed login",
                "<form name=\"login\" action=\"/login\" method=\"post\">\n"
                "  <input type=\"text\" name=\"username\">\n"
                "  <input type=\"password\" name=\"password\">\n"
                "  <input type=\"submit\" value=\"Log in\">\n"
                "</form>\n");
}

// A page that shows `frameUrl` in a frame and says so.
std::string FramePage(const std::string& title, const std::string& frameUrl) {
    return Page(title, "<h1>" + html::EscapeText(title) + "</h1>\n<iframe name=\"inner\" src=\"" +
                           html::EscapeText(frameUrl) +
                           "\" width=\"500\" height=\"160\"></iframe>\n");
}

// `page` with a script that widens its document.domain to the bare host (127.0.0.1).
std::string DomainPage(std::string page) {
    const std::string script = "<script>document.domain = location.hostname;</script>\n";
    // The 7 is the length of "<body>" plus its line feed, which puts the script at the very start
    // of the body, ahead of the frame or form. The page must come from Page(), or the marker is
    // not found.
    page.insert(page.find("<body>\n") + 7, script);
    return page;
}

// The login form does not come with the page: a script builds it after the page has loaded.
std::string ScriptLoginPage() {
    // The form appears 300 ms after the load event, so a search for it at load time finds only the
    // "Loading..." text. The button has no type, and a button inside a form submits it by default.
    return Page("Script login",
                "<h1>Script login</h1>\n<div id=\"place\">Loading...</div>\n"
                "<script>\n"
                "window.addEventListener('load', () => setTimeout(() => {\n"
                "  const form = document.createElement('form');\n"
                "  form.name = 'login'; form.method = 'post'; form.action = '/login';\n"
                "  for (const [type, name] of [['text', 'username'], ['password', 'password']]) {\n"
                "    const input = document.createElement('input');\n"
                "    input.type = type; input.name = name; form.appendChild(input);\n"
                "  }\n"
                "  const button = document.createElement('button');\n"
                "  button.textContent = 'Log in'; form.appendChild(button);\n"
                "  const place = document.getElementById('place');\n"
                "  place.textContent = ''; place.appendChild(form);\n"
                "}, 300));\n"
                "</script>\n");
}

// A login that needs the session cookie the page set and the token the page carries.
std::string TokenLoginPage(const std::string& token) {
    // The token travels in a hidden field while the session id travels in the cookie; the post
    // handler needs both to match.
    return Page("Token login",
                "<h1>Token login</h1>\n"
                "<form name=\"login\" action=\"/token-login\" method=\"post\">\n"
                "  <input type=\"hidden\" name=\"token\" value=\"" +
                    html::EscapeText(token) +
                    "\">\n"
                    "  <input type=\"text\" name=\"username\">\n"
                    "  <input type=\"password\" name=\"password\">\n"
                    "  <input type=\"submit\" value=\"Log in\">\n"
                    "</form>\n");
}

// The page's script keeps what was typed into the user name box from its input events and
// sends that along; a value that arrived without them is refused by the site.
std::string InputEventsLoginPage() {
    // Setting an input's value from a script fires no input event. A form filled that way without
    // dispatching one sends an empty "typed" field, and the post handler refuses it although name
    // and password are right.
    return Page(
        "Typed login",
        "<h1>Typed login</h1>\n"
        "<form name=\"login\" id=\"login\" action=\"/typed-login\" method=\"post\">\n"
        "  <input type=\"text\" name=\"username\" id=\"user\">\n"
        "  <input type=\"password\" name=\"password\">\n"
        "  <input type=\"hidden\" name=\"typed\" id=\"typed\">\n"
        "  <input type=\"submit\" value=\"Log in\">\n"
        "</form>\n"
        "<script>\n"
        "let typed = '';\n"
        "document.getElementById('user').addEventListener('input', e => typed = e.target.value);\n"
        "document.getElementById('login').addEventListener('submit', () => {\n"
        "  document.getElementById('typed').value = typed;\n"
        "});\n"
        "</script>\n");
}

std::string RandomToken() {
    static std::mt19937_64 random{std::random_device{}()};
    // The generator is shared by all server threads and changes with each draw, so draws are made
    // one at a time.
    static std::mutex mutex;
    std::lock_guard<std::mutex> lock(mutex);
    // Sixteen hex digits and the closing zero. The format pads with zeros, so the length is the
    // same for every number: 255 gives fourteen zeros and "ff".
    char text[17];
    std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(random()));
    return text;
}

// The value of cookie `name` in a request's Cookie header.
std::string CookieOf(const httplib::Request& req, const std::string& name) {
    // For "a=1; demo_session=ab" the second piece is " demo_session=ab"; without its leading space
    // it matches the name and gives "ab". The first match wins, and a missing cookie gives "".
    const std::string header = req.get_header_value("Cookie");
    size_t start = 0;
    while (start < header.size()) {
        size_t end = header.find(';', start);
        if (end == std::string::npos) end = header.size();
        std::string pair = header.substr(start, end - start);
        // For a piece that is empty or all spaces the search gives npos, and erase then removes
        // the whole piece.
        pair.erase(0, pair.find_first_not_of(' '));
        // The "=" belongs to the comparison, so a cookie whose name merely begins with `name` does
        // not match.
        if (pair.rfind(name + "=", 0) == 0) return pair.substr(name.size() + 1);
        start = end + 1;
    }
    return {};
}

std::string WelcomePage(const std::string& user) {
    return Page("Welcome", "<h1>Welcome " + html::EscapeText(user) + "</h1>\n");
}

std::vector<std::pair<std::string, std::string>> DecodeFields(const std::string& encoded) {
    std::vector<std::pair<std::string, std::string>> fields;
    size_t start = 0;
    // Splitting comes before decoding, so an encoded "&" or "=" inside a value does not separate
    // anything: "user=a%26b&go" gives user = "a&b" and go = "". Order and repeated names are kept.
    // After a trailing "&" the loop runs once more on an empty piece, which is skipped.
    while (start <= encoded.size() && !encoded.empty()) {
        size_t end = encoded.find('&', start);
        if (end == std::string::npos) end = encoded.size();
        const std::string pair = encoded.substr(start, end - start);
        if (!pair.empty()) {
            // Only the first "=" divides name and value, so "t=a=b" gives t = "a=b"; a piece
            // without one is a name with an empty value.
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

// The first field of that name counts, and a missing field reads the same as an empty one.
std::string Field(const DemoSite::Request& request, const std::string& name) {
    for (const auto& [key, value] : request.fields)
        if (key == name) return value;
    return {};
}

// The raw query of a request as sent (httplib keeps only the decoded, sorted parameters).
std::string RawQuery(const httplib::Request& req) {
    // Cut at the first question mark, so later ones stay in the query: "/search?q=a?b" gives
    // "q=a?b".
    const size_t question = req.target.find('?');
    return question == std::string::npos ? std::string() : req.target.substr(question + 1);
}

DemoSite::Request Decode(const httplib::Request& req) {
    DemoSite::Request request;
    request.method = req.method;
    request.path = req.path;
    // Compared as a prefix because the header may go on with parameters such as a charset.
    const bool urlEncoded =
        req.get_header_value("Content-Type").starts_with("application/x-www-form-urlencoded");
    // A post with any other content type has its query decoded instead of its body. The status is
    // not set here; the helper in Route fills it in.
    request.fields = DecodeFields(req.method == "POST" && urlEncoded ? req.body : RawQuery(req));
    return request;
}

}  // namespace

DemoSite::DemoSite(std::string user, std::string password)
    : user_(std::move(user)), password_(std::move(password)) {
    for (Served& served : served_) {
        served.server = std::make_unique<httplib::Server>();
        // A browser keeps its connection open for the next page; stopping the site waits for
        // every open one, so each is kept a second at most when no request comes.
        served.server->set_keep_alive_timeout(1);
        Route(*served.server);
        const int port = served.server->bind_to_any_port("127.0.0.1");
        if (port <= 0) return;
        httplib::Server* server = served.server.get();
        std::atomic<bool>* stopped = &served.stopped;
        served.thread = std::thread([server, stopped] {
            server->listen_after_bind();
            *stopped = true;
        });
        // stop() only reaches a server that is listening already.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!server->is_running() && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        served.port = port;
    }
    port_ = served_[0].port;
}

void DemoSite::Route(httplib::Server& server) {
    // Every page records its request before answering it.
    auto html = [this](const httplib::Request& req, httplib::Response& res, const std::string& body,
                       int status = 200) {
        Request request = Decode(req);
        request.status = status;
        Record(std::move(request));
        res.status = status;
        res.set_content(body, "text/html; charset=utf-8");
    };
    auto loggedOn = [this](const Request& request) {
        return Field(request, "username") == user_ && Field(request, "password") == password_;
    };
    auto refused = [=, this](const httplib::Request& req, httplib::Response& res) {
        html(req, res, Page("Login failed", "<h1>Wrong user name or password</h1>\n"), 401);
    };

    server.Get("/login", [=, this](const httplib::Request& req, httplib::Response& res) {
        html(req, res, LoginPage("/login"));
    });
    server.Get("/signin", [=, this](const httplib::Request& req, httplib::Response& res) {
        html(req, res, LoginPage("/signin"));
    });
    server.Get("/away-login", [=, this](const httplib::Request& req, httplib::Response& res) {
        html(req, res, LoginPage(OtherOriginUrl("/login")));
    });
    server.Post("/login", [=, this](const httplib::Request& req, httplib::Response& res) {
        const Request request = Decode(req);
        if (loggedOn(request))
            html(req, res, WelcomePage(Field(request, "username")));
        else
            refused(req, res);
    });
    server.Post("/signin", [=, this](const httplib::Request& req, httplib::Response& res) {
        const Request request = Decode(req);
        if (!loggedOn(request)) return refused(req, res);
        html(req, res, "", 303);
        res.set_header("Location", "/welcome?user=" + FormUrlEncode(Field(request, "username")));
    });
    server.Get("/welcome", [=, this](const httplib::Request& req, httplib::Response& res) {
        html(req, res, WelcomePage(Field(Decode(req), "user")));
    });
    server.Get("/search", [=, this](const httplib::Request& req, httplib::Response& res) {
        html(req, res,
             Page("Search",
                  "<h1>Results for " + html::EscapeText(Field(Decode(req), "q")) + "</h1>\n"));
    });
    server.Get("/old-login", [=, this](const httplib::Request& req, httplib::Response& res) {
        html(req, res, "", 302);
        res.set_header("Location", "/login");
    });
    server.Get("/script-login", [=, this](const httplib::Request& req, httplib::Response& res) {
        html(req, res, ScriptLoginPage());
    });
    server.Get("/login-form", [=, this](const httplib::Request& req, httplib::Response& res) {
        html(req, res, FramedLoginPage());
    });
    server.Get("/frame-login", [=, this](const httplib::Request& req, httplib::Response& res) {
        html(req, res, FramePage("Frame login", "/login-form"));
    });
    // Both pages widen document.domain to the bare host, which lets the page reach into the
    // frame although the frame's origin (its port) differs.
    server.Get("/domain-login-form",
               [=, this](const httplib::Request& req, httplib::Response& res) {
                   html(req, res, DomainPage(FramedLoginPage()));
               });
    server.Get(
        "/domain-frame-login", [=, this](const httplib::Request& req, httplib::Response& res) {
            html(req, res,
                 DomainPage(FramePage("Widened frame", OtherOriginUrl("/domain-login-form"))));
        });
    server.Get("/other-frame-login",
               [=, this](const httplib::Request& req, httplib::Response& res) {
                   html(req, res, FramePage("Other site's frame", OtherOriginUrl("/login-form")));
               });
    server.Get("/token-login", [=, this](const httplib::Request& req, httplib::Response& res) {
        std::string session = CookieOf(req, "demo_session");
        const std::string token = RandomToken();
        {
            std::lock_guard<std::mutex> lock(mutex_);
            if (session.empty() || !tokens_.count(session)) session = RandomToken();
            tokens_[session] = token;
        }
        html(req, res, TokenLoginPage(token));
        res.set_header("Set-Cookie", "demo_session=" + session + "; Path=/; HttpOnly");
    });
    server.Post("/token-login", [=, this](const httplib::Request& req, httplib::Response& res) {
        const Request request = Decode(req);
        const std::string session = CookieOf(req, "demo_session");
        bool fresh = false;
        {
            std::lock_guard<std::mutex> lock(mutex_);
            auto found = tokens_.find(session);
            // A token is good once, for the session it was given to.
            fresh = found != tokens_.end() && !found->second.empty() &&
                    found->second == Field(request, "token");
            if (found != tokens_.end()) found->second.clear();
        }
        if (!fresh) {
            html(req, res, Page("Session expired", "<h1>Session expired</h1>\n"), 403);
            return;
        }
        if (loggedOn(request))
            html(req, res, WelcomePage(Field(request, "username")));
        else
            refused(req, res);
    });
    server.Get("/member-login", [=, this](const httplib::Request& req, httplib::Response& res) {
        html(req, res, MemberLoginPage());
    });
    server.Post("/member-login", [=, this](const httplib::Request& req, httplib::Response& res) {
        const Request request = Decode(req);
        if (Field(request, "acct") == user_ && Field(request, "pw") == password_)
            html(req, res, WelcomePage(user_));
        else
            refused(req, res);
    });
    server.Get("/typed-login", [=, this](const httplib::Request& req, httplib::Response& res) {
        html(req, res, InputEventsLoginPage());
    });
    server.Post("/typed-login", [=, this](const httplib::Request& req, httplib::Response& res) {
        const Request request = Decode(req);
        if (loggedOn(request) && Field(request, "typed") == Field(request, "username"))
            html(req, res, WelcomePage(Field(request, "username")));
        else
            refused(req, res);
    });
    auto missing = [=, this](const httplib::Request& req, httplib::Response& res) {
        html(req, res, Page("Not found", "<h1>Not found</h1>\n"), 404);
    };
    server.Get(".*", missing);
    server.Post(".*", missing);
}

DemoSite::~DemoSite() {
    for (Served& served : served_) {
        // An entry whose port could not be bound has no thread to wait for.
        if (!served.thread.joinable()) continue;
        // A server that has not started listening yet misses stop(): ask until it ends.
        while (!served.stopped) {
            served.server->stop();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        // Once joined, no handler can touch the requests, the tokens or the mutex, which are
        // destroyed after this body.
        served.thread.join();
    }
}

// The path is appended straight after the port, so it must begin with "/".
std::string DemoSite::Url(const std::string& path) const {
    return "http://127.0.0.1:" + std::to_string(port_) + path;
}

// Another port makes another origin, but cookies are not kept apart by port, so the browser sends
// demo_session to both servers.
std::string DemoSite::OtherOriginUrl(const std::string& path) const {
    return "http://127.0.0.1:" + std::to_string(served_[1].port) + path;
}

std::vector<DemoSite::Request> DemoSite::Requests() const {
    // The copy is made under the lock because server threads may be adding requests meanwhile; the
    // caller's copy does not change afterwards.
    std::lock_guard<std::mutex> lock(mutex_);
    return requests_;
}

void DemoSite::ClearRequests() {
    std::lock_guard<std::mutex> lock(mutex_);
    requests_.clear();
}

// Called on the server threads, in the order in which they get the lock.
void DemoSite::Record(Request request) {
    std::lock_guard<std::mutex> lock(mutex_);
    requests_.push_back(std::move(request));
}

}  // namespace demo
