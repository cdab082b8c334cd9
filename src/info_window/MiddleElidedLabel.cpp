/*
 * Keeps the whole text apart from the shown one, so that a new text or width elides afresh from
 * m_full, not from an already shortened string.
 */
#include "info_window/MiddleElidedLabel.h"

#include <QFontMetrics>
#include <QResizeEvent>

namespace quorvel {

MiddleElidedLabel::MiddleElidedLabel(QWidget* parent)
    : QLabel(parent)
{
    // Otherwise a name that holds something like "<b>" could be taken for rich text.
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
    // With no width to fit, the whole text is set; a later resize elides it.
    QString shown = room > 0 ? fontMetrics().elidedText(m_full, Qt::ElideMiddle, room) : m_full;
    // The elision can come out a pixel wider than asked: its advances are rounded apart.
    for (int less = room - 1; less > 0 && fontMetrics().horizontalAdvance(shown) > room; --less)
        shown = fontMetrics().elidedText(m_full, Qt::ElideMiddle, less);
    if (shown != text())
        QLabel::setText(shown);
}

} // namespace quorvel
