#include "platform/win/com/registrar.h"

#include "platform/os/same_name.h"

#include <cctype>
#include <charconv>

namespace platform {
namespace {

struct Token {
    enum Kind { Word, Quoted, Open, Close, Equals, End } kind = End;
    std::string text;
    int line = 0;
};

struct ParseError {
    int line;
    std::string message;
};

// Splits the script into tokens and puts the caller's values in place of %NAME%.
class Lexer {
public:
    Lexer(const std::string& text, const Replacements& replacements)
        : text_(text), replacements_(replacements) {}

    std::vector<Token> Run() {
        std::vector<Token> tokens;
        for (;;) {
            SkipBlanks();
            Token token;
            token.line = line_;
            if (pos_ == text_.size()) {
                tokens.push_back(token);
                return tokens;
            }
            const char c = text_[pos_];
            if (c == '\'') {
                token.kind = Token::Quoted;
                token.text = Replace(ReadQuoted(), token.line);
            } else {
                const size_t start = pos_;
                while (pos_ < text_.size() &&
                       !std::isspace(static_cast<unsigned char>(text_[pos_])) &&
                       text_[pos_] != '\'')
                    ++pos_;
                const std::string word = text_.substr(start, pos_ - start);
                token.kind = word == "{"   ? Token::Open
                             : word == "}" ? Token::Close
                             : word == "=" ? Token::Equals
                                           : Token::Word;
                token.text = token.kind == Token::Word ? Replace(word, token.line) : word;
            }
            tokens.push_back(std::move(token));
        }
    }

private:
    void SkipBlanks() {
        while (pos_ < text_.size() && std::isspace(static_cast<unsigned char>(text_[pos_]))) {
            if (text_[pos_] == '\n') ++line_;
            ++pos_;
        }
    }

    std::string ReadQuoted() {
        const int startLine = line_;
        std::string value;
        ++pos_;
        for (;;) {
            if (pos_ == text_.size()) throw ParseError{startLine, "quoted text is not closed"};
            const char c = text_[pos_++];
            if (c == '\'') {
                if (pos_ < text_.size() && text_[pos_] == '\'') {
                    value += '\'';
                    ++pos_;
                    continue;
                }
                return value;
            }
            if (c == '\n') ++line_;
            value += c;
        }
    }

    std::string Replace(const std::string& raw, int line) const {
        std::string out;
        for (size_t i = 0; i < raw.size(); ++i) {
            if (raw[i] != '%') {
                out += raw[i];
                continue;
            }
            const size_t end = raw.find('%', i + 1);
            if (end == std::string::npos) throw ParseError{line, "a '%' has no closing '%'"};
            const std::string name = raw.substr(i + 1, end - i - 1);
            i = end;
            if (name.empty()) {
                out += '%';
                continue;
            }
            const std::string* value = nullptr;
            for (const auto& [key, replacement] : replacements_)
                if (SameName(key, name.c_str())) value = &replacement;
            if (!value) throw ParseError{line, "unknown replacement %" + name + "%"};
            out += *value;
        }
        return out;
    }

    const std::string& text_;
    const Replacements& replacements_;
    size_t pos_ = 0;
    int line_ = 1;
};

class Parser {
public:
    explicit Parser(std::vector<Token> tokens) : tokens_(std::move(tokens)) {}

    std::vector<RegistrarScript::Root> Run() {
        std::vector<RegistrarScript::Root> roots;
        while (Peek().kind != Token::End) {
            const Token& name = Next();
            RegistrarScript::Root root;
            if (name.kind != Token::Word || !ReadHive(name.text, &root.hive))
                throw ParseError{name.line, "expected HKCR, HKCU or HKLM, found " + Describe(name)};
            Expect(Token::Open, "'{' after " + name.text);
            root.keys = ReadBlock(nullptr);
            roots.push_back(std::move(root));
        }
        return roots;
    }

private:
    static bool ReadHive(const std::string& word, Hive* hive) {
        if (SameName(word, "HKCR") || SameName(word, "HKEY_CLASSES_ROOT")) {
            *hive = Hive::ClassesRoot;
        } else if (SameName(word, "HKCU") || SameName(word, "HKEY_CURRENT_USER")) {
            *hive = Hive::CurrentUser;
        } else if (SameName(word, "HKLM") || SameName(word, "HKEY_LOCAL_MACHINE")) {
            *hive = Hive::LocalMachine;
        } else {
            return false;
        }
        return true;
    }

