#pragma once
// The stored texts' base64: the standard alphabet with "=" padding, written with a line feed
// after every 72 characters when more follow and one at the very end (a text of no bytes is a
// single line feed), or without line feeds. Decoding: what comes out is exactly what the stored
// texts have always decoded to: every character outside the alphabet is skipped wherever it stands,
// and trailing bits that make no whole byte are dropped. Clean text (alphabet, line breaks, padding
// only at the end) goes through libsodium's decoder; from the first piece that is not clean
// on, the lenient decoder takes over, so damaged texts decode as they did before.
#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace CryptoPP {
class BufferedTransformation;
}

namespace vc {

// The text of `bytes`, with or without line feeds, as the stored forms have always written it.
std::string EncodeBase64Text(const std::string& bytes, bool lineFeeds);

// The same for bytes that arrive in pieces: the text goes to `out` in whole lines as it is
// made, the rest at Finish.
class Base64TextEncoder {
public:
    Base64TextEncoder(std::function<void(const char* data, size_t size)> out, bool lineFeeds);
    void Put(const char* data, size_t size);
    void Finish();

private:
    void Encode(const char* bytes, size_t size);

    std::function<void(const char*, size_t)> out_;
    bool lineFeeds_;
    bool wrote_ = false;
    std::string pending_;  // fewer bytes than a run of whole lines
    std::vector<char> chars_, text_;
};

// The bytes of a whole text.
std::string DecodeBase64Text(const std::string& text);

// The same for a text that arrives in pieces of any size: the bytes go to `out` as they are
// decoded, the last of them at Finish. Whatever `out` throws goes through to the caller.
class Base64TextDecoder {
public:
    explicit Base64TextDecoder(std::function<void(const char* data, size_t size)> out);
    ~Base64TextDecoder();
    Base64TextDecoder(const Base64TextDecoder&) = delete;
    Base64TextDecoder& operator=(const Base64TextDecoder&) = delete;

    void Put(const char* data, size_t size);
    void Finish();

private:
    void Decode(const char* text, size_t size, bool last);

    std::function<void(const char*, size_t)> out_;
    std::string pending_;  // whole lines are decoded; the rest waits here
    std::vector<unsigned char> bytes_;
    std::unique_ptr<CryptoPP::BufferedTransformation> lenient_;  // once a piece was not clean
};

}  // namespace vc
