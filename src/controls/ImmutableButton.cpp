#include "controls/ImmutableButton.h"

#include <QKeyEvent>
#include <QMouseEvent>

namespace quorvel {

namespace {

// The keys QAbstractButton turns into a click.
bool isClickKey(const QKeyEvent& event)
{
    return event.key() == Qt::Key_Space || event.key() == Qt::Key_Select;
}

} // namespace

ImmutableButton::ImmutableButton(QWidget* parent)
    : QCheckBox(parent)
{
}

ImmutableButton::ImmutableButton(const QString& text, QWidget* parent)
    : QCheckBox(text, parent)
{
}

bool ImmutableButton::event(QEvent* event)
{
    // A mnemonic in the text ("&Locked") would otherwise click the box; it only moves the focus.
    if (event->type() == QEvent::Shortcut) {
        setFocus(Qt::ShortcutFocusReason);
        event->accept();
        return true;
    }
    return QCheckBox::event(event);
}

// Mouse events are accepted and dropped, not passed on, so no parent acts on them either.
void ImmutableButton::mousePressEvent(QMouseEvent* event)
{
    event->accept();
}

void ImmutableButton::mouseReleaseEvent(QMouseEvent* event)
{
    event->accept();
}

void ImmutableButton::mouseDoubleClickEvent(QMouseEvent* event)
{
    event->accept();
}

void ImmutableButton::mouseMoveEvent(QMouseEvent* event)
{
    event->accept();
}

void ImmutableButton::keyPressEvent(QKeyEvent* event)
{
    if (isClickKey(*event)) {
        event->accept();
        return;
    }
    QCheckBox::keyPressEvent(event);
}

void ImmutableButton::keyReleaseEvent(QKeyEvent* event)
{
    if (isClickKey(*event)) {
        event->accept();
        return;
    }
    QCheckBox::keyReleaseEvent(event);
}

} // namespace quorvel
