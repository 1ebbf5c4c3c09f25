#include "page_browser/url.h"

#include <gtest/gtest.h>

namespace {

using platform::ResolveUrl;
using platform::SplitUrl;

struct SplitCase {
    const char* url;
    const char* scheme;
    const char* user;
    const char* password;
    const char* host;
    // The port expected after defaults are applied: 80 for http and 21 for ftp when none is
    // written, 0 where the address has no host.
    int port;
    const char* path;
    // Query and fragment stay together, with their leading mark.
    const char* extra;
};

// The scheme is lowered but the host keeps its case. User and password part at the first colon, so
// "bob:pa:ss" gives "bob" and "pa:ss". A colon with no digits after it counts as no port.
TEST(SplitUrl, SplitsAddressesIntoTheirParts) {
    const SplitCase cases[] = {
        {"http://www.example.com/login.php?next=%2F#top", "http", "", "", "www.example.com", 80,
         "/login.php", "?next=%2F#top"},
        {"HTTPS://bob:pa:ss@Bank.example:8443", "https", "bob", "pa:ss", "Bank.example", 8443, "",
         ""},
        {"http://127.0.0.1:8080?q=1", "http", "", "", "127.0.0.1", 8080, "", "?q=1"},
        {"http://[::1]:81/x", "http", "", "", "::1", 81, "/x", ""},
        {"ftp://files.example/pub/", "ftp", "", "", "files.example", 21, "/pub/", ""},
        {"file:///home/a%20b/page.html", "file", "", "", "", 0, "/home/a%20b/page.html", ""},
        {"about:blank", "about", "", "", "", 0, "blank", ""},
        {"http://host:/p", "http", "", "", "host", 80, "/p", ""},
    };
    for (const SplitCase& c : cases) {
        SCOPED_TRACE(c.url);
        const auto parts = SplitUrl(c.url);
        ASSERT_TRUE(parts);
        EXPECT_EQ(parts->scheme, c.scheme);
        EXPECT_EQ(parts->user, c.user);
        EXPECT_EQ(parts->password, c.password);
        EXPECT_EQ(parts->host, c.host);
        EXPECT_EQ(parts->port, c.port);
        EXPECT_EQ(parts->path, c.path);
        EXPECT_EQ(parts->extra, c.extra);
    }
}

TEST(SplitUrl, AddressesThatCannotBeSplitGiveAnEmptyHost) {
    // Among the faults are a missing scheme, a port above 65535, a letter in the port, an unclosed
    // bracket and a scheme that starts with a digit.
    for (const char* url : {"", "www.example.com/login", "/relative/path", "http://host:99999/",
                            "http://host:8o/", "http://[::1/", "1http://host/", ":nothing"}) {
        SCOPED_TRACE(url);
        EXPECT_FALSE(SplitUrl(url));
        EXPECT_EQ(platform::UrlHost(url), "");
    }
    EXPECT_EQ(platform::UrlHost("https://mail.example.org/inbox"), "mail.example.org");
}

TEST(ResolveUrl, ResolvesReferencesAgainstABase) {
    // The reference resolution examples of RFC 3986, section 5.4.
    const char* base = "http://a/b/c/d;p?q";
    // For "../g" the base path /b/c/d;p loses its last segment, ".." removes c, and /b/g remains.
    // Steps above the root are dropped, and dots inside a query are left alone.
    const std::pair<const char*, const char*> cases[] = {
        {"g:h", "g:h"},
        {"g", "http://a/b/c/g"},
        {"./g", "http://a/b/c/g"},
        {"g/", "http://a/b/c/g/"},
        {"/g", "http://a/g"},
        {"//g", "http://g"},
        {"?y", "http://a/b/c/d;p?y"},
        {"g?y", "http://a/b/c/g?y"},
        {"#s", "http://a/b/c/d;p?q#s"},
        {"g#s", "http://a/b/c/g#s"},
        {";x", "http://a/b/c/;x"},
        {"", "http://a/b/c/d;p?q"},
        {".", "http://a/b/c/"},
        {"./", "http://a/b/c/"},
        {"..", "http://a/b/"},
        {"../g", "http://a/b/g"},
        {"../..", "http://a/"},
        {"../../g", "http://a/g"},
        {"../../../g", "http://a/g"},
        {"/./g", "http://a/g"},
        {"g.", "http://a/b/c/g."},
        {"./../g", "http://a/b/g"},
        {"./g/.", "http://a/b/c/g/"},
        {"g/./h", "http://a/b/c/g/h"},
        {"g/../h", "http://a/b/c/h"},
        {"g;x=1/../y", "http://a/b/c/y"},
        {"g?y/./x", "http://a/b/c/g?y/./x"},
    };
    for (const auto& [reference, expected] : cases) {
        SCOPED_TRACE(reference);
        EXPECT_EQ(ResolveUrl(base, reference), expected);
    }
    // A base without a path still needs a slash between host and reference.
    EXPECT_EQ(ResolveUrl("http://127.0.0.1:5000", "login"), "http://127.0.0.1:5000/login");
    EXPECT_EQ(ResolveUrl("file:///srv/site/index.html", "post.html"), "file:///srv/site/post.html");
    EXPECT_EQ(ResolveUrl("not a url", "g"), "");
}

TEST(FormEncoding, EncodesAndDecodesFormData) {
    // Bytes are encoded one by one, so the two-byte letter becomes %C3%A9. The tilde is escaped
    // and the asterisk is not.
    EXPECT_EQ(platform::FormUrlEncode("a b&c=d/\xC3\xA9*-._~"), "a+b%26c%3Dd%2F%C3%A9*-._%7E");
    // The flag decides whether a plus becomes a space. Broken escapes such as %zz or a cut-off %4
    // are kept as written.
    EXPECT_EQ(platform::PercentDecode("a+b%26c%3dd%zz%4", true), "a b&c=d%zz%4");
    EXPECT_EQ(platform::PercentDecode("a+b%20", false), "a+b ");
}

}  // namespace
