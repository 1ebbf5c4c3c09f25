#include "core/dialogs/webforms/folder_combo_box.h"

#include <wx/dc.h>
#include <wx/settings.h>

namespace vc {
namespace {

constexpr int kIndentStep = 12;  // pixels per level
constexpr int kIconSize = 16;
constexpr int kGap = 4;

}  // namespace

CFolderComboBox::CFolderComboBox(wxWindow* parent, wxWindowID id, wxVector<wxBitmapBundle> images)
    : wxOwnerDrawnComboBox(parent, id, wxEmptyString, wxDefaultPosition, wxDefaultSize, 0, nullptr,
                           wxCB_READONLY),
      images_(std::move(images)) {}

void CFolderComboBox::AddFolder(const std::string& text, int image, int selectedImage, int indent,
                                int folderId) {
    rows_.push_back({image, selectedImage, indent < 0 ? 0 : indent, folderId});
    Append(wxString::FromUTF8(text));
}

int CFolderComboBox::SelectedFolder() const {
    const int selection = GetSelection();
    if (selection == wxNOT_FOUND || static_cast<size_t>(selection) >= rows_.size()) return -1;
    return rows_[selection].folderId;
}

int CFolderComboBox::IndentOf(int index) const {
    if (index < 0 || static_cast<size_t>(index) >= rows_.size()) return 0;
    return rows_[index].indent;
}

wxBitmap CFolderComboBox::Image(int index) const {
    if (index < 0 || static_cast<size_t>(index) >= images_.size() || !images_[index].IsOk())
        return wxBitmap();
    return images_[index].GetBitmapFor(this);
}

void CFolderComboBox::OnDrawItem(wxDC& dc, const wxRect& rect, int item, int flags) const {
    if (item < 0 || static_cast<size_t>(item) >= rows_.size()) return;
    const Row& row = rows_[item];
    const bool inControl = (flags & wxODCB_PAINTING_CONTROL) != 0;
    const bool selected = inControl || (flags & wxODCB_PAINTING_SELECTED) != 0;
    int x = rect.x + 2 + (inControl ? 0 : row.indent * kIndentStep);
    if (const wxBitmap bitmap = Image(selected ? row.selectedImage : row.image); bitmap.IsOk())
        dc.DrawBitmap(bitmap, x, rect.y + (rect.height - kIconSize) / 2, true);
    x += kIconSize + kGap;
    const wxString text = GetString(item);
    dc.DrawText(text, x, rect.y + (rect.height - dc.GetCharHeight()) / 2);
}

wxCoord CFolderComboBox::OnMeasureItem(size_t) const {
    return std::max(kIconSize + 4, GetCharHeight() + 4);
}

wxCoord CFolderComboBox::OnMeasureItemWidth(size_t item) const {
    if (item >= rows_.size()) return -1;
    return 2 + rows_[item].indent * kIndentStep + kIconSize + kGap +
           GetTextExtent(GetString(item)).x + 4;
}

}  // namespace vc
