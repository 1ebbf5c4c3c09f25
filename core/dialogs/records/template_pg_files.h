#pragma once
// CTemplatePgFiles, "Files": the files attached to the record. Put File stores a file (packed,
// enciphered, with a progress window whose Cancel leaves nothing stored); files dropped on the
// list are stored one after the other. Get File writes the selected file into a folder the user
// picks (asking before it replaces a file there; the folder is remembered). Delete removes an
// attachment after asking. Each action is written at once and stays when the record dialog is
// cancelled. Open (and a double click) hands a copy of the file to the desktop's program for
// its type (xdg-open): the copy lies in a folder only this user can enter and is overwritten and
// removed when the page goes. Without the edit right files can be got and opened but not put or
// deleted.
#include "core/dialogs/records/template_page.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class wxButton;
class wxMenu;

namespace vc {

class CFilesListCtrl;
class PrivateTempFolder;

class CTemplatePgFiles : public CTemplatePage {
public:
    inline static constexpr int IDD = 2041;
    enum ControlId : int { IDC_PUT = 1139, IDC_GET = 1140, IDC_DELETE = 1065, IDC_OPEN = 1142 };
    enum MenuId : int {
        ID_PUT = 59218 - 0x8000,
        ID_GET = 59219 - 0x8000,
        ID_DELETE = 32923 - 0x2000,
        ID_OPEN = 32924 - 0x2000,
    };

    CTemplatePgFiles(wxWindow* parent, int objectId);
    ~CTemplatePgFiles() override;

    void SetReadOnly() override;
    bool SaveObject(bool newObject, bool& wrote) override;

    CFilesListCtrl* List() const { return list_; }
    std::unique_ptr<wxMenu> CreateListMenu() const;

    // Stores the file at `path` with a progress window. False when it was not stored
    // (cancelled, refused, or an error, which was shown).
    bool PutFile(const std::string& path);
    // Writes the attachment into `folder` with a progress window; the path written, or "".
    std::string GetFile(int64_t fileId, const std::string& folder);
    // Writes the attachment into a private folder and starts the desktop's program on it; the
    // copy's path, or "" when it was not opened (an error was shown).
    std::string OpenFile(int64_t fileId);

private:
    void SetControlsTextAndLoadObject() override;
    void OnPut();
    void OnGet();
    void OnDelete();
    void OnOpen();

    CFilesListCtrl* list_ = nullptr;
    wxButton* put_ = nullptr;
    wxButton* delete_ = nullptr;
    // The folders of the copies handed to other programs.
    std::vector<std::unique_ptr<PrivateTempFolder>> opened_;
};

}  // namespace vc
