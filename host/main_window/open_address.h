#pragma once
// Opening a record's web address from the main window. The address goes to a browser program
// as one argument of a new process, never through a shell, and only when it is an http or
// https address (anything else could be taken for an option or open a local program).
//
// The browser is our page browser beside this program (bin/PageBrowser), or the custom
// browser when the options choose one ("Open custom browser:", Options/brwmode 3 with
// Options/brwpath).
//
// Go && Login hands a web form to the browser toolbar through its new-window action: the
// window's logon becomes the toolbar's session (SharedSessionBlock, as when the toolbar takes
// the host program's session over), the log-in on that form is left pending there, the
// toolbar's database becomes this file, and the page browser is started at the form's address.
// The first toolbar whose page of that form has loaded fills it in and submits it. The key
// travels only through the shared block (mode 0600), never on a command line or in the
// environment.
#include "core/storage/session.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace host {

// `address` starts with "http://" or "https://" (scheme in any letter case) and has a host.
bool IsWebAddress(const std::string& address);
// Why `address` is not opened.
std::string RefusedWebAddressText(const std::string& address);

// The program and its arguments that open `address` in the chosen browser.
std::vector<std::string> BrowserCommand(const std::string& address);

// Starts a program (argv[0] is its path) as a process of its own, reaped when it ends. Tests
// replace it to see what would be started.
using ProgramStarter = std::function<bool(const std::vector<std::string>& argv)>;
bool StartProgram(const std::vector<std::string>& argv);
void SetProgramStarterForTests(ProgramStarter starter);
bool StartBrowser(const std::string& address);

// What Go && Login needs of the window's logon.
struct LoginHandOff {
    std::string databasePath;  // canonical
    std::string masterKey;
    int32_t userId = -1;
    vc::Rights rights{};
    int formId = -1;
    std::string address;  // the form's stored address
};
// Leaves the log-in on the form pending for the toolbar and starts the page browser at its
// address. The session handed over belongs to this process: it ends when the window locks or
// this process ends. False (nothing left pending) when the session does not fit the toolbar's block
// or the browser could not be started.
bool HandOffLogin(const LoginHandOff& handOff);

}  // namespace host
