#include "core/webforms/login_inputs.h"

#include <algorithm>
#include <cctype>
#include <initializer_list>
#include <sstream>

namespace vc {
namespace {

std::string Lower(std::string text) {
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

// The autocomplete attribute's tokens ("section-a shipping username"), lower case.
bool HasToken(const PageInput& input, const std::string& token) {
    std::istringstream tokens(Lower(input.autocomplete));
    for (std::string t; tokens >> t;)
        if (t == token) return true;
    return false;
}

// The name or the id, lower case, contains one of `words`.
bool NameSays(const PageInput& input, std::initializer_list<const char*> words) {
    const std::string name = Lower(input.name), id = Lower(input.id);
    return std::any_of(words.begin(), words.end(), [&](const char* word) {
        return name.find(word) != std::string::npos || id.find(word) != std::string::npos;
    });
}

bool IsNewPassword(const PageInput& input) {
    if (HasToken(input, "new-password")) return true;
    if (HasToken(input, "current-password")) return false;
    return NameSays(input, {"new", "confirm", "repeat", "retype", "again"});
}

bool IsLoginPassword(const PageInput& input) {
    return input.type == "password" && !input.disabled && !IsNewPassword(input);
}

// A text input that could hold a user name: not a search box, a one-time code or a captcha.
bool MayHoldUser(const PageInput& input) {
    if (input.disabled) return false;
    if (input.type != "text" && input.type != "email" && input.type != "tel") return false;
    if (HasToken(input, "one-time-code")) return false;
    const std::string name = Lower(input.name);
    if (name == "q" || name == "s") return false;
    return !NameSays(input, {"search", "query", "captcha", "otp", "token"});
}

bool HintsUser(const PageInput& input) {
    return input.type == "email" ||
           NameSays(input, {"user", "login", "mail", "account", "member", "nick", "uid"});
}

}  // namespace

LoginInputs FindLoginInputs(const std::vector<PageInput>& inputs) {
    LoginInputs found;
    const int count = static_cast<int>(inputs.size());
    for (int i = 0; i < count && found.password < 0; ++i)
        if (IsLoginPassword(inputs[i])) found.password = i;

    if (found.password < 0) {
        // New passwords only: a sign-up form, which gets nothing of a stored login.
        if (std::any_of(inputs.begin(), inputs.end(),
                        [](const PageInput& in) { return in.type == "password"; }))
            return found;
        for (int i = 0; i < count && found.user < 0; ++i)
            if (MayHoldUser(inputs[i]) && HasToken(inputs[i], "username")) found.user = i;
        return found;
    }

    const int form = inputs[found.password].form;
    auto first = [&](auto&& wanted) {
        for (int i = 0; i < count; ++i)
            if (inputs[i].form == form && MayHoldUser(inputs[i]) && wanted(inputs[i])) return i;
        return -1;
    };
    // The nearest input before the password input that is `wanted`.
    auto nearestBefore = [&](auto&& wanted) {
        for (int i = found.password - 1; i >= 0; --i)
            if (inputs[i].form == form && MayHoldUser(inputs[i]) && wanted(inputs[i])) return i;
        return -1;
    };
    found.user = first([](const PageInput& in) { return HasToken(in, "username"); });
    if (found.user < 0)
        found.user = first([](const PageInput& in) { return HasToken(in, "email"); });
    if (found.user < 0) found.user = nearestBefore(HintsUser);
    if (found.user < 0) found.user = nearestBefore([](const PageInput&) { return true; });
    return found;
}

}  // namespace vc
