#pragma once
// The demo web site for tests: started on 127.0.0.1 for the test's lifetime, accepting the user
// "alice" with the password "s3cret", and able to pick out the requests sent to one page.
#include "demo/demo_site.h"

#include <string>
#include <vector>

namespace testsupport {

class DemoSite : public demo::DemoSite {
public:
    static constexpr const char* kUser = "alice";
    static constexpr const char* kPassword = "s3cret";

    // Fails the current test when the site cannot start.
    DemoSite();

    // The requests received for `method` and `path`, in order.
    std::vector<Request> RequestsTo(const std::string& method, const std::string& path) const;
};

}  // namespace testsupport
