/*
 * Answers modal dialogs during wx tests and sends controls the events a user's actions would
 * cause. While a driver lives, wx passes each modal dialog to its Enter, where the first unused
 * expectation that fits either gives a message box its answer or queues a script for a real
 * dialog. Such a script runs inside the dialog's own event loop and works it with the free
 * functions further down. A timer ends a dialog left open too long after its script, and
 * destroying the driver reports expectations that nothing met. StartWx has to run before the first
 * driver is made.
 */
#include "tests/support/dialog_driver.h"

#include "platform/ui/wx_init.h"
#include "platform/ui/wx_text.h"
#include "tests/support/environment.h"

#include <cxxabi.h>
#include <wx/anybutton.h>
#include <wx/app.h>
#include <wx/bitmap.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/combobox.h>
#include <wx/dcclient.h>
#include <wx/dcmemory.h>
#include <wx/dcscreen.h>
#include <wx/evtloop.h>
#include <wx/image.h>
#include <wx/listbox.h>
#include <wx/listctrl.h>
#include <wx/msgdlg.h>
#include <wx/radiobox.h>
#include <wx/radiobut.h>
#include <wx/stattext.h>
#include <wx/textentry.h>
#include <wx/timer.h>
#include <wx/tglbtn.h>
#include <wx/utils.h>

#include <cstdlib>
#include <set>

