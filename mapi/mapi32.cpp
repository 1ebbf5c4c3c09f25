// libmapi32.so: Simple MAPI for this desktop. A session is a handle of ours; a mail is handed
// to xdg-email, which opens it in the user's mail program for the user to send or discard,
// whatever the flags ask (there is no way to send without the mail program's window here).
#include "mapi/mail_program.h"
#include "mapi/mapi.h"

#include <mutex>
#include <set>

namespace {

std::mutex sessionsLock;
std::set<LHANDLE> sessions;
LHANDLE lastSession = 0;

bool IsSession(LHANDLE session) {
    std::lock_guard<std::mutex> lock(sessionsLock);
    return sessions.count(session) != 0;
}

}  // namespace

extern "C" ULONG MAPILogon(ULONG_PTR, LPSTR, LPSTR, FLAGS, ULONG, LHANDLE* lplhSession) {
    if (lplhSession == nullptr) return MAPI_E_FAILURE;
    try {
        std::lock_guard<std::mutex> lock(sessionsLock);
        *lplhSession = ++lastSession;
        sessions.insert(*lplhSession);
        return SUCCESS_SUCCESS;
    } catch (...) {
        return MAPI_E_INSUFFICIENT_MEMORY;
    }
}

// Session 0 sends without a session of its own, as Simple MAPI allows.
extern "C" ULONG MAPISendMail(LHANDLE lhSession, ULONG_PTR, MapiMessage* lpMessage, FLAGS, ULONG) {
    if (lpMessage == nullptr) return MAPI_E_INVALID_MESSAGE;
    try {
        if (lhSession != 0 && !IsSession(lhSession)) return MAPI_E_INVALID_SESSION;
        std::vector<std::string> arguments;
        if (ULONG result = mapi32::BuildMailArguments(*lpMessage, arguments);
            result != SUCCESS_SUCCESS)
            return result;
        return mapi32::RunMailProgram(mapi32::MailProgram(), arguments);
    } catch (...) {
        return MAPI_E_FAILURE;
    }
}

extern "C" ULONG MAPILogoff(LHANDLE lhSession, ULONG_PTR, FLAGS, ULONG) {
    std::lock_guard<std::mutex> lock(sessionsLock);
    return sessions.erase(lhSession) != 0 ? SUCCESS_SUCCESS : MAPI_E_INVALID_SESSION;
}
