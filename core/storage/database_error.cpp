#include "core/storage/cppsqlite3.h"
#include "platform/ui/message_box.h"

namespace vc {

void ShowDatabaseError(const char* prefix, const CppSQLite3Exception& e,
                       const std::string& suffix) {
    std::string text = prefix ? prefix : "";
    text += e.Message();
    text += suffix;
    platform::ShowMessageBox(text, "", platform::MB_OK | platform::MB_ICONERROR);
}

}  // namespace vc
