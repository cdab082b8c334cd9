// WindowController: the base of every window and sheet controller. The global state keeps open
// controllers alive; the activation order of their windows answers "which is in front". Created and
// used on the main thread; the front-window lookup may be asked from any thread.
#pragma once

#include <QPointer>
#include <QString>
#include <QWidget>

#include <memory>
#include <mutex>
#include <typeindex>
#include <vector>

namespace quorvel {

class WindowController : public std::enable_shared_from_this<WindowController> {
public:
    virtual ~WindowController() = default;

    /// The controller's bare class name, as usage events report it ("InfoWindow").
    virtual QString className() const = 0;
    /// The controller's top-level window; none once it is gone.
    virtual QWidget* window() const = 0;

protected:
    /// Records the window's activations, so that the front-most controller can be found.
    /// Call once when the window is made (main thread).
    void trackActivation(QWidget* window);
};

/// The controllers in the order their windows were last activated, front-most first.
class WindowOrder {
public:
    static void activated(const std::shared_ptr<WindowController>& controller);
    static void forget(const WindowController* controller);
    /// The front-most controller whose dynamic type is exactly `type`; none when there is none.
    static std::shared_ptr<WindowController> front(std::type_index type);

private:
    static std::mutex& mutex();
    static std::vector<std::weak_ptr<WindowController>>& order();
};

} // namespace quorvel
