/*
 * Keeps one process-wide list of controllers, ordered by when their windows last came forward. An
 * event filter on each tracked window reports to the list, and a lookup walks it from the front.
 * The entries are weak, so the list never keeps a controller alive, and dead ones are swept out
 * whenever it changes. One mutex guards each access.
 */
#include "app/WindowController.h"

#include <QEvent>
#include <QObject>

#include <algorithm>
#include <typeinfo>

namespace quorvel {

namespace {

// Moves its controller to the front when its window becomes active, and drops it when the
// window is destroyed.
class ActivationWatcher final : public QObject {
public:
    // Being the window's child, the watcher is deleted with it and needs no other owner.
    ActivationWatcher(QWidget* window, std::weak_ptr<WindowController> controller)
        : QObject(window), m_controller(std::move(controller))
    {
        window->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // Show counts as well, so a window that appears without being activated still moves to the
        // front.
        if (event->type() == QEvent::WindowActivate || event->type() == QEvent::Show) {
            if (auto c = m_controller.lock())
                WindowOrder::activated(c);
        }
        return QObject::eventFilter(watched, event);
    }

private:
    std::weak_ptr<WindowController> m_controller;
};

} // namespace

void WindowController::trackActivation(QWidget* window)
{
    // The controller must already be held by a shared_ptr: inside its constructor weak_from_this()
    // is empty, and the watcher would then never record anything.
    if (window)
        new ActivationWatcher(window, weak_from_this()); // owned by the window
}

std::mutex& WindowOrder::mutex()
{
    static std::mutex m;
    return m;
}

std::vector<std::weak_ptr<WindowController>>& WindowOrder::order()
{
    static std::vector<std::weak_ptr<WindowController>> list;
    return list;
}

void WindowOrder::activated(const std::shared_ptr<WindowController>& controller)
{
    std::lock_guard lock(mutex());
    auto& list = order();
    // Erasing before inserting keeps each controller in the list once: with B, A in the list,
    // activating A gives A, B.
    std::erase_if(list, [&](const auto& w) {
        auto c = w.lock();
        return !c || c == controller;
    });
    list.insert(list.begin(), controller);
}

void WindowOrder::forget(const WindowController* controller)
{
    std::lock_guard lock(mutex());
    // Also works from a controller's destructor: its weak entry no longer locks by then, so it
    // goes as a dead one.
    std::erase_if(order(), [&](const auto& w) {
        auto c = w.lock();
        return !c || c.get() == controller;
    });
}

std::shared_ptr<WindowController> WindowOrder::front(std::type_index type)
{
    std::lock_guard lock(mutex());
    for (const auto& weak : order()) {
        auto c = weak.lock();
        // typeid on the object gives its dynamic type, so a controller of a derived class does not
        // match its base. The returned shared_ptr keeps the controller alive after the mutex is
        // released.
        if (c && std::type_index(typeid(*c)) == type)
            return c;
    }
    return nullptr;
}

} // namespace quorvel
