#pragma once
// The texts of the logon dialog, its options menu and the edit control's context menu.

namespace vc {

// The dialog.
inline constexpr char kLogOnCaption[] = "Log On to Zorvane";
inline constexpr char kLogOnLoginLabel[] = "&Login:";
inline constexpr char kLogOnPasswordLabel[] = "&Password:";
inline constexpr char kLogOnCapsLockWarning[] =
    "Caps Lock is On. Having Caps Lock on may cause you to enter your password incorrectly.";
inline constexpr char kLogOnOkError[] = "Error in function CLogOnDlg::OnOK()";
inline constexpr char kLogOnListError[] = " in function CLogOnDlg::FillUserList.";
inline constexpr char kLogOnNoDisplay[] =
    "The logon dialog cannot be shown: there is no display to show it on.";

// The options menu.
inline constexpr char kMenuOnScreenKeyboard[] = "On-screen Keyboard";
inline constexpr char kMenuShowPassword[] = "Show Password";
inline constexpr char kMenuStartupOptions[] = "Startup Options...";
inline constexpr char kMenuProperties[] = "Properties";

// Logon events.
inline constexpr char kLogonOk[] = "OK";
inline constexpr char kLogonCancel[] = "Cancel";
inline constexpr char kLogonWrongPassword[] = "Wrong password";
// Appended to a database error's message when the logon itself fails on it.
inline constexpr char kOpenDbErrorSuffix[] = "in proc. OpenDB";

// The move of a user's values to the file key at logon failed; the logon ends there.
inline constexpr char kKeyMoveFailed[] =
    "Your passwords could not be moved to the stronger protection: ";
inline constexpr char kKeyMoveFailedEnd[] =
    "\n\nThe file is as it was. The move is tried again at your next logon.";

// The edit control's context menu (string table ids 33125 - 33131).
inline constexpr char kMenuEditUndo[] = "&Undo";
inline constexpr char kMenuEditCut[] = "Cu&t";
inline constexpr char kMenuEditCopy[] = "&Copy";
inline constexpr char kMenuEditPaste[] = "&Paste";
inline constexpr char kMenuEditDelete[] = "&Delete";
inline constexpr char kMenuEditSelectAll[] = "Select &All";
inline constexpr char kMenuEditKeyboard[] = "&Keyboard";

}  // namespace vc
