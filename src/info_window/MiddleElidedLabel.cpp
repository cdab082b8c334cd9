/*
 * Keeps the full text apart from the shown text and works the shown text out again whenever the
 * text or the width changes.
 */
#include "info_window/MiddleElidedLabel.h"

#include <QFontMetrics>
#include <QResizeEvent>

namespace quorvel {

MiddleElidedLabel::MiddleElidedLabel(QWidget* parent)
    : QLabel(parent)
{
    setTextFormat(Qt::PlainText);
}

void MiddleElidedLabel::setFullText(const QString& text)
{
    m_full = text;
    setToolTip(text);
    elide();
}

void MiddleElidedLabel::resizeEvent(QResizeEvent* event)
{
    QLabel::resizeEvent(event);
    elide();
}

void MiddleElidedLabel::elide()
{
    const int room = contentsRect().width();
    const QString shown = room > 0 ? fontMetrics().elidedText(m_full, Qt::ElideMiddle, room) : m_full;
    // Setting a label's text can start a new layout; skipping equal text avoids needless rounds.
    if (shown != text())
        QLabel::setText(shown);
}

} // namespace quorvel
