#pragma once
// DesktopLockWatch: tells the main window when the desktop wants it locked or gone.
//   - the screen saver starts or the screen locks (the session bus's ScreenSaver
//     ActiveChanged(true), as desktops with the freedesktop or GNOME screen saver send it);
//   - logind locks the session (Lock on our session, "loginctl lock-session") or the machine
//     goes to sleep (PrepareForSleep(true));
//   - the desktop session ends: the session manager or logind ends the program with SIGTERM
//     or SIGHUP (SIGINT too, from a terminal).
// The buses are reached without blocking; where one is missing its part simply never fires.
#include <gio/gio.h>

#include <functional>
#include <string>
#include <vector>

namespace host {

class DesktopLockWatch {
public:
    // `lock` runs on the screen saver and session lock, `end` when the session ends; both on
    // the main loop.
    DesktopLockWatch(std::function<void()> lock, std::function<void()> end);
    ~DesktopLockWatch();
    DesktopLockWatch(const DesktopLockWatch&) = delete;
    DesktopLockWatch& operator=(const DesktopLockWatch&) = delete;

    // The object path logind gives session `id` ("2" becomes ".../session/_32").
    static std::string LogindSessionPath(const std::string& id);

private:
    struct Subscription {
        GDBusConnection* bus;
        guint id;
    };
    void Subscribe(GDBusConnection* bus, bool system);
    static void OnSignal(GDBusConnection*, const gchar*, const gchar*, const gchar*,
                         const gchar* member, GVariant* parameters, gpointer self);

    std::function<void()> lock_;
    std::function<void()> end_;
    GCancellable* cancel_ = nullptr;
    std::vector<Subscription> subscriptions_;
    std::vector<guint> signalSources_;
};

}  // namespace host
