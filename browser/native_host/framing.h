#pragma once
// The browsers' native messaging frame: each message is a 32-bit length in the machine's byte
// order followed by that many bytes of UTF-8 JSON. Reading never trusts the length: a message
// longer than the limit is skipped (read and dropped) and reported, one cut short by the end of
// the stream is reported as such.
#include <cstddef>
#include <cstdint>
#include <string>

namespace nativehost {

// The largest message taken in from the browser (a page's forms fit well within it).
inline constexpr uint32_t kMaxRequestBytes = 4u << 20;
// The largest message a browser takes from its host (Chromium's limit).
inline constexpr uint32_t kMaxReplyBytes = 1u << 20;

enum class ReadStatus {
    Message,    // `text` holds the message
    End,        // the stream ended cleanly before a new message
    Truncated,  // the stream ended inside the length or the message
    Empty,      // a message of length 0
    TooLarge,   // longer than kMaxRequestBytes; its bytes were skipped
};

struct ReadResult {
    ReadStatus status = ReadStatus::End;
    std::string text;
    uint64_t declaredLength = 0;
};

// Reads the next message from descriptor `fd`, blocking.
ReadResult ReadMessage(int fd);

// Writes `text` as one message to `fd`. False when it is longer than kMaxReplyBytes or the
// write fails.
bool WriteMessage(int fd, const std::string& text);

// A JSON text's nesting depth stays within `limit` (checked before parsing: deeply nested
// input must not exhaust the parser's stack).
bool NestingWithin(const std::string& text, int limit);

}  // namespace nativehost