namespace testsupport {
namespace {

using platform::Utf8;
using platform::Wx;

std::string Describe(const wxWindow& w) {
    return ClassNameOf(w) + " \"" + Utf8(w.GetLabel()) + "\"";
}

// The message box text (message and extended message) or "" for other dialogs.
bool MessageText(wxDialog& dialog, std::string* text) {
    auto* box = dynamic_cast<wxMessageDialogBase*>(&dialog);
    if (box == nullptr) return false;
    *text = Utf8(box->GetMessage());
    // Both parts land in one string, so the text given to OnMessage may match in either.
    if (!box->GetExtendedMessage().empty()) *text += "\n" + Utf8(box->GetExtendedMessage());
    return true;
}

// A null or disabled control becomes a non-fatal failure and the caller returns early. The finders
// return null when nothing matches, so their result can go straight into an action.
bool Usable(wxWindow* w, const char* action) {
    if (w == nullptr) {
        ADD_FAILURE() << action << ": no such control";
        return false;
    }
    if (!w->IsEnabled()) {
        ADD_FAILURE() << action << ": " << Describe(*w) << " is disabled";
        return false;
    }
    return true;
}

// Tests each child and then everything below it before the next sibling, so the first match in
// that order wins. The root itself is not tested.
wxWindow* FindIf(wxWindow* root, const std::function<bool(wxWindow*)>& pred) {
    if (root == nullptr) return nullptr;
    for (wxWindow* child : root->GetChildren()) {
        if (pred(child)) return child;
        if (wxWindow* found = FindIf(child, pred)) return found;
    }
    return nullptr;
}

// Setting a control's value from code does not run the handlers a user's action would, so the
// event is sent by hand. Handling is synchronous: the handlers have finished when this returns.
void SendCommand(wxWindow* control, wxEventType type, int intValue, const wxString& text) {
    wxCommandEvent event(type, control->GetId());
    event.SetEventObject(control);
    event.SetInt(intValue);
    event.SetString(text);
    control->HandleWindowEvent(event);
}

// How many DialogDriver objects are alive; without one, every modal dialog is a surprise.
int g_activeDrivers = 0;

// Registered once wx runs, before any driver (so it is asked last): a dialog shown while no
// driver watches would wait for a user forever. It fails the test and is cancelled instead.
class NoDriverHook : public wxModalDialogHook {
protected:
    int Enter(wxDialog* dialog) override {
        // wxID_NONE lets the dialog go ahead; any other value becomes the result of ShowModal
        // without the dialog being shown.
        if (g_activeDrivers > 0) return wxID_NONE;
        std::string text;
        MessageText(*dialog, &text);
        ADD_FAILURE() << "modal " << ClassNameOf(*dialog) << " \"" << Utf8(dialog->GetTitle())
                      << "\" shown with no DialogDriver active"
                      << (text.empty() ? std::string() : " (text \"" + text + "\")")
                      << "; closed with wxID_CANCEL";
        return wxID_CANCEL;
    }
};

}  // namespace

bool StartWx() {
    if (!platform::EnsureWxInitialized()) return false;
    // The initializer runs once, however often StartWx is called, so one hook is registered. The
    // hook is never deleted and stays in place until the program ends.
    static NoDriverHook* fallback = [] {
        // The screenshot functions write and read PNG files, which needs these handlers.
        wxInitAllImageHandlers();
        auto* hook = new NoDriverHook;
        hook->Register();
        return hook;
    }();
    (void)fallback;
    return true;
}

std::string TypeName(const std::type_info& type) {
    int status = 0;
    char* readable = abi::__cxa_demangle(type.name(), nullptr, nullptr, &status);
    std::string out = (status == 0 && readable) ? readable : type.name();
    // The demangler returns a malloc'ed buffer, or null when it fails; free accepts both, and the
    // string already holds its own copy.
    std::free(readable);
    return out;
}

std::string ClassNameOf(const wxWindow& window) {
    // typeid on a reference gives the run-time class, so a derived dialog passed as a wxWindow is
    // named by its own type.
    return TypeName(typeid(window));
}

// --- DialogDriver ---------------------------------------------------------------------------

class DialogDriver::Watchdog : public wxTimer {
public:
    explicit Watchdog(DialogDriver& driver) : driver_(driver) {}
    // Timer events are also delivered by a dialog's modal loop, so the check keeps running while
    // ShowModal blocks the test.
    void Notify() override { driver_.CheckOverdue(); }

private:
    DialogDriver& driver_;
};

DialogDriver::DialogDriver(int watchdogSeconds) : watchdog_(watchdogSeconds) {
    if (wxTheApp == nullptr) ADD_FAILURE() << "DialogDriver needs wx: call VC_REQUIRE_WX() first";
    Register();
    // From here on NoDriverHook lets dialogs through and leaves the verdict to the driver.
    ++g_activeDrivers;
    timer_ = std::make_unique<Watchdog>(*this);
    timer_->Start(100);
}

DialogDriver::~DialogDriver() {
    *alive_ = false;
    timer_->Stop();
    Unregister();
    --g_activeDrivers;
    // An expectation still unmet at the end of the driver's scope fails the test even when the
    // test never calls Verify itself.
    Verify();
}

DialogDriver& DialogDriver::Add(std::string what, std::function<bool(wxDialog&)> matches,
                                Script script, int answer) {
    expectations_.push_back({std::move(what), std::move(matches), std::move(script), answer});
    return *this;
}

DialogDriver& DialogDriver::OnDialogTitled(const std::string& title, Script script) {
    // The title has to be equal as a whole. The answer 0 is a filler: Enter returns an answer for
    // message boxes only.
    return Add(
        "dialog titled \"" + title + "\"",
        [title](wxDialog& d) { return Utf8(d.GetTitle()) == title; }, std::move(script), 0);
}

DialogDriver& DialogDriver::OnMessage(const std::string& text, int answer) {
    // Any part of the shown text is enough for a match. The null script is what marks this
    // expectation as one for a message box.
    return Add(
        "message box containing \"" + text + "\"",
        [text](wxDialog& d) {
            std::string shown;
            return MessageText(d, &shown) && shown.find(text) != std::string::npos;
        },
        nullptr, answer);
}

void DialogDriver::Verify() {
    for (const Expectation& e : expectations_)
        if (!e.used) ADD_FAILURE() << "expected a " << e.what << ", but none was shown";
    // Emptying the list keeps the destructor's own Verify from reporting the same expectations
    // again.
    expectations_.clear();
}

// Decides the fate of a modal dialog before it is shown. A second pass for a dialog already in
// open_ returns early, so messages_ and seen_ record it once.
int DialogDriver::Enter(wxDialog* dialog) {
    // wxGTK's file dialog passes the hook twice (its own ShowModal, then wxDialog's).
    if (FindOpen(dialog) != nullptr) return wxID_NONE;
    std::string text;
    const bool isMessage = MessageText(*dialog, &text);
    if (isMessage) messages_.push_back(text);
    // Recorded before the search, because the failure for an unexpected dialog quotes the last
    // entry.
    seen_.push_back(ClassNameOf(*dialog) + " \"" + Utf8(dialog->GetTitle()) + "\"");

    // Two expectations with the same title are met in the order they were added, since a used one
    // is skipped. For a message box isMessage is true, so an entry with a script (!e.script is
    // false) is passed over and one without is taken.
    for (Expectation& e : expectations_) {
        if (e.used || !e.matches(*dialog)) continue;
        // A dialog script only fits a real dialog, an answer only a message box.
        if (isMessage != !e.script) continue;
        e.used = true;
        // ShowModal returns this answer at once, so a message box never appears and never enters
        // open_.
        if (isMessage) return e.answer;
        // Nested dialogs are appended, which keeps the innermost one last; CheckOverdue relies on
        // that.
        open_.push_back({dialog});
        // The queued call may outlive the driver. The weak pointer expires together with alive_
        // and is tested before anything of the driver is touched.
        std::weak_ptr<bool> alive = alive_;
        // The dialog's modal loop starts only after Enter returns, so the script is queued for
        // that loop to run. It is copied because Verify may clear the expectations first.
        wxTheApp->CallAfter([this, alive, dialog, script = e.script] {
            if (!alive.expired()) RunScript(dialog, script);
        });
        return wxID_NONE;
    }
    // The failure is not fatal: the code under test goes on as if the user had cancelled.
    ADD_FAILURE() << "unexpected " << seen_.back()
                  << (isMessage ? " with text \"" + text + "\"" : std::string())
                  << "; closed with wxID_CANCEL";
    return wxID_CANCEL;
}

// Drops the dialog from open_ when its modal run ends. A dialog not listed, as on the second Exit
// of a file dialog, is ignored.
void DialogDriver::Exit(wxDialog* dialog) {
    for (auto it = open_.begin(); it != open_.end(); ++it)
        if (it->dialog == dialog) {
            open_.erase(it);
            return;
        }
}

// The pointer leads into the open_ vector, so it holds only until the next dialog is added or
// removed.
DialogDriver::Open* DialogDriver::FindOpen(wxDialog* dialog) {
    for (Open& o : open_)
        if (o.dialog == dialog) return &o;
    return nullptr;
}

void DialogDriver::RunScript(wxDialog* dialog, Script script) {
    if (FindOpen(dialog) == nullptr) return;  // already closed by other means
    // A fatal failure from before the script must not be taken for the script's own, or a dialog
    // that was handled properly would be cancelled.
    const bool failedBefore = ::testing::Test::HasFatalFailure();
    // An exception is turned into a test failure here so that it does not travel up through the wx
    // event loop.
    try {
        script(*dialog);
    } catch (const std::exception& e) {
        ADD_FAILURE() << "script of " << ClassNameOf(*dialog) << " threw: " << e.what();
    } catch (...) {
        ADD_FAILURE() << "script of " << ClassNameOf(*dialog) << " threw";
    }
    // Looked up afresh, because the script may have closed this dialog or opened others and so
    // changed open_.
    Open* open = FindOpen(dialog);
    if (open == nullptr) return;
    if (!failedBefore && ::testing::Test::HasFatalFailure()) {
        // The script stopped on a failed ASSERT: nothing will close the dialog now.
        dialog->EndModal(wxID_CANCEL);
        return;
    }
    // The watchdog's time starts here, not when the dialog opens, so a slow script is not cut
    // short.
    open->scriptDone = true;
    open->doneAt = std::chrono::steady_clock::now();
}

void DialogDriver::CheckOverdue() {
    // Only the innermost dialog can be ended: its modal loop is the one running.
    if (open_.empty()) return;
    Open& top = open_.back();
    // With a watchdog of 5 s and a script finished at 10.0 s, the first timer tick at or after
    // 15.0 s ends the dialog.
    if (!top.scriptDone || std::chrono::steady_clock::now() - top.doneAt < watchdog_) return;
    wxDialog* dialog = top.dialog;
    ADD_FAILURE() << Describe(*dialog) << " titled \"" << Utf8(dialog->GetTitle())
                  << "\" was still open " << watchdog_.count()
                  << " s after its script; ended with wxID_CANCEL";
    top.scriptDone = false;  // report once
    dialog->EndModal(wxID_CANCEL);
}

// --- Finding --------------------------------------------------------------------------------

wxWindow* FindById(wxWindow* root, int id) {
    return FindIf(root, [id](wxWindow* w) { return w->GetId() == id; });
}

wxWindow* FindByLabel(wxWindow* root, const std::string& label) {
    const wxString wanted = Wx(label);
    return FindIf(root, [&](wxWindow* w) {
        // A label "&Save" is found as "Save" through the first comparison and as "&Save" through
        // the second.
        return wxControl::RemoveMnemonics(w->GetLabel()) == wanted || w->GetLabel() == wanted;
    });
}

wxWindow* FindByName(wxWindow* root, const std::string& name) {
    const wxString wanted = Wx(name);
    return FindIf(root, [&](wxWindow* w) { return w->GetName() == wanted; });
}

// --- Acting ---------------------------------------------------------------------------------

void Click(wxWindow* button) {
    if (!Usable(button, "Click")) return;
    if (!button->IsShownOnScreen() && !button->IsShown()) {
        ADD_FAILURE() << "Click: " << Describe(*button) << " is hidden";
        return;
    }
    // Tested before wxAnyButton, which a toggle button also is; otherwise it would get a plain
    // button event and keep its state. The event carries the new state.
    if (auto* toggle = dynamic_cast<wxToggleButton*>(button)) {
        toggle->SetValue(!toggle->GetValue());
        SendCommand(toggle, wxEVT_TOGGLEBUTTON, toggle->GetValue(), wxString());
        return;
    }
    if (dynamic_cast<wxAnyButton*>(button) == nullptr) {
        ADD_FAILURE() << "Click: " << Describe(*button) << " is not a button";
        return;
    }
    // A handler that shows a modal dialog keeps this call from returning until the dialog closes,
    // so the expectation for it must be added before the click.
    SendCommand(button, wxEVT_BUTTON, 0, wxString());
}

void SetText(wxWindow* entry, const std::string& text) {
    if (!Usable(entry, "SetText")) return;
    auto* textEntry = dynamic_cast<wxTextEntry*>(entry);
    if (textEntry == nullptr) {
        ADD_FAILURE() << "SetText: " << Describe(*entry) << " is not a text entry";
        return;
    }
    if (!textEntry->IsEditable()) {
        ADD_FAILURE() << "SetText: " << Describe(*entry) << " is read-only";
        return;
    }
    // Replaces the whole text and lets wx send the text event. No character events occur, so a
    // validator's key filter is not exercised; TypeText does that.
    textEntry->SetValue(Wx(text));
}

void TypeText(wxWindow* entry, const std::string& text) {
    if (!Usable(entry, "TypeText")) return;
    auto* textEntry = dynamic_cast<wxTextEntry*>(entry);
    if (textEntry == nullptr) {
        ADD_FAILURE() << "TypeText: " << Describe(*entry) << " is not a text entry";
        return;
    }
    if (!textEntry->IsEditable()) {
        ADD_FAILURE() << "TypeText: " << Describe(*entry) << " is read-only";
        return;
    }
    entry->SetFocus();
    // Each character is offered to the handlers first and written at the insertion point if none
    // takes it, so existing text is not cleared beforehand.
    for (wxUniChar c : Wx(text)) {
        wxKeyEvent key(wxEVT_CHAR);
        key.SetEventObject(entry);
        key.m_uniChar = c.GetValue();
        // "a" gets key code 97, while "é" (233) gets WXK_NONE and is carried by the Unicode value
        // alone.
        key.m_keyCode = c.GetValue() < 128 ? int(c.GetValue()) : WXK_NONE;
        // A handler that consumes the character (a validator's filter) keeps it out.
        if (!entry->HandleWindowEvent(key)) textEntry->WriteText(wxString(c));
    }
}

void Choose(wxWindow* control, const std::string& item) {
    if (!Usable(control, "Choose")) return;
    auto* items = dynamic_cast<wxItemContainerImmutable*>(control);
    if (items == nullptr) {
        ADD_FAILURE() << "Choose: " << Describe(*control) << " has no items";
        return;
    }
    // The search is case-sensitive. The overload taking an index then makes the selection and
    // sends the event.
    const int index = items->FindString(Wx(item), true);
    if (index == wxNOT_FOUND) {
        ADD_FAILURE() << "Choose: " << Describe(*control) << " has no item \"" << item << "\"";
        return;
    }
    Choose(control, index);
}

void Choose(wxWindow* control, int index) {
    if (!Usable(control, "Choose")) return;
    auto* items = dynamic_cast<wxItemContainerImmutable*>(control);
    // An empty control has a count of 0, so every index is refused.
    if (items == nullptr || index < 0 || unsigned(index) >= items->GetCount()) {
        ADD_FAILURE() << "Choose: " << Describe(*control) << " has no item " << index;
        return;
    }
    items->SetSelection(index);
    // SetSelection sends no event. The type must suit the control, as a handler bound to
    // wxEVT_LISTBOX would not see a wxEVT_CHOICE.
    wxEventType type = wxEVT_CHOICE;
    if (dynamic_cast<wxComboBox*>(control))
        type = wxEVT_COMBOBOX;
    else if (dynamic_cast<wxListBox*>(control))
        type = wxEVT_LISTBOX;
    else if (dynamic_cast<wxRadioBox*>(control))
        type = wxEVT_RADIOBOX;
    SendCommand(control, type, index, items->GetString(index));
}

void SetChecked(wxWindow* control, bool checked) {
    if (!Usable(control, "SetChecked")) return;
    if (auto* box = dynamic_cast<wxCheckBox*>(control)) {
        // A box already in the wanted state sends nothing, so asking twice runs its handler once.
        if (box->GetValue() == checked) return;
        box->SetValue(checked);
        SendCommand(box, wxEVT_CHECKBOX, checked, wxString());
    } else if (auto* radio = dynamic_cast<wxRadioButton*>(control)) {
        if (!checked) {
            ADD_FAILURE() << "SetChecked: a radio button is cleared by choosing another one";
            return;
        }
        if (radio->GetValue()) return;
        radio->SetValue(true);
        SendCommand(radio, wxEVT_RADIOBUTTON, 1, wxString());
    } else {
        ADD_FAILURE() << "SetChecked: " << Describe(*control) << " is not a check box";
    }
}

void SelectListItem(wxListCtrl* list, long index) {
    if (!Usable(list, "SelectListItem")) return;
    if (index < 0 || index >= list->GetItemCount()) {
        ADD_FAILURE() << "SelectListItem: no row " << index;
        return;
    }
    // As a plain click: only this row stays selected. The list sends the selection events.
    for (long i = list->GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED); i != -1;
         i = list->GetNextItem(i, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED))
        if (i != index) list->SetItemState(i, 0, wxLIST_STATE_SELECTED);
    // The mask names both bits, so the keyboard focus moves to the row together with the
    // selection.
    list->SetItemState(index, wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED,
                       wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED);
    list->EnsureVisible(index);
}

