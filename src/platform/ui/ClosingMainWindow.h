// ClosingMainWindow: a window controller's top-level window, which tells its controller that it
// is closing (the close button, Ctrl+W, the program) and then closes. Main thread only.
#pragma once

#include <QCloseEvent>
#include <QMainWindow>

#include <functional>
#include <utility>

namespace quorvel {

class ClosingMainWindow final : public QMainWindow {
public:
    explicit ClosingMainWindow(std::function<void()> willClose) : m_willClose(std::move(willClose)) { }

protected:
    void closeEvent(QCloseEvent* event) override
    {
        event->accept();
        if (m_willClose)
            m_willClose();
    }

private:
    std::function<void()> m_willClose;
};

} // namespace quorvel
