#include "core/storage/base64_text.h"

#include <crypto++/base64.h>
#include <crypto++/filters.h>
#include <sodium.h>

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

}  // namespace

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
