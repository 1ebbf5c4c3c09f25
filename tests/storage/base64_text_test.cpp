#include "core/storage/base64_text.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace {

using vc::Base64TextDecoder;
using vc::Base64TextEncoder;
using vc::DecodeBase64Text;
using vc::EncodeBase64Text;

// Decodes `text` handed over in pieces of `piece` characters.
std::string DecodeInPieces(const std::string& text, size_t piece) {
    std::string out;
    Base64TextDecoder decoder([&](const char* data, size_t size) { out.append(data, size); });
    for (size_t at = 0; at < text.size(); at += piece)
        decoder.Put(text.data() + at, std::min(piece, text.size() - at));
    decoder.Finish();
    return out;
}

// Encodes `bytes` handed over in pieces of `piece` bytes.
std::string EncodeInPieces(const std::string& bytes, size_t piece, bool lineFeeds) {
    std::string out;
    Base64TextEncoder encoder([&](const char* data, size_t size) { out.append(data, size); },
                              lineFeeds);
    for (size_t at = 0; at < bytes.size(); at += piece)
        encoder.Put(bytes.data() + at, std::min(piece, bytes.size() - at));
    encoder.Finish();
    return out;
}

struct Encoded {
    std::string bytes;
    const char* lines;
    const char* plain;
};

// What the stored forms have always written, with line feeds and without.
const Encoded kEncoded[] = {
    {"", "\n", ""},
    {"A", "QQ==\n", "QQ=="},
    {"AB", "QUI=\n", "QUI="},
    {"ABC", "QUJD\n", "QUJD"},
    {"ABCD", "QUJDRA==\n", "QUJDRA=="},
    {std::string(54, 'x'),
     "eHh4eHh4eHh4eHh4eHh4eHh4eHh4eHh4eHh4eHh4eHh4eHh4eHh4eHh4eHh4eHh4eHh4eHh4\n",
     "eHh4eHh4eHh4eHh4eHh4eHh4eHh4eHh4eHh4eHh4eHh4eHh4eHh4eHh4eHh4eHh4eHh4eHh4"},
    {std::string(55, 'y') + "\x01\xff",
     "eXl5eXl5eXl5eXl5eXl5eXl5eXl5eXl5eXl5eXl5eXl5eXl5eXl5eXl5eXl5eXl5eXl5eXl5\neQH/\n",
     "eXl5eXl5eXl5eXl5eXl5eXl5eXl5eXl5eXl5eXl5eXl5eXl5eXl5eXl5eXl5eXl5eXl5eXl5eQH/"},
};

TEST(Base64TextTest, EncodesAsTheStoredFormsAlwaysHave) {
    for (const Encoded& e : kEncoded) {
        SCOPED_TRACE(e.lines);
        EXPECT_EQ(EncodeBase64Text(e.bytes, true), e.lines);
        EXPECT_EQ(EncodeBase64Text(e.bytes, false), e.plain);
        for (size_t piece : {1, 2, 53}) {
            EXPECT_EQ(EncodeInPieces(e.bytes, piece, true), e.lines);
            EXPECT_EQ(EncodeInPieces(e.bytes, piece, false), e.plain);
        }
    }
}

struct Case {
    const char* text;
    std::string bytes;
};

// Texts as the stored forms' encoder writes them (line feed after every 72 characters and at
// the end, or none), and damaged texts with what they have always decoded to.
const Case kCases[] = {
    {"\n", ""},
    {"", ""},
    {"QQ==\n", "A"},
    {"QUI=\n", "AB"},
    {"QUJD\n", "ABC"},
    {"QUJDRA==", "ABCD"},
    {"eHh4eHh4eHh4eHh4eHh4eHh4eHh4eHh4eHh4eHh4eHh4eHh4eHh4eHh4eHh4eHh4eHh4eHh4\n",
     std::string(54, 'x')},
    {"eXl5eXl5eXl5eXl5eXl5eXl5eXl5eXl5eXl5eXl5eXl5eXl5eXl5eXl5eXl5eXl5eXl5eXl5\neQH/\n",
     std::string(55, 'y') + "\x01\xff"},
    // Damaged: nothing is rejected, characters outside the alphabet are skipped wherever they
    // stand, and bits that make no whole byte are dropped.
    {"QQ", "A"},
    {"QR==", "A"},
    {"Q", ""},
    {"QUJ", "AB"},
    {"QUI", "AB"},
    {"QUJDQ", "ABC"},
    {"QQ==QQ==", std::string("A\x04\x10", 3)},
    {"QU*JD", "ABC"},
    {"QUJD=QUJD", "ABCABC"},
    {"=QUJD", "ABC"},
    {"QU\r\nJD\r\n", "ABC"},
    {"QUJD\x01QQ==", "ABCA"},
};

TEST(Base64TextTest, DecodesStoredAndDamagedTextsAsBefore) {
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(DecodeBase64Text(c.text), c.bytes);
        for (size_t piece : {1, 3, 5, 1024}) EXPECT_EQ(DecodeInPieces(c.text, piece), c.bytes);
    }
}

