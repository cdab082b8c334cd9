// A check box that shows a value and cannot be changed by the user: clicks, the space bar and its
// mnemonic are swallowed, so it neither toggles nor emits clicked/toggled. The program still sets
// it with setChecked()/setCheckState(). It keeps keyboard focus so that its value can be read out.
// Main thread only.
#pragma once

#include <QCheckBox>

namespace quorvel {

class ImmutableButton : public QCheckBox {
    Q_OBJECT

public:
    explicit ImmutableButton(QWidget* parent = nullptr);
    explicit ImmutableButton(const QString& text, QWidget* parent = nullptr);

protected:
    bool event(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
};

} // namespace quorvel