    static std::string Describe(const Token& token) {
        switch (token.kind) {
            case Token::Open:
                return "'{'";
            case Token::Close:
                return "'}'";
            case Token::Equals:
                return "'='";
            case Token::End:
                return "the end of the script";
            case Token::Quoted:
                return "'" + token.text + "'";
            case Token::Word:
                return "\"" + token.text + "\"";
        }
        return {};
    }

    const Token& Peek() const { return tokens_[pos_]; }
    const Token& Next() {
        const Token& token = tokens_[pos_];
        if (token.kind != Token::End) ++pos_;
        return token;
    }
    const Token& Expect(Token::Kind kind, const std::string& what) {
        const Token& token = Next();
        if (token.kind != kind)
            throw ParseError{token.line, "expected " + what + ", found " + Describe(token)};
        return token;
    }

    std::string ReadName(const std::string& what) {
        const Token& token = Next();
        if (token.kind != Token::Word && token.kind != Token::Quoted)
            throw ParseError{token.line, "expected " + what + ", found " + Describe(token)};
        if (token.text.empty()) throw ParseError{token.line, what + " is empty"};
        if (token.text.find('\\') != std::string::npos)
            throw ParseError{token.line, what + " '" + token.text + "' contains '\\'"};
        return token.text;
    }

    // After "=": s 'text' or d number.
    RegistrarScript::Value ReadValue(std::string name) {
        RegistrarScript::Value value;
        value.name = std::move(name);
        const Token& type = Next();
        if (type.kind == Token::Word && SameName(type.text, "s")) {
            value.text = Expect(Token::Quoted, "quoted text after s").text;
        } else if (type.kind == Token::Word && SameName(type.text, "d")) {
            const Token& number = Next();
            if (number.kind != Token::Word && number.kind != Token::Quoted)
                throw ParseError{number.line,
                                 "expected a number after d, found " + Describe(number)};
            if (!ParseNumber(number.text, &value.number))
                throw ParseError{number.line, "'" + number.text + "' is not a 32-bit number"};
            value.isDword = true;
        } else if (type.kind == Token::Word &&
                   (SameName(type.text, "b") || SameName(type.text, "m"))) {
            throw ParseError{type.line, "value type '" + type.text + "' is not supported"};
        } else {
            throw ParseError{type.line, "expected s or d, found " + Describe(type)};
        }
        return value;
    }

    static bool ParseNumber(const std::string& text, uint32_t* out) {
        int base = 10;
        const char* first = text.data();
        const char* last = text.data() + text.size();
        if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
            base = 16;
            first += 2;
        }
        auto [end, error] = std::from_chars(first, last, *out, base);
        return error == std::errc() && end == last && first != last;
    }

    // The items of one block, up to and including its closing brace.
    // `owner` is the key the block belongs to, null for a root's block.
    std::vector<RegistrarScript::Key> ReadBlock(RegistrarScript::Key* owner) {
        std::vector<RegistrarScript::Key> keys;
        for (;;) {
            const Token& token = Peek();
            if (token.kind == Token::Close) {
                Next();
                return keys;
            }
            if (token.kind == Token::End) throw ParseError{token.line, "a '}' is missing"};
            if (token.kind == Token::Word && SameName(token.text, "val")) {
                Next();
                if (!owner) throw ParseError{token.line, "a value needs a key to belong to"};
                std::string name = ReadName("a value name");
                Expect(Token::Equals, "'=' after the value name");
                owner->values.push_back(ReadValue(std::move(name)));
                continue;
            }
            keys.push_back(ReadKey());
        }
    }

    RegistrarScript::Key ReadKey() {
        RegistrarScript::Key key;
        const Token& first = Peek();
        if (first.kind == Token::Word) {
            if (SameName(first.text, "NoRemove"))
                key.flag = RegistrarScript::Flag::NoRemove;
            else if (SameName(first.text, "ForceRemove"))
                key.flag = RegistrarScript::Flag::ForceRemove;
            else if (SameName(first.text, "Delete"))
                key.flag = RegistrarScript::Flag::Delete;
            if (key.flag != RegistrarScript::Flag::None) Next();
        }
        key.name = ReadName("a key name");
        if (Peek().kind == Token::Equals) {
            Next();
            key.values.push_back(ReadValue(""));
        }
        if (Peek().kind == Token::Open) {
            Next();
            key.subkeys = ReadBlock(&key);
        }
        return key;
    }

