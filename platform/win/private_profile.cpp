#include "platform/win/private_profile.h"

#include "platform/os/locked_file.h"
#include "platform/os/same_name.h"

#include <climits>
#include <string_view>
#include <vector>

namespace platform {
namespace {

constexpr size_t kMaxValueBytes = 255;

std::string_view Trim(std::string_view text) {
    const char* blanks = " \t\r\v\f";
    size_t first = text.find_first_not_of(blanks);
    if (first == std::string_view::npos) return {};
    size_t last = text.find_last_not_of(blanks);
    return text.substr(first, last - first + 1);
}

// The file as lines (without their line breaks), with what each line means.
class ProfileText {
public:
    explicit ProfileText(const std::string& content) {
        size_t start = 0;
        while (start < content.size()) {
            size_t end = content.find('\n', start);
            if (end == std::string::npos) end = content.size();
            std::string line = content.substr(start, end - start);
            if (!line.empty() && line.back() == '\r') {
                line.pop_back();
                if (lines_.empty()) newline_ = "\r\n";
            }
            lines_.push_back(std::move(line));
            start = end + 1;
        }
    }

    std::string Join() const {
        std::string out;
        for (const std::string& line : lines_) out += line + newline_;
        return out;
    }

    // Index of the section's header line, or npos.
    size_t FindSection(std::string_view section) const {
        for (size_t i = 0; i < lines_.size(); ++i) {
            std::string_view name;
            if (SectionName(lines_[i], name) && SameName(name, Trim(section))) return i;
        }
        return std::string::npos;
    }

    // One past the last line of the section whose header is at `header`.
    size_t SectionEnd(size_t header) const {
        std::string_view ignored;
        size_t i = header + 1;
        while (i < lines_.size() && !SectionName(lines_[i], ignored)) ++i;
        return i;
    }

    // Index of the key's line inside the section, or npos.
    size_t FindKey(size_t header, std::string_view key) const {
        for (size_t i = header + 1, end = SectionEnd(header); i < end; ++i) {
            std::string_view name, value;
            if (KeyLine(lines_[i], name, value) && SameName(name, Trim(key))) return i;
        }
        return std::string::npos;
    }

    std::string ValueAt(size_t line) const {
        std::string_view name, value;
        KeyLine(lines_[line], name, value);
        return std::string(value);
    }

    void SetValue(const std::string& section, const std::string& key, const std::string& value) {
        size_t header = FindSection(section);
        if (header == std::string::npos) {
            lines_.push_back("[" + std::string(Trim(section)) + "]");
            lines_.push_back(std::string(Trim(key)) + "=" + value);
            return;
        }
        size_t found = FindKey(header, key);
        if (found != std::string::npos) {
            std::string_view name, old;
            KeyLine(lines_[found], name, old);
            lines_[found] = std::string(name) + "=" + value;  // the key keeps its spelling
            return;
        }
        // A new key goes after the section's last non-blank line.
        size_t at = SectionEnd(header);
        while (at > header + 1 && Trim(lines_[at - 1]).empty()) --at;
        lines_.insert(lines_.begin() + static_cast<std::ptrdiff_t>(at),
                      std::string(Trim(key)) + "=" + value);
    }

    bool Erase(const std::string& section, const std::string& key) {
        size_t header = FindSection(section);
        if (header == std::string::npos) return false;
        size_t found = FindKey(header, key);
        if (found == std::string::npos) return false;
        lines_.erase(lines_.begin() + static_cast<std::ptrdiff_t>(found));
        return true;
    }

private:
    static bool SectionName(std::string_view line, std::string_view& name) {
        line = Trim(line);
        if (line.empty() || line.front() != '[') return false;
        size_t close = line.find(']');
        if (close == std::string_view::npos) return false;
        name = Trim(line.substr(1, close - 1));
        return true;
    }

    static bool KeyLine(std::string_view line, std::string_view& name, std::string_view& value) {
        std::string_view trimmed = Trim(line);
        if (trimmed.empty() || trimmed.front() == ';' || trimmed.front() == '[') return false;
        size_t eq = trimmed.find('=');
        if (eq == std::string_view::npos) return false;
        name = Trim(trimmed.substr(0, eq));
        value = Trim(trimmed.substr(eq + 1));
        return true;
    }

    std::vector<std::string> lines_;
    std::string newline_ = "\n";
};

// Texts that would break the line structure of the file, or be read back as something else,
// are refused instead of written.
bool ValidNames(const std::string& section, const std::string& key) {
    std::string_view s = Trim(section), k = Trim(key);
    if (s.find_first_of("]\r\n") != std::string_view::npos) return false;
    if (k.empty() || k.find_first_of("=\r\n") != std::string_view::npos) return false;
    return k.front() != ';' && k.front() != '[';
}

// Cuts to at most 255 bytes without splitting a UTF-8 sequence.
std::string CutToBuffer(std::string value) {
    if (value.size() <= kMaxValueBytes) return value;
    size_t cut = kMaxValueBytes;
    while (cut > 0 && (static_cast<unsigned char>(value[cut]) & 0xC0) == 0x80) --cut;
    value.resize(cut);
    return value;
}

std::optional<std::string> FindValue(const std::string& section, const std::string& key,
                                     const std::string& path) {
    std::optional<std::string> content = ReadTextFile(path);
    if (!content) return std::nullopt;
    ProfileText text(*content);
    size_t header = text.FindSection(section);
    if (header == std::string::npos) return std::nullopt;
    size_t line = text.FindKey(header, key);
    if (line == std::string::npos) return std::nullopt;
    return text.ValueAt(line);
}

}  // namespace

std::string GetPrivateProfileString(const std::string& section, const std::string& key,
                                    const std::string& defaultValue, const std::string& path) {
    std::optional<std::string> value = FindValue(section, key, path);
    return CutToBuffer(value ? *value : defaultValue);
}

int GetPrivateProfileInt(const std::string& section, const std::string& key, int defaultValue,
                         const std::string& path) {
    std::optional<std::string> value = FindValue(section, key, path);
    if (!value || value->empty()) return defaultValue;
    std::string_view text = *value;
    bool negative = false;
    if (text.front() == '-' || text.front() == '+') {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    long long result = 0;
    for (char c : text) {
        if (c < '0' || c > '9') break;
        result = result * 10 + (c - '0');
        if (result > static_cast<long long>(INT_MAX) + 1) break;
    }
    if (negative) result = -result;
    if (result > INT_MAX) return INT_MAX;
    if (result < INT_MIN) return INT_MIN;
    return static_cast<int>(result);
}

bool WritePrivateProfileString(const std::string& section, const std::string& key,
                               const std::string& value, const std::string& path) {
    if (!ValidNames(section, key) || value.find_first_of("\r\n") != std::string::npos) return false;
    return RewriteTextFile(path, [&](std::string& content) {
        ProfileText text(content);
        text.SetValue(section, key, value);
        content = text.Join();
        return true;
    });
}

bool DeletePrivateProfileKey(const std::string& section, const std::string& key,
                             const std::string& path) {
    if (!ReadTextFile(path)) return true;  // nothing to remove
    return RewriteTextFile(path, [&](std::string& content) {
        ProfileText text(content);
        if (!text.Erase(section, key)) return false;
        content = text.Join();
        return true;
    });
}

}  // namespace platform
