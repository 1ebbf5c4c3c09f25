/*
 * Turns signals from the system and the desktop into two callbacks: Unix signals run end_, D-Bus
 * signals run lock_. The constructor starts both bus connections asynchronously; when one is
 * ready, its callback hands it to Subscribe, which registers OnSignal for what that bus carries.
 * OnSignal drops the "false" half of the two-state signals before it calls lock_. The callbacks
 * hold a raw pointer to the object, so the destructor cancels pending connections and withdraws
 * the subscriptions and signal sources.
 */
#include "host/desktop/desktop_lock.h"

#include <glib-unix.h>

#include <csignal>
#include <cstdlib>
#include <cstring>

namespace host {
namespace {

constexpr const char* kScreenSavers[] = {"org.freedesktop.ScreenSaver", "org.gnome.ScreenSaver"};

// The session bus's address without starting one: the variable, else the user's bus socket.
std::string SessionBusAddress() {
    if (const char* address = std::getenv("DBUS_SESSION_BUS_ADDRESS"); address && *address)
        return address;
    if (const char* runtime = std::getenv("XDG_RUNTIME_DIR"); runtime && *runtime) {
        // With XDG_RUNTIME_DIR at "/run/user/1000" and no address variable, the result is
        // "unix:path=/run/user/1000/bus", given only if that file exists. An empty result makes
        // the constructor skip the session bus.
        const std::string socket = std::string(runtime) + "/bus";
        if (g_file_test(socket.c_str(), G_FILE_TEST_EXISTS)) return "unix:path=" + socket;
    }
    return "";
}

}  // namespace

std::string DesktopLockWatch::LogindSessionPath(const std::string& id) {
    std::string path = "/org/freedesktop/login1/session/";
    for (size_t i = 0; i < id.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(id[i]);
        // Letters, and digits after the first place, stay; other bytes become "_" and two hex
        // digits. So "c2" stays "c2", while "2" is byte 0x32 and gives "_32". An underscore is
        // escaped too, which keeps it apart from the start of an escape.
        if (g_ascii_isalpha(c) || (g_ascii_isdigit(c) && i > 0)) {
            path += static_cast<char>(c);
        } else {
            // Exactly the underscore, two hex digits and the terminating zero; c is unsigned, so
            // "%02x" cannot give more digits.
            char escaped[4];
            g_snprintf(escaped, sizeof escaped, "_%02x", c);
            path += escaped;
        }
    }
    // A D-Bus path element may not be empty, so an empty id is written as a lone "_".
    return id.empty() ? path + "_" : path;
}

DesktopLockWatch::DesktopLockWatch(std::function<void()> lock, std::function<void()> end)
    : lock_(std::move(lock)), end_(std::move(end)), cancel_(g_cancellable_new()) {
    for (int signal : {SIGTERM, SIGHUP, SIGINT})
        signalSources_.push_back(g_unix_signal_add(
            signal,
            [](gpointer self) -> gboolean {
                // GLib runs this from the main loop and not inside the signal handler, so end_ may
                // do ordinary work. The source stays installed, which keeps its id valid for
                // g_source_remove in the destructor.
                static_cast<DesktopLockWatch*>(self)->end_();
                return G_SOURCE_CONTINUE;
            },
            this));

    const std::string address = SessionBusAddress();
    if (!address.empty())
        g_dbus_connection_new_for_address(
            address.c_str(),
            static_cast<GDBusConnectionFlags>(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                                              G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
            nullptr, cancel_,
            [](GObject*, GAsyncResult* result, gpointer self) {
                // The object may be gone when a cancelled attempt reports back, so self is used
                // only once a connection has come out.
                if (GDBusConnection* bus =
                        g_dbus_connection_new_for_address_finish(result, nullptr))
                    static_cast<DesktopLockWatch*>(self)->Subscribe(bus, false);
            },
            this);
    g_bus_get(
        G_BUS_TYPE_SYSTEM, cancel_,
        [](GObject*, GAsyncResult* result, gpointer self) {
            if (GDBusConnection* bus = g_bus_get_finish(result, nullptr))
                static_cast<DesktopLockWatch*>(self)->Subscribe(bus, true);
        },
        this);
}

DesktopLockWatch::~DesktopLockWatch() {
    // Cancelling runs the pending callbacks with an error (they touch nothing then) later.
    g_cancellable_cancel(cancel_);
    g_object_unref(cancel_);
    for (const Subscription& s : subscriptions_) {
        g_dbus_connection_signal_unsubscribe(s.bus, s.id);
        g_object_unref(s.bus);
    }
    for (guint source : signalSources_) g_source_remove(source);
}

void DesktopLockWatch::Subscribe(GDBusConnection* bus, bool system) {
    auto add = [&](const char* sender, const char* interface, const char* member,
                   const char* path) {
        // Each entry owns a reference, so the destructor can unsubscribe and unref entry by entry,
        // though several share one bus.
        g_object_ref(bus);
        subscriptions_.push_back({bus, g_dbus_connection_signal_subscribe(
                                           bus, sender, interface, member, path, nullptr,
                                           G_DBUS_SIGNAL_FLAGS_NONE, OnSignal, this, nullptr)});
    };
    if (system) {
        add("org.freedesktop.login1", "org.freedesktop.login1.Manager", "PrepareForSleep",
            "/org/freedesktop/login1");
        // Without a session id only the sleep signal is watched on this bus.
        if (const char* id = std::getenv("XDG_SESSION_ID"); id && *id)
            add("org.freedesktop.login1", "org.freedesktop.login1.Session", "Lock",
                LogindSessionPath(id).c_str());
    } else {
        for (const char* saver : kScreenSavers) add(nullptr, saver, "ActiveChanged", nullptr);
    }
    // Gives back the reference the finish call returned; the entries keep their own.
    g_object_unref(bus);
}

void DesktopLockWatch::OnSignal(GDBusConnection*, const gchar*, const gchar*, const gchar*,
                                const gchar* member, GVariant* parameters, gpointer self) {
    auto* watch = static_cast<DesktopLockWatch*>(self);
    // ActiveChanged and PrepareForSleep say true when the screen goes or the machine sleeps.
    const bool withFlag = std::strcmp(member, "Lock") != 0;
    if (withFlag) {
        // g_variant_get needs a value that fits its format, so a signal with other arguments is
        // ignored.
        if (!g_variant_is_of_type(parameters, G_VARIANT_TYPE("(b)"))) return;
        gboolean on = FALSE;
        g_variant_get(parameters, "(b)", &on);
        if (!on) return;
    }
    watch->lock_();
}

}  // namespace host
