#pragma once
// CIni: reads and writes one private-profile (INI) file. One object per use.
//
// The file path: empty means the running program's base name + ".ini"; a relative path is
// completed with the running program's folder (relativeToProgram) or the current folder. An
// empty section means the application name. Every operation takes an optional section; a
// non-empty one replaces the object's section for that call and all later ones.
#include <cstdint>
#include <string>

namespace vc {

// The application name, the section CIni uses when given none.
inline constexpr char kApplicationName[] = "Zorvane Vidazave Dodazid";

class CIni {
public:
    explicit CIni(const std::string& filePath = "", const std::string& section = "",
                  bool relativeToProgram = true);

    const std::string& path() const { return m_strPath; }
    const std::string& section() const { return m_strSection; }

    // At most 255 bytes of the value; `defaultValue` when the key is missing.
    std::string GetString(const std::string& key, const std::string& defaultValue = "",
                          const std::string& section = "");
    bool WriteString(const std::string& key, const std::string& value,
                     const std::string& section = "");
    // The value's leading decimal digits; `defaultValue` when the key is missing.
    int GetInt(const std::string& key, int defaultValue = 0, const std::string& section = "");
    bool WriteInt(const std::string& key, int value, const std::string& section = "");

    // Reads into `value` when `read` is set, otherwise writes it.
    void ExchangeString(bool read, std::string& value, const std::string& key,
                        const std::string& section = "", const std::string& defaultValue = "");
    void ExchangeInt(bool read, int& value, const std::string& key, const std::string& section = "",
                     int defaultValue = 0);
    void ExchangeShort(bool read, int16_t& value, const std::string& key,
                       const std::string& section = "", int16_t defaultValue = 0);

private:
    const std::string& UseSection(const std::string& section);

    std::string m_strPath;
    std::string m_strSection;
};

// The running program's file, absolute; "" when it cannot be found.
std::string RunningProgramPath();

}  // namespace vc
