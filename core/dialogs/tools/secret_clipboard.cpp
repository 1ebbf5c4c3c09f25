#include "core/dialogs/tools/secret_clipboard.h"

#include "platform/os/program_clock.h"

#include <crypto++/sha.h>
#include <wx/clipbrd.h>
#include <wx/timer.h>

#include <chrono>
#include <string>

namespace vc {
namespace {

std::string Digest(const wxString& text) {
    const wxScopedCharBuffer utf8 = text.utf8_str();
    std::string digest(CryptoPP::SHA256::DIGESTSIZE, '\0');
    CryptoPP::SHA256().CalculateDigest(reinterpret_cast<CryptoPP::byte*>(digest.data()),
                                       reinterpret_cast<const CryptoPP::byte*>(utf8.data()),
                                       utf8.length());
    return digest;
}

// The one pending clear of the process. It outlives the dialog that copied, so it is never
// owned by a window; it is made on first use and kept for the life of the process. Its timer
// looks at the program clock a few times a second until the deadline has passed.
class ClipboardClearer : public wxTimer {
public:
    void Remember(const wxString& secret) { m_digest = Digest(secret); }

    void ClearAt(platform::ProgramClock::time_point deadline) {
        m_deadline = deadline;
        Start(kLookEvery);
    }

    void Notify() override {
        if (platform::ProgramNow() < m_deadline) return;
        Stop();
        Clear();
    }

    void Clear() {
        if (m_digest.empty()) return;
        wxClipboardLocker lock;
        if (!lock) return;
        wxTextDataObject current;
        if (wxTheClipboard->IsSupported(wxDF_UNICODETEXT) && wxTheClipboard->GetData(current) &&
            Digest(current.GetText()) == m_digest)
            wxTheClipboard->Clear();
        m_digest.clear();
    }

private:
    static constexpr int kLookEvery = 100;  // milliseconds

    std::string m_digest;
    platform::ProgramClock::time_point m_deadline;
};

ClipboardClearer& Clearer() {
    static ClipboardClearer* clearer = new ClipboardClearer;
    return *clearer;
}

}  // namespace

bool CopySecretToClipboard(const wxString& secret, int seconds) {
    Clearer().Stop();
    {
        wxClipboardLocker lock;
        if (!lock) return false;
        wxTheClipboard->SetData(new wxTextDataObject(secret));
    }
    Clearer().Remember(secret);
    if (seconds > 0) Clearer().ClearAt(platform::ProgramNow() + std::chrono::seconds(seconds));
    return true;
}

void ClearSecretFromClipboard() {
    Clearer().Stop();
    Clearer().Clear();
}

}  // namespace vc
