#include "toolbar/support_mail.h"

#include "toolbar/identifiers.h"

#include <sys/utsname.h>

#include <fstream>

namespace formband {
namespace {

// Line feed first, then carriage return, as the mail texts have always been written.
constexpr char kInformationRequestSubject[] = "Vidazave Dodazid - Information Request";
constexpr char kBugReportSubject[] = "Vidazave Dodazid - Bug Report";
constexpr char kBodyStart[] = "Hello Vidazave Dodazid developers,\n\rI'm using ";
constexpr char kBodyVersion[] = " Version ";
constexpr char kInformationRequestEnd[] =
    "\n\rand would like to obtain some more information about your program. ";
constexpr char kBugReportEnd[] =
    "\n\rand would like to report a bug.\n\r\n\rThe bug description: \n\r\n\rSteps to "
    "reproduce the bug:\n\r\n\r\n\r\n\rMy operating system - ";

std::string DistributionName() {
    std::ifstream in("/etc/os-release");
    std::string line;
    while (std::getline(in, line)) {
        if (line.rfind("PRETTY_NAME=", 0) != 0) continue;
        std::string value = line.substr(12);
        if (value.size() >= 2 && (value.front() == '"' || value.front() == '\''))
            value = value.substr(1, value.size() - 2);
        return value;
    }
    return "";
}

}  // namespace

std::string VersionText(int major, int minor, int build) {
    std::string text = std::to_string(major) + "." + std::to_string(minor);
    if (build != 0) text += " Build: " + std::to_string(build);
    return text;
}

std::string OperatingSystemText() {
    std::string text = DistributionName();
    utsname names{};
    if (uname(&names) == 0) {
        if (!text.empty()) text += ", ";
        text += std::string(names.sysname) + " " + names.release + " " + names.machine;
    }
    return text.empty() ? "" : text + "\n";
}

SupportMailText ComposeSupportMail(SupportMailKind kind, const std::string& versionText) {
    SupportMailText mail;
    const bool bug = kind == SupportMailKind::BugReport;
    mail.subject = bug ? kBugReportSubject : kInformationRequestSubject;
    mail.body = std::string(kBodyStart) + kProgramTitle + kBodyVersion + versionText;
    mail.body += bug ? std::string(kBugReportEnd) + OperatingSystemText() : kInformationRequestEnd;
    return mail;
}

}  // namespace formband
