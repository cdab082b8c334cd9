// SheetDialog: a window-modal dialog over a window, made for one use. It routes Escape, the
// title-bar close and reject() to the sheet's own cancel, cancels when its window is closed under
// it, and reports its end exactly once, also when the window is destroyed while it is up. Main
// thread only.
#pragma once

#include <QDialog>

#include <functional>

namespace quorvel {

class SheetDialog final : public QDialog {
public:
    explicit SheetDialog(QWidget* parent);
    ~SheetDialog() override;

    /// Escape, the close button, reject() and the window closing under the sheet; without it the
    /// dialog just rejects.
    std::function<void()> rejecting;
    /// The dialog is about to close (title bar or close()).
    std::function<void()> closing;
    /// Once, when the sheet ends (with done()'s code) or goes away while it is up (with 0). The
    /// dialog deletes itself afterwards.
    std::function<void(int code)> ending;

    void reject() override;

protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void end(int code);
};

} // namespace quorvel
