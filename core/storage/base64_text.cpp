#include "core/storage/base64_text.h"

#include <crypto++/base64.h>
#include <crypto++/filters.h>
#include <sodium.h>

#include <algorithm>

namespace vc {
namespace {

// A stored line: 72 characters and its line feed. Text is decoded in runs of whole lines so that
// each run of clean text ends on a whole group of four characters.
constexpr size_t kLine = 73;
constexpr size_t kRun = 3600 * kLine;
constexpr char kLineBreaks[] = "\r\n";

// Decodes clean text with libsodium into `bytes`; false when the text is not clean. A run that
// is not the last must also end on a whole group of four characters (its bytes then come in
// threes), or its leftover bits would be lost.
bool DecodeClean(const char* text, size_t size, bool last, std::vector<unsigned char>& bytes,
                 size_t& length) {
    bytes.resize(size / 4 * 3 + 3);
    length = 0;
    return sodium_base642bin(bytes.data(), bytes.size(), text, size, kLineBreaks, &length, nullptr,
                             sodium_base64_VARIANT_ORIGINAL) == 0 &&
           (last || length % 3 == 0);
}

class CallbackSink : public CryptoPP::Bufferless<CryptoPP::Sink> {
public:
    explicit CallbackSink(const std::function<void(const char*, size_t)>& out) : out_(out) {}
    size_t Put2(const CryptoPP::byte* data, size_t length, int, bool) override {
        if (length > 0) out_(reinterpret_cast<const char*>(data), length);
        return 0;
    }

private:
    const std::function<void(const char*, size_t)>& out_;
};

// The bytes a line of 72 characters holds.
constexpr size_t kLineBytes = 54;

}  // namespace

std::string EncodeBase64Text(const std::string& bytes, bool lineFeeds) {
    std::string text;
    Base64TextEncoder encoder([&](const char* data, size_t size) { text.append(data, size); },
                              lineFeeds);
    encoder.Put(bytes.data(), bytes.size());
    encoder.Finish();
    return text;
}

Base64TextEncoder::Base64TextEncoder(std::function<void(const char*, size_t)> out, bool lineFeeds)
    : out_(std::move(out)), lineFeeds_(lineFeeds) {}

void Base64TextEncoder::Put(const char* data, size_t size) {
    constexpr size_t kRunBytes = 3600 * kLineBytes;
    if (pending_.empty() && size >= kRunBytes) {
        const size_t whole = size / kLineBytes * kLineBytes;
        Encode(data, whole);
        data += whole;
        size -= whole;
    }
    pending_.append(data, size);
    if (pending_.size() < kRunBytes) return;
    const size_t whole = pending_.size() / kLineBytes * kLineBytes;
    Encode(pending_.data(), whole);
    pending_.erase(0, whole);
}

void Base64TextEncoder::Finish() {
    if (!pending_.empty() || !wrote_) Encode(pending_.data(), pending_.size());
    pending_.clear();
}

void Base64TextEncoder::Encode(const char* bytes, size_t size) {
    chars_.resize(sodium_base64_ENCODED_LEN(size, sodium_base64_VARIANT_ORIGINAL));
    sodium_bin2base64(chars_.data(), chars_.size(), reinterpret_cast<const unsigned char*>(bytes),
                      size, sodium_base64_VARIANT_ORIGINAL);
    const size_t length = chars_.size() - 1;  // without its terminating zero
    wrote_ = true;
    if (!lineFeeds_) {
        if (length > 0) out_(chars_.data(), length);
        return;
    }
    text_.clear();
    for (size_t at = 0; at < length; at += kLine - 1) {
        const size_t n = std::min(kLine - 1, length - at);
        text_.insert(text_.end(), chars_.data() + at, chars_.data() + at + n);
        text_.push_back('\n');
    }
    if (text_.empty()) text_.push_back('\n');
    out_(text_.data(), text_.size());
}

std::string DecodeBase64Text(const std::string& text) {
    std::vector<unsigned char> bytes;
    size_t length = 0;
    if (DecodeClean(text.data(), text.size(), true, bytes, length))
        return std::string(reinterpret_cast<const char*>(bytes.data()), length);
    std::string out;
    CryptoPP::StringSource(text, true, new CryptoPP::Base64Decoder(new CryptoPP::StringSink(out)));
    return out;
}

Base64TextDecoder::Base64TextDecoder(std::function<void(const char*, size_t)> out)
    : out_(std::move(out)) {}

Base64TextDecoder::~Base64TextDecoder() = default;

void Base64TextDecoder::Put(const char* data, size_t size) {
    if (lenient_) {
        lenient_->Put(reinterpret_cast<const CryptoPP::byte*>(data), size);
        return;
    }
    pending_.append(data, size);
    if (pending_.size() < kRun) return;
    const size_t lines = pending_.size() / kLine * kLine;
    Decode(pending_.data(), lines, false);
    pending_.erase(0, lines);
    if (lenient_ && !pending_.empty()) {
        lenient_->Put(reinterpret_cast<const CryptoPP::byte*>(pending_.data()), pending_.size());
        pending_.clear();
    }
}

void Base64TextDecoder::Finish() {
    if (!lenient_) Decode(pending_.data(), pending_.size(), true);
    pending_.clear();
    if (lenient_) lenient_->MessageEnd();
}

void Base64TextDecoder::Decode(const char* text, size_t size, bool last) {
    size_t length = 0;
    if (DecodeClean(text, size, last, bytes_, length)) {
        if (length > 0) out_(reinterpret_cast<const char*>(bytes_.data()), length);
        return;
    }
    // Every earlier run ended on a whole group, so the lenient decoder starts from a clean state.
    lenient_ = std::make_unique<CryptoPP::Base64Decoder>(new CallbackSink(out_));
    lenient_->Put(reinterpret_cast<const CryptoPP::byte*>(text), size);
}

}  // namespace vc
