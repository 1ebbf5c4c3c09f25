#pragma once
// The two support mails of the toolbar's help menu: an information request and a bug report
// to the maker's support address, with the program's version (and for a bug report the
// operating system) filled in, sent through the core library.
#include <string>

class wxWindow;

namespace formband {

class CoreBinding;

inline constexpr char kSupportAddress[] = "support@brontigo.example";

enum class SupportMail { InformationRequest, BugReport };

struct SupportMailText {
    std::string subject;
    std::string body;
};

// The version as the mail shows it: "major.minor", or "major.minor Build: build" when the
// build is not 0.
std::string VersionText(int major, int minor, int build);

// The operating system as a bug report names it, ending with a line feed: the distribution's
// name and the kernel's release and machine, or "" when neither can be read.
std::string OperatingSystemText();

// Subject and body of a mail of `kind`, with `versionText` after the program title.
SupportMailText ComposeSupportMail(SupportMail kind, const std::string& versionText);

// Sends a mail of `kind` with the core library's version through its mail export, `owner`
// (may be null) owning what it shows.
void SendSupportMail(CoreBinding& binding, SupportMail kind, wxWindow* owner);

}  // namespace formband
