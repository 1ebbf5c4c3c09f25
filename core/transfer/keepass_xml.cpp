/*
 * Converts between KeePass XML and transfer entries, in both directions. For reading, expat drives
 * a Reader: Start notes where the parse is, Text gathers characters, and End files the finished
 * text by the element's name and its parent's. Attachments are joined to their data only in
 * Finish, once the whole document has been read, so Finish must come last. For writing, the
 * entries are first sorted into a tree of groups and their attachments numbered, then the tree is
 * written out recursively.
 */
#include "core/transfer/keepass_xml.h"

#include "core/storage/records.h"
#include "core/transfer/stored_time.h"

#include <cryptopp/base64.h>
#include <cryptopp/filters.h>
#include <cryptopp/gzip.h>
#include <cryptopp/osrng.h>
#include <expat.h>

#include <map>
#include <memory>

namespace vc::transfer {
namespace {

// The decoder passes over characters outside the base64 alphabet, so line breaks inside the
// element do no harm. The source owns the filters chained to it and deletes them.
std::string FromBase64(const std::string& text) {
    std::string out;
    CryptoPP::StringSource(text, true, new CryptoPP::Base64Decoder(new CryptoPP::StringSink(out)));
    return out;
}

// The false keeps the encoder from breaking its output into lines.
std::string ToBase64(const std::string& data) {
    std::string out;
    CryptoPP::StringSource(data, true,
                           new CryptoPP::Base64Encoder(new CryptoPP::StringSink(out), false));
    return out;
}

// The parser's state: where in the document it is and what the current entry holds so far.
class Reader {
public:
    // The parser is borrowed, for line numbers only; ParseKeePassXml owns it and must keep it
    // alive as long as the Reader.
    explicit Reader(XML_Parser parser) : parser_(parser) {}

    // Call once, after a complete parse: it moves the result out of the Reader.
    ParsedFile Finish() {
        if (historyEntries_ > 0)
            file_.leftOut.push_back(std::to_string(historyEntries_) +
                                    " earlier versions of entries (their history)");
        if (recycled_ > 0)
            file_.leftOut.push_back(std::to_string(recycled_) + " entries in the Recycle Bin");
        // Resolving references this late lets binaries and entries come in either order in the
        // file. The data is copied, not moved, because several attachments may refer to the same
        // binary.
        for (auto& [entry, refs] : binaryRefs_) {
            for (auto& [name, ref] : refs) {
                auto it = binaries_.find(ref);
                if (it == binaries_.end())
                    throw TransferError("entry \"" + file_.entries[entry].title +
                                        "\": its attachment \"" + name +
                                        "\" refers to a missing binary " + ref);
                file_.entries[entry].attachments.push_back({name, it->second});
            }
        }
        return std::move(file_);
    }

    void Start(const std::string& name, const char** attrs) {
        const std::string parent = path_.empty() ? "" : path_.back();
        // Pushed before anything below can fail: after a stop in the start handler expat may still
        // report the end of an empty element, and End needs a name to pop.
        path_.push_back(name);
        // Text before a child element is dropped here, and End drops the child's own, so only text
        // after the last child counts: <Name>a<x/>b</Name> yields "b".
        text_.clear();
        if (name == "History") {
            ++history_;
        } else if (name == "Group" && history_ == 0) {
            // Groups are pushed only outside History, matching End, which pops them only there.
            groups_.emplace_back();
        } else if (name == "Entry") {
            // An old version is counted but never begun, so the current entry that encloses it
            // keeps its state.
            if (history_ > 0) {
                ++historyEntries_;
                return;
            }
            // All open groups are checked, so an entry in a subfolder of the bin counts as
            // recycled too. The bin's UUID and the group's must have been read before the entry
            // starts. Without the test for an empty bin UUID, a group that has no UUID would pass
            // for the bin.
            inRecycleBin_ = false;
            for (const GroupPlace& group : groups_)
                inRecycleBin_ |=
                    recycleBinEnabled_ && !recycleBin_.empty() && group.uuid == recycleBin_;
            if (inEntry_) Fail("an entry inside an entry");
            inEntry_ = true;
            entry_ = TransferEntry{};
            entry_.origin = "line " + std::to_string(XML_GetCurrentLineNumber(parser_));
            refs_.clear();
            // The top group stands for the database itself.
            for (size_t i = 1; i < groups_.size(); ++i) entry_.folder.push_back(groups_[i].name);
        } else if (name == "Binary" && parent == "Binaries") {
            binaryId_ = Attribute(attrs, "ID");
            compressed_ = Attribute(attrs, "Compressed") == "True";
        } else if (name == "Value" && Attribute(attrs, "Protected") == "True") {
            // Tested before the parent is looked at, so a protected value ends the import wherever
            // it stands, in a history as well.
            Fail(
                "a protected value, which only an encrypted database can read (export the "
                "database as XML again)");
        } else if (name == "Value" && parent == "Binary") {
            valueRef_ = Attribute(attrs, "Ref");
        }
    }

