#include "platform/ui/Alerts.h"

#include <QApplication>
#include <QIcon>
#include <QLabel>

namespace quorvel {

QMessageBox* Alerts::beginSheet(QWidget* window, const Content& content, std::function<void()> done)
{
    auto* alert = new QMessageBox(window);
    alert->setAttribute(Qt::WA_DeleteOnClose);
    alert->setWindowModality(window ? Qt::WindowModal : Qt::ApplicationModal);
    alert->setWindowTitle(QApplication::applicationDisplayName());
    alert->setTextFormat(Qt::PlainText); // names and reasons are shown as they are, never as markup
    alert->setText(content.message);
    alert->setInformativeText(content.informative);
    if (auto* details = alert->findChild<QLabel*>(QStringLiteral("qt_msgbox_informativelabel")))
        details->setTextFormat(Qt::PlainText);
    alert->setStandardButtons(QMessageBox::Ok);
    const QIcon icon = QApplication::windowIcon();
    if (!icon.isNull())
        alert->setIconPixmap(icon.pixmap(QSize(64, 64), alert->devicePixelRatioF()));
    else
        alert->setIcon(QMessageBox::Warning);
    if (done)
        QObject::connect(alert, &QDialog::finished, alert, [done = std::move(done)](int) { done(); });
    alert->open();
    return alert;
}

} // namespace quorvel
