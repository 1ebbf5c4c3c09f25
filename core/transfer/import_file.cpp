/*
 * Reads a whole file into memory, settles which format it has and hands the text to the parser for
 * that format. A format chosen by the caller is taken as given; for Detect a column mapping
 * decides first and the contents only after that. An unknown name, an unreadable file or a missing
 * mapping ends in a TransferError.
 */
#include "core/transfer/import_file.h"

#include "core/transfer/bitwarden_json.h"
#include "core/transfer/csv_formats.h"
#include "core/transfer/keepass_xml.h"

#include <cerrno>
#include <cstring>
#include <fstream>
#include <sstream>

namespace vc::transfer {

ImportFormat ImportFormatNamed(const std::string& name) {
    if (name == "keepass-xml" || name == "xml") return ImportFormat::KeePassXml;
    if (name == "keepassxc-csv") return ImportFormat::KeePassXcCsv;
    if (name == "bitwarden") return ImportFormat::Bitwarden;
    if (name == "chromium") return ImportFormat::ChromiumCsv;
    if (name == "firefox") return ImportFormat::FirefoxCsv;
    if (name == "csv") return ImportFormat::MappedCsv;
    throw TransferError("unknown format \"" + name +
                        "\" (keepass-xml, keepassxc-csv, bitwarden, chromium, firefox, csv)");
}

ImportFormat DetectImportFormat(const std::string& text) {
    // A byte order mark is not among the white space skipped next, so it is stepped over first. In
    // EF BB BF, newline, "<" the search starts at 3 and stops at 4.
    size_t start = text.compare(0, 3, "\xEF\xBB\xBF") == 0 ? 3 : 0;
    start = text.find_first_not_of(" \t\r\n", start);
    if (start == std::string::npos) throw TransferError("the file is empty");
    if (text[start] == '<') return ImportFormat::KeePassXml;
    if (text[start] == '{') return ImportFormat::Bitwarden;
    // A kind without a case leaves the switch and becomes MappedCsv, which ReadImportFile refuses
    // when it has no mapping.
    switch (DetectCsvKind(text)) {
        case CsvKind::KeePassXc:
            return ImportFormat::KeePassXcCsv;
        case CsvKind::Chromium:
            return ImportFormat::ChromiumCsv;
        case CsvKind::Firefox:
            return ImportFormat::FirefoxCsv;
    }
    return ImportFormat::MappedCsv;
}

ParsedFile ReadImportFile(const std::string& path, ImportFormat format,
                          const std::string& mapping) {
    // Binary mode hands the parsers the bytes and line ends as stored.
    std::ifstream in(path, std::ios::binary);
    if (!in) throw TransferError("cannot read \"" + path + "\": " + std::strerror(errno));
    std::ostringstream buffer;
    buffer << in.rdbuf();
    const std::string text = buffer.str();
    if (format == ImportFormat::Detect)
        format = !mapping.empty() ? ImportFormat::MappedCsv : DetectImportFormat(text);
    switch (format) {
        case ImportFormat::KeePassXml:
            return ParseKeePassXml(text);
        case ImportFormat::Bitwarden:
            return ParseBitwardenJson(text);
        case ImportFormat::KeePassXcCsv:
            return ParseKnownCsv(text, CsvKind::KeePassXc);
        case ImportFormat::ChromiumCsv:
            return ParseKnownCsv(text, CsvKind::Chromium);
        case ImportFormat::FirefoxCsv:
            return ParseKnownCsv(text, CsvKind::Firefox);
        case ImportFormat::MappedCsv:
            if (mapping.empty())
                throw TransferError(
                    "a CSV of its own columns needs a column mapping "
                    "(title=1,user=2,password=3,url=4,...)");
            return ParseMappedCsv(text, ParseCsvMapping(mapping));
        // Detect was replaced above, so no call gets here with it.
        case ImportFormat::Detect:
            break;
    }
    throw TransferError("unknown format");
}

}  // namespace vc::transfer
