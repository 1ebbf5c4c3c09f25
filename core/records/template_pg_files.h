#pragma once
// CTemplatePgFiles, "Files": the files attached to the record. Put File stores a file (packed,
// enciphered, with a progress window whose Cancel leaves nothing stored); files dropped on the
// list are stored one after the other. Get File writes the selected file into a folder the user
// picks (asking before it replaces a file there; the folder is remembered). Delete removes an
// attachment after asking. Each action is written at once and stays when the record dialog is
// cancelled. Without the edit right files can be got but not put or deleted.
#include "core/records/template_page.h"

#include <cstdint>
#include <memory>
#include <string>

class wxButton;
class wxMenu;

namespace vc {

class CFilesListCtrl;

class CTemplatePgFiles : public CTemplatePage {
public:
    inline static constexpr int IDD = 2041;
    enum ControlId : int { IDC_PUT = 1139, IDC_GET = 1140, IDC_DELETE = 1065 };
    enum MenuId : int {
        ID_PUT = 59218 - 0x8000,
        ID_GET = 59219 - 0x8000,
        ID_DELETE = 32923 - 0x2000,
    };

    CTemplatePgFiles(wxWindow* parent, int objectId);

    void SetReadOnly() override;
    bool SaveObject(bool newObject, bool& wrote) override;

    CFilesListCtrl* List() const { return list_; }
    std::unique_ptr<wxMenu> CreateListMenu() const;

    // Stores the file at `path` with a progress window. False when it was not stored
    // (cancelled, refused, or an error, which was shown).
    bool PutFile(const std::string& path);
    // Writes the attachment into `folder` with a progress window; the path written, or "".
    std::string GetFile(int64_t fileId, const std::string& folder);

private:
    void SetControlsTextAndLoadObject() override;
    void OnPut();
    void OnGet();
    void OnDelete();

    CFilesListCtrl* list_ = nullptr;
    wxButton* put_ = nullptr;
    wxButton* delete_ = nullptr;
};

}  // namespace vc
