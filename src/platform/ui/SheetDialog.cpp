#include "platform/ui/SheetDialog.h"

#include <QCloseEvent>

#include <utility>

namespace quorvel {

SheetDialog::SheetDialog(QWidget* parent)
    : QDialog(parent)
{
    setWindowModality(Qt::WindowModal);
    if (parent)
        parent->installEventFilter(this);
    connect(this, &QDialog::finished, this, [this](int code) {
        end(code);
        deleteLater();
    });
}

SheetDialog::~SheetDialog()
{
    end(0);
}

void SheetDialog::reject()
{
    if (rejecting)
        rejecting();
    else
        QDialog::reject();
}

void SheetDialog::closeEvent(QCloseEvent* event)
{
    if (closing)
        closing();
    QDialog::closeEvent(event);
}

bool SheetDialog::eventFilter(QObject* watched, QEvent* event)
{
    // Hidden by the program (closed), not minimised by the person: a sheet left over a window
    // that is gone from the screen could never be answered.
    if (watched == parent() && event->type() == QEvent::Hide && !event->spontaneous() && isVisible())
        reject();
    return QDialog::eventFilter(watched, event);
}

void SheetDialog::end(int code)
{
    rejecting = nullptr;
    closing = nullptr;
    if (auto f = std::exchange(ending, nullptr))
        f(code);
}

} // namespace quorvel