void ActivateListItem(wxListCtrl* list, long index) {
    if (!Usable(list, "ActivateListItem")) return;
    if (index < 0 || index >= list->GetItemCount()) {
        ADD_FAILURE() << "ActivateListItem: no row " << index;
        return;
    }
    // Selecting first gives the order of a real double click: activation handlers find the row
    // already selected.
    SelectListItem(list, index);
    wxListEvent event(wxEVT_LIST_ITEM_ACTIVATED, list->GetId());
    event.SetEventObject(list);
    // The index is set in the event and in its item, so handlers reading either get the same row.
    event.m_itemIndex = index;
    event.m_item.SetId(index);
    list->HandleWindowEvent(event);
}

// Sends the hook, key-down and character events in turn and stops once one is consumed. They reach
// wx handlers only, not the native control, so a letter sent this way does not enter itself into a
// field.
void PressKey(wxWindow* target, int keyCode, int modifiers) {
    if (!Usable(target, "PressKey")) return;
    auto make = [&](wxEventType type) {
        wxKeyEvent key(type);
        key.SetEventObject(target);
        key.m_keyCode = keyCode;
        // Codes from WXK_START upward are keys without a character: "A" carries 65 here, an arrow
        // key carries WXK_NONE and later gets no wxEVT_CHAR.
        key.m_uniChar = keyCode < WXK_START ? wxChar(keyCode) : wxChar(WXK_NONE);
        key.m_controlDown = (modifiers & wxMOD_CONTROL) != 0;
        key.m_shiftDown = (modifiers & wxMOD_SHIFT) != 0;
        key.m_altDown = (modifiers & wxMOD_ALT) != 0;
        return key;
    };
    wxKeyEvent hook = make(wxEVT_CHAR_HOOK);
    // wxEVT_CHAR_HOOK goes up to the dialog; a handler that does not Skip() consumes the key.
    if (target->HandleWindowEvent(hook) && !hook.IsNextEventAllowed()) return;
    wxKeyEvent down = make(wxEVT_KEY_DOWN);
    if (target->HandleWindowEvent(down)) return;
    if (keyCode < WXK_START) {
        wxKeyEvent ch = make(wxEVT_CHAR);
        target->HandleWindowEvent(ch);
    }
}

