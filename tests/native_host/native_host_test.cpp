// The native messaging host of the browser extension: the program alone under malformed
// input (a real process fed through its standard input), and the host's answers to a paired
// extension (in process, over a fresh database and the real core library): pairing, the
// enciphered channel refusing other keys and replays, a locked database, and the forms and
// fills it gives only to the pages the forms are stored for.
#include "browser/native_host/framing.h"
#include "browser/native_host/native_host.h"
#include "browser/native_host/snapshot_page.h"
#include "core/storage/records.h"
#include "core/library/web_form_exports.h"
#include "core/webforms/web_form_store.h"
#include "platform/os/browser_pairings.h"
#include "platform/os/canonical_path.h"
#include "platform/win/private_profile.h"
#include "platform/win/session_objects.h"
#include "tests/support/build_folders.h"
#include "tests/support/dialog_driver.h"
#include "tests/support/environment.h"
#include "tests/support/fresh_database.h"
#include "tests/support/imported_login.h"
#include "tests/support/run_program.h"
#include "tests/support/shared_memory_scope.h"
#include "session_client/core_binding.h"
#include "session_client/shared_session.h"

#include <fcntl.h>
#include <sodium.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <wx/textctrl.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cstring>
#include <functional>

namespace nativehost {
namespace {

using nlohmann::json;
using ::testing::HasSubstr;

// A constant at namespace scope, so the call runs while the program starts, before main runs a
// test that opens the shared session. The "lock" command started further down has to reach the
// same session as this process.
const bool kScope = testsupport::UsePrivateSharedMemory(
    "native-host-tests",
    {platform::kHostPathObject, platform::kHostUserIdObject, platform::kHostKeyObject,
     platform::kToolbarPathObject, platform::kToolbarUserIdObject, platform::kToolbarKeyObject,
     "ZorvaneFormBandSharedSession"});

// The closing slash belongs to the origin: the same text without it is among the callers refused
// below.
const std::string kOurOrigin = std::string("chrome-extension://") + kChromiumExtensionId + "/";

// Puts the length in front as four bytes in the machine's own byte order, as native messaging
// wants it. On a little-endian machine "{}" becomes 02 00 00 00 7b 7d. The length counts bytes,
// not characters.
std::string Frame(const std::string& text) {
    const uint32_t length = static_cast<uint32_t>(text.size());
    std::string out(reinterpret_cast<const char*>(&length), sizeof length);
    return out + text;
}

// Runs the host program with `input` as its standard input; its answers, in order.
std::vector<std::string> RunHostProgram(const std::string& input, const std::string& origin,
                                        int* status) {
    const std::string dir = testsupport::MakeTempDir("host-input");
    const std::string in = dir + "/in", out = dir + "/out";
    EXPECT_TRUE(testsupport::WriteFile(in, input));
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, in.c_str(), O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    const std::string program = testsupport::BinDir() + "/vaultcore-native-host";
    char* argv[] = {const_cast<char*>(program.c_str()), const_cast<char*>(origin.c_str()), nullptr};
    // A configuration folder of its own: no pairing.
    std::vector<std::string> environment =
        testsupport::CurrentEnvironment({"XDG_CONFIG_HOME=" + dir});
    std::vector<char*> envp;
    for (auto& entry : environment) envp.push_back(entry.data());
    envp.push_back(nullptr);
    pid_t pid = 0;
    EXPECT_EQ(posix_spawn(&pid, program.c_str(), &actions, nullptr, argv, envp.data()), 0);
    posix_spawn_file_actions_destroy(&actions);
    int raw = 0;
    waitpid(pid, &raw, 0);
    *status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    std::vector<std::string> answers;
    const int fd = open(out.c_str(), O_RDONLY);
    for (;;) {
        const ReadResult read = ReadMessage(fd);
        if (read.status != ReadStatus::Message) break;
        answers.push_back(read.text);
    }
    close(fd);
    return answers;
}

// Each malformed message gets an error of its own and the host goes on with the next one,
// which here is always the same well-formed probe.
TEST(NativeHostProgram, AnswersEveryMalformedMessageWithAnErrorAndGoesOn) {
    // An empty object holds neither a box nor a pairing request, so a host without a pairing
    // answers it with the error below. Getting exactly that answer proves the host found the start
    // of the next message.
    const std::string probe = Frame("{}");
    const std::string probeAnswer = R"({"error":"not paired"})";
    // One byte over the limit. The host has to skip the whole text of such a message, or it would
    // take the x bytes for the next length.
    const uint32_t huge = kMaxRequestBytes + 1;
    struct Case {
        const char* what;
        std::string bytes;
        const char* error;
    } cases[] = {
        {"not JSON", Frame("hello"), "not a JSON object"},
        {"JSON but no object", Frame("[1,2]"), "not a JSON object"},
        {"cut JSON", Frame("{\"action\":"), "not a JSON object"},
        {"invalid UTF-8", Frame("{\"a\":\"\xff\xfe\"}"), "not a JSON object"},
        {"empty", std::string(4, '\0'), "empty"},
        {"nested deeply", Frame(std::string(100000, '[') + std::string(100000, ']')),
         "nested too deeply"},
        {"over the limit",
         std::string(reinterpret_cast<const char*>(&huge), 4) + std::string(huge, 'x'),
         "too large"},
        {"no box", Frame(R"({"action":"forms","url":"http://a.example/"})"), "not paired"},
        {"pairing without a key", Frame(R"({"pair":42})"), "no public key"},
        {"pairing with a short key", Frame(R"({"pair":"AAAA"})"), "no public key"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        int status = -1;
        const auto answers = RunHostProgram(c.bytes + probe, kOurOrigin, &status);
        EXPECT_EQ(status, 0);
        // One answer for the malformed message and one for the probe: a message passed over in
        // silence would give one, an error reported twice would give three.
        ASSERT_EQ(answers.size(), 2u);
        EXPECT_THAT(json::parse(answers[0]).at("error").get<std::string>(), HasSubstr(c.error));
        EXPECT_EQ(answers[1], probeAnswer);
    }
}

// Each input starts with a complete message, so the first answer belongs to that and the second to
// the cut. The cuts leave two of the four length bytes, five of twelve text bytes (nine less the
// four of the length), and three bytes where the length announces 4294967295. That last length
// must be reported as cut short too, not as too large.
TEST(NativeHostProgram, ReportsAMessageCutShortAndEnds) {
    const struct {
        const char* what;
        std::string bytes;
    } cases[] = {
        {"in the length", Frame("{}") + std::string("\x05\x00", 2)},
        {"in the message", Frame("{}") + Frame("{\"pair\":\"x\"}").substr(0, 9)},
        {"in a huge message", Frame("{}") + std::string("\xff\xff\xff\xff", 4) + "abc"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        int status = -1;
        const auto answers = RunHostProgram(c.bytes, kOurOrigin, &status);
        EXPECT_EQ(status, 0);
        ASSERT_EQ(answers.size(), 2u);
        EXPECT_THAT(answers[1], HasSubstr("cut short"));
    }
}

// The callers are another extension, an empty origin, ours with one character more and ours
// without its closing slash. Comparing just the beginning would let the third one through. The
// message is one that would get a different error from a host that accepts the caller.
TEST(NativeHostProgram, RefusesEveryOtherCaller) {
    for (const std::string& origin :
         {std::string("chrome-extension://jmojjpeinfndlnagodajkknjgogjoaoc/"), std::string(),
          kOurOrigin + "x", std::string("chrome-extension://") + kChromiumExtensionId}) {
        SCOPED_TRACE(origin);
        int status = -1;
        const auto answers = RunHostProgram(Frame(R"({"pair":"AAAA"})"), origin, &status);
        ASSERT_EQ(answers.size(), 1u);
        EXPECT_THAT(answers[0], HasSubstr("refused"));
    }
}

// The extension's side of the channel, written with libsodium.
class TestExtension {
public:
    TestExtension() {
        // sodium_init gives 0 the first time and 1 when the library is already initialised, as it
        // is from the second object on; a negative result is a failure.
        EXPECT_GE(sodium_init(), 0);
        // A new key pair for each object, so two of them in one test act as two different
        // extensions.
        crypto_box_keypair(public_, secret_);
    }
    // The code both sides show for this extension's key.
    std::string Code() const {
        Key key{};
        std::copy(std::begin(public_), std::end(public_), key.begin());
        return PairingCode(key);
    }
    // This message travels unboxed, since the two sides share no keys yet; it carries the public
    // key alone.
    std::string PairRequest() const {
        return json{{"pair", Base64(public_, sizeof public_)}}.dump();
    }
    // False when the host refused, as the answer then has no "paired" entry. On success host_
    // holds the key that Box and Open need.
    bool TakeHostKey(const std::string& answer) {
        const json reply = json::parse(answer);
        return reply.contains("paired") &&
               FromBase64(reply["paired"].get<std::string>(), host_, sizeof host_);
    }
    // A boxed request; numbers go up by one unless `number` is given.
    std::string Box(json request, int64_t number = -1) {
        // A number given by the caller leaves seq_ as it is, so a test can send an old number and
        // the next ordinary request still goes on from the right place.
        request["seq"] = number >= 0 ? number : ++seq_;
        // A session the test put in itself is kept, which is how a made-up one is sent. Before the
        // first hello session_ is empty and nothing is added.
        if (!session_.empty() && !request.contains("session")) request["session"] = session_;
        const std::string plain = request.dump();
        unsigned char nonce[crypto_box_NONCEBYTES];
        // The nonce is random for each box and travels beside it, because the receiver needs the
        // same one to open it.
        randombytes_buf(nonce, sizeof nonce);
        std::vector<unsigned char> box(plain.size() + crypto_box_MACBYTES);
        // Under a host key of low order (a case below) nothing seals and the box stays zero:
        // the host must refuse it all the same.
        [[maybe_unused]] const int sealed =
            crypto_box_easy(box.data(), reinterpret_cast<const unsigned char*>(plain.data()),
                            plain.size(), nonce, host_, secret_);
        return json{{"nonce", Base64(nonce, sizeof nonce)}, {"box", Base64(box.data(), box.size())}}
            .dump();
    }
    // The inside of a boxed answer, checked against the host's key; null when it fails.
    json Open(const std::string& answer) const {
        // A refusal comes as plain JSON without a "box", so it gives null here, the same as a box
        // that does not open.
        const json reply = json::parse(answer);
        if (!reply.contains("box")) return nullptr;
        unsigned char nonce[crypto_box_NONCEBYTES];
        const auto box = FromBase64(reply["box"].get<std::string>());
        // The length is checked before the subtraction below, which would wrap round to a huge
        // size for a box shorter than its authentication code.
        if (!FromBase64(reply["nonce"].get<std::string>(), nonce, sizeof nonce) || !box ||
            box->size() < crypto_box_MACBYTES)
            return nullptr;
        std::string plain(box->size() - crypto_box_MACBYTES, '\0');
        // Opening also authenticates: it fails when the box was made with other keys or changed on
        // the way, and not just when the text is unreadable.
        if (crypto_box_open_easy(reinterpret_cast<unsigned char*>(plain.data()),
                                 reinterpret_cast<const unsigned char*>(box->data()), box->size(),
                                 nonce, host_, secret_) != 0)
            return nullptr;
        return json::parse(plain);
    }
    // Sends one request and checks that the answer's "re" is the number just used, so an answer to
    // another request does not pass. The default -2 matches no number in use. A refusal is not
    // boxed and fails here, so the tests that expect one call Box and Answer themselves.
    json Ask(NativeHost& host, json request) {
        const json inside = Open(host.Answer(Box(std::move(request))));
        EXPECT_FALSE(inside.is_null());
        if (!inside.is_null()) {
            EXPECT_EQ(inside.value("re", int64_t{-2}), seq_);
        }
        return inside;
    }
    void Hello(NativeHost& host) {
        // Without this Box would put the previous connection's session into the hello. The numbers
        // are not reset and go on from one connection to the next.
        session_.clear();
        const json inside = Ask(host, {{"action", "hello"}});
        session_ = inside.value("session", "");
        EXPECT_FALSE(session_.empty());
    }

private:
    unsigned char public_[crypto_box_PUBLICKEYBYTES];
    unsigned char secret_[crypto_box_SECRETKEYBYTES];
    unsigned char host_[crypto_box_PUBLICKEYBYTES] = {};
    std::string session_;
    // Box adds one before use, so the first request is number 1: the hello, in a test that starts
    // with Paired().
    int64_t seq_ = 0;
};

// The tests refer to this page by position: form 0 is a search form, form 1 the login, with user
// name, password, checkbox and list box as controls 0 to 3. The checkbox is not checked and "en"
// is selected. In these brace lists json makes an object of a list whose items are all pairs
// starting with a string, and an array of others, so a brace more or less changes the page's
// shape.
json LoginPage(const std::string& user = "", const std::string& password = "") {
    return {
        {"title", "Sign in"},
        {"forms",
         {{{"controls",
            {{{"tag", "input"}, {"type", "text"}, {"name", "q"}, {"value", ""}},
             {{"tag", "button"}, {"name", "go"}}}}},
          {{"controls",
            {{{"tag", "input"}, {"type", "text"}, {"name", "username"}, {"value", user}},
             {{"tag", "input"}, {"type", "password"}, {"name", "password"}, {"value", password}},
             {{"tag", "input"}, {"type", "checkbox"}, {"name", "remember"}},
             {{"tag", "select"},
              {"name", "lang"},
              {"options", {{{"value", "en"}, {"selected", true}}, {{"value", "de"}}}}}}}}}}};
}

class NativeHostTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = testsupport::MakeTempDir("native-host");
        database_ = dir_ + "/vault.spm";
        ASSERT_NO_FATAL_FAILURE(testsupport::UseProtectedDatabase(database_, key_, values_));
        testsupport::RemoveSampleWebForm(database_);
        bank_ = AddForm("Bank", "https://www.bank.example/login",
                        {{"username", "alice", "text"},
                         {"password", "s3cret", "password"},
                         {"remember", "1", "checkbox"},
                         {"lang", "de", "select-one"}});
        AddForm("Mail", "https://mail.other.example/");
        settings_ = dir_ + "/VaultCore.ini";
        platform::WritePrivateProfileString("Options", "iedbpath", database_, settings_);
        binding_ = std::make_unique<formband::CoreBinding>(testsupport::BinDir() + "/", settings_);
        formband::StartSharedSession(1, key_, platform::CanonicalPath(database_));
        pairing_ = dir_ + "/config/VaultCore/browser-pairings.json";
    }
    void TearDown() override { formband::StartSharedSession(formband::kNoUser, "", ""); }

    int AddForm(const std::string& name, const std::string& url,
                const std::vector<vc::WebFormField>& fields = {}) {
        const int id = vc::CreateNewObject(values_, 7, 1);
        vc::SetObjectFieldValue(values_, name, id, 1);
        vc::SetObjectFieldValue(values_, url, id, 100);
        for (const auto& f : fields)
            vc::InsertCustomField(values_, id, f.value, f.name, f.type, 1, 0);
        vc::CppSQLite3DB db;
        db.Open(database_);
        db.Execute("INSERT INTO webform_param (object_id, user_id) VALUES (?, 1)", {id});
        return id;
    }

    std::unique_ptr<NativeHost> MakeHost(bool userAgrees = true,
                                         const std::string& browser = "Chromium") {
        return std::make_unique<NativeHost>(
            pairing_, *binding_,
            [this, userAgrees](const PairingQuestion& question) {
                ++questions_;
                asked_.push_back(question);
                return userAgrees;
            },
            browser);
    }

    // A host paired with `extension`, its channel started.
    std::unique_ptr<NativeHost> Paired(TestExtension& extension,
                                       const std::string& browser = "Chromium") {
        auto host = MakeHost(true, browser);
        EXPECT_TRUE(extension.TakeHostKey(host->Answer(extension.PairRequest())));
        extension.Hello(*host);
        return host;
    }

    // What a locked host answers, for `reason`, about this fixture's passwords file.
    json Locked(const std::string& reason) const {
        return {
            {"error", "locked"}, {"reason", reason}, {"database", database_}, {"missing", false}};
    }

    static constexpr const char* kKey = "admin";  // the Administrator's password
    std::string key_;                             // the file key it opens
    vc::SessionValues values_;
    std::string dir_, database_, settings_, pairing_;
    std::unique_ptr<formband::CoreBinding> binding_;
    int bank_ = 0;
    // Counts over all hosts of a test, as asked_ does: in the pairing test the refused host brings
    // it to 1 and Paired() to 2.
    int questions_ = 0;
    std::vector<PairingQuestion> asked_;
};

TEST_F(NativeHostTest, PairsOnlyWhenTheUserAgrees) {
    TestExtension extension;
    auto refused = MakeHost(false);
    EXPECT_THAT(refused->Answer(extension.PairRequest()), HasSubstr("refused"));
    EXPECT_EQ(questions_, 1);
    EXPECT_NE(access(pairing_.c_str(), F_OK), 0);
    EXPECT_EQ(refused->Answer(extension.Box({{"action", "hello"}})), R"({"error":"not paired"})");

    auto host = Paired(extension);
    struct stat info {};
    ASSERT_EQ(stat(pairing_.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    // The next connection (a new host process) knows the extension without asking again.
    auto next = MakeHost();
    extension.Hello(*next);
    EXPECT_EQ(questions_, 2);
    EXPECT_TRUE(extension.Ask(*next, {{"action", "status"}}).value("loggedOn", false));
    ASSERT_EQ(asked_.size(), 2u);
    EXPECT_EQ(asked_[1].code, extension.Code());
    EXPECT_THAT(extension.Code(), ::testing::MatchesRegex("[0-9]{3} [0-9]{3}"));
}

// Each browser profile (each extension key) keeps a pairing of its own: pairing another adds
// one under a name of its own, pairing the same key again replaces its entry, and removing one
// (as Options does) ends that browser's answers at its next request while the others go on.
TEST_F(NativeHostTest, EachBrowserIsPairedOnItsOwn) {
    TestExtension chromium, firefox, secondChromium;
    auto chromiumHost = Paired(chromium, "Chromium");
    auto firefoxHost = MakeHost(true, "Firefox");
    const json firefoxPaired = json::parse(firefoxHost->Answer(firefox.PairRequest()));
    EXPECT_EQ(firefoxPaired.value("name", ""), "Firefox");
    ASSERT_TRUE(firefox.TakeHostKey(firefoxPaired.dump()));
    firefox.Hello(*firefoxHost);
    Paired(secondChromium, "Chromium");
    ASSERT_EQ(asked_.size(), 3u);
    const struct {
        const char* name;
        const char* others;
    } kAsked[] = {{"Chromium", ""}, {"Firefox", "Chromium"}, {"Chromium (2)", "Chromium, Firefox"}};
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(asked_[i].name, kAsked[i].name);
        EXPECT_EQ(asked_[i].others, kAsked[i].others);
        EXPECT_FALSE(asked_[i].replaces);
    }
    // All three answer, on the connections they paired on and on new ones.
    EXPECT_TRUE(chromium.Ask(*chromiumHost, {{"action", "status"}}).value("loggedOn", false));
    EXPECT_TRUE(firefox.Ask(*firefoxHost, {{"action", "status"}}).value("loggedOn", false));
    std::vector<std::unique_ptr<NativeHost>> connections;
    for (auto* pair : {&chromium, &firefox, &secondChromium}) {
        connections.push_back(MakeHost());
        pair->Hello(*connections.back());
        EXPECT_TRUE(
            pair->Ask(*connections.back(), {{"action", "status"}}).value("loggedOn", false));
    }

    // The first browser pairs again with the same key: asked as a replacement, still three.
    auto again = MakeHost(true, "Chromium");
    EXPECT_TRUE(chromium.TakeHostKey(again->Answer(chromium.PairRequest())));
    EXPECT_TRUE(asked_.back().replaces);
    EXPECT_EQ(asked_.back().name, "Chromium");
    EXPECT_EQ(platform::LoadBrowserPairings(pairing_).size(), 3u);

    // Removed while connected: refused at once; the others go on.
    const std::string firefoxKey = json::parse(firefox.PairRequest())["pair"];
    ASSERT_TRUE(platform::RemoveBrowserPairing(pairing_, firefoxKey));
    EXPECT_EQ(connections[1]->Answer(firefox.Box({{"action", "status"}})),
              R"({"error":"not paired"})");
    EXPECT_TRUE(
        secondChromium.Ask(*connections[2], {{"action", "status"}}).value("loggedOn", false));
    auto fresh = MakeHost();
    EXPECT_EQ(fresh->Answer(firefox.Box({{"action", "hello"}})), R"({"error":"not paired"})");
}

TEST_F(NativeHostTest, RefusesOtherKeysReplaysAndOldSessions) {
    TestExtension extension;
    auto host = Paired(extension);
    // Kept as text so that the very same bytes can be sent again. It is number 2, after the hello.
    const std::string formsRequest =
        extension.Box({{"action", "forms"}, {"url", "https://www.bank.example/"}});
    // The first sending must succeed, otherwise the refusals below would prove nothing about
    // repeats.
    ASSERT_EQ(extension.Open(host->Answer(formsRequest))["forms"].size(), 1u);

    // The same request again, and an older number with a fresh box.
    EXPECT_THAT(host->Answer(formsRequest), HasSubstr("refused"));
    // Number 1 was used by the hello. The box itself is new and opens, so the number is the reason
    // to refuse.
    EXPECT_THAT(host->Answer(extension.Box({{"action", "status"}}, 1)), HasSubstr("refused"));
    // A request of a session of its own making, and one without a session.
    EXPECT_THAT(host->Answer(extension.Box({{"action", "status"}, {"session", "AAAA"}})),
                HasSubstr("refused"));
    // A second hello on the same connection.
    EXPECT_THAT(host->Answer(extension.Box({{"action", "hello"}})), HasSubstr("refused"));

    // Another key pair that knows the host's public key.
    TestExtension stranger;
    stranger.TakeHostKey(json{{"paired", json::parse(extension.PairRequest())["pair"]}}.dump());
    const std::string strangers = stranger.Box({{"action", "hello"}});
    EXPECT_THAT(host->Answer(strangers), HasSubstr("refused"));
    // A box changed on the way.
    json tampered = json::parse(extension.Box({{"action", "status"}}));
    std::string box = *FromBase64(tampered["box"].get<std::string>());
    // Flips a single bit in the middle. The box is decoded and encoded again around it, so the
    // text is still proper Base64 and the failure comes from opening the box.
    box[box.size() / 2] ^= 1;
    tampered["box"] = Base64(reinterpret_cast<const unsigned char*>(box.data()), box.size());
    EXPECT_THAT(host->Answer(tampered.dump()), HasSubstr("refused"));

    // A request recorded in this connection, replayed into the next one.
    auto next = MakeHost();
    // The new host reads the same keys from the pairing file, so the keys do not stop this
    // request; it belongs to the session of the other connection.
    EXPECT_THAT(next->Answer(formsRequest), HasSubstr("refused"));
    // Still answering the extension itself.
    EXPECT_EQ(extension.Ask(*host, {{"action", "status"}}).value("loggedOn", false), true);
}

TEST_F(NativeHostTest, ALockedDatabaseAnswersLockedAndNothingElse) {
    TestExtension extension;
    auto host = Paired(extension);
    EXPECT_EQ(extension.Ask(*host, {{"action", "lock"}})["loggedOn"], false);
    EXPECT_EQ(binding_->UserId(), formband::kNoUser);
    for (const json& request :
         {json{{"action", "forms"}, {"url", "https://www.bank.example/"}},
          json{{"action", "fill"},
               {"url", "https://www.bank.example/"},
               {"formId", bank_},
               {"page", LoginPage()}},
          json{{"action", "address"}, {"url", "https://www.bank.example/"}, {"formId", bank_}},
          json{{"action", "save"}, {"url", "https://www.bank.example/"}, {"page", LoginPage()}},
          json{{"action", "generate"}}}) {
        json inside = extension.Ask(*host, request);
        inside.erase("re");
        EXPECT_EQ(inside, Locked("hand")) << request.dump();
    }
}

// Why it is locked, as the popup says it: by hand, after a time without use (the main
// window's idle lock ends the session so), the end of the program that held the session, or
// no session yet; and the passwords file the logon would open, when it is missing.
TEST_F(NativeHostTest, SaysWhyItIsLockedAndWhetherTheFileIsMissing) {
    TestExtension extension;
    auto host = Paired(extension);
    const std::string canonical = platform::CanonicalPath(database_);
    const struct {
        const char* way;
        std::function<void()> end;
        const char* reason;
    } kCases[] = {
        {"nobody logged on yet", [] { formband::StartSharedSession(formband::kNoUser, "", ""); },
         ""},
        {"the main window locked after the idle time",
         [] { formband::EndEverySession(formband::SessionEnd::Idle); }, "idle"},
        // A host program's session whose program has gone (it holds no objects).
        {"the program that held it ended",
         [&] {
             formband::StartSharedSession(1, key_, canonical, formband::SessionOwner::HostProgram);
         },
         "ended"},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.way);
        formband::StartSharedSession(1, key_, canonical);
        c.end();
        json inside =
            extension.Ask(*host, {{"action", "forms"}, {"url", "https://www.bank.example/"}});
        inside.erase("re");
        EXPECT_EQ(inside, Locked(c.reason));
    }

    const std::string gone = dir_ + "/moved-away.spm";
    platform::WritePrivateProfileString("Options", "iedbpath", gone, settings_);
    formband::CoreBinding binding(testsupport::BinDir() + "/", settings_);
    NativeHost missing(pairing_, binding, nullptr);
    extension.Hello(missing);
    const json inside = extension.Ask(missing, {{"action", "generate"}});
    EXPECT_EQ(inside.value("database", ""), gone);
    EXPECT_EQ(inside.value("missing", false), true);
}

// A Lock anywhere else ("VaultCore lock" here, as the main window's Lock does) locks the
// extension too: its next request is refused and the host's copy of the key is gone.
TEST_F(NativeHostTest, ALockElsewhereLocksTheExtensionAtItsNextRequest) {
    TestExtension extension;
    auto host = Paired(extension);
    EXPECT_EQ(extension.Ask(*host, {{"action", "status"}}).value("loggedOn", false), true);
    EXPECT_EQ(testsupport::RunHost({"lock"}).status, 0);
    EXPECT_EQ(extension.Ask(*host, {{"action", "status"}}).value("loggedOn", true), false);
    EXPECT_EQ(binding_->MasterKey(), "");
    json inside = extension.Ask(*host, {{"action", "forms"}, {"url", "https://www.bank.example/"}});
    inside.erase("re");
    EXPECT_EQ(inside, Locked("hand"));
}

// "Log On…" in the popup: our logon dialog, and the forms again once the user logged on.
TEST_F(NativeHostTest, UnlockShowsTheLogonDialog) {
    VC_REQUIRE_WX();
    TestExtension extension;
    auto host = Paired(extension);
    extension.Ask(*host, {{"action", "lock"}});
    {
        // The driver is set up before the request because Ask does not return while the dialog is
        // open; the handler has to be waiting by then.
        testsupport::DialogDriver driver;
        driver.OnDialogTitled("Log On to Zorvane (vault.spm)", [](wxDialog& dialog) {
            auto* password = dynamic_cast<wxTextCtrl*>(testsupport::FindById(&dialog, 1039));
            ASSERT_NE(password, nullptr);
            password->SetValue(kKey);
            testsupport::Click(testsupport::FindById(&dialog, wxID_OK));
        });
        EXPECT_EQ(extension.Ask(*host, {{"action", "unlock"}})["loggedOn"], true);
    }
    // The logon reached the binding itself, not just the answer, so the forms can be listed again.
    EXPECT_EQ(binding_->UserId(), 1);
    EXPECT_EQ(
        extension.Ask(*host, {{"action", "forms"}, {"url", "https://www.bank.example/"}})["forms"]
            .size(),
        1u);
}

TEST_F(NativeHostTest, ListsTheFormsOfThePageOnlyForItsSite) {
    TestExtension extension;
    auto host = Paired(extension);
    const struct {
        const char* url;
        std::vector<std::string> names;
    } cases[] = {
        {"https://www.bank.example/other/page", {"Bank"}},
        {"http://bank.example/", {"Bank"}},
        {"https://mail.other.example/inbox", {"Mail"}},
        {"https://bank.example.attacker.test/", {}},
        {"https://notbank.example/", {}},
        {"https://evil.test/?https://www.bank.example/login", {}},
        {"file:///home/user/bank.example.html", {}},
        {"", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.url);
        const json forms = extension.Ask(*host, {{"action", "forms"}, {"url", c.url}})["forms"];
        std::vector<std::string> names;
        for (const auto& form : forms) names.push_back(form["name"]);
        EXPECT_EQ(names, c.names);
    }
    const json bank =
        extension.Ask(*host, {{"action", "forms"}, {"url", "https://www.bank.example/"}})["forms"];
    EXPECT_EQ(bank[0]["id"], bank_);
    // A form with no action set reports 3. The new value is read back through a second list, which
    // shows that it was stored and not just echoed.
    EXPECT_EQ(bank[0]["action"], 3);
    EXPECT_EQ(extension.Ask(*host, {{"action", "setAction"},
                                    {"url", "https://www.bank.example/"},
                                    {"formId", bank_},
                                    {"value", 1}})["action"],
              1);
    EXPECT_EQ(extension.Ask(*host, {{"action", "forms"},
                                    {"url", "https://www.bank.example/"}})["forms"][0]["action"],
              1);
    // Ask needs a boxed answer, so an unknown action is an ordinary error inside the channel and
    // not a refusal.
    EXPECT_THAT(extension.Ask(*host, {{"action", "sing"}}).value("error", ""),
                HasSubstr("unknown action"));
}

TEST_F(NativeHostTest, FillsThePageFromTheFormAndNamesTheFormToSubmit) {
    TestExtension extension;
    auto host = Paired(extension);
    const json inside = extension.Ask(*host, {{"action", "fill"},
                                              {"url", "https://www.bank.example/login"},
                                              {"formId", bank_},
                                              {"page", LoginPage()},
                                              {"submit", true}});
    // The position of the form to submit: 1 is the login form, as the search form is 0.
    EXPECT_EQ(inside["submit"], 1);
    // One entry for each stored field, by form and control position. The stored "1" of the
    // checkbox turns into "checked", and the list box gets the value of its option.
    EXPECT_EQ(inside["changes"], json::parse(R"([{"form":1,"control":0,"value":"alice"},
                              {"form":1,"control":1,"value":"s3cret"},
                              {"form":1,"control":2,"checked":true},
                              {"form":1,"control":3,"value":"de"}])"));
    // Already as stored: nothing to change; no submit without asking.
    const json again = extension.Ask(*host, {{"action", "fill"},
                                             {"url", "https://www.bank.example/login"},
                                             {"formId", bank_},
                                             {"page", LoginPage("alice", "s3cret")}});
    // No form to submit is -1, since 0 would name the search form.
    EXPECT_EQ(again["submit"], -1);
    EXPECT_EQ(again["changes"].size(), 2u);  // the checkbox and the list box

    // The form is stored for another site than the page: no value leaves the host.
    for (const char* url : {"https://bank.example.attacker.test/login", "http://127.0.0.1/",
                            "file:///tmp/login.html"}) {
        const json refused = extension.Ask(
            *host, {{"action", "fill"}, {"url", url}, {"formId", bank_}, {"page", LoginPage()}});
        // The page itself is acceptable and the form exists, so the address alone is what stops
        // the values.
        EXPECT_FALSE(refused.contains("changes")) << url;
        EXPECT_TRUE(refused.contains("error")) << url;
    }
}

// An imported login fills the inputs the page's snapshot names for its roles: the sign-up form
// first on the page, whose inputs carry the roles' names, is passed over for its new password.
TEST_F(NativeHostTest, AnImportedLoginFillsTheInputsTheSnapshotShowsForItsRoles) {
    const std::string url = "https://shop.example/login";
    const int id = testsupport::ImportBrowserLogin(values_, "Shop", url, "ann", "pw-9");
    const json input = {{"tag", "input"}, {"value", ""}, {"checked", false}};
    auto control = [&](const char* type, const char* name, const char* autocomplete) {
        json c = input;
        c["type"] = type;
        c["name"] = name;
        c["autocomplete"] = autocomplete;
        return c;
    };
    const json page = {
        {"title", "Shop"},
        {"forms",
         {{{"controls",
            {control("text", "username", "username"),
             control("password", "password", "new-password")}}},
          {{"controls",
            {control("text", "x1", ""), control("password", "x2", "current-password")}}}}}};
    TestExtension extension;
    auto host = Paired(extension);
    const json inside = extension.Ask(
        *host,
        {{"action", "fill"}, {"url", url}, {"formId", id}, {"page", page}, {"submit", true}});
    EXPECT_EQ(inside["submit"], 1);
    EXPECT_EQ(inside["changes"], json::parse(R"([{"form":1,"control":0,"value":"ann"},
                              {"form":1,"control":1,"value":"pw-9"}])"));
    std::vector<vc::WebFormField> fields;
    vc::ReadWebFormFields(id, database_, key_, &fields);
    ASSERT_EQ(fields.size(), 2u);
    EXPECT_EQ(fields[0].name, "x1");
    EXPECT_EQ(fields[1].name, "x2");
}

// The site lists the form; its saved origin fills; its other origins are asked about by the
// extension first and then never submitted; a login form sending elsewhere asks too.
TEST_F(NativeHostTest, FillsTheSavedOriginAndAsksForTheSitesOtherOrigins) {
    TestExtension extension;
    auto host = Paired(extension);
    // Both helpers ask the same paired host, so the requests run through one session with rising
    // numbers.
    const auto forms = [&](const std::string& url) {
        return extension.Ask(*host, {{"action", "forms"}, {"url", url}});
    };
    EXPECT_EQ(forms("https://www.bank.example/x")["forms"][0]["fill"], "fills");
    EXPECT_EQ(forms("http://www.bank.example/x")["forms"][0]["fill"], "asks");
    EXPECT_EQ(forms("https://bank.example/")["forms"][0]["fill"], "asks");
    const json local = forms("file:///home/user/bank.example.html");
    EXPECT_TRUE(local["forms"].empty());
    EXPECT_THAT(local.value("why", ""), HasSubstr("only into a web page"));

    const auto fill = [&](const std::string& url, const json& page, bool confirmed) {
        return extension.Ask(*host, {{"action", "fill"},
                                     {"url", url},
                                     {"formId", bank_},
                                     {"page", page},
                                     {"submit", true},
                                     {"confirmed", confirmed}});
    };
    // Just the port differs from the saved https address. The answer holds a question naming both
    // origins, and no values until the request comes back with "confirmed".
    const json asked = fill("https://www.bank.example:8443/login", LoginPage(), false);
    EXPECT_EQ(asked.value("ask", ""),
              "This login was saved for https://www.bank.example. Fill it into "
              "https://www.bank.example:8443?");
    EXPECT_FALSE(asked.contains("changes"));
    const json agreed = fill("https://www.bank.example:8443/login", LoginPage(), true);
    EXPECT_EQ(agreed["changes"].size(), 4u);
    // Submitting was asked for and the user agreed, yet on another origin than the saved one the
    // values are filled in and left for the user to send.
    EXPECT_EQ(agreed["submit"], -1);

    // Only where the login form goes counts: the search form may send elsewhere.
    json page = LoginPage();
    page["forms"][0]["action"] = "https://search.example/q";
    // An address without a host belongs to the page's own origin, so the login goes where it was
    // saved for and no question comes.
    page["forms"][1]["action"] = "/session";
    EXPECT_EQ(fill("https://www.bank.example/login", page, false)["submit"], 1);
    page["forms"][1]["action"] = "https://evil.test/steal";
    const json away = fill("https://www.bank.example/login", page, false);
    EXPECT_EQ(away.value("ask", ""),
              "This login was saved for https://www.bank.example. This page sends it to "
              "https://evil.test. Fill it in and send it?");
    EXPECT_FALSE(away.contains("changes"));
    // Here the page is on the saved origin and the question was about sending, so the agreement
    // covers the submit as well.
    EXPECT_EQ(fill("https://www.bank.example/login", page, true)["submit"], 1);
}

TEST_F(NativeHostTest, RefusesMalformedPagesWithAnError) {
    TestExtension extension;
    auto host = Paired(extension);
    json tooMany = LoginPage();
    tooMany["forms"] = json::array();
    // The loop runs up to and including kMaxForms, which gives one form more than the limit.
    for (size_t i = 0; i <= kMaxForms; ++i)
        tooMany["forms"].push_back({{"controls", json::array()}});
    // Every other page here has a value of the wrong kind or lacks its forms. Each must come back
    // as a boxed error, with the channel still usable for the next one.
    for (const json& page :
         {json(nullptr), json("page"), json::object(), json{{"forms", 3}},
          json{{"forms", {{{"controls", "x"}}}}}, json{{"forms", {{{"controls", {7}}}}}},
          json{{"forms", {{{"controls", {{{"tag", "select"}, {"options", 1}}}}}}}}, tooMany}) {
        const json inside = extension.Ask(*host, {{"action", "fill"},
                                                  {"url", "https://www.bank.example/"},
                                                  {"formId", bank_},
                                                  {"page", page}});
        EXPECT_TRUE(inside.contains("error")) << page.dump().substr(0, 80);
    }
    // Markup in names and values stays text.
    json tricky = LoginPage("\"><input name=\"password\" value=\"x", "</form><form>");
    const json inside = extension.Ask(*host, {{"action", "fill"},
                                              {"url", "https://www.bank.example/"},
                                              {"formId", bank_},
                                              {"page", tricky}});
    // Both texts differ from the stored ones, so all four controls change. Had the markup been
    // read as markup, the number or the positions would be different.
    ASSERT_EQ(inside["changes"].size(), 4u);
    EXPECT_EQ(inside["changes"][0]["value"], "alice");
}

// Save: the core library's own "Save Web Form" and capture over the page as the extension read
// it; a form stored so is listed for the page and fills it back.
TEST_F(NativeHostTest, SavesThePageThroughSaveWebForm) {
    VC_REQUIRE_WX();
    TestExtension extension;
    auto host = Paired(extension);
    // A site with no form stored yet, so the one listed afterwards can come from this save alone.
    const std::string url = "https://shop.example/account/login";
    json page = LoginPage("bob", "pa55");
    // Checked here so that the box is stored as "1"; LoginPage leaves it unchecked.
    page["forms"][1]["controls"][2]["checked"] = true;
    {
        testsupport::DialogDriver driver;
        // Pressing OK without typing accepts the name the dialog proposes, which is checked below.
        driver.OnDialogTitled("Save Web Form", [](wxDialog& dialog) {
            testsupport::Click(testsupport::FindById(&dialog, wxID_OK));
        });
        const json saved = extension.Ask(
            *host, {{"action", "save"}, {"url", url}, {"title", "Shop"}, {"page", page}});
        EXPECT_EQ(saved["result"], 1);
    }
    const json forms = extension.Ask(*host, {{"action", "forms"}, {"url", url}})["forms"];
    ASSERT_EQ(forms.size(), 1u);
    // The name comes from the title sent with the request, not from the page's own "Sign in".
    EXPECT_EQ(forms[0]["name"], "Shop");
    std::vector<vc::WebFormField> fields;
    // Reads the fields straight from the database with the file key, so the check does not depend
    // on the host's own answers.
    GetWebFormDataFirefox(&fields, forms[0]["id"].get<int>(), database_, key_);
    std::vector<std::string> stored;
    for (const auto& f : fields) stored.push_back(f.name + "=" + f.value + ":" + f.type);
    // The controls of both forms are stored, the empty search box too, but not the button. The
    // list box keeps its selected "en". The order is left open.
    EXPECT_THAT(stored, ::testing::UnorderedElementsAre(
                            "q=:text", "username=bob:text", "password=pa55:password",
                            "remember=1:checkbox", "lang=en:select-one"));
    const json filled = extension.Ask(
        *host,
        {{"action", "fill"}, {"url", url}, {"formId", forms[0]["id"]}, {"page", LoginPage()}});
    // The first change is the user name: the search box was saved empty and is empty on this page,
    // so it needs none.
    EXPECT_EQ(filled["changes"][0], json({{"form", 1}, {"control", 0}, {"value", "bob"}}));
}

// Saving a login the extension has saved before updates that form: the dialog says so, OK asks
// nothing more, and the page keeps one form with the new password.
TEST_F(NativeHostTest, SavingTheSameLoginAgainUpdatesIt) {
    VC_REQUIRE_WX();
    TestExtension extension;
    auto host = Paired(extension);
    const std::string url = "https://shop.example/account/login";
    for (const char* password : {"pa55", "changed"}) {
        SCOPED_TRACE(password);
        const bool again = std::string(password) == "changed";
        testsupport::DialogDriver driver;
        driver.OnDialogTitled("Save Web Form", [&](wxDialog& dialog) {
            EXPECT_EQ(testsupport::FindById(&dialog, 2012) != nullptr, again);
            testsupport::Click(testsupport::FindById(&dialog, wxID_OK));
        });
        const json saved = extension.Ask(*host, {{"action", "save"},
                                                 {"url", url},
                                                 {"title", "Shop"},
                                                 {"page", LoginPage("bob", password)}});
        EXPECT_EQ(saved["result"], again ? 2 : 1);
    }
    const json forms = extension.Ask(*host, {{"action", "forms"}, {"url", url}})["forms"];
    ASSERT_EQ(forms.size(), 1u);
    std::vector<vc::WebFormField> fields;
    GetWebFormDataFirefox(&fields, forms[0]["id"].get<int>(), database_, key_);
    EXPECT_THAT(fields, ::testing::Contains(::testing::Field(&vc::WebFormField::value, "changed")));
}

}  // namespace
}  // namespace nativehost
