/*
 * Holds the wording shown while a file is picked, confirmed, wiped, cancelled or found missing.
 */
#pragma once
// The texts of file wiping and its progress window.

namespace vc {

// A bar splits description and pattern, and a double bar ends the list.
inline constexpr char kWipeFilter[] = "All Files (*.*)|*.*||";
inline constexpr char kWipeDialogTitle[] = "Select a File to Securely Delete";
// The one %s takes the file name, so an edit must keep it.
inline constexpr char kWipeConfirm[] =
    "Do you really want to wipe file: '%s'? \nA wiped file can not be retrieved!";
inline constexpr char kWipeFailed[] = "An error occurred while wiping file %s!";
inline constexpr char kWipeCancelled[] =
    "Wiping of file %s was cancelled. The file has not been deleted.";
inline constexpr char kWipeProgressMessage[] = "The file is being wiped, please wait...";
inline constexpr char kWipeProgressTitle[] = "Progress";
inline constexpr char kWipeMissingFile[] = "The file '%s' does not exist!";
inline constexpr char kProgressCancel[] = "Cancel";

}  // namespace vc