    std::vector<Token> tokens_;
    size_t pos_ = 0;
};

class Runner {
public:
    explicit Runner(Hive hive) : hive_(hive) {}

    bool Register(const RegistrarScript::Key& key, const std::string& parent) {
        const std::string path = Join(parent, key.name);
        if (key.flag == RegistrarScript::Flag::Delete)
            return !registry::KeyExists(hive_, path) || registry::DeleteTree(hive_, path);
        if (key.flag == RegistrarScript::Flag::ForceRemove && registry::KeyExists(hive_, path) &&
            !registry::DeleteTree(hive_, path))
            return false;
        if (!registry::CreateKey(hive_, path)) return false;
        for (const RegistrarScript::Value& value : key.values) {
            const bool written = value.isDword
                                     ? registry::SetDword(hive_, path, value.name, value.number)
                                     : registry::SetString(hive_, path, value.name, value.text);
            if (!written) return false;
        }
        for (const RegistrarScript::Key& sub : key.subkeys)
            if (!Register(sub, path)) return false;
        return true;
    }

    bool Unregister(const RegistrarScript::Key& key, const std::string& parent) {
        const std::string path = Join(parent, key.name);
        if (key.flag == RegistrarScript::Flag::Delete || !registry::KeyExists(hive_, path))
            return true;
        if (key.flag == RegistrarScript::Flag::ForceRemove)
            return registry::DeleteTree(hive_, path);
        bool ok = true;
        for (const RegistrarScript::Key& sub : key.subkeys) ok = Unregister(sub, path) && ok;
        for (const RegistrarScript::Value& value : key.values)
            if (!value.name.empty() && HasValue(path, value.name))
                ok = registry::DeleteValue(hive_, path, value.name) && ok;
        if (key.flag == RegistrarScript::Flag::None && registry::SubKeys(hive_, path).empty())
            ok = registry::DeleteKey(hive_, path) && ok;
        return ok;
    }

private:
    bool HasValue(const std::string& path, const std::string& name) const {
        return registry::GetString(hive_, path, name) || registry::GetDword(hive_, path, name);
    }

    static std::string Join(const std::string& parent, const std::string& name) {
        return parent.empty() ? name : parent + "\\" + name;
    }

    Hive hive_;
};

}  // namespace

std::unique_ptr<RegistrarScript> RegistrarScript::Parse(const std::string& text,
                                                        const Replacements& replacements,
                                                        std::string* error) {
    try {
        auto script = std::make_unique<RegistrarScript>();
        script->roots_ = Parser(Lexer(text, replacements).Run()).Run();
        return script;
    } catch (const ParseError& failure) {
        if (error) *error = "line " + std::to_string(failure.line) + ": " + failure.message;
        return nullptr;
    }
}

HRESULT RegistrarScript::Register() const {
    for (const Root& root : roots_) {
        Runner runner(root.hive);
        for (const Key& key : root.keys) {
            if (!runner.Register(key, "")) {
                Unregister();
                return E_ACCESSDENIED;
            }
        }
    }
    return S_OK;
}

HRESULT RegistrarScript::Unregister() const {
    bool ok = true;
    for (const Root& root : roots_) {
        Runner runner(root.hive);
        for (const Key& key : root.keys) ok = runner.Unregister(key, "") && ok;
    }
    return ok ? S_OK : E_ACCESSDENIED;
}

HRESULT RunRegistrarScript(const std::string& script, const Replacements& replacements,
                           bool doRegister, std::string* error) {
    std::string reason;
    const std::unique_ptr<RegistrarScript> parsed =
        RegistrarScript::Parse(script, replacements, &reason);
    if (!parsed) {
        if (error) *error = reason;
        return DISP_E_EXCEPTION;
    }
    return doRegister ? parsed->Register() : parsed->Unregister();
}

}  // namespace platform
