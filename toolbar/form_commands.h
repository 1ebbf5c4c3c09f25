#pragma once
// CFormCommands: the toolbar's work with stored web forms, on top of the session commands. It
// keeps the toolbar's two form lists (the forms of the page shown, every form of the database)
// and the Fill button in step with the page, and carries out the seven form actions:
//
//   1 Go && Login          go to the form's address; fill and submit once the page is there
//   2 Login in New Window  the same in a new browser window
//   3 Go && Fill           go to the form's address; fill once the page is there (the default)
//   4 Fill in New Window   the same in a new browser window
//   5 Login Current Form   fill and submit the page shown
//   6 Fill Current Form    fill the page shown
//   7 Go to                go to the form's address only
//
// A fill that waits for a page is pending: in this window (PendingFill) until its next
// completed document, or, for a new window, in SharedSessionBlock until the first completed
// document of any toolbar. Stored credentials only ever go into a page the form belongs to
// (one the core library lists the form for): a completed document of another site drops this
// window's pending fill, and leaves a pending new-window action to the window it was meant for.
// Within the site, a fill goes without a question only into the origin the form was saved on
// (or the same host and port over https); any other origin of the site is asked about first
// and then never submitted by itself, and a login whose form is sent to another origin is
// asked about before it is sent. A page that is no web page (a file) gets nothing.
// A pending fill belongs to the session it was asked in and lasts a page load (60 s): after a
// lock, a log-off or another logon, or later than that, it is dropped, and a document that
// completes while nobody is logged on fills nothing.
#include "toolbar/mf_toolbar.h"
#include "toolbar/session_commands.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace formband {

class CFormCommands : public CSessionCommands {
public:
    // Starts a new browser window at an address; false when it could not be started.
    using WindowOpener = std::function<bool(const std::string& address)>;

    explicit CFormCommands(CMFToolbar& toolbar, CoreBinding& binding = CoreBinding::Instance(),
                           WindowOpener openWindow = {});

    int DefaultAction(int formId) override;
    void RefillAllForms() override;
    void RefillPageForms() override;
    void PageChanged() override;
    void DocumentComplete() override;
    void SaveWebForm() override;
    void FillPageForm(int index) override;
    void RunStoredForm(int index) override;
    void RunFormAction(int formId, int action) override;
    void SetDefaultAction(int formId, int action) override;
    void EditWebForms() override;

    // Fills the page shown from form `formId` now (`fillNow`), or goes to the form's address
    // and fills once the page has loaded; submits when `submit`. False when nothing could be
    // done (no browser, no page shown, no core library).
    bool GoOrFill(int formId, bool fillNow, bool submit);
    // Leaves `pendingAction` (4 log in, 6 fill) on form `formId` for the first completed
    // document and opens a new browser window at `address`. Nothing for an empty address.
    void OpenNewWindow(const std::string& address, int pendingAction, int formId);

    // The fill this window runs at its next completed document.
    struct PendingFill {
        bool set = false;
        int formId = -1;
        bool submit = false;
        uint32_t session = 0;  // SharedSessionBlock::sessionNumber when it was asked
        int64_t since = 0;     // SessionClockMs() then
    };
    const PendingFill& Pending() const { return pending_; }

private:
    // A database file (offering to open or create one when there is none), then the logon.
    // False ends a command.
    bool Ready();
    std::string PageAddress();
    std::string FormAddress(int formId);
    std::vector<FormEntry> ListForms(const std::string& pageUrl);
    // The page shown is one form `formId` is stored for.
    bool PageBelongsTo(int formId);
    // What was left pending in session `session` at `since` may still be carried out.
    bool StillWaiting(uint32_t session, int64_t since) const;
    // GetFillOrigin of the core library: kFillFills, kFillAsks or kFillNothing; -1 when the
    // library or the export is missing.
    int FillOrigin(const std::string& stored, const std::string& page, const std::string& action);
    // Whether form `formId` may go into the page shown, asking the user where the page is
    // another origin of the form's site (then `submit` is cleared: after a question nothing is
    // sent by itself) or where a login would be sent to another origin, and saying why when
    // the page gets nothing.
    bool MayFill(int formId, bool* submit);
    // Marks in the list of every form those the page's list marks as asking first.
    void MarkQuestions();
    void Fill(int formId, bool submit);
    void Navigate(const std::string& address);
    // Carries out form action `action` (1-7, any other as 3) on `formId` at `address`.
    void Act(int formId, int action, const std::string& address);

    WindowOpener openWindow_;
    PendingFill pending_;
};

}  // namespace formband
