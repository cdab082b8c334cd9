/*
 * Builds message boxes that do not block the caller: show() returns at once and the answer arrives
 * later through the dialog's finished signal, as an index into the button titles. beginSheet() is
 * a thin wrapper for callers who only need to know that the alert is gone.
 */
#include "platform/ui/Alerts.h"

#include "platform/StringTables.h"

#include <QApplication>
#include <QIcon>
#include <QLabel>
#include <QPushButton>

#include <memory>
#include <vector>

namespace quorvel {

namespace {

QMessageBox::Icon standardIcon(Alerts::Style style)
{
    switch (style) {
    case Alerts::Style::informational: return QMessageBox::Information;
    case Alerts::Style::critical: return QMessageBox::Critical;
    case Alerts::Style::warning: break;
    }
    return QMessageBox::Warning;
}

} // namespace

QMessageBox* Alerts::show(QWidget* window, const Alert& content, Answered answered)
{
    auto* alert = new QMessageBox(window);
    // The alert deletes itself once closed, so the returned pointer must not be used after that.
    alert->setAttribute(Qt::WA_DeleteOnClose);
    alert->setWindowModality(window ? Qt::WindowModal : Qt::ApplicationModal);
    alert->setWindowTitle(QApplication::applicationDisplayName());
    alert->setTextFormat(Qt::PlainText); // names and reasons are shown as they are, never as markup
    alert->setText(content.content.message);
    alert->setInformativeText(content.content.informative);
    // setTextFormat() above reaches only the main label. The informative one is a separate child
    // that exists only once its text is set, hence the order and the null test.
    if (auto* details = alert->findChild<QLabel*>(QStringLiteral("qt_msgbox_informativelabel")))
        details->setTextFormat(Qt::PlainText);
    if (!content.details.isEmpty())
        alert->setDetailedText(content.details);

    const QStringList titles = content.buttons.isEmpty() ? QStringList{localized(QStringLiteral("OK"))} : content.buttons;
    const QString cancel = localized(QStringLiteral("Cancel"));
    // Kept in the order of the titles, because the box arranges buttons by role. Shared, since the
    // handler below needs the list after this method has returned.
    auto buttons = std::make_shared<std::vector<QAbstractButton*>>();
    QAbstractButton* escape = nullptr;
    for (int i = 0; i < titles.size(); ++i) {
        // The first button is the accepting one whatever its title. With "Delete" and "Cancel",
        // Cancel gets the reject role and becomes the escape button, so pressing Escape answers 1.
        const bool isCancel = i > 0 && titles[i] == cancel;
        QPushButton* button = alert->addButton(titles[i], i == 0 ? QMessageBox::AcceptRole
                                                          : isCancel ? QMessageBox::RejectRole
                                                                     : QMessageBox::ActionRole);
        buttons->push_back(button);
        if (isCancel || titles.size() == 1)
            escape = button;
    }
    alert->setDefaultButton(static_cast<QPushButton*>(buttons->front()));
    alert->setEscapeButton(escape);

    // The application's own icon takes precedence; the style shows only when there is none.
    const QIcon icon = QApplication::windowIcon();
    if (!icon.isNull())
        alert->setIconPixmap(icon.pixmap(QSize(64, 64), alert->devicePixelRatioF()));
    else
        alert->setIcon(standardIcon(content.style));
    if (answered) {
        QObject::connect(alert, &QDialog::finished, alert, [alert, buttons, escape, answered = std::move(answered)](int) {
            // Compared by pointer, so two buttons with the same title still give different
            // indexes.
            QAbstractButton* chosen = alert->clickedButton() ? alert->clickedButton() : escape;
            int index = 0;
            for (std::size_t i = 0; i < buttons->size(); ++i)
                if ((*buttons)[i] == chosen)
                    index = int(i);
            if (!chosen) // closed without a button to stand for it: the last one, as Escape would
                index = int(buttons->size()) - 1;
            answered(index);
        });
    }
    if (window)
        alert->open();
    else
        alert->show(); // open() would make it window-modal, which without a window blocks nothing
    return alert;
}

QMessageBox* Alerts::beginSheet(QWidget* window, const Content& content, std::function<void()> done)
{
    Alert alert;
    alert.content = content;
    Answered answered;
    // An empty `done` must not be wrapped: the wrapper would count as set, and calling it would
    // throw std::bad_function_call.
    if (done)
        answered = [done = std::move(done)](int) { done(); };
    return show(window, alert, std::move(answered));
}

} // namespace quorvel
