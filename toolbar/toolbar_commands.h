#pragma once
// ToolbarCommands: what the toolbar's buttons and menus do with the database, the logged-on
// session and the stored web forms. The toolbar window (CMFToolbar) owns the buttons, the menus
// and the dispatch of command ids; it calls these functions with the arguments decoded from the
// command id. Everything here runs on the browser window's thread.
#include "toolbar/support_mail.h"

#include <memory>

namespace formband {

class CMFToolbar;

class ToolbarCommands {
public:
    virtual ~ToolbarCommands() = default;

    // --- What the toolbar shows -------------------------------------------------------------
    // A user is logged on (in any browser process).
    virtual bool IsLoggedOn() = 0;
    // The host program's session can be read.
    virtual bool CanReadHostSession() = 0;
    // The current database file exists; shows no message.
    virtual bool IsDatabaseAvailable() = 0;
    // Run a few times a second: notices a session that ended elsewhere (and wipes this
    // process's copy of its key). True when the session changed.
    virtual bool WatchSession() = 0;
    // The logged-on user's default action (1-7) of stored web form `formId`.
    virtual int DefaultAction(int formId) = 0;
    // Refill the toolbar's list of every stored web form / of those for the page shown.
    virtual void RefillAllForms() = 0;
    virtual void RefillPageForms() = 0;

    // --- Browser events ---------------------------------------------------------------------
    virtual void PageChanged() = 0;
    virtual void DocumentComplete() = 0;

    // --- Commands ---------------------------------------------------------------------------
    virtual void OpenDatabase() = 0;
    virtual void NewDatabase() = 0;
    virtual void Lock() = 0;
    virtual void StartHostProgram() = 0;
    virtual void RunPasswordGenerator() = 0;
    virtual void OpenHelp(int contextId) = 0;
    virtual void SendSupportMail(SupportMail kind) = 0;
    virtual void ShowAbout() = 0;
    // The current database's properties (read-only while nobody is logged on).
    virtual void ShowProperties() = 0;
    virtual void SaveWebForm() = 0;
    // Fills entry `index` of the page forms list.
    virtual void FillPageForm(int index) = 0;
    // Runs the default action of entry `index` of the all forms list.
    virtual void RunStoredForm(int index) = 0;
    // Carries out form action `action` (1-7) on stored web form `formId`.
    virtual void RunFormAction(int formId, int action) = 0;
    // Makes `action` (1-7) the default action of stored web form `formId`.
    virtual void SetDefaultAction(int formId, int action) = 0;
    // Opens the web forms manager and carries out the action picked in it.
    virtual void EditWebForms() = 0;
};

// The commands of `toolbar`, or null while the library has none built in; the toolbar then
// shows its buttons and menus, and the commands above do nothing.
std::unique_ptr<ToolbarCommands> MakeToolbarCommands(CMFToolbar& toolbar);

}  // namespace formband