    // The name is popped first, which leaves the parent at the end of path_ for the tests below.
    void End() {
        const std::string name = path_.back();
        path_.pop_back();
        const std::string parent = path_.empty() ? "" : path_.back();
        // While the depth is still above zero, the empty branch that follows swallows every other
        // element, so strings, times and attachments of old versions cannot overwrite those of the
        // current entry.
        if (name == "History") {
            --history_;
        } else if (history_ > 0) {
        } else if (name == "Name" && parent == "Group") {
            groups_.back().name = text_;
        } else if (name == "UUID" && parent == "Group") {
            groups_.back().uuid = text_;
        } else if (name == "RecycleBinUUID" && parent == "Meta") {
            recycleBin_ = text_;
        } else if (name == "RecycleBinEnabled" && parent == "Meta") {
            recycleBinEnabled_ = text_ == "True";
        } else if (name == "Group") {
            groups_.pop_back();
        } else if (name == "Binary" && parent == "Binaries") {
            std::string data = FromBase64(text_);
            if (compressed_) {
                try {
                    // Unpacked into a string of its own, since data is still the source being
                    // read.
                    std::string plain;
                    CryptoPP::StringSource(data, true,
                                           new CryptoPP::Gunzip(new CryptoPP::StringSink(plain)));
                    data = std::move(plain);
                } catch (const CryptoPP::Exception&) {
                    Fail("binary " + binaryId_ + " is not readable gzip data");
                }
            }
            binaries_[binaryId_] = std::move(data);
        } else if (!inEntry_) {
        } else if (name == "Key") {
            // Past the empty branch for !inEntry_, elements count only inside an entry. Without it
            // a group's own Times could set an expiry that the next entry would inherit. Key
            // serves both String and Binary, which is why both clear it after use.
            key_ = text_;
        } else if (name == "Value" && parent == "String") {
            value_ = text_;
        } else if (name == "String" && parent == "Entry") {
            // Stored when the String ends, so Key and Value may come in either order, and a
            // missing Value is stored as empty.
            Store(key_, value_);
            key_.clear();
            value_.clear();
        } else if (name == "Binary" && parent == "Entry") {
            refs_.emplace_back(key_, valueRef_);
            key_.clear();
        } else if ((name == "Tags" || name == "OverrideURL") && parent == "Entry") {
            // What KeePass keeps beside the strings that a user wrote.
            if (!text_.empty())
                entry_.fields.push_back({name == "Tags" ? "Tags" : "Override URL", text_, false});
        } else if (name == "DefaultSequence" && parent == "AutoType" && path_.size() >= 2 &&
                   path_[path_.size() - 2] == "Entry") {
            // With DefaultSequence already popped, path_ ends in Entry, AutoType, so the element
            // at size - 2 is the entry itself.
            if (!text_.empty()) entry_.fields.push_back({"Auto-Type", text_, false});
        } else if (name == "Expires" && parent == "Times") {
            expires_ = text_ == "True";
        } else if (name == "ExpiryTime" && parent == "Times") {
            expiryTime_ = text_;
        } else if (name == "Entry") {
            // Decided only here because Expires and ExpiryTime may come in either order. The time
            // is ignored unless Expires was True; then an empty conversion result is an error, not
            // an entry without expiry.
            if (expires_) {
                entry_.expires = KeePassTimeToStored(expiryTime_);
                if (entry_.expires.empty()) Fail("an expiry time that is not a time");
            }
            // Reset so that a following entry without Times does not take over this one's expiry.
            expires_ = false;
            // Title, custom fields and attachments do not count here: an entry with only those
            // becomes a note as well.
            if (entry_.user.empty() && entry_.password.empty() && entry_.urls.empty())
                entry_.kind = EntryKind::Note;
            inEntry_ = false;
            if (inRecycleBin_) {
                ++recycled_;
            } else {
                // The index must be taken before the push: with 4 entries stored, this one will be
                // number 4. References of recycled entries are not kept, so Finish never looks for
                // their binaries.
                if (!refs_.empty()) binaryRefs_.emplace_back(file_.entries.size(), refs_);
                file_.entries.push_back(std::move(entry_));
            }
        }
        text_.clear();
    }