// --- Looking --------------------------------------------------------------------------------

std::vector<wxWindow*> TabStops(wxWindow* root) {
    std::vector<wxWindow*> stops;
    for (wxWindow* child : root->GetChildren()) {
        // Skipping a hidden or disabled child also skips all it contains. Top-level children are
        // windows with a tab order of their own.
        if (child->IsTopLevel() || !child->IsShown() || !child->IsEnabled()) continue;
        // A control that takes the focus itself counts as one stop, and its inner windows are not
        // searched.
        if (child->CanAcceptFocusFromKeyboard())
            stops.push_back(child);
        else {
            const std::vector<wxWindow*> inner = TabStops(child);
            stops.insert(stops.end(), inner.begin(), inner.end());
        }
    }
    return stops;
}

std::string TextOf(wxWindow* control) {
    if (control == nullptr) {
        ADD_FAILURE() << "TextOf: no such control";
        return "";
    }
    // A combo box is both a text entry and an item container. Asking for the entry first returns
    // typed text even when it matches no item.
    if (auto* entry = dynamic_cast<wxTextEntry*>(control)) return Utf8(entry->GetValue());
    if (auto* items = dynamic_cast<wxItemContainerImmutable*>(control))
        return Utf8(items->GetStringSelection());
    if (auto* label = dynamic_cast<wxStaticText*>(control)) return Utf8(label->GetLabelText());
    return Utf8(wxControl::RemoveMnemonics(control->GetLabel()));
}

