// A label for a path: when the whole text does not fit, the middle gives way ("/home/…/Projects")
// and the tool tip holds the whole text. Main thread only.
#pragma once

#include <QLabel>
#include <QString>

namespace quorvel {

class MiddleElidedLabel : public QLabel {
public:
    explicit MiddleElidedLabel(QWidget* parent = nullptr);

    /// The whole text; what is shown is elided to the label's width.
    void setFullText(const QString& text);
    QString fullText() const { return m_full; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void elide();

    QString m_full;
};

} // namespace quorvel
