/*
 * Serves one login form over both HTTPS and plain HTTP on a loopback address, and records each
 * posted login with the scheme it came by. The constructor makes a certificate, sets up the
 * routes, binds both ports and only then starts one listening thread per server. The handlers run
 * on the servers' threads, so the list of logins is shared under a mutex.
 */
#include "tests/support/tls_login_site.h"

#include "tests/support/run_program.h"

#include <gtest/gtest.h>
#include <httplib.h>

namespace testsupport {

TlsLoginSite::TlsLoginSite(const std::string& dir) {
    const std::string cert = dir + "/cert.pem", key = dir + "/key.pem";
    // The certificate is self-signed and names the IP address as a subject alternative name, which
    // is what clients match an address against. With -nodes the key has no passphrase, so the
    // server can load it unattended.
    const ProgramRun made =
        RunProgram("openssl", {"req", "-x509", "-newkey", "rsa:2048", "-nodes", "-keyout", key,
                               "-out", cert, "-days", "1", "-subj", "/CN=127.0.0.2", "-addext",
                               "subjectAltName=IP:127.0.0.2"});
    // A failure here does not stop the constructor; callers learn from Running() whether the site
    // can be used.
    EXPECT_EQ(made.status, 0) << made.err;
    tls_ = std::make_unique<httplib::SSLServer>(cert.c_str(), key.c_str());
    plain_ = std::make_unique<httplib::Server>();
    // Stopping waits for the browser's open connections: each is kept a second at most.
    for (httplib::Server* server : {static_cast<httplib::Server*>(tls_.get()), plain_.get()})
        server->set_keep_alive_timeout(1);
    Serve(*tls_, "https");
    Serve(*plain_, "http");
    // The system picks a free port, so sites in parallel test programs do not collide.
    tlsPort_ = tls_->bind_to_any_port("127.0.0.2");
    plainPort_ = plain_->bind_to_any_port("127.0.0.2");
    // Bound already: a request made before the threads listen waits in the backlog.
    threads_.emplace_back([this] { tls_->listen_after_bind(); });
    threads_.emplace_back([this] { plain_->listen_after_bind(); });
}

TlsLoginSite::~TlsLoginSite() {
    // Both servers must be stopped before the joins, since each thread stays in listen_after_bind
    // until its server stops.
    tls_->stop();
    plain_->stop();
    for (std::thread& t : threads_) t.join();
}

bool TlsLoginSite::Running() const {
    return tls_->is_valid() && tlsPort_ > 0 && plainPort_ > 0;
}

std::string TlsLoginSite::TlsUrl(const std::string& path) const {
    return "https://127.0.0.2:" + std::to_string(tlsPort_) + path;
}

std::string TlsLoginSite::PlainUrl(const std::string& path) const {
    return "http://127.0.0.2:" + std::to_string(plainPort_) + path;
}

// Returns a copy made under the lock, so the caller can read it while further logins arrive.
std::vector<std::string> TlsLoginSite::Logins() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return logins_;
}

void TlsLoginSite::Serve(httplib::Server& server, const std::string& scheme) {
    server.Get("/login", [](const httplib::Request&, httplib::Response& res) {
        res.set_content(
            "<!DOCTYPE html><html><head><title>TLS Login</title></head><body>"
            "<form method=\"post\" action=\"/login\"><input name=\"username\">"
            "<input type=\"password\" name=\"password\"><input type=\"submit\">"
            "</form></body></html>",
            "text/html; charset=utf-8");
    });
    // `scheme` is captured by value because the handler outlives this call.
    server.Post("/login", [this, scheme](const httplib::Request& req, httplib::Response& res) {
        const std::string user = req.get_param_value("username");
        {
            std::lock_guard<std::mutex> lock(mutex_);
            // User "bob" with password "pw" over TLS is recorded as "https bob pw".
            logins_.push_back(scheme + " " + user + " " + req.get_param_value("password"));
        }
        res.set_content("<!DOCTYPE html><html><body>Welcome " + user + "</body></html>",
                        "text/html; charset=utf-8");
    });
}

}  // namespace testsupport
