/*
 * Starts the demo site with the fixed test login and picks received requests by exact method and
 * path; a failed start is recorded as a non-fatal failure, so construction completes.
 */
#include "tests/support/demo_site.h"

#include <gtest/gtest.h>

namespace testsupport {

DemoSite::DemoSite() : demo::DemoSite(kUser, kPassword) {
    EXPECT_TRUE(Running()) << "the demo site could not bind a port on 127.0.0.1";
}

std::vector<DemoSite::Request> DemoSite::RequestsTo(const std::string& method,
                                                    const std::string& path) const {
    std::vector<Request> matching;
    for (Request& request : Requests())
        if (request.method == method && request.path == path)
            matching.push_back(std::move(request));
    return matching;
}

}  // namespace testsupport
