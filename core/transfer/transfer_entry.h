#pragma once
// The neutral entry that every import format is read into and every export format is written
// from: what another password manager or a browser keeps about one login, card, identity or
// note, before it becomes (or after it was) a record of ours.
#include <stdexcept>
#include <string>
#include <vector>

namespace vc::transfer {

enum class EntryKind { Login, Card, Identity, Note };

// A named value. For card and identity entries the parsers use the role names below, which
// the database import places in the template's own fields; every other name becomes a custom
// field of the record.
struct EntryField {
    std::string name;
    std::string value;
    bool secret = false;  // shown as dots (a password, a PIN, a security code)
};

// Role names of card and identity details.
namespace role {
inline constexpr char kCardHolder[] = "card.holder";
inline constexpr char kCardBrand[] = "card.brand";
inline constexpr char kCardNumber[] = "card.number";
inline constexpr char kCardExpiry[] = "card.expiry";  // "MM/YYYY"
inline constexpr char kCardCode[] = "card.code";
inline constexpr char kTitle[] = "identity.title";
inline constexpr char kFirstName[] = "identity.first";
inline constexpr char kMiddleName[] = "identity.middle";
inline constexpr char kLastName[] = "identity.last";
inline constexpr char kCompany[] = "identity.company";
inline constexpr char kEmail[] = "identity.email";
inline constexpr char kPhone[] = "identity.phone";
inline constexpr char kAddress[] = "identity.address";
inline constexpr char kCity[] = "identity.city";
inline constexpr char kState[] = "identity.state";
inline constexpr char kPostalCode[] = "identity.zip";
inline constexpr char kCountry[] = "identity.country";
}  // namespace role

struct EntryAttachment {
    std::string name;
    std::string data;
};

struct TransferEntry {
    EntryKind kind = EntryKind::Login;
    std::vector<std::string> folder;  // the folder path, outermost first; empty: the top
    std::string title;
    std::string user;
    std::string password;
    std::vector<std::string> urls;  // the first is the page address
    std::string notes;
    std::string expires;  // UTC, "%m/%d/%Y %H:%M:%S"; empty: never
    std::vector<EntryField> fields;
    std::vector<EntryAttachment> attachments;
    // Where the entry stands in its file ("line 12", "item 3"), for messages.
    std::string origin;
};

// A file's entries, and what else it held that is not imported (earlier versions of entries,
// say), so that the summary can say so: one line each, such as "3 earlier versions of entries".
struct ParsedFile {
    std::vector<TransferEntry> entries;
    std::vector<std::string> leftOut;
};

// A file that cannot be read: the message names the line or element at fault.
class TransferError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

}  // namespace vc::transfer
