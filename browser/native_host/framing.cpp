/*
 * Moves length-prefixed messages over a raw file descriptor and measures how deep a JSON text
 * nests. ReadMessage takes the length first and then the body through ReadFully, so the descriptor
 * stands at the start of the next message unless the stream ended or failed. WriteMessage sends
 * the length and then the text through WriteFully.
 */
#include "browser/native_host/framing.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace nativehost {
namespace {

// Reads up to `size` bytes; returns how many arrived before the end of the stream.
size_t ReadFully(int fd, char* buffer, size_t size) {
    size_t done = 0;
    while (done < size) {
        const ssize_t n = read(fd, buffer + done, size - done);
        // A signal can interrupt the call before any byte has moved; `done` is unchanged, so the
        // same read is simply tried again.
        if (n < 0 && errno == EINTR) continue;
        // End of stream (0) and a read error (negative) both stop here; the caller sees only a
        // short count.
        if (n <= 0) break;
        done += static_cast<size_t>(n);
    }
    return done;
}

bool WriteFully(int fd, const char* data, size_t size) {
    while (size > 0) {
        const ssize_t n = write(fd, data, size);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        data += n;
        size -= static_cast<size_t>(n);
    }
    return true;
}

}  // namespace

ReadResult ReadMessage(int fd) {
    ReadResult result;
    uint32_t length = 0;
    const size_t got = ReadFully(fd, reinterpret_cast<char*>(&length), sizeof length);
    if (got == 0) return result;
    if (got < sizeof length) {
        result.status = ReadStatus::Truncated;
        return result;
    }
    result.declaredLength = length;
    if (length == 0) {
        result.status = ReadStatus::Empty;
        return result;
    }
    // Tested before the resize below, so a huge length never turns into an allocation. A length of
    // 5 MiB is drained in 80 rounds of 64 KiB, which leaves the next message readable.
    if (length > kMaxRequestBytes) {
        char sink[64 * 1024];
        uint64_t left = length;
        while (left > 0) {
            const size_t want = left < sizeof sink ? static_cast<size_t>(left) : sizeof sink;
            const size_t n = ReadFully(fd, sink, want);
            left -= n;
            if (n < want) {
                result.status = ReadStatus::Truncated;
                return result;
            }
        }
        result.status = ReadStatus::TooLarge;
        return result;
    }
    result.text.resize(length);
    if (ReadFully(fd, result.text.data(), length) < length) {
        result.text.clear();
        result.status = ReadStatus::Truncated;
        return result;
    }
    result.status = ReadStatus::Message;
    return result;
}

bool WriteMessage(int fd, const std::string& text) {
    if (text.size() > kMaxReplyBytes) return false;
    const uint32_t length = static_cast<uint32_t>(text.size());
    char header[sizeof length];
    std::memcpy(header, &length, sizeof length);
    return WriteFully(fd, header, sizeof header) && WriteFully(fd, text.data(), text.size());
}

bool NestingWithin(const std::string& text, int limit) {
    int depth = 0;
    bool inString = false;
    for (size_t i = 0; i < text.size(); ++i) {
        // Brackets inside strings don't count, and a backslash skips the character after it, so an
        // escaped quote doesn't end the string. With limit 1, `["[["]` passes and `[[1]]` fails at
        // its second bracket.
        const char c = text[i];
        if (inString) {
            if (c == '\\')
                ++i;
            else if (c == '"')
                inString = false;
        } else if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            if (++depth > limit) return false;
        } else if (c == ']' || c == '}') {
            --depth;
        }
    }
    return true;
}

}  // namespace nativehost