// A long text in the stored form: lines of 72 characters and a line feed, padded at the end.
std::string StoredForm(const std::string& bytes) {
    static const char kAlphabet[] =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string chars;
    for (size_t i = 0; i < bytes.size(); i += 3) {
        unsigned v = static_cast<unsigned char>(bytes[i]) << 16;
        if (i + 1 < bytes.size()) v |= static_cast<unsigned char>(bytes[i + 1]) << 8;
        if (i + 2 < bytes.size()) v |= static_cast<unsigned char>(bytes[i + 2]);
        chars += kAlphabet[v >> 18];
        chars += kAlphabet[(v >> 12) & 63];
        chars += i + 1 < bytes.size() ? kAlphabet[(v >> 6) & 63] : '=';
        chars += i + 2 < bytes.size() ? kAlphabet[v & 63] : '=';
    }
    std::string text;
    for (size_t i = 0; i < chars.size(); i += 72) text += chars.substr(i, 72) + "\n";
    return text;
}

std::string RandomBytes(size_t size) {
    std::mt19937 random(7);
    std::string bytes(size, '\0');
    for (char& b : bytes) b = static_cast<char>(random());
    return bytes;
}

// Long enough for several runs of lines, in pieces that cut lines and groups anywhere.
TEST(Base64TextTest, LongTextsRoundTripWholeAndInPieces) {
    for (size_t size : {size_t{1} << 20, (size_t{1} << 20) + 1, (size_t{1} << 20) + 2}) {
        const std::string bytes = RandomBytes(size);
        const std::string text = StoredForm(bytes);
        SCOPED_TRACE(size);
        EXPECT_EQ(DecodeBase64Text(text), bytes);
        EXPECT_EQ(DecodeInPieces(text, 256 * 1024), bytes);
        EXPECT_EQ(DecodeInPieces(text, 4099), bytes);
        EXPECT_EQ(EncodeBase64Text(bytes, true), text);
        EXPECT_EQ(EncodeInPieces(bytes, 256 * 1024, true), text);
        EXPECT_EQ(EncodeInPieces(bytes, 4099, true), text);
    }
}

// Damage far into a long text: the clean part before it and everything after it still decode
// as the lenient reading always did, whether the damage is skipped or shifts the bits.
TEST(Base64TextTest, DamageDeepInALongTextDecodesAsBefore) {
    const std::string bytes = RandomBytes(size_t{3} << 18);
    const std::string text = StoredForm(bytes);
    const size_t at = text.size() / 2 + 5;

    std::string skipped = text;
    skipped.insert(at, "*=\r");
    std::string crlf;
    for (char c : text) crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
    for (const std::string& damaged : {skipped, crlf}) {
        EXPECT_EQ(DecodeBase64Text(damaged), bytes);
        EXPECT_EQ(DecodeInPieces(damaged, 256 * 1024), bytes);
        EXPECT_EQ(DecodeInPieces(damaged, 1000), bytes);
    }

    // One character lost: the bytes before it are kept, those after it shift by six bits.
    std::string lost = text;
    lost.erase(text.find_first_not_of('\n', at), 1);
    const std::string whole = DecodeBase64Text(lost);
    const size_t kept = (at - at / 73) / 4 * 3;
    ASSERT_EQ(whole.size(), bytes.size() - 1);
    EXPECT_EQ(whole.substr(0, kept), bytes.substr(0, kept));
    EXPECT_NE(whole.substr(kept, 30), bytes.substr(kept, 30));
    EXPECT_EQ(DecodeInPieces(lost, 256 * 1024), whole);
    EXPECT_EQ(DecodeInPieces(lost, 1000), whole);
}

// Padding that ends a piece of clean text mid-stream (two texts run together): the bits after
// it continue the lenient reading instead of starting afresh. Each piece is one block of whole
// lines, larger than the decoder's runs, so that every run ends on the padded line.
TEST(Base64TextTest, PaddingInsideAStreamIsSkippedAsBefore) {
    constexpr size_t kBlockLines = 4000;
    std::string text, blocks;
    for (int block = 0; block < 3; ++block) {
        const std::string full = RandomBytes(54 * (kBlockLines - 1));
        const std::string padded = RandomBytes(52);  // one line of 72 characters ending "=="
        text += StoredForm(full) + StoredForm(padded);
        blocks += full + padded;
    }
    ASSERT_EQ(text.size(), 3 * kBlockLines * 73);
    const std::string whole = DecodeBase64Text(text);
    EXPECT_EQ(whole.substr(0, 54 * (kBlockLines - 1) + 52),
              blocks.substr(0, 54 * (kBlockLines - 1) + 52));
    EXPECT_NE(whole, blocks);
    EXPECT_EQ(DecodeInPieces(text, kBlockLines * 73), whole);
}

}  // namespace