void Pump(int milliseconds) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
    do {
        // The argument makes a nested Yield return quietly instead of raising an assertion. The
        // loop tests the time last, so even 0 ms handles events once.
        if (wxTheApp) wxTheApp->Yield(true);
        wxMilliSleep(5);
    } while (std::chrono::steady_clock::now() < until);
}

bool PumpUntil(const std::function<bool()>& done, double seconds) {
    const auto until = std::chrono::steady_clock::now() +
                       std::chrono::milliseconds(static_cast<int>(seconds * 1000));
    // The condition is tested before the deadline, so a result produced by the last round of
    // events still counts, and one already true returns without pumping.
    while (!done()) {
        if (std::chrono::steady_clock::now() > until) return false;
        if (wxTheApp) wxTheApp->Yield(true);
        wxMilliSleep(5);
    }
    return true;
}

bool SaveScreenshot(wxWindow* window, const std::string& path) {
    if (window == nullptr || !window->IsShownOnScreen()) return false;
    // Repaints what is pending, then gives the display time to show it before the pixels are
    // copied.
    window->Update();
    Pump(200);
    // The screen holds what the user sees; Xvfb keeps no compositor between it and us.
    const wxRect rect(window->GetScreenPosition(), window->GetSize());
    wxBitmap bitmap(rect.width, rect.height);
    {
        // The inner scope destroys the memory DC, which releases the bitmap before SaveFile uses
        // it.
        wxScreenDC screen;
        wxMemoryDC memory(bitmap);
        if (!memory.Blit(0, 0, rect.width, rect.height, &screen, rect.x, rect.y)) return false;
    }
    return bitmap.SaveFile(Wx(path), wxBITMAP_TYPE_PNG);
}

