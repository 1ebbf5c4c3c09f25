#include "core/settings/ini.h"

#include "platform/win/private_profile.h"

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <filesystem>

namespace vc {

std::string RunningProgramPath() {
    std::error_code error;
    std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", error);
    return error ? std::string() : program.string();
}

CIni::CIni(const std::string& filePath, const std::string& section, bool relativeToProgram)
    : m_strSection(section.empty() ? kApplicationName : section) {
    namespace fs = std::filesystem;
    const fs::path program = RunningProgramPath();
    fs::path path =
        filePath.empty() ? fs::path(program.stem().string() + ".ini") : fs::path(filePath);
    if (path.is_relative()) {
        std::error_code error;
        fs::path base = relativeToProgram ? program.parent_path() : fs::current_path(error);
        path = base / path;
    }
    m_strPath = path.string();
}

const std::string& CIni::UseSection(const std::string& section) {
    if (!section.empty()) m_strSection = section;
    return m_strSection;
}

std::string CIni::GetString(const std::string& key, const std::string& defaultValue,
                            const std::string& section) {
    return platform::GetPrivateProfileString(UseSection(section), key, defaultValue, m_strPath);
}

bool CIni::WriteString(const std::string& key, const std::string& value,
                       const std::string& section) {
    return platform::WritePrivateProfileString(UseSection(section), key, value, m_strPath);
}

int CIni::GetInt(const std::string& key, int defaultValue, const std::string& section) {
    // The default goes in as text; whatever comes back is read for its leading digits (an
    // empty or non-numeric value reads as 0).
    const std::string text = GetString(key, std::to_string(defaultValue), section);
    long value = std::strtol(text.c_str(), nullptr, 10);
    return static_cast<int>(std::clamp<long>(value, INT_MIN, INT_MAX));
}

bool CIni::WriteInt(const std::string& key, int value, const std::string& section) {
    return WriteString(key, std::to_string(value), section);
}

void CIni::ExchangeString(bool read, std::string& value, const std::string& key,
                          const std::string& section, const std::string& defaultValue) {
    if (read)
        value = GetString(key, defaultValue, section);
    else
        WriteString(key, value, section);
}

void CIni::ExchangeInt(bool read, int& value, const std::string& key, const std::string& section,
                       int defaultValue) {
    if (read)
        value = GetInt(key, defaultValue, section);
    else
        WriteInt(key, value, section);
}

void CIni::ExchangeShort(bool read, int16_t& value, const std::string& key,
                         const std::string& section, int16_t defaultValue) {
    if (read)
        value = static_cast<int16_t>(GetInt(key, defaultValue, section));
    else
        WriteInt(key, value, section);
}

}  // namespace vc
