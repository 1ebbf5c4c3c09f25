/*
 * Asks for a file name and an Administrator's password and creates a password database from them.
 * The dialog starts with a file name that is not taken yet; Create then checks the name, its
 * folder and the two password boxes in turn and puts the focus on the box to correct. The path and
 * the password are stored only once the database exists, just before the dialog ends with wxID_OK,
 * so they are meant to be read after that result. TakePassword moves the password out to the
 * caller, and the destructor wipes whatever is left.
 */
#include "host/main_window/new_database_dlg.h"

#include "core/storage/key_move.h"
#include "core/storage/template_database.h"
#include "core/dialogs/tools/strength_meter.h"
#include "platform/os/secret_string.h"
#include "platform/win/message_box.h"

#include <sys/stat.h>
#include <unistd.h>

#include <wx/button.h>
#include <wx/filedlg.h>
#include <wx/filename.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/utils.h>

#include <cstdlib>

namespace host {

namespace {

constexpr char kTitle[] = "New Database";
// Shorter passwords are accepted after a warning: a stolen file falls to guessing quickly.
constexpr size_t kShortPassword = 8;

// lstat looks at a link itself, so a link that points nowhere still counts as existing and its
// name is not used for a new file.
bool Exists(const std::string& path) {
    struct stat st {};
    return lstat(path.c_str(), &st) == 0;
}

// stat follows links, unlike Exists, so a link to a folder is accepted as a folder.
bool IsFolder(const std::string& path) {
    struct stat st {};
    return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// `typed` made absolute, with ".spm" when the name has no extension.
std::string FileFor(const std::string& typed) {
    // "work" becomes "work.spm" while "work.db" keeps its extension. A name without a folder is
    // placed in the current directory.
    wxFileName name(wxString::FromUTF8(typed));
    if (!name.HasExt()) name.SetExt("spm");
    name.MakeAbsolute();
    return name.GetFullPath().utf8_string();
}

}  // namespace

std::string DefaultNewDatabasePath() {
    const char* home = std::getenv("HOME");
    // An unset and an empty HOME both lead to the current directory.
    std::string folder = home && *home ? home : ".";
    if (IsFolder(folder + "/Documents")) folder += "/Documents";
    std::string path = folder + "/Passwords.spm";
    // Numbering starts at 2, as the plain name is the first: with "Passwords.spm" and "Passwords
    // 2.spm" present the proposal is "Passwords 3.spm".
    for (int n = 2; Exists(path); ++n) path = folder + "/Passwords " + std::to_string(n) + ".spm";
    return path;
}

CNewDatabaseDlg::CNewDatabaseDlg(wxWindow* parent) : wxDialog(parent, wxID_ANY, kTitle) {
    auto* top = new wxBoxSizer(wxVERTICAL);
    auto* intro = new wxStaticText(
        this, wxID_ANY,
        "The new database has one user, the Administrator, who can add the others. Choose the "
        "Administrator's password: it opens the database and cannot be recovered when lost.");
    intro->Wrap(FromDIP(420));
    top->Add(intro, wxSizerFlags().Border(wxALL, FromDIP(10)));

    auto* grid = new wxFlexGridSizer(2, FromDIP(6), FromDIP(8));
    // The second column holds the input boxes and takes the extra width; the labels keep theirs.
    grid->AddGrowableCol(1);
    const auto label = [&](const char* text) {
        grid->Add(new wxStaticText(this, wxID_ANY, text), wxSizerFlags().CenterVertical());
    };
    label("&File:");
    auto* fileRow = new wxBoxSizer(wxHORIZONTAL);
    file_ = new wxTextCtrl(this, wxID_ANY, wxString::FromUTF8(DefaultNewDatabasePath()),
                           wxDefaultPosition, wxSize(FromDIP(300), -1));
    file_->SetName("file");
    file_->SetInsertionPointEnd();  // the file name shows, not only the folders
    auto* browse = new wxButton(this, wxID_ANY, "&Browse...");
    fileRow->Add(file_, wxSizerFlags(1).CenterVertical());
    fileRow->Add(browse, wxSizerFlags().Border(wxLEFT, FromDIP(6)));
    grid->Add(fileRow, wxSizerFlags().Expand());
    label("&Password:");
    new_ = new wxTextCtrl(this, wxID_ANY, "", wxDefaultPosition, wxDefaultSize, wxTE_PASSWORD);
    new_->SetName("password");
    grid->Add(new_, wxSizerFlags().Expand());
    // Fills the label cell of this row, so that the strength meter lands under the password box
    // and not under its label.
    grid->AddSpacer(0);
    grid->Add(new vc::CStrengthMeter(this, new_), wxSizerFlags().Expand());
    label("&Again:");
    again_ = new wxTextCtrl(this, wxID_ANY, "", wxDefaultPosition, wxDefaultSize, wxTE_PASSWORD);
    again_->SetName("again");
    grid->Add(again_, wxSizerFlags().Expand());
    top->Add(grid, wxSizerFlags().Expand().Border(wxLEFT | wxRIGHT, FromDIP(10)));
    top->Add(CreateSeparatedButtonSizer(wxOK | wxCANCEL),
             wxSizerFlags().Expand().Border(wxALL, FromDIP(10)));
    // The button keeps the id wxID_OK under its new label, which the binding below relies on.
    if (auto* ok = dynamic_cast<wxButton*>(FindWindow(wxID_OK))) ok->SetLabel("&Create");
    SetSizerAndFit(top);
    CentreOnParent();
    new_->SetFocus();

    browse->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { Browse(); });
    // Handled without Skip(), so the dialog's own OK handling does not close it; it stays open
    // until Create succeeds.
    Bind(
        wxEVT_BUTTON, [this](wxCommandEvent&) { Create(); }, wxID_OK);
}

CNewDatabaseDlg::~CNewDatabaseDlg() {
    new_->Clear();
    again_->Clear();
    platform::WipeString(password_);
}

// A moved-from string may still hold its characters, short ones above all, so the member is wiped
// after the move.
std::string CNewDatabaseDlg::TakePassword() {
    std::string password = std::move(password_);
    platform::WipeString(password_);
    return password;
}

void CNewDatabaseDlg::Browse() {
    // Starts from what the box holds now. The dialog asks nothing about overwriting, because
    // Create refuses a file that exists.
    const wxFileName current(file_->GetValue());
    wxFileDialog pick(this, "New Database", current.GetPath(), current.GetFullName(),
                      "Databases (*.spm)|*.spm|All files|*", wxFD_SAVE);
    if (pick.ShowModal() == wxID_OK) file_->ChangeValue(pick.GetPath());
}

void CNewDatabaseDlg::Create() {
    const auto refuse = [](const std::string& text, wxTextCtrl* focus) {
        platform::ShowMessageBox(text, kTitle, platform::MB_OK | platform::MB_ICONWARNING);
        focus->SetFocus();
        focus->SelectAll();
    };
    // Blanks around the name are dropped, so a name of blanks alone counts as empty.
    const std::string typed = file_->GetValue().Strip(wxString::both).utf8_string();
    if (typed.empty()) return refuse("Type the name of the new database file.", file_);
    // The checks use the completed path: typing "work" is refused when "work.spm" exists.
    const std::string path = FileFor(typed);
    if (Exists(path))
        return refuse("\"" + path + "\" exists already. Choose another name; to use that file, " +
                          "open it instead.",
                      file_);
    if (!IsFolder(wxFileName(wxString::FromUTF8(path)).GetPath().utf8_string()))
        return refuse("The folder of \"" + path + "\" does not exist.", file_);
    if (new_->GetValue().empty())
        return refuse("Type the Administrator's password: the database needs one.", new_);
    if (new_->GetValue() != again_->GetValue())
        return refuse("The two passwords differ. Type the password again in both boxes.", again_);
    // From here on a plain copy of the password exists; each way out below either wipes it or
    // moves it into password_.
    std::string password = new_->GetValue().utf8_string();
    // Counts characters, not UTF-8 bytes: seven accented letters may take 14 bytes and still bring
    // up the warning.
    if (new_->GetValue().length() < kShortPassword &&
        platform::ShowMessageBox("The password has fewer than 8 characters: whoever gets a copy "
                                 "of the file can find it by guessing. Use it anyway?",
                                 kTitle, platform::MB_YESNO | platform::MB_ICONWARNING) !=
            platform::IDYES) {
        platform::WipeString(password);
        new_->SetFocus();
        new_->SelectAll();
        return;
    }
    std::string error;
    bool created = false;
    {
        // The block ends the busy cursor before an error message is shown.
        wxBusyCursor busy;
        created = vc::CreateDatabaseWithPassword(path, password, &error);
    }
    if (!created) {
        // The dialog stays open after a failure with its entries kept, so another file name can be
        // tried.
        platform::WipeString(password);
        platform::ShowMessageBox(error, kTitle, platform::MB_OK | platform::MB_ICONERROR);
        return;
    }
    path_ = path;
    password_ = std::move(password);
    EndModal(wxID_OK);
}

}  // namespace host
