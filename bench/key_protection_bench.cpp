// What a stolen database file costs an attacker, and what a logon costs its user: password
// guesses checked per second against each logon scheme's stored user row, side by side in one
// run, and the time of a logon to a file of the third scheme (key derivation included).
//
//   build/bin/key_protection_bench
//
// The guesses do what an attacker holding only the file does: the first scheme enciphers the
// check phrase under the guess and compares it with the check string; the second deciphers the
// private key stored under the password and looks for the start every DER private key has; the
// third runs the key derivation stored with the wrapping and tries to unwrap the file key.
#include "bench/bench_setup.h"
#include "core/session/open_database.h"
#include "core/storage/database_error.h"
#include "core/storage/cppsqlite3.h"
#include "core/storage/encryption.h"
#include "core/storage/file_key.h"
#include "core/storage/user_keys.h"
#include "core/storage/users.h"

#include <benchmark/benchmark.h>

#include <string>

namespace {

std::string Guess(int64_t n) {
    return "guess-" + std::to_string(n);
}

void BM_GuessesScheme1(benchmark::State& state) {
    const std::string checkString = [] {
        vc::CEncryption cipher;
        cipher.SetKey("the user's password");
        return cipher.EncryptString(vc::CheckPhrase());
    }();
    int64_t n = 0;
    for (auto _ : state) benchmark::DoNotOptimize(vc::VerifyCheckString(Guess(n++), checkString));
    state.SetItemsProcessed(n);
}

void BM_GuessesScheme2(benchmark::State& state) {
    const vc::UserCredentials c =
        vc::MakeCredentials(2, "the user's password", vc::RandomMasterKey());
    const std::string privateKeyStart = "30820";  // hex of a DER SEQUENCE with a two-byte length
    const std::string firstBlock = c.custom4.substr(0, 24);  // the first 16 bytes suffice
    int64_t n = 0;
    for (auto _ : state) {
        vc::CEncryption cipher;
        cipher.SetKey(Guess(n++));
        benchmark::DoNotOptimize(cipher.DecryptString(firstBlock).compare(0, 5, privateKeyStart));
    }
    state.SetItemsProcessed(n);
}

void BM_GuessesScheme3(benchmark::State& state) {
    const std::string wrapping =
        vc::WrapFileKey(vc::NewFileKey(), "the user's password", vc::WrapSecret::Password);
    int64_t n = 0;
    for (auto _ : state) benchmark::DoNotOptimize(vc::UnwrapFileKey(wrapping, Guess(n++)));
    state.SetItemsProcessed(n);
}

// A logon to a new file with the password, without a dialog: the key derivation, the check of
// the schema, the user's rights and the Logon event.
void BM_LogonScheme3(benchmark::State& state) {
    const std::string dir = bench::PrivateFolder("keys");
    const std::string path = dir + "/new.spm";
    std::string error;
    bench::Check(vc::CreateProtectedDatabase(path, &error), error);
    for (auto _ : state) {
        std::string key = "admin";
        int32_t userId = 0, loggedOn = 0;
        vc::Rights rights{};
        vc::OpenDatabase(path, key, userId, loggedOn, false, rights, nullptr, vc::ShowStorageError);
        bench::Check(loggedOn == 1 && vc::IsFileKey(key), "the logon failed");
    }
}

}  // namespace

BENCHMARK(BM_GuessesScheme1)->MinTime(1.0);
BENCHMARK(BM_GuessesScheme2)->MinTime(1.0);
BENCHMARK(BM_GuessesScheme3)->Iterations(5)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LogonScheme3)->Iterations(5)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
