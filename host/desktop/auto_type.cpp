#include "host/desktop/auto_type.h"

#include "core/storage/cppsqlite3.h"
#include "core/storage/db_operation.h"
#include "core/storage/encryption.h"
#include "core/storage/field_ids.h"
#include "core/storage/record_fields.h"
#include "core/storage/records.h"
#include "core/tools/daduz_udara.h"
#include "platform/os/secret_string.h"
#include "platform/ui/wx_text.h"

#include <wx/string.h>

#include <algorithm>
#include <map>

namespace host {

namespace {

// The code points of UTF-8 text; a malformed byte is skipped.
void AppendCharacters(const std::string& text, std::vector<Keystroke>& out) {
    for (size_t i = 0; i < text.size();) {
        const unsigned char c = text[i];
        const int length = c < 0x80         ? 1
                           : (c >> 5) == 6  ? 2
                           : (c >> 4) == 14 ? 3
                           : (c >> 3) == 30 ? 4
                                            : 0;
        if (length == 0 || i + length > text.size()) {
            ++i;
            continue;
        }
        char32_t cp = length == 1 ? c : c & (0x7f >> length);
        bool ok = true;
        for (int k = 1; k < length; ++k) {
            const unsigned char next = text[i + k];
            ok = ok && (next & 0xc0) == 0x80;
            cp = (cp << 6) | (next & 0x3f);
        }
        i += ok ? length : 1;
        if (ok) out.push_back({cp, 0});
    }
}

// The record's fields by their names as the user sees them (the first of a name).
std::map<std::string, int> RecordFieldsByName(int objectId, vc::CppSQLite3DB& db) {
    std::map<std::string, int> fields;
    for (auto& [id, name] : vc::ListRecordFieldNames(db, objectId))
        fields.emplace(std::move(name), id);
    return fields;
}

// A web form's first input of the type ("text", "password"); 0 for none.
int FirstWebField(int objectId, const char* type, vc::CppSQLite3DB& db) {
    return vc::FirstWebFieldOfType(db, objectId, type).value_or(0);
}

using platform::LowerUtf8;

// "https://www.Example.org:8080/login" -> "example.org".
std::string HostOf(const std::string& address) {
    std::string host = LowerUtf8(address);
    if (const size_t scheme = host.find("://"); scheme != std::string::npos)
        host.erase(0, scheme + 3);
    host = host.substr(0, host.find_first_of("/:?#"));
    if (const size_t at = host.find('@'); at != std::string::npos) host.erase(0, at + 1);
    if (host.rfind("www.", 0) == 0) host.erase(0, 4);
    return host.find('.') == std::string::npos ? "" : host;
}

}  // namespace

std::vector<Keystroke> TemplateKeystrokes(
    const std::string& text,
    const std::function<std::optional<std::string>(const std::string&)>& valueOf) {
    using Kind = vc::DaduzUdaraToken::Kind;
    std::vector<Keystroke> strokes;
    for (const vc::DaduzUdaraToken& token : vc::ParseDaduzUdara(text)) {
        switch (token.kind) {
            case Kind::Text:
                AppendCharacters(token.text, strokes);
                break;
            case Kind::Key:
                strokes.push_back({0, KeySymOfKeyName(token.text)});
                break;
            case Kind::Field:
                if (std::optional<std::string> value = valueOf(token.text)) {
                    AppendCharacters(*value, strokes);
                    platform::WipeString(*value);
                } else {
                    AppendCharacters(vc::DaduzUdaraField(token.text), strokes);
                }
                break;
            case Kind::Delay:
                break;
        }
    }
    return strokes;
}

int TemplateDelay(const std::string& text) {
    const int delay = vc::DaduzUdaraDelay(text);
    return delay <= 0 ? kDefaultTypingDelay : std::min(delay, kMaxTypingDelay);
}

std::vector<Keystroke> RecordKeystrokes(int objectId, const std::string& dbPath,
                                        const std::string& masterKey, int& delayMs) {
    std::vector<Keystroke> strokes;
    const auto value = [&](int field) {
        return vc::GetObjectFieldValue(objectId, field, dbPath, masterKey);
    };
    std::string text = value(vc::kFieldDaduzUdara);
    delayMs = TemplateDelay(text);
    const auto read = [&](vc::DbOperation& op) {
        vc::CppSQLite3DB& db = op.db;
        if (!text.empty()) {
            const std::map<std::string, int> fields = RecordFieldsByName(objectId, db);
            strokes = TemplateKeystrokes(text, [&](const std::string& name) {
                const auto field = fields.find(name);
                if (field != fields.end()) return std::optional<std::string>(value(field->second));
                return vc::FieldNamed(db, name) ? std::optional<std::string>("") : std::nullopt;
            });
        } else {
            // User name, Tab, password, Enter; a web form's own inputs stand in for the fields.
            platform::SecretString user = value(vc::kFieldLogin);
            if (user.empty()) {
                if (const int field = FirstWebField(objectId, "text", db)) user = value(field);
            }
            platform::SecretString password = value(vc::kFieldPassword);
            if (password.empty()) {
                if (const int field = FirstWebField(objectId, "password", db))
                    password = value(field);
            }
            if (!user.empty()) {
                AppendCharacters(user, strokes);
                strokes.push_back({0, KeySymOfKeyName("TAB")});
            }
            if (!password.empty()) AppendCharacters(password, strokes);
            if (!strokes.empty()) strokes.push_back({0, KeySymOfKeyName("ENTER")});
        }
        return true;
    };
    if (!vc::RunOnDatabase(dbPath, masterKey, vc::kErrorNoPrefix, " in function RecordKeystrokes",
                           false, read))
        WipeKeystrokes(strokes);
    platform::WipeString(text);
    return strokes;
}

std::vector<TitleMatch> RecordsForTitle(const std::string& title, const std::string& dbPath,
                                        const std::string& masterKey) {
    const std::string lowered = LowerUtf8(title);
    std::map<int, TitleMatch> matches;
    if (lowered.empty()) return {};
    const auto read = [&](vc::DbOperation& op) {
        std::map<int, std::string> names;
        vc::VisitFieldValues(
            op.db, {vc::kFieldName, vc::kFieldUrl, vc::kFieldWebFormAddress},
            [&](const vc::RecordFieldRow& stored) {
                const std::string value = op.For(stored.isEncrypted).DecryptString(stored.stored);
                const int id = stored.objectId;
                if (stored.fieldId == vc::kFieldName) {
                    names[id] = value;
                    const std::string name = LowerUtf8(value);
                    if (wxString::FromUTF8(name).length() >= 3 &&
                        lowered.find(name) != std::string::npos)
                        matches[id].objectId = id;
                } else if (const std::string host = HostOf(value);
                           !host.empty() && lowered.find(host) != std::string::npos) {
                    matches[id].objectId = id;
                }
            });
        for (auto& [id, match] : matches) match.name = names[id];
        return true;
    };
    if (!vc::RunOnDatabase(dbPath, masterKey, vc::kErrorNoPrefix, " in function RecordsForTitle",
                           false, read))
        return {};
    std::vector<TitleMatch> found;
    for (auto& [id, match] : matches) found.push_back(match);
    std::stable_sort(found.begin(), found.end(), [](const TitleMatch& a, const TitleMatch& b) {
        return wxString::FromUTF8(a.name).CmpNoCase(wxString::FromUTF8(b.name)) < 0;
    });
    return found;
}

}  // namespace host
