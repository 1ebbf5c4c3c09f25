#pragma once
// demo/ is the demo web site; it uses page_browser/.
//
// A small web site on 127.0.0.1 to show and exercise form filling: a login page with two forms
// (a search form, then the login form with user name, password, a remember-me box, a radio
// group and a list box), an answer page for each, and redirects. It runs on its own thread from
// construction to destruction, on a port the system picks, and remembers every request.
//
// Pages:
//   GET  /login       the login page; POST /login checks the user name and password and
//                     answers "Welcome <user>" or the error page (status 401)
//   GET  /search      the search form's answer, naming the query
//   GET  /signin      the login page once more, but its login form posts to /signin, which
//                     answers a correct login with 303 to /welcome?user=<user>
//   GET  /welcome     "Welcome <user>"
//   GET  /old-login   302 to /login
//   GET  /away-login  the login page once more, but its login form posts to the other origin's
//                     /login (as a copied page sends to its own server)
// and the login pages real sites make:
//   GET  /script-login       the login form (to /login) is built by script after the page loaded
//   GET  /frame-login        the login form (/login-form, to /login) in a frame of this site
//   GET  /other-frame-login  the same frame, but from the site's other origin (another port)
//   GET  /domain-frame-login the other origin's frame again, both pages widening
//                            document.domain so that the page can reach into the frame
//   GET  /token-login        sets a session cookie and carries a fresh token in a hidden field;
//                            POST /token-login refuses (403 "Session expired") a missing,
//                            stale or reused token, or one of another session
//   GET  /typed-login        its script sends what it saw through the user name box's input
//                            events; POST /typed-login refuses a value that came without them
//   GET  /member-login       a search box, then a login form whose inputs have names of the
//                            site's own (a text input "acct", a password input "pw");
//                            POST /member-login checks those
// The site answers on two ports, its two origins: every page is served on both.
#include <array>
#include <atomic>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace httplib {
class Server;
}

namespace demo {

class DemoSite {
public:
    struct Request {
        std::string method;
        std::string path;  // without the query
        // The query (GET) or the url-encoded body (POST), decoded, in the order sent.
        std::vector<std::pair<std::string, std::string>> fields;
        int status = 200;  // the status the site answered with
    };

    // Starts serving; the site accepts `user` with `password`.
    DemoSite(std::string user, std::string password);
    // Stops serving and waits for the server thread.
    ~DemoSite();
    DemoSite(const DemoSite&) = delete;
    DemoSite& operator=(const DemoSite&) = delete;

    // False when no port could be bound.
    bool Running() const { return port_ > 0; }
    int Port() const { return port_; }
    // "http://127.0.0.1:<port>" followed by `path`.
    std::string Url(const std::string& path) const;
    // The same for the site's other origin.
    std::string OtherOriginUrl(const std::string& path) const;

    std::vector<Request> Requests() const;
    void ClearRequests();

private:
    // One origin: a server on its own thread.
    struct Served {
        std::unique_ptr<httplib::Server> server;
        std::thread thread;
        std::atomic<bool> stopped{false};
        int port = 0;
    };

    void Route(httplib::Server& server);
    void Record(Request request);

    std::string user_;
    std::string password_;
    std::array<Served, 2> served_;
    int port_ = 0;
    mutable std::mutex mutex_;
    std::vector<Request> requests_;
    std::map<std::string, std::string> tokens_;  // session cookie -> its current token
};

}  // namespace demo
