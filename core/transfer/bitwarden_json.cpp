#include "core/transfer/bitwarden_json.h"

#include <nlohmann/json.hpp>

#include <map>

namespace vc::transfer {
namespace {

using nlohmann::json;

constexpr int kLogin = 1, kSecureNote = 2, kCard = 3, kIdentity = 4;
constexpr int kHiddenField = 1;

std::string Text(const json& object, const char* key) {
    auto it = object.find(key);
    if (it == object.end() || it->is_null()) return "";
    if (it->is_string()) return it->get<std::string>();
    return it->dump();
}

std::vector<std::string> SplitFolder(const std::string& name) {
    std::vector<std::string> path;
    std::string part;
    for (char c : name) {
        if (c == '/') {
            if (!part.empty()) path.push_back(part);
            part.clear();
        } else {
            part += c;
        }
    }
    if (!part.empty()) path.push_back(part);
    return path;
}

void Detail(TransferEntry& entry, const char* role, const json& object, const char* key,
            bool secret = false) {
    const std::string value = Text(object, key);
    if (!value.empty()) entry.fields.push_back({role, value, secret});
}

}  // namespace

ParsedFile ParseBitwardenJson(std::string_view text) {
    json doc;
    try {
        doc = json::parse(text);
    } catch (const json::parse_error& e) {
        throw TransferError(std::string("not readable JSON: ") + e.what());
    }
    if (!doc.is_object() || !doc.contains("items") || !doc["items"].is_array())
        throw TransferError("not a Bitwarden export: there is no \"items\" list");
    if (doc.value("encrypted", false))
        throw TransferError(
            "an encrypted Bitwarden export; export the vault again as unencrypted JSON");
    std::map<std::string, std::vector<std::string>> folders;
    if (doc.contains("folders") && doc["folders"].is_array())
        for (const json& folder : doc["folders"])
            if (folder.is_object()) folders[Text(folder, "id")] = SplitFolder(Text(folder, "name"));

    ParsedFile file;
    int index = 0, earlierPasswords = 0;
    for (const json& item : doc["items"]) {
        ++index;
        const std::string origin = "item " + std::to_string(index);
        if (!item.is_object()) throw TransferError(origin + ": not an object");
        try {
            TransferEntry entry;
            entry.origin = origin;
            entry.title = Text(item, "name");
            entry.notes = Text(item, "notes");
            const std::string folderId = Text(item, "folderId");
            if (!folderId.empty()) {
                auto it = folders.find(folderId);
                if (it == folders.end())
                    throw TransferError(origin + " (\"" + entry.title + "\"): folder " + folderId +
                                        " is not in the file's folder list");
                entry.folder = it->second;
            }
            const int type = item.contains("type") && item["type"].is_number_integer()
                                 ? item["type"].get<int>()
                                 : 0;
            const json none = json::object();
            auto part = [&](const char* key) -> const json& {
                auto it = item.find(key);
                return it != item.end() && it->is_object() ? *it : none;
            };
            switch (type) {
                case kLogin: {
                    const json& login = part("login");
                    entry.kind = EntryKind::Login;
                    entry.user = Text(login, "username");
                    entry.password = Text(login, "password");
                    if (login.contains("uris") && login["uris"].is_array())
                        for (const json& uri : login["uris"])
                            if (uri.is_object() && !Text(uri, "uri").empty())
                                entry.urls.push_back(Text(uri, "uri"));
                    if (!Text(login, "totp").empty())
                        entry.fields.push_back({"TOTP", Text(login, "totp"), true});
                    break;
                }
                case kSecureNote:
                    entry.kind = EntryKind::Note;
                    break;
                case kCard: {
                    const json& card = part("card");
                    entry.kind = EntryKind::Card;
                    Detail(entry, role::kCardHolder, card, "cardholderName");
                    Detail(entry, role::kCardBrand, card, "brand");
                    Detail(entry, role::kCardNumber, card, "number");
                    Detail(entry, role::kCardCode, card, "code", true);
                    const std::string month = Text(card, "expMonth"), year = Text(card, "expYear");
                    if (!month.empty() || !year.empty())
                        entry.fields.push_back(
                            {role::kCardExpiry,
                             (month.size() == 1 ? "0" + month : month) + "/" + year, false});
                    break;
                }
                case kIdentity: {
                    const json& id = part("identity");
                    entry.kind = EntryKind::Identity;
                    Detail(entry, role::kTitle, id, "title");
                    Detail(entry, role::kFirstName, id, "firstName");
                    Detail(entry, role::kMiddleName, id, "middleName");
                    Detail(entry, role::kLastName, id, "lastName");
                    Detail(entry, role::kCompany, id, "company");
                    Detail(entry, role::kEmail, id, "email");
                    Detail(entry, role::kPhone, id, "phone");
                    std::string address;
                    for (const char* key : {"address1", "address2", "address3"}) {
                        const std::string line = Text(id, key);
                        if (line.empty()) continue;
                        if (!address.empty()) address += "\n";
                        address += line;
                    }
                    if (!address.empty()) entry.fields.push_back({role::kAddress, address, false});
                    Detail(entry, role::kCity, id, "city");
                    Detail(entry, role::kState, id, "state");
                    Detail(entry, role::kPostalCode, id, "postalCode");
                    Detail(entry, role::kCountry, id, "country");
                    entry.user = Text(id, "username");
                    Detail(entry, "SSN", id, "ssn", true);
                    Detail(entry, "Passport Number", id, "passportNumber", true);
                    Detail(entry, "License Number", id, "licenseNumber", true);
                    break;
                }
                default:
                    throw TransferError(origin + " (\"" + entry.title + "\"): unknown item type " +
                                        Text(item, "type"));
            }
            if (item.contains("passwordHistory") && item["passwordHistory"].is_array())
                earlierPasswords += static_cast<int>(item["passwordHistory"].size());
            if (item.contains("fields") && item["fields"].is_array())
                for (const json& field : item["fields"])
                    if (field.is_object())
                        entry.fields.push_back({Text(field, "name"), Text(field, "value"),
                                                field.value("type", 0) == kHiddenField});
            file.entries.push_back(std::move(entry));
        } catch (const json::exception& e) {
            // A value of another type than the format's (a number for a text, say).
            throw TransferError(origin + ": " + e.what());
        }
    }
    if (earlierPasswords > 0)
        file.leftOut.push_back(std::to_string(earlierPasswords) +
                               " earlier passwords (their password history)");
    return file;
}

}  // namespace vc::transfer
