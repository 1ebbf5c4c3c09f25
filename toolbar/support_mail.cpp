#include "toolbar/support_mail.h"

#include "session_client/core_binding.h"
#include "toolbar/identifiers.h"
#include "toolbar/res/string_table.h"

#include <sys/utsname.h>

#include <fstream>
#include <vector>

namespace formband {
namespace {

std::string DistributionName() {
    std::ifstream in("/etc/os-release");
    std::string line;
    while (std::getline(in, line)) {
        if (line.rfind("PRETTY_NAME=", 0) != 0) continue;
        // 12 is the length of PRETTY_NAME=, so PRETTY_NAME="Example 1" leaves "Example 1" with its
        // quotes, which are then cut off. The size check keeps a lone quote from being cut as a
        // pair.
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
    // Either source may be missing: the separator is added only when a distribution name precedes
    // the kernel's.
    if (uname(&names) == 0) {
        if (!text.empty()) text += ", ";
        text += std::string(names.sysname) + " " + names.release + " " + names.machine;
    }
    return text.empty() ? "" : text + "\n";
}

SupportMailText ComposeSupportMail(SupportMail kind, const std::string& versionText) {
    SupportMailText mail;
    const bool bug = kind == SupportMail::BugReport;
    // The texts put a line feed before the carriage return, as they always have.
    mail.subject =
        LoadToolbarString(bug ? IDS_MAIL_BUG_REPORT_SUBJECT : IDS_MAIL_INFORMATION_REQUEST_SUBJECT);
    mail.body = FormatToolbarString(IDS_MAIL_BODY_START, kProgramTitle) + versionText;
    mail.body += bug ? LoadToolbarString(IDS_MAIL_BUG_REPORT_END) + OperatingSystemText()
                     : LoadToolbarString(IDS_MAIL_INFORMATION_REQUEST_END);
    return mail;
}

void SendSupportMail(CoreBinding& binding, SupportMail kind, wxWindow* owner) {
    int32_t major = 0, minor = 0, build = 0, fourth = 0;
    binding.CallCore<core::GetAppVersionFn>(core::kGetAppVersion, [&](auto fn) {
        fn(&major, &minor, &build, &fourth, core::kHostFileName);
    });
    const SupportMailText mail = ComposeSupportMail(kind, VersionText(major, minor, build));
    const std::vector<std::string> noAttachments;
    binding.CallCore<core::SendEmailFn>(core::kSendEmail, [&](auto fn) {
        fn(owner, kSupportAddress, mail.subject, mail.body, &noAttachments);
    });
}

}  // namespace formband
