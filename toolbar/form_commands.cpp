#include "toolbar/form_commands.h"

#include "toolbar/browser_window.h"
#include "toolbar/database_commands.h"
#include "session_client/core_exports.h"
#include "platform/win/message_box.h"
#include "session_client/form_lists.h"
#include "toolbar/identifiers.h"
#include "toolbar/mf_toolbar.h"
#include "toolbar/res/string_table.h"
#include "session_client/shared_session.h"

#include <algorithm>

namespace formband {
namespace {

constexpr int kGoAndLogin = 1;
constexpr int kLoginInNewWindow = 2;
constexpr int kGoAndFill = 3;
constexpr int kFillInNewWindow = 4;
constexpr int kLoginCurrentForm = 5;
constexpr int kFillCurrentForm = 6;
constexpr int kGoTo = 7;

// The pending actions a new window carries out: log in (4) or fill (6).
constexpr int kPendingLogin = 4;
constexpr int kPendingFill = 6;
constexpr int kNone = -1;
// FillOrigin without the core library or its export.
constexpr int kNoCore = -1;

// How long a fill waits for its page: a page load, not a browsing session.
constexpr int64_t kPendingLifetimeMs = 60 * 1000;

// Whether the page shown has a form of its own or in one of its frames.
bool PageHasForms(platform::IWebBrowser2* browser) {
    platform::ComPtr<platform::IUnknown> unknown;
    platform::ComPtr<platform::IHTMLDocument2> document;
    platform::ComPtr<platform::IHTMLElementCollection> forms;
    int32_t count = 0;
    return browser &&
           platform::SUCCEEDED(browser->get_Document(unknown.ReleaseAndGetAddressOf())) &&
           platform::SUCCEEDED(unknown.As(&document)) && document &&
           platform::SUCCEEDED(document->get_forms(forms.ReleaseAndGetAddressOf())) && forms &&
           platform::SUCCEEDED(forms->get_length(&count)) && count > 0;
}

// The host part of a page address ("" for an address without one, such as a local file).
std::string HostOf(const std::string& url) {
    const size_t scheme = url.find("://");
    if (scheme == std::string::npos) return "";
    const size_t start = scheme + 3;
    const size_t end = url.find_first_of("/?#", start);
    std::string authority = url.substr(start, end == std::string::npos ? end : end - start);
    authority =
        authority.substr(authority.rfind('@') == std::string::npos ? 0 : authority.rfind('@') + 1);
    return authority.substr(0, authority.find(':'));
}

// The forms of the page that take a password: the one a login sends. A page without a
// password input may log in by any of its forms.
std::vector<platform::ComPtr<platform::IHTMLFormElement>> LoginForms(
    platform::IWebBrowser2* browser) {
    std::vector<platform::ComPtr<platform::IHTMLFormElement>> all, withPassword;
    platform::ComPtr<platform::IUnknown> unknown;
    platform::ComPtr<platform::IHTMLDocument2> document;
    platform::ComPtr<platform::IHTMLElementCollection> forms;
    int32_t count = 0;
    if (!browser || platform::FAILED(browser->get_Document(unknown.ReleaseAndGetAddressOf())) ||
        platform::FAILED(unknown.As(&document)) || !document ||
        platform::FAILED(document->get_forms(forms.ReleaseAndGetAddressOf())) || !forms ||
        platform::FAILED(forms->get_length(&count)))
        return all;
    for (int32_t i = 0; i < count; ++i) {
        platform::ComPtr<platform::IUnknown> item;
        platform::ComPtr<platform::IHTMLFormElement> form;
        if (platform::FAILED(
                forms->item(platform::Variant::Int(i), {}, item.ReleaseAndGetAddressOf())) ||
            !item || platform::FAILED(item.As(&form)) || !form)
            continue;
        all.push_back(form);
        int32_t length = 0;
        if (platform::FAILED(form->get_length(&length))) continue;
        for (int32_t j = 0; j < length; ++j) {
            platform::ComPtr<platform::IUnknown> element;
            platform::ComPtr<platform::IHTMLInputElement> input;
            std::string type;
            if (platform::SUCCEEDED(
                    form->item(platform::Variant::Int(j), {}, element.ReleaseAndGetAddressOf())) &&
                element && platform::SUCCEEDED(element.As(&input)) && input &&
                platform::SUCCEEDED(input->get_type(&type)) && type == "password") {
                withPassword.push_back(form);
                break;
            }
        }
    }
    return withPassword.empty() ? all : withPassword;
}

}  // namespace

CFormCommands::CFormCommands(CMFToolbar& toolbar, CoreBinding& binding, WindowOpener openWindow)
    : CSessionCommands(toolbar, binding),
      openWindow_(openWindow ? std::move(openWindow) : WindowOpener(StartBrowserWindow)) {}

bool CFormCommands::Ready() {
    return EnsureDatabase(Binding(), &Toolbar(), View()) && Binding().EnsureSession(View()) != 0;
}

std::string CFormCommands::PageAddress() {
    std::string url;
    if (platform::IWebBrowser2* browser = Toolbar().Browser()) browser->get_LocationURL(&url);
    return url;
}

std::string CFormCommands::FormAddress(int formId) {
    std::string url;
    Binding().CallCore<core::GetWebFormURLFn>(
        core::kGetWebFormURL, [&](auto fn) { fn(formId, &url, Binding().DatabasePath()); });
    return url;
}

std::vector<FormEntry> CFormCommands::ListForms(const std::string& pageUrl) {
    std::string names, ids;
    // The index of the forms' sites needs the session's key; a core library without it (or
    // no session) lists by reading every stored address.
    const bool indexed =
        Binding().IsLoggedOn() &&
        Binding().CallCore<core::GetCurrentWebFormsWithKeyFn>(
            core::kGetCurrentWebFormsWithKey, [&](auto fn) {
                fn(&names, &ids, pageUrl, Binding().DatabasePath(), Binding().MasterKey());
            });
    if (!indexed)
        Binding().CallCore<core::GetCurrentWebFormsFn>(core::kGetCurrentWebForms, [&](auto fn) {
            fn(&names, &ids, pageUrl, Binding().DatabasePath());
        });
    std::vector<FormEntry> entries = ParseFormList(names, ids);
    SortFormList(entries);
    return entries;
}

bool CFormCommands::PageBelongsTo(int formId) {
    // A page without a host (a local file) is listed with every form: it belongs to none.
    const std::string url = PageAddress();
    if (HostOf(url).empty()) return false;
    const std::vector<FormEntry> forms = ListForms(url);
    return std::any_of(forms.begin(), forms.end(),
                       [&](const FormEntry& e) { return e.id == formId; });
}

int CFormCommands::FillOrigin(const std::string& stored, const std::string& page,
                              const std::string& action) {
    int32_t result = core::kFillNothing;
    const bool called = Binding().CallCore<core::GetFillOriginFn>(
        core::kGetFillOrigin, [&](auto fn) { fn(&result, stored, page, action); });
    return called ? result : kNoCore;
}

bool CFormCommands::MayFill(int formId, bool* submit) {
    constexpr long kQuestion =
        platform::MB_YESNO | platform::MB_ICONQUESTION | platform::MB_DEFBUTTON2;
    const std::string page = PageAddress();
    const std::string stored = FormAddress(formId);
    switch (FillOrigin(stored, page, "")) {
        case core::kFillFills:
            break;
        case core::kFillAsks:
            // After a question the user sees the page filled and sends it himself.
            *submit = false;
            return platform::ShowMessageBox(FillQuestionText(stored, page), kProgramTitle,
                                            kQuestion) == platform::IDYES;
        case kNoCore:  // nothing can be filled either, and nothing is shown
            return false;
        default:
            platform::ShowMessageBox(NotFilledText(stored, page), kProgramTitle,
                                     platform::MB_OK | platform::MB_ICONWARNING);
            return false;
    }
    if (!*submit) return true;
    // A login sent elsewhere than where it was saved (a copied page that posts to its own
    // server) goes only with the user's yes.
    for (const auto& form : LoginForms(Toolbar().Browser())) {
        std::string action;
        if (platform::FAILED(form->get_action(&action))) action = "javascript:";
        if (FillOrigin(stored, page, action) == core::kFillFills) continue;
        return platform::ShowMessageBox(SendQuestionText(stored, page, action), kProgramTitle,
                                        kQuestion) == platform::IDYES;
    }
    return true;
}

void CFormCommands::Fill(int formId, bool submit) {
    platform::IWebBrowser2* browser = Toolbar().Browser();
    if (!browser || !MayFill(formId, &submit)) return;
    Binding().CallCore<core::GetWebFormDataFn>(core::kGetWebFormData, [&](auto fn) {
        fn(browser, formId, 1, Binding().DatabasePath(), Binding().MasterKey(), submit ? 1 : 0);
    });
    Toolbar().GiveKeyboardToPage();
}

void CFormCommands::Navigate(const std::string& address) {
    platform::IWebBrowser2* browser = Toolbar().Browser();
    if (!browser || address.empty()) return;
    browser->Stop();
    browser->Navigate(address, {}, {}, {}, {});
}

// --- The lists and the Fill button -------------------------------------------------------------

void CFormCommands::RefillPageForms() {
    if (!Toolbar().Browser()) return;
    std::vector<FormEntry>& list = Toolbar().PageForms();
    list.clear();
    const std::string url = PageAddress();
    if (!url.empty() && Binding().IsDatabaseAvailable()) {
        list = ListForms(url);
        for (FormEntry& form : list)
            form.asks = FillOrigin(FormAddress(form.id), url, "") == core::kFillAsks;
    }
    MarkQuestions();
}

void CFormCommands::RefillAllForms() {
    // Without a database file there is nothing to ask (and nothing to create by asking).
    if (!Binding().IsDatabaseAvailable()) return;
    Toolbar().AllForms() = ListForms("");
    MarkQuestions();
}

void CFormCommands::MarkQuestions() {
    const std::vector<FormEntry>& page = Toolbar().PageForms();
    for (FormEntry& form : Toolbar().AllForms())
        form.asks = std::any_of(page.begin(), page.end(),
                                [&](const FormEntry& p) { return p.id == form.id && p.asks; });
}

void CFormCommands::PageChanged() {
    if (!Binding().IsDatabaseAvailable() || !Toolbar().Browser()) return;
    RefillPageForms();
    const std::vector<FormEntry>& forms = Toolbar().PageForms();
    if (forms.empty())
        Toolbar().SetFillButton(CMFToolbar::FillButton::Hidden);
    else if (forms.size() == 1)
        Toolbar().SetFillButton(
            CMFToolbar::FillButton::SingleForm,
            forms[0].asks ? FormatToolbarString(IDS_ASKS_MARK, forms[0].name) : forms[0].name);
    else
        Toolbar().SetFillButton(CMFToolbar::FillButton::DropDown);
}

int CFormCommands::DefaultAction(int formId) {
    int32_t action = kDefaultFormAction;
    const bool called = Binding().CallCore<core::GetWebFormActionFn>(
        core::kGetWebFormAction,
        [&](auto fn) { fn(&action, formId, Binding().UserId(), Binding().DatabasePath()); });
    return called ? action : kDefaultFormAction;
}

// --- Browser events ----------------------------------------------------------------------------

bool CFormCommands::StillWaiting(uint32_t session, int64_t since) const {
    const SharedSessionBlock& shared = SharedSession();
    const int64_t age = SessionClockMs() - since;
    return session == shared.sessionNumber && age >= 0 && age <= kPendingLifetimeMs;
}

void CFormCommands::DocumentComplete() {
    if (!Toolbar().Browser() || !Binding().IsDatabaseAvailable()) return;
    // Only a user logged on to this window's file fills anything (and then with the key of
    // the session as it stands, which another process may have started).
    const bool loggedOn = Binding().IsLoggedOn() && Binding().EnsureSession(View()) != 0;

    // A new window's action, left by whichever toolbar opened the window. It belongs to the
    // session that left it: a lock, log-off or new logon since, or its time running out,
    // drops it.
    SharedSessionBlock& shared = SharedSession();
    const int action = shared.pendingAction;
    const int formId = shared.pendingFormId;
    // A page that builds its forms by script has none yet when it has loaded: a fill waits
    // for them, as the browser tells again once they are there.
    const bool hasForms = PageHasForms(Toolbar().Browser());
    if ((action == kPendingLogin || action == kPendingFill) && formId != kNone) {
        if (!StillWaiting(shared.pendingSession, shared.pendingSince)) {
            shared.pendingAction = kNone;
            shared.pendingFormId = kNone;
        } else if (loggedOn && hasForms && PageBelongsTo(formId)) {
            shared.pendingAction = kNone;
            shared.pendingFormId = kNone;
            GoOrFill(formId, true, action == kPendingLogin);
        }
    }

    // This window's own fill, waiting for this document.
    if (pending_.set && pending_.formId != kNone) {
        if (!hasForms && StillWaiting(pending_.session, pending_.since) &&
            PageBelongsTo(pending_.formId))
            return;
        const PendingFill fill = pending_;
        pending_ = {};
        if (loggedOn && StillWaiting(fill.session, fill.since) && PageBelongsTo(fill.formId))
            Fill(fill.formId, fill.submit);
    }
}

// --- Form actions ------------------------------------------------------------------------------

bool CFormCommands::GoOrFill(int formId, bool fillNow, bool submit) {
    if (!Toolbar().Browser() || PageAddress().empty()) return false;
    if (!platform::ScopedLibrary(Binding().CoreLibraryPath())) return false;
    if (fillNow) {
        Fill(formId, submit);
        return true;
    }
    const std::string address = FormAddress(formId);
    if (address.empty()) return true;
    Navigate(address);
    pending_ = {true, formId, submit, SharedSession().sessionNumber, SessionClockMs()};
    return true;
}

void CFormCommands::OpenNewWindow(const std::string& address, int pendingAction, int formId) {
    // A window without an address would leave the action to some unrelated page.
    if (address.empty()) return;
    // The address goes to another program: only a page or a file, never anything it could
    // take for an option of its own.
    if (!IsBrowsableAddress(address)) {
        platform::ShowMessageBox(RefusedAddressText(address), kProgramTitle,
                                 platform::MB_OK | platform::MB_ICONWARNING);
        return;
    }
    SharedSessionBlock& shared = SharedSession();
    shared.pendingAction = pendingAction;
    shared.pendingFormId = formId;
    shared.pendingSession = shared.sessionNumber;
    shared.pendingSince = SessionClockMs();
    if (!openWindow_(address)) {
        shared.pendingAction = kNone;
        shared.pendingFormId = kNone;
    }
}

void CFormCommands::Act(int formId, int action, const std::string& address) {
    switch (action) {
        case kGoAndLogin:
            GoOrFill(formId, false, true);
            break;
        case kLoginInNewWindow:
            OpenNewWindow(address, kPendingLogin, formId);
            break;
        case kFillInNewWindow:
            OpenNewWindow(address, kPendingFill, formId);
            break;
        case kLoginCurrentForm:
            GoOrFill(formId, true, true);
            break;
        case kFillCurrentForm:
            GoOrFill(formId, true, false);
            break;
        case kGoTo:
            Navigate(address);
            break;
        default:  // Go && Fill, and any unknown code
            GoOrFill(formId, false, false);
            break;
    }
}

void CFormCommands::RunFormAction(int formId, int action) {
    if (formId == kNone) return;
    // Going to the address needs no session.
    if (action == kGoTo) {
        Navigate(FormAddress(formId));
        return;
    }
    if (!Ready()) return;
    const bool newWindow = action == kLoginInNewWindow || action == kFillInNewWindow;
    Act(formId, action, newWindow ? FormAddress(formId) : std::string());
}

void CFormCommands::RunStoredForm(int index) {
    if (!Ready()) return;
    const std::vector<FormEntry>& forms = Toolbar().AllForms();
    if (index < 0 || index >= static_cast<int>(forms.size())) return;
    const int formId = forms[index].id;
    const int action = DefaultAction(formId);
    Act(formId, action, FormAddress(formId));
}

void CFormCommands::FillPageForm(int index) {
    if (!Ready()) return;
    const std::vector<FormEntry>& forms = Toolbar().PageForms();
    if (index < 0 || index >= static_cast<int>(forms.size())) return;
    Fill(forms[index].id, false);
}

void CFormCommands::SetDefaultAction(int formId, int action) {
    if (formId == kNone || !Ready()) return;
    Binding().CallCore<core::SetWebFormActionFn>(core::kSetWebFormAction, [&](auto fn) {
        fn(action, formId, Binding().UserId(), Binding().DatabasePath());
    });
}

void CFormCommands::EditWebForms() {
    if (!Ready()) return;
    int32_t result = -1, formId = kNone;
    std::string address;
    Binding().CallCore<core::RunWebFormsDlgFn>(core::kRunWebFormsDlg, [&](auto fn) {
        fn(&result, &formId, Binding().DatabasePath(), Binding().SettingsPath(),
           Binding().MasterKey(), Binding().UserId(), SharedSession().rights, &address);
    });
    // The manager may have renamed or deleted forms.
    RefillAllForms();
    PageChanged();
    // The manager's result codes, as form actions.
    static constexpr int kActionOfResult[] = {
        0,     kGoAndFill,       kFillCurrentForm, kGoAndLogin, kLoginInNewWindow,
        kGoTo, kFillInNewWindow, kLoginCurrentForm};
    if (result < 1 || result > 7 || formId == kNone) return;
    Act(formId, kActionOfResult[result], address);
}

void CFormCommands::SaveWebForm() {
    platform::IWebBrowser2* browser = Toolbar().Browser();
    if (!browser) return;
    std::string title, url;
    browser->get_LocationName(&title);
    browser->get_LocationURL(&url);
    if (!Ready()) return;
    int32_t result = 0;
    Binding().CallCore<core::RunSaveWebFormFn>(core::kRunSaveWebForm, [&](auto fn) {
        fn(&result, title, url, Binding().DatabasePath(), Binding().MasterKey(), Binding().UserId(),
           browser, SharedSession().rights, nullptr);
    });
    if (result != 1) return;
    PageChanged();
    RefillAllForms();
}

}  // namespace formband
