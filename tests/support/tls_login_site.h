#pragma once
// A login page served over https (with a certificate openssl makes for the test) and over plain
// http, on 127.0.0.2: another host than the demo site's, so that its forms are listed apart.
// Both answer a login with "Welcome <user>" and remember the logins they received, by scheme.
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace httplib {
class Server;
class SSLServer;
}  // namespace httplib

namespace testsupport {

class TlsLoginSite {
public:
    // Makes the certificate in `dir` and starts both servers; fails the test when openssl fails.
    explicit TlsLoginSite(const std::string& dir);
    ~TlsLoginSite();
    TlsLoginSite(const TlsLoginSite&) = delete;
    TlsLoginSite& operator=(const TlsLoginSite&) = delete;

    bool Running() const;
    // "https://127.0.0.2:<port>" and "http://127.0.0.2:<other port>", followed by `path`.
    std::string TlsUrl(const std::string& path) const;
    std::string PlainUrl(const std::string& path) const;
    // "scheme user password" for each login received, in order.
    std::vector<std::string> Logins() const;

private:
    void Serve(httplib::Server& server, const std::string& scheme);

    std::unique_ptr<httplib::SSLServer> tls_;
    std::unique_ptr<httplib::Server> plain_;
    int tlsPort_ = -1, plainPort_ = -1;
    std::vector<std::thread> threads_;
    mutable std::mutex mutex_;
    std::vector<std::string> logins_;
};

}  // namespace testsupport
