#pragma once
// CFolderComboBox: a read-only drop-down list of folders, each shown with its icon and indented
// by its depth in the folder tree, as the folder tree itself shows them. The open list shows a
// folder's image, the closed box and the highlighted row its selected image, each drawn for the
// screen's scale.
#include <wx/bmpbndl.h>
#include <wx/odcombo.h>
#include <wx/vector.h>

#include <string>
#include <vector>

namespace vc {

class CFolderComboBox : public wxOwnerDrawnComboBox {
public:
    CFolderComboBox(wxWindow* parent, wxWindowID id, wxVector<wxBitmapBundle> images);

    // Appends a folder: `image` and `selectedImage` index the images given at construction
    // (an index without an image shows none), `indent` is its depth from 0.
    void AddFolder(const std::string& text, int image, int selectedImage, int indent, int folderId);
    // The folder id of the selected row; -1 when none is selected.
    int SelectedFolder() const;
    // The indentation of row `index` (0 for a row that does not exist).
    int IndentOf(int index) const;

protected:
    void OnDrawItem(wxDC& dc, const wxRect& rect, int item, int flags) const override;
    wxCoord OnMeasureItem(size_t item) const override;
    wxCoord OnMeasureItemWidth(size_t item) const override;

private:
    struct Row {
        int image = -1;
        int selectedImage = -1;
        int indent = 0;
        int folderId = 0;
    };
    // The bitmap of image `index` for this window's scale; an invalid one for none.
    wxBitmap Image(int index) const;

    wxVector<wxBitmapBundle> images_;
    std::vector<Row> rows_;
};

}  // namespace vc
