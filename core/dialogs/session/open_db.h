#pragma once
// Opening a database and logging a user on.
//
// OpenDB checks the file for damage (a damaged file is reported and left untouched), proves it
// can be written, logs on silently when it can (a known user with the right master key, or the
// one user of the file whose key needs no typing) and shows the logon dialog otherwise; on
// success it brings the schema up to date (a failed upgrade ends the logon), loads the user's
// rights and writes a Logon event. GetUserInfo checks the file and only shows the dialog.
// Neither keeps anything open or any logged-on state: the caller keeps the session and passes it
// to every later export. Both record the database's event-log switches in the session values.
// This is the dialog side of the logon: the steps without a window are OpenDatabase and
// PrepareLogOnDialog (open_database.h), and the errors they report are shown here as boxes.
#include "core/session/open_database.h"
#include "core/storage/session.h"

#include <cstdint>
#include <optional>
#include <string>

namespace vc {

// The logon dialog (a LogOnDialog): the verified master key after OK, nothing after Cancel;
// `userId` becomes the user selected when the dialog closed (left alone when it cannot be
// shown; without a display that is said in a message box, kLogOnNoDisplay).
std::optional<std::string> RunLogOnDialog(const std::string& dbPath, int32_t& userId);
// Whether a logon through RunLogOnDialog since the last call used the template's initial
// password (so the window can ask for one of the user's own); the notice is taken.
bool TakeInitialPasswordNotice();

// Shows the logon dialog. On OK: key, user id and logged on = 1; on Cancel logged on = 0 and the
// key and user id are left alone.
void LogOnWithDialog(const std::string& dbPath, std::string& key, int32_t& userId,
                     int32_t& loggedOn);

}  // namespace vc

// The exports. `rights` is the caller's array of eleven integers.
extern "C" void OpenDB(std::string dbPath, std::string* key, int32_t* userId, int32_t* loggedOn,
                       int32_t userKnown, int32_t* rights);
extern "C" void GetUserInfo(std::string dbPath, std::string* key, int32_t* userId,
                            int32_t* loggedOn);
