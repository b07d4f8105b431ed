// One Fenrow window per desktop session, by GApplication's convention: the
// first process owns the application id on the session bus; a later one asks
// it to come forward and ends. Without a session bus every process runs on
// its own, and the database lock still keeps a second one off the same file.
#pragma once

#include <gio/gio.h>

#include <functional>

namespace fenrow::gtk {

// The id the desktop entry, the icons and the window's class are named by.
inline constexpr const char* kApplicationId = "io.github.fenrow.Fenrow";

class SingleInstance {
public:
    // Registers the application id. A restarted Fenrow takes the id over from
    // the process that started it, which is on its way out.
    SingleInstance();
    ~SingleInstance();
    SingleInstance(const SingleInstance&) = delete;
    SingleInstance& operator=(const SingleInstance&) = delete;

    // True when another Fenrow owns the id; it has been asked to show its window.
    bool runsElsewhere() const { return elsewhere_; }

    // What to do when a later Fenrow asks this one to come forward.
    void onActivate(std::function<void()> present);

private:
    static void activated(GApplication*, gpointer self);

    GApplication* application_ = nullptr;
    bool elsewhere_ = false;
    std::function<void()> present_;
};

// Marks the environment so the process about to be started takes over the
// application id instead of deferring to this one.
void handOverInstance();

}  // namespace fenrow::gtk
