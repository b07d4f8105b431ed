/*
 * Decides at construction whether this process owns the application id or defers to one that does.
 * activated runs the present callback when a later process asks this one forward. The take-over
 * variable links two runs: handOverInstance sets it before a new process starts, and that
 * process's constructor reads it once to ask for G_APPLICATION_REPLACE.
 */
#include "hosts/gtk/single_instance.hpp"

#include <cstdlib>
#include <cstring>

#include "util/log.hpp"

namespace fenrow::gtk {
namespace {

constexpr const char* kTakeOverVariable = "FENROW_TAKE_OVER_INSTANCE";

// Read once and removed, so programs Fenrow launches do not inherit it.
bool takingOver() {
    const char* value = std::getenv(kTakeOverVariable);
    bool set = value && std::strcmp(value, "1") == 0;
    ::unsetenv(kTakeOverVariable);
    return set;
}

}  // namespace

SingleInstance::SingleInstance() {
    auto flags = static_cast<GApplicationFlags>(G_APPLICATION_ALLOW_REPLACEMENT |
                                                (takingOver() ? G_APPLICATION_REPLACE : 0));
    application_ = g_application_new(kApplicationId, flags);
    g_signal_connect(application_, "activate", G_CALLBACK(activated), this);
    GError* error = nullptr;
    // On failure elsewhere_ stays false, so this process runs as its own.
    if (!g_application_register(application_, nullptr, &error)) {
        logf("window: running without the single-window check: {}", error ? error->message : "no session bus");
        g_clear_error(&error);
        return;
    }
    if (g_application_get_is_remote(application_)) {
        elsewhere_ = true;
        g_application_activate(application_);
        // The flush sends the activate request out before this process ends.
        if (GDBusConnection* bus = g_application_get_dbus_connection(application_)) {
            g_dbus_connection_flush_sync(bus, nullptr, nullptr);
        }
    }
}

SingleInstance::~SingleInstance() { g_object_unref(application_); }

void SingleInstance::onActivate(std::function<void()> present) { present_ = std::move(present); }

void SingleInstance::activated(GApplication*, gpointer self) {
    auto* instance = static_cast<SingleInstance*>(self);
    logf("window: asked to come forward");
    if (instance->present_) instance->present_();
}

void handOverInstance() { ::setenv(kTakeOverVariable, "1", 1); }

}  // namespace fenrow::gtk
