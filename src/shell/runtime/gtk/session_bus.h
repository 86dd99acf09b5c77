#pragma once

#include <gio/gio.h>

#include <functional>

namespace tovaru::shell::gtk {

// Runs `work` on the main context: at once when the caller already runs
// there, else posted to it. The desktop services do all their GIO work there,
// so their state needs no lock and their asynchronous replies arrive where
// the main loop dispatches them.
void run_on_main_context(std::function<void()> work);

// Runs `work` on the main context with the session bus, connecting to it
// first (asynchronously) when needed. The connection is nullptr when there
// is no session bus; callers that have a fallback use it then.
void with_session_bus(std::function<void(GDBusConnection*)> work);

// Owns one GObject reference.
template <typename T>
class GObjectRef {
public:
    GObjectRef() = default;
    explicit GObjectRef(T* adopted) : m_object(adopted) {}
    GObjectRef(const GObjectRef& other)
        : m_object(other.m_object ? static_cast<T*>(g_object_ref(other.m_object)) : nullptr) {}
    GObjectRef& operator=(GObjectRef other) {
        std::swap(m_object, other.m_object);
        return *this;
    }
    ~GObjectRef() {
        if (m_object) g_object_unref(m_object);
    }
    T* get() const { return m_object; }

private:
    T* m_object = nullptr;
};

}  // namespace tovaru::shell::gtk