    // Expat may deliver one run of text in several pieces, and s has no terminating null, so the
    // piece is appended by its length.
    void Text(const char* s, int len) { text_.append(s, static_cast<size_t>(len)); }

    // Meant for use during the parse, while the parser's position is that of the trouble. The
    // exception is caught in the expat callbacks and thrown again by ParseKeePassXml.
    [[noreturn]] void Fail(const std::string& what) {
        throw TransferError("line " + std::to_string(XML_GetCurrentLineNumber(parser_)) + ", <" +
                            (path_.empty() ? std::string("?") : path_.back()) + ">: " + what);
    }

private:
    // Expat passes names and values in turn, ended by a null pointer. A missing attribute reads
    // the same as an empty one.
    static std::string Attribute(const char** attrs, const char* name) {
        for (int i = 0; attrs[i]; i += 2)
            if (std::string(attrs[i]) == name) return attrs[i + 1];
        return "";
    }

    // Names match exactly, case included; other names become custom fields. An empty address is
    // not stored, so that a blank URL does not keep an entry from being a note. A string with
    // neither key nor value is dropped.
    void Store(const std::string& key, const std::string& value) {
        if (key == "Title")
            entry_.title = value;
        else if (key == "UserName")
            entry_.user = value;
        else if (key == "Password")
            entry_.password = value;
        else if (key == "URL") {
            if (!value.empty()) entry_.urls.insert(entry_.urls.begin(), value);
        } else if (key == "Notes")
            entry_.notes = value;
        else if (!value.empty() || !key.empty())
            entry_.fields.push_back({key, value, false});
    }

