// Handing work to the GTK thread. GTK and WebKit may only be touched from the
// thread that runs the default main context; bridge workers and other threads
// queue their GTK work here instead.
#pragma once

#include <functional>

namespace fenrow::gtk {

// Queues work to run on the thread of the default main context. Safe from any thread.
void postToMainThread(std::function<void()> work);

// True on the thread that currently runs the default main context.
bool onMainThread();

}  // namespace fenrow::gtk