void ExpectScreenshot(wxWindow* window, const std::string& name) {
    const char* folder = std::getenv("VC_SCREENSHOT_DIR");
    // An unset and an empty variable both lead to the test root.
    const std::string path = (folder && *folder ? std::string(folder) : TestRoot()) + "/" + name;
    // A painted window shows at least its background, its frames and some text. Painting comes
    // through the event loop and lags behind on a loaded machine: the picture is taken again
    // until it shows that many colours or five seconds have passed.
    bool saved = false, loaded = false;
    wxImage image;
    std::set<uint32_t> colours;
    PumpUntil(
        [&] {
            // Each round overwrites the same file, so the last attempt is the one left on disk.
            saved = SaveScreenshot(window, path);
            loaded = saved && image.LoadFile(Wx(path), wxBITMAP_TYPE_PNG);
            // Without this, colours from several half-painted pictures could add up to three.
            colours.clear();
            const unsigned char* p = loaded ? image.GetData() : nullptr;
            // Stops at the third colour, so a painted window is rarely scanned in full. The data
            // holds three bytes per pixel: 1, 2, 3 becomes 0x010203.
            for (int i = 0; p && i < image.GetWidth() * image.GetHeight() && colours.size() < 3;
                 ++i, p += 3)
                colours.insert(uint32_t(p[0]) << 16 | uint32_t(p[1]) << 8 | p[2]);
            return colours.size() >= 3;
        },
        5);
    // The result of PumpUntil is not used, because these checks tell which step failed. A failed
    // ASSERT leaves this function, so an image that was not loaded is never measured.
    ASSERT_TRUE(saved) << path;
    ASSERT_TRUE(loaded) << path;
    EXPECT_EQ(image.GetSize(), window->GetSize()) << name;
    EXPECT_GE(colours.size(), 3u) << name << " is not painted";
}

}  // namespace testsupport
