#pragma once
// platform/ui/ holds our helpers on the window toolkit (start-up, message boxes on the screen,
// screen fit, icons); it uses platform/os, platform/win and wx.
//
// Windows may be shown from a process that runs no wxApp of its own (the command-line host, a
// test). Such a process starts wx once, before its first window, through this function.

namespace platform {

// Returns true when wx is ready for windows: either the process already runs a wxApp, or wx
// was started here (wxApp::SetInstance + wxEntryStart) and a display answered.
bool EnsureWxInitialized();

// Destroys what EnsureWxInitialized started, if it started anything. Windows must be gone.
void ShutdownWx();

}  // namespace platform
