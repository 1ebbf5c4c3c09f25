/*
 * Answers message boxes without showing them: the constructor installs a callback that stores each
 * box and picks its reply, and the destructor puts the earlier backend back.
 */
#include "tests/support/message_recorder.h"

namespace testsupport {

MessageRecorder::MessageRecorder() {
    previous_ = platform::SetMessageBoxBackend([this](const std::string& text,
                                                      const std::string& caption, long style) {
        messages_.push_back({text, caption, style});
        if (!answers_.empty()) {
            int answer = answers_.front();
            answers_.pop_front();
            return answer;
        }
        // With no answer queued, a Yes/No question gets No when its style has MB_DEFBUTTON2,
        // otherwise Yes.
        const long buttons = style & 0xF;
        if (buttons == platform::MB_YESNO || buttons == platform::MB_YESNOCANCEL)
            return (style & platform::MB_DEFBUTTON2) ? int(platform::IDNO) : int(platform::IDYES);
        return int(platform::IDOK);
    });
}

// The installed callback holds `this`, so it must be replaced before the members go.
MessageRecorder::~MessageRecorder() {
    platform::SetMessageBoxBackend(std::move(previous_));
}

std::vector<std::string> MessageRecorder::texts() const {
    std::vector<std::string> out;
    for (const auto& m : messages_) out.push_back(m.text);
    return out;
}

}  // namespace testsupport
