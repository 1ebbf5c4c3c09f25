#pragma once
// CTemplatePgDetails, "Details": the record's settings that are not template fields. The
// expiration date (field 8) with the days left until it, the record's icon (chosen in the icon
// chooser), its row and font colours in the host program's list, its DaduzUdara keystroke
// template (field 101, edited in the template editor) and, read-only, who created and last
// modified the record and when. All of these are saved together, in one transaction, when the
// record dialog is confirmed: a database error leaves every one of them as it was. The bookmark
// action is the exception: it is written the moment it is chosen (after asking whether to add
// the record to the user's bookmarks when it is not one yet).
#include "core/dialogs/records/template_page.h"

#include <wx/datetime.h>

#include <string>

class wxBitmapButton;
class wxButton;
class wxChoice;
class wxColourPickerCtrl;
class wxDatePickerCtrl;
class wxSpinCtrl;
class wxStaticBox;
class wxTextCtrl;

namespace vc {

class CTemplatePgDetails : public CTemplatePage {
public:
    inline static constexpr int IDD = 2039;
    enum ControlId : int {
        IDC_EXPIRED_LABEL = 1130,
        IDC_EXPIRATION = 1128,
        IDC_DAYS = 1129,
        IDC_ICON = 1221,
        IDC_ROW_COLOUR = 308,
        IDC_FONT_COLOUR = 309,
        IDC_TEMPLATE_GROUP = 1259,
        IDC_TEMPLATE = 1258,
        IDC_EDIT_TEMPLATE = 1257,
        IDC_ACTION = 1087,
        IDC_CREATED = 1137,
        IDC_AUTHOR = 1138,
        IDC_MODIFIED = 1053,
        IDC_MODIFIER = 1059,
    };

    CTemplatePgDetails(wxWindow* parent, int objectId);
    ~CTemplatePgDetails() override;

    void SetReadOnly() override;
    bool HasChanges() const override;
    bool SaveObject(bool newObject, bool& wrote) override;

    // The expiration as the page holds it (invalid: none) and the days number shown.
    wxDateTime Expiration() const { return expiration_; }
    int Icon() const { return icon_; }

    // Days from today to `date` by calendar days in local time (negative in the past).
    static int DaysUntil(const wxDateTime& date, const wxDateTime& now);

private:
    void SetControlsTextAndLoadObject() override;
    void FillBookmarkActions();
    void OnActionChosen();
    void OnDaysChanged();
    void OnDateChanged();
    void OnIconButton();
    void OnEditTemplate();
    void ShowExpiration();
    void ShowIcon();
    bool ExpirationChanged() const;

    wxStaticText* expiredLabel_ = nullptr;
    wxDatePickerCtrl* expirationPicker_ = nullptr;
    wxSpinCtrl* days_ = nullptr;
    wxBitmapButton* iconButton_ = nullptr;
    wxColourPickerCtrl* rowColour_ = nullptr;
    wxColourPickerCtrl* fontColour_ = nullptr;
    wxStaticBox* templateGroup_ = nullptr;
    wxTextCtrl* template_ = nullptr;
    wxButton* editTemplate_ = nullptr;
    wxChoice* actions_ = nullptr;
    wxStaticText* stampLabels_[4] = {};
    wxTextCtrl* stamps_[4] = {};

    wxDateTime expiration_;  // invalid: no expiration
    wxDateTime loadedExpiration_;
    int icon_ = 0, loadedIcon_ = 0;
    int rowColourValue_ = 0xFFFFFF, loadedRowColour_ = 0xFFFFFF;
    int fontColourValue_ = 0, loadedFontColour_ = 0;
    std::string loadedTemplate_;
};

}  // namespace vc
