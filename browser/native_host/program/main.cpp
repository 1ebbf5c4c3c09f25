// vaultcore-native-host: the native messaging host the browsers start for the VaultCore
// extension. It reads length-prefixed JSON messages on standard input and answers each on
// standard output (framing.h), through the core library and the shared session
// (native_host.h). Standard output is kept for the messages alone: anything else a library
// prints goes to standard error.
#include "browser/native_host/framing.h"
#include "browser/native_host/native_host.h"
#include "browser/native_host/pairing_dialog.h"
#include "platform/os/version_note.h"
#include "platform/ui/message_box_screen.h"
#include "platform/ui/wx_init.h"
#include "session_client/core_binding.h"

#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/signalfd.h>
#include <unistd.h>

#include <nlohmann/json.hpp>

#include <cerrno>
#include <cstdio>

VC_EMBED_BUILD_VERSION();

namespace {

std::string ErrorText(const char* what) {
    return nlohmann::json{{"error", what}}.dump();
}

std::string AnswerTo(const nativehost::ReadResult& read, nativehost::NativeHost* host) {
    using nativehost::ReadStatus;
    switch (read.status) {
        case ReadStatus::Message:
            if (!host) return ErrorText("refused: this host answers the VaultCore extension only");
            return host->Answer(read.text);
        case ReadStatus::Empty:
            return ErrorText("the message is empty");
        case ReadStatus::TooLarge:
            return ErrorText("the message is too large");
        case ReadStatus::Truncated:
            return ErrorText("the message was cut short");
        case ReadStatus::End:
            break;
    }
    return {};
}

}  // namespace

int main(int argc, char** argv) {
    // This process keeps the logged-on key: no core dump may carry it.
    prctl(PR_SET_DUMPABLE, 0);
    const int out = dup(STDOUT_FILENO);
    if (out < 0 || dup2(STDERR_FILENO, STDOUT_FILENO) < 0) return 1;
    std::setvbuf(stdout, nullptr, _IONBF, 0);
    // What the toolbar's session code has to say is shown in a box, as in the toolbar.
    platform::ShowMessageBoxesOnScreen();

    const bool ours = nativehost::IsOurExtension(argc, argv);
    const std::string browser = nativehost::BrowserOf(argc, argv);
    auto confirm = [&browser](const nativehost::PairingQuestion& question) {
        if (!platform::EnsureWxInitialized()) return false;
        nativehost::CPairingDialog dialog(browser, question);
        return dialog.Ask();
    };
    nativehost::NativeHost host(nativehost::PairingFilePath(), formband::CoreBinding::Instance(),
                                confirm, browser);
    // A plain kill ends the program in order, so that a session it owns ends with it.
    sigset_t endSignals;
    sigemptyset(&endSignals);
    for (int s : {SIGINT, SIGTERM, SIGHUP}) sigaddset(&endSignals, s);
    sigprocmask(SIG_BLOCK, &endSignals, nullptr);
    const int signals = signalfd(-1, &endSignals, SFD_CLOEXEC);
    for (;;) {
        // Between messages the session is watched: a session that ends elsewhere takes this
        // process's copy of the key with it within a quarter of a second.
        pollfd waiting[2] = {{STDIN_FILENO, POLLIN, 0}, {signals, POLLIN, 0}};
        const int ready = poll(waiting, signals >= 0 ? 2 : 1, 250);
        if (ready < 0 && errno != EINTR) break;
        if (signals >= 0 && (waiting[1].revents & POLLIN)) break;
        formband::CoreBinding::Instance().WatchSession();
        if (ready <= 0 || waiting[0].revents == 0) continue;
        const nativehost::ReadResult read = nativehost::ReadMessage(STDIN_FILENO);
        if (read.status == nativehost::ReadStatus::End) break;
        std::string answer = AnswerTo(read, ours ? &host : nullptr);
        if (answer.size() > nativehost::kMaxReplyBytes)
            answer = ErrorText("the answer is too large for the browser");
        if (!nativehost::WriteMessage(out, answer)) break;
        if (read.status == nativehost::ReadStatus::Truncated) break;
    }
    platform::ShutdownWx();
    return 0;
}
