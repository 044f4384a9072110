#pragma once
// A window made for the span of one call (a menu, a dialog, a message box)
// and given a parent: made on the heap, deleted when the call ends. Never
// on the stack: a parent deleted while the window runs its event loop
// deletes its children, and a child on the stack would be freed as if it
// were on the heap. Once the parent has taken it along the handle is
// empty, and the call must not touch the window any more.
//
//     plat::OwnedWindow<QMenu> menu(this);
//     menu->addAction(...);
//     menu->exec(pos);
//     if (!menu) return; // gone with its parent
#include <QPointer>
#include <utility>

namespace plat {

template <class T>
class OwnedWindow {
public:
    template <class... Args>
    explicit OwnedWindow(Args&&... args)
        : m_window(new T(std::forward<Args>(args)...))
    {
    }
    ~OwnedWindow() { delete m_window.data(); }
    OwnedWindow(const OwnedWindow&) = delete;
    OwnedWindow& operator=(const OwnedWindow&) = delete;

    T* get() const { return m_window.data(); }
    T* operator->() const { return m_window.data(); }
    T& operator*() const { return *m_window; }
    explicit operator bool() const { return !m_window.isNull(); }
    // Lets the window outlive the call (a window that deletes itself).
    T* release()
    {
        T* window = m_window.data();
        m_window.clear();
        return window;
    }

private:
    QPointer<T> m_window;
};

} // namespace plat
