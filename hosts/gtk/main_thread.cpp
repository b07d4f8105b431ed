// g_idle_add keeps each queued task in a heap-held std::function until the
// main loop runs it; a task that throws is logged rather than taking GTK down.
#include "hosts/gtk/main_thread.hpp"

#include <glib.h>

#include <exception>

#include "util/log.hpp"

namespace fenrow::gtk {
namespace {

gboolean runQueuedTask(gpointer data) {
    auto* work = static_cast<std::function<void()>*>(data);
    try {
        (*work)();
    } catch (const std::exception& error) {
        logf("window: main-thread task failed: {}", error.what());
    }
    return G_SOURCE_REMOVE;
}

void deleteQueuedTask(gpointer data) { delete static_cast<std::function<void()>*>(data); }

}  // namespace

void postToMainThread(std::function<void()> work) {
    g_idle_add_full(G_PRIORITY_DEFAULT, runQueuedTask, new std::function<void()>(std::move(work)), deleteQueuedTask);
}

bool onMainThread() { return g_main_context_is_owner(g_main_context_default()); }

}  // namespace fenrow::gtk
