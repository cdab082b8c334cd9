// SheetDialog: the window-modal dialog behind the date sheets. It routes Escape, the title-bar close
// and reject() to the sheet's own cancel, and reports the sheet's end exactly once, also when its
// parent window is destroyed while it is up. Main thread only.
#pragma once

#include <QCloseEvent>
#include <QDialog>

#include <functional>
#include <utility>

namespace quorvel {

class SheetDialog final : public QDialog {
public:
    explicit SheetDialog(QWidget* parent) : QDialog(parent)
    {
        setWindowModality(Qt::WindowModal);
        connect(this, &QDialog::finished, this, [this] {
            end();
            deleteLater(); // each sheet is made for one use
        });
    }
    ~SheetDialog() override { end(); }

    /// Escape, the close button and reject(); without it the dialog just rejects.
    std::function<void()> rejecting;
    /// The window is about to close (title bar or close()).
    std::function<void()> closing;
    /// Once, when the sheet ends or the dialog goes away while it is up.
    std::function<void()> ending;

    void reject() override
    {
        if (rejecting)
            rejecting();
        else
            QDialog::reject();
    }

protected:
    void closeEvent(QCloseEvent* event) override
    {
        if (closing)
            closing();
        QDialog::closeEvent(event);
    }

private:
    void end()
    {
        rejecting = nullptr;
        if (auto f = std::exchange(ending, nullptr))
            f();
    }
};

} // namespace quorvel
