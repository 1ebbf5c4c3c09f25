// Secret texts leave memory: what SecretString and WipeString leave in the buffers they gave
// back or still hold. The heap buffers are watched through an allocator that looks at each one
// as it is given back; a short text, which sits inside the string object, is looked for in
// storage of the test's own that the object was built in.
#include "platform/os/secret_string.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <memory>
#include <new>
#include <string>
#include <string_view>
#include <vector>

namespace {

// What the watching allocator saw: the content of every buffer given back, as it was then,
// and the buffer handed out last.
struct Ledger {
    std::vector<std::string> freed;
    const char* last = nullptr;
    size_t lastSize = 0;
};
Ledger* g_ledger = nullptr;

template <class T>
struct WatchingAllocator {
    using value_type = T;
    WatchingAllocator() = default;
    template <class U>
    WatchingAllocator(const WatchingAllocator<U>&) {}
    T* allocate(size_t n) {
        T* p = std::allocator<T>().allocate(n);
        g_ledger->last = reinterpret_cast<const char*>(p);
        g_ledger->lastSize = n * sizeof(T);
        return p;
    }
    void deallocate(T* p, size_t n) {
        g_ledger->freed.emplace_back(reinterpret_cast<const char*>(p), n * sizeof(T));
        std::allocator<T>().deallocate(p, n);
    }
    bool operator==(const WatchingAllocator&) const { return true; }
    bool operator!=(const WatchingAllocator&) const { return false; }
};

using WatchedSecret = platform::BasicSecretString<WatchingAllocator<char>>;
using WatchedText = WatchedSecret::Text;

constexpr char kLongSecret[] = "a master key far too long to sit inside the string object";
constexpr char kShortSecret[] = "pw-1234";

bool AllZero(std::string_view bytes) {
    return bytes.find_first_not_of('\0') == std::string_view::npos;
}

// Whether the bytes hold what is left of `secret` (an emptied string still has all but its first
// character, which became the end of the text).
bool Holds(const void* storage, size_t size, std::string_view secret) {
    return std::string_view(static_cast<const char*>(storage), size).find(secret.substr(1)) !=
           std::string_view::npos;
}

class SecretStringTest : public testing::Test {
protected:
    SecretStringTest() { g_ledger = &ledger_; }
    ~SecretStringTest() override { g_ledger = nullptr; }
    Ledger ledger_;
};

TEST_F(SecretStringTest, EveryHeapBufferGoesBackZeroed) {
    const std::string longer(200, 'k');
    {
        WatchedSecret secret(kLongSecret);
        EXPECT_EQ(std::string_view(secret.str()), kLongSecret);
        // A longer value needs a new buffer: the old one goes back wiped.
        secret = WatchedText(longer.size(), 'k');
        EXPECT_EQ(std::string_view(secret.str()), longer);
        WatchedSecret copy = secret;
        WatchedSecret moved = std::move(copy);
        copy = moved;
        EXPECT_EQ(std::string_view(copy.str()), longer);
    }
    ASSERT_GE(ledger_.freed.size(), 3u);
    for (const std::string& buffer : ledger_.freed) EXPECT_TRUE(AllZero(buffer)) << buffer;
}

TEST_F(SecretStringTest, AShorterValueLeavesNothingOfTheLongerOneInTheBuffer) {
    WatchedSecret secret(kLongSecret);
    const char* buffer = ledger_.last;
    const size_t size = ledger_.lastSize;
    secret = WatchedText("short");
    ASSERT_EQ(ledger_.last, buffer) << "the buffer was kept";
    EXPECT_EQ(secret.str(), "short");
    EXPECT_TRUE(AllZero(std::string_view(buffer, size).substr(secret.size())));
}

TEST_F(SecretStringTest, WipeStringZeroesTheWholeBufferAndEmptiesTheText) {
    WatchedText text(kLongSecret);
    text.resize(4);  // what was cut off is still in the buffer
    const char* buffer = ledger_.last;
    const size_t size = ledger_.lastSize;
    platform::WipeString(text);
    EXPECT_TRUE(text.empty());
    EXPECT_TRUE(AllZero(std::string_view(buffer, size)));
}

// A short text lives in the object itself: destroying or moving it must not leave it there.
TEST(SecretString, AShortTextLeavesNoCopyInTheObject) {
    alignas(platform::SecretString) unsigned char storage[sizeof(platform::SecretString)];
    auto* secret = new (storage) platform::SecretString(kShortSecret);
    ASSERT_TRUE(Holds(storage, sizeof storage, kShortSecret)) << "the text is inline";
    std::destroy_at(secret);
    EXPECT_FALSE(Holds(storage, sizeof storage, kShortSecret));

    auto* source = new (storage) platform::SecretString(kShortSecret);
    const platform::SecretString moved = std::move(*source);
    EXPECT_EQ(moved.str(), kShortSecret);
    EXPECT_FALSE(Holds(storage, sizeof storage, kShortSecret));
    std::destroy_at(source);

    // The std::string a secret string is made from gives its text up too.
    std::string typed = kShortSecret;
    const platform::SecretString taken = std::move(typed);
    EXPECT_EQ(taken.str(), kShortSecret);
    EXPECT_FALSE(Holds(&typed, sizeof typed, kShortSecret));
}

}  // namespace
