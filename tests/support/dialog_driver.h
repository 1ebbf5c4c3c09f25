#pragma once
// Drives real modal dialogs in tests, as a user would, under Xvfb.
//
//   VC_REQUIRE_WX();                         // starts wx, or skips the test without a display
//   testsupport::DialogDriver driver;
//   driver.OnDialog<CAboutDlg>([](CAboutDlg& dlg) {
//       EXPECT_EQ(testsupport::TextOf(testsupport::FindByName(&dlg, "version")), "...");
//       testsupport::Click(testsupport::FindById(&dlg, wxID_OK));
//   });
//   driver.OnMessage("Delete this record?", wxID_YES);
//   RunTheCodeThatShowsThem();
//   // leaving scope (or driver.Verify()) fails the test for every script that never ran
//
// How it works: a wxModalDialogHook sees every modal dialog before it is shown. A dialog that
// matches a script is shown for real and the script is queued (CallAfter), so it runs inside
// the dialog's own modal loop; a message box that matches is answered at once with the
// scripted button (wxMessageBox then returns wxYES/wxNO/wxOK/wxCANCEL) and never shown. Each
// script is used once, by the first dialog that matches it, in the order they were added; add
// it again for a dialog that appears twice. A dialog or message box that matches no script
// fails the test (with its class and title) and is closed with wxID_CANCEL without showing.
// A watchdog ends, and fails the test for, a dialog still open some seconds after its script
// returned (or at once when the script had a fatal failure), so a test never hangs.
//
// The action helpers below report misuse (a missing control, a click on a disabled button)
// as test failures and then do nothing, so a script can call them without checks of its own.
#include "tests/support/display.h"

#include <gtest/gtest.h>
#include <wx/dialog.h>
#include <wx/modalhook.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <type_traits>
#include <typeinfo>
#include <vector>

class wxListCtrl;

namespace testsupport {

// Starts wx in this process (once) for windows. False when there is no display. From then on
// a modal dialog shown while no DialogDriver is alive fails the test and is cancelled.
bool StartWx();

// Skips the current test when wx cannot show windows here (fails it under CI).
#define VC_REQUIRE_WX() \
    VC_REQUIRE_DISPLAY_FOR(::testsupport::StartWx(), "no display (use xvfb-run)")

// A readable name for a type or a window's dynamic class ("CAboutDlg", "wxMessageDialog").
std::string TypeName(const std::type_info& type);
std::string ClassNameOf(const wxWindow& window);

class DialogDriver : private wxModalDialogHook {
public:
    using Script = std::function<void(wxDialog&)>;

    // `watchdogSeconds`: how long a dialog may stay open after its script returned.
    explicit DialogDriver(int watchdogSeconds = 15);
    // Verifies, then stops watching dialogs.
    ~DialogDriver() override;
    DialogDriver(const DialogDriver&) = delete;
    DialogDriver& operator=(const DialogDriver&) = delete;

    // When a dialog of class T (or derived from it) is shown, run `script(T&)` in its loop.
    template <class T, class F>
    DialogDriver& OnDialog(F script) {
        return Add(
            "dialog " + TypeName(typeid(T)),
            [](wxDialog& d) {
                if constexpr (std::is_same_v<T, wxDialog>)
                    return true;  // any dialog
                else
                    return dynamic_cast<T*>(&d) != nullptr;
            },
            [script](wxDialog& d) mutable { script(*dynamic_cast<T*>(&d)); }, 0);
    }
    // When a dialog with exactly this title is shown, run `script`.
    DialogDriver& OnDialogTitled(const std::string& title, Script script);
    // When a message box whose text (message or extended message) contains `text` is shown,
    // answer it with `answer`: wxID_OK, wxID_CANCEL, wxID_YES or wxID_NO.
    DialogDriver& OnMessage(const std::string& text, int answer = wxID_OK);

    // Fails the test once for every script that has not run yet, then forgets them.
    void Verify();
    // Forgets the scripts that have not run, failing nothing: for code that may rightly show
    // no dialog (one whose record could not be read opens none).
    void Forget() { expectations_.clear(); }

    // The text of every message box seen, in order (answered or not).
    const std::vector<std::string>& Messages() const { return messages_; }
    // "ClassName \"title\"" of every dialog seen (message boxes included), in order.
    const std::vector<std::string>& Seen() const { return seen_; }

private:
    struct Expectation {
        std::string what;
        std::function<bool(wxDialog&)> matches;
        Script script;  // empty for a message box
        int answer = 0;
        bool used = false;
    };
    struct Open {
        wxDialog* dialog;
        bool scriptDone = false;
        std::chrono::steady_clock::time_point doneAt{};
    };
    class Watchdog;

