#include "host/logon.h"

#include "core/session/open_db.h"
#include "platform/wx_init.h"

#include <cstdlib>

namespace host {

bool ParseUserId(const std::string& text, int32_t& id) {
    if (text.empty() || text.size() > 9) return false;
    for (char c : text)
        if (c < '0' || c > '9') return false;
    id = std::atoi(text.c_str());
    return true;
}

bool LogOn(const std::string& path, std::string& key, int32_t& userId, bool userKnown) {
    int32_t loggedOn = 0;
    int32_t rights[11] = {};
    OpenDB(path, &key, &userId, &loggedOn, userKnown ? 1 : 0, rights);
    platform::ShutdownWx();
    return loggedOn == 1;
}

}  // namespace host