    XML_Parser parser_;
    ParsedFile file_;
    // Names of the open elements, outermost first.
    std::vector<std::string> path_;
    struct GroupPlace {
        std::string name, uuid;
    };
    // The open groups, outermost first, with what has been read of them so far.
    std::vector<GroupPlace> groups_;
    std::string recycleBin_;
    // The bin counts as enabled unless the file says otherwise.
    bool recycleBinEnabled_ = true, inRecycleBin_ = false;
    int historyEntries_ = 0, recycled_ = 0;
    std::string text_;
    // Depth of open History elements, not a count of versions.
    int history_ = 0;
    bool inEntry_ = false;
    TransferEntry entry_;
    std::string key_, value_, valueRef_, binaryId_, expiryTime_;
    bool compressed_ = false, expires_ = false;
    // Attachment name and binary ID for the current entry.
    std::vector<std::pair<std::string, std::string>> refs_;
    // The same pairs for entries already stored, by their index in file_.entries.
    std::vector<std::pair<size_t, std::vector<std::pair<std::string, std::string>>>> binaryRefs_;
    // Decoded and unpacked data by binary ID.
    std::map<std::string, std::string> binaries_;
};

// Frees the parser on every way out of ParseKeePassXml, exceptions included.
struct ParserFree {
    void operator()(XML_Parser p) const { XML_ParserFree(p); }
};

std::string Escape(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    // Unsigned, so that the bytes of UTF-8 sequences, 0x80 and up, pass the >= 0x20 test below. As
    // negative values of a signed char they would be dropped.
    for (unsigned char c : text) {
        switch (c) {
            case '&':
                out += "&amp;";
                break;
            case '<':
                out += "&lt;";
                break;
            case '>':
                out += "&gt;";
                break;
            case '"':
                out += "&quot;";
                break;
            default:
                // XML 1.0 has no place for the other control characters.
                if (c >= 0x20 || c == '\t' || c == '\n' || c == '\r') out += static_cast<char>(c);
        }
    }
    return out;
}

// Sixteen random bytes, 24 characters in base64. They are made anew on each export, so the same
// entry gets a different UUID every time.
std::string NewUuid(CryptoPP::AutoSeededRandomPool& random) {
    std::string bytes(16, '\0');
    random.GenerateBlock(reinterpret_cast<CryptoPP::byte*>(bytes.data()), bytes.size());
    return ToBase64(bytes);
}

// ProtectInMemory is only a mark: the value stays readable text, unlike one marked Protected,
// which Start refuses.
void WriteString(std::string& out, const std::string& indent, const std::string& key,
                 const std::string& value, bool protect) {
    out += indent + "<String><Key>" + Escape(key) + "</Key><Value" +
           (protect ? " ProtectInMemory=\"True\"" : "") + ">" + Escape(value) +
           "</Value></String>\n";
}

// A tree of folders with the entries of each, in the order they first appear.
struct GroupNode {
    std::string name;
    // Held by pointer, so a node returned by Child stays where it is when more children are added.
    std::vector<std::unique_ptr<GroupNode>> children;
    // Borrowed from the caller's vector, which must outlive the tree.
    std::vector<const TransferEntry*> entries;
    // Finds the child or adds it at the end, so entries that share a folder path share one node.
    GroupNode* Child(const std::string& n) {
        for (auto& c : children)
            if (c->name == n) return c.get();
        children.push_back(std::make_unique<GroupNode>());
        children.back()->name = n;
        return children.back().get();
    }
};

}  // namespace

ParsedFile ParseKeePassXml(std::string_view xml) {
    // Naming the encoding here overrides the one the document declares.
    std::unique_ptr<XML_ParserStruct, ParserFree> parser(XML_ParserCreate("UTF-8"));
    Reader reader(parser.get());
    // The callbacks throw; expat is C, so the exception is caught around each call and the
    // parse stopped, then thrown again here.
    std::string error;
    // What the callbacks need, passed through expat's single user-data pointer. It must live until
    // XML_Parse returns.
    struct Guard {
        Reader* reader;
        std::string* error;
        XML_Parser parser;
    } guard{&reader, &error, parser.get()};
    XML_SetUserData(parser.get(), &guard);
    XML_SetElementHandler(
        parser.get(),
        [](void* g, const XML_Char* name, const XML_Char** attrs) {
            auto* guard = static_cast<Guard*>(g);
            try {
                guard->reader->Start(name, attrs);
            } catch (const std::exception& e) {
                *guard->error = e.what();
                // XML_FALSE ends the parse for good; XML_TRUE would only suspend it.
                XML_StopParser(guard->parser, XML_FALSE);
            }
        },
        [](void* g, const XML_Char*) {
            auto* guard = static_cast<Guard*>(g);
            try {
                guard->reader->End();
            } catch (const std::exception& e) {
                *guard->error = e.what();
                XML_StopParser(guard->parser, XML_FALSE);
            }
        });
    XML_SetCharacterDataHandler(parser.get(), [](void* g, const XML_Char* s, int len) {
        static_cast<Guard*>(g)->reader->Text(s, len);
    });
    // Entities would let a file grow without bound or reach outside itself: none are expanded.
    XML_SetEntityDeclHandler(
        parser.get(), [](void* g, const XML_Char*, int, const XML_Char*, int, const XML_Char*,
                         const XML_Char*, const XML_Char*, const XML_Char*) {
            auto* guard = static_cast<Guard*>(g);
            *guard->error = "line " + std::to_string(XML_GetCurrentLineNumber(guard->parser)) +
                            ": the file declares entities, which an export never does";
            XML_StopParser(guard->parser, XML_FALSE);
        });
    const XML_Status status =
        XML_Parse(parser.get(), xml.data(), static_cast<int>(xml.size()), XML_TRUE);
    // Tested before status, because a stop from a callback makes XML_Parse fail too, and expat's
    // own message would then say only that parsing was aborted.
    if (!error.empty()) throw TransferError(error);
    // Expat counts lines from 1 but columns from 0, hence the + 1 on the column.
    if (status != XML_STATUS_OK)
        throw TransferError("line " + std::to_string(XML_GetCurrentLineNumber(parser.get())) +
                            ", column " +
                            std::to_string(XML_GetCurrentColumnNumber(parser.get()) + 1) + ": " +
                            XML_ErrorString(XML_GetErrorCode(parser.get())));
    return reader.Finish();
}

std::string WriteKeePassXml(const std::vector<TransferEntry>& entries) {
    CryptoPP::AutoSeededRandomPool random;
    // Stands for the database itself, as the top group does when reading: an entry in folder
    // "Mail" is written below Root / Mail and read back as "Mail". Entries without a folder go
    // straight into it.
    GroupNode root;
    root.name = "Root";
    std::string binaries;
    // Keyed by the entry's address, which holds because entries is not changed here. Entries
    // without attachments have no key.
    std::map<const TransferEntry*, std::vector<int>> refs;
    int nextBinary = 0;
    for (const TransferEntry& entry : entries) {
        GroupNode* node = &root;
        for (const std::string& name : entry.folder) node = node->Child(name);
        node->entries.push_back(&entry);
        for (const EntryAttachment& file : entry.attachments) {
            // Numbers run through the whole file: two attachments of the first entry get 0 and 1,
            // the next entry's gets 2. The number is noted before the statement below raises it.
            // No Compressed attribute is written, so Start takes the data as plain base64.
            refs[&entry].push_back(nextBinary);
            binaries += "\t\t\t<Binary ID=\"" + std::to_string(nextBinary++) + "\">" +
                        ToBase64(file.data) + "</Binary>\n";
        }
    }
    std::string out =
        "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n<KeePassFile>\n"
        "\t<Meta>\n\t\t<Generator>VaultCore</Generator>\n\t\t<Binaries>\n" +
        binaries + "\t\t</Binaries>\n\t</Meta>\n\t<Root>\n";
    // One time for the whole file, used as creation and modification time of every entry.
    const std::string now = StoredTimeToKeePass(CurrentStoredTime());
    // A lambda cannot name itself, so it receives itself as self. The return type is spelled out
    // because the body makes the recursive call before one could be deduced.
    auto writeGroup = [&](auto&& self, const GroupNode& group, const std::string& indent) -> void {
        out += indent + "<Group>\n" + indent + "\t<UUID>" + NewUuid(random) + "</UUID>\n" + indent +
               "\t<Name>" + Escape(group.name) + "</Name>\n";
        const std::string in = indent + "\t\t";
        for (const TransferEntry* entry : group.entries) {
            out += indent + "\t<Entry>\n" + in + "<UUID>" + NewUuid(random) + "</UUID>\n";
            // An entry without expiry still gets an ExpiryTime, filled with now; with Expires
            // False the reader ignores it.
            out += in + "<Times><CreationTime>" + now + "</CreationTime><LastModificationTime>" +
                   now + "</LastModificationTime><Expires>" +
                   (entry->expires.empty() ? "False" : "True") + "</Expires><ExpiryTime>" +
                   (entry->expires.empty() ? now : StoredTimeToKeePass(entry->expires)) +
                   "</ExpiryTime></Times>\n";
            WriteString(out, in, "Title", entry->title, false);
            WriteString(out, in, "UserName", entry->user, false);
            WriteString(out, in, "Password", entry->password, true);
            WriteString(out, in, "URL", entry->urls.empty() ? "" : entry->urls.front(), false);
            WriteString(out, in, "Notes", entry->notes, false);
            // Starts at the second address, since the first went out as "URL": i = 1 gives "URL
            // 2".
            for (size_t i = 1; i < entry->urls.size(); ++i)
                WriteString(out, in, "URL " + std::to_string(i + 1), entry->urls[i], false);
            for (const EntryField& field : entry->fields)
                WriteString(out, in, field.name, field.value, field.secret);
            // This is end() for an entry without attachments, but then the loop does not run and r
            // is not used. Otherwise the numbers stand in the order of the attachments, so index i
            // fits both.
            const auto r = refs.find(entry);
            for (size_t i = 0; i < entry->attachments.size(); ++i)
                out += in + "<Binary><Key>" + Escape(entry->attachments[i].name) +
                       "</Key><Value Ref=\"" + std::to_string(r->second[i]) + "\"/></Binary>\n";
            out += indent + "\t</Entry>\n";
        }
        // Subgroups follow the group's own entries, one tab deeper.
        for (const auto& child : group.children) self(self, *child, indent + "\t");
        out += indent + "</Group>\n";
    };
    writeGroup(writeGroup, root, "\t\t");
    out += "\t</Root>\n</KeePassFile>\n";
    return out;
}

}  // namespace vc::transfer
