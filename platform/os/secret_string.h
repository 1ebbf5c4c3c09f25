#pragma once
// Texts that hold a secret (a password, a master key, a pairing's secret key) and leave memory
// as soon as they are no longer needed.
//
// WipeString overwrites every byte a std::string owns (its whole capacity, so what a longer
// earlier value left behind goes too) and empties it. SecretString holds a text and wipes it
// that way whenever the text goes: on destruction, before a new value is assigned, and in the
// text it was moved from (a short text sits inside the string object itself, so moving it out
// leaves a copy behind otherwise). Copies are secret strings too and are wiped in turn.
#include <sodium.h>

#include <memory>
#include <string>
#include <utility>

namespace platform {

// Overwrites every byte `text` owns with zeros, then empties it (its buffer stays).
template <class Allocator>
void WipeString(std::basic_string<char, std::char_traits<char>, Allocator>& text) {
    text.resize(text.capacity());  // never reallocates: the whole buffer becomes the text
    sodium_memzero(text.data(), text.size());
    text.clear();
}

inline void WipeString(std::string& text) {
    WipeString<std::allocator<char>>(text);
}

template <class Allocator = std::allocator<char>>
class BasicSecretString {
public:
    using Text = std::basic_string<char, std::char_traits<char>, Allocator>;

    BasicSecretString() = default;
    // Takes the text; what it leaves in `text` is wiped.
    BasicSecretString(Text&& text) : text_(std::move(text)) { WipeString(text); }
    // Copies the text (wiping `text` stays its owner's job).
    BasicSecretString(const Text& text) : text_(text) {}
    BasicSecretString(const char* text) : text_(text) {}
    BasicSecretString(const BasicSecretString& other) : text_(other.text_) {}
    BasicSecretString(BasicSecretString&& other) noexcept : text_(std::move(other.text_)) {
        WipeString(other.text_);
    }
    ~BasicSecretString() { WipeString(text_); }

    BasicSecretString& operator=(Text&& text) {
        WipeString(text_);
        text_ = std::move(text);
        WipeString(text);
        return *this;
    }
    BasicSecretString& operator=(const Text& text) {
        WipeString(text_);
        text_ = text;
        return *this;
    }
    BasicSecretString& operator=(const BasicSecretString& other) {
        if (this != &other) *this = other.text_;
        return *this;
    }
    BasicSecretString& operator=(BasicSecretString&& other) noexcept {
        if (this != &other) *this = std::move(other.text_);
        return *this;
    }

    // The text, for the calls that take a const std::string&.
    const Text& str() const { return text_; }
    operator const Text&() const { return text_; }
    bool empty() const { return text_.empty(); }
    size_t size() const { return text_.size(); }
    const char* c_str() const { return text_.c_str(); }

    // Wipes the text now; the secret string is empty afterwards.
    void Wipe() { WipeString(text_); }

private:
    Text text_;
};

using SecretString = BasicSecretString<>;

}  // namespace platform
