#pragma once
// Replaces the message-box backend for the life of the object: every box is recorded and
// answered with the next scripted answer (IDOK / the default when the script is empty).
#include "platform/win/message_box.h"

#include <deque>
#include <string>
#include <vector>

namespace testsupport {

struct RecordedMessage {
    std::string text;
    std::string caption;
    long style = 0;
};

class MessageRecorder {
public:
    MessageRecorder();
    ~MessageRecorder();
    MessageRecorder(const MessageRecorder&) = delete;
    MessageRecorder& operator=(const MessageRecorder&) = delete;

    // Queues the answer for the next box.
    void Answer(int result) { answers_.push_back(result); }
    const std::vector<RecordedMessage>& messages() const { return messages_; }
    // The texts of all boxes shown so far, in order.
    std::vector<std::string> texts() const;

private:
    std::vector<RecordedMessage> messages_;
    std::deque<int> answers_;
    platform::MessageBoxBackend previous_;
};

}  // namespace testsupport
