// An owning reference to a GObject: unreferenced when it goes out of scope,
// moved but never copied, so every native handle has exactly one owner.
#pragma once

#include <glib-object.h>

#include <utility>

namespace fenrow::gtk {

template <class T>
class GObjectRef {
public:
    GObjectRef() = default;
    // Takes over a reference the caller already owns (a "transfer full" result).
    explicit GObjectRef(T* owned) : object_(owned) {}
    ~GObjectRef() { reset(); }

    GObjectRef(GObjectRef&& other) noexcept : object_(std::exchange(other.object_, nullptr)) {}
    GObjectRef& operator=(GObjectRef&& other) noexcept {
        if (this != &other) {
            reset();
            object_ = std::exchange(other.object_, nullptr);
        }
        return *this;
    }
    GObjectRef(const GObjectRef&) = delete;
    GObjectRef& operator=(const GObjectRef&) = delete;

    T* get() const { return object_; }
    explicit operator bool() const { return object_ != nullptr; }

    void reset() {
        if (object_) g_object_unref(std::exchange(object_, nullptr));
    }

private:
    T* object_ = nullptr;
};

}  // namespace fenrow::gtk