    DialogDriver& Add(std::string what, std::function<bool(wxDialog&)> matches, Script script,
                      int answer);
    int Enter(wxDialog* dialog) override;
    void Exit(wxDialog* dialog) override;
    void RunScript(wxDialog* dialog, Script script);
    void CheckOverdue();
    Open* FindOpen(wxDialog* dialog);

    std::vector<Expectation> expectations_;
    std::vector<Open> open_;
    std::vector<std::string> messages_;
    std::vector<std::string> seen_;
    std::chrono::seconds watchdog_;
    std::unique_ptr<Watchdog> timer_;
    // Guards queued scripts against running after the driver is gone.
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

// --- Finding controls (searching all descendants of `root`, not `root` itself) -------------
wxWindow* FindById(wxWindow* root, int id);
// By label as the user reads it (mnemonic "&" removed), e.g. a button "Cancel".
wxWindow* FindByLabel(wxWindow* root, const std::string& label);
// By the window name given at creation (the `name` argument of the control's constructor).
wxWindow* FindByName(wxWindow* root, const std::string& name);
// By id, as a T; fails the test and returns nullptr when missing or of another class.
template <class T>
T* Find(wxWindow* root, int id) {
    wxWindow* w = FindById(root, id);
    T* t = dynamic_cast<T*>(w);
    if (t == nullptr)
        ADD_FAILURE() << "no control of class " << TypeName(typeid(T)) << " with id " << id;
    return t;
}

// --- Acting as the user (each fails the test and does nothing when it is impossible) -------
// Clicks a button (wxButton, wxBitmapButton, wxToggleButton), which must be shown and enabled.
void Click(wxWindow* button);
// Replaces a text entry's contents (wxTextCtrl, wxComboBox), with the usual wxEVT_TEXT.
void SetText(wxWindow* entry, const std::string& text);
// Types `text` at the insertion point, one character at a time: each goes through wxEVT_CHAR
// handlers (validators, filters) first and is inserted only when none of them consumed it.
void TypeText(wxWindow* entry, const std::string& text);
// Selects an item of a wxChoice, wxComboBox, wxListBox or wxRadioBox by its text or index,
// sending the control's selection event.
void Choose(wxWindow* control, const std::string& item);
void Choose(wxWindow* control, int index);
// Sets a wxCheckBox or wxRadioButton, sending its event when the state changes.
void SetChecked(wxWindow* control, bool checked);
// Selects (and focuses) one row of a list control, as a click on it does.
void SelectListItem(wxListCtrl* list, long index);
// Double-click / Enter on a row: wxEVT_LIST_ITEM_ACTIVATED.
void ActivateListItem(wxListCtrl* list, long index);
// Presses a key with the focus on `target`: wxEVT_CHAR_HOOK (where dialogs handle Escape and
// Enter), then wxEVT_KEY_DOWN and wxEVT_CHAR unless a handler consumed it.
void PressKey(wxWindow* target, int keyCode, int modifiers = 0);

// --- Looking -------------------------------------------------------------------------------
// What the user reads in a control: a text entry's value, a choice's selection, a label.
std::string TextOf(wxWindow* control);
// The controls Tab stops on inside `root`, in the order it visits them: children in tab order,
// each one that takes the focus from the keyboard, else its own children.
std::vector<wxWindow*> TabStops(wxWindow* root);
// Lets wx process events for `milliseconds` (painting, layout, queued calls).
void Pump(int milliseconds);
// Runs the event loop until `done` holds or `seconds` have passed; whether it holds. For what
// comes by itself (a timer, another process, a page); Pump only to let things settle.
bool PumpUntil(const std::function<bool()>& done, double seconds = 10);
// Saves what the window shows on screen to a PNG file. Returns false on failure.
bool SaveScreenshot(wxWindow* window, const std::string& path);
// Takes a screenshot of `window` and checks what a user would first notice: the picture is as
// large as the window and painted (not one flat colour). It is saved as `name` in the folder
// VC_SCREENSHOT_DIR names, for a look, or else in the test's temporary folder.
void ExpectScreenshot(wxWindow* window, const std::string& name);

}  // namespace testsupport
