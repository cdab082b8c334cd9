// A label that translates its own text once its form is loaded: by `key`, or without one by its
// current text, in `table` (or "Localizable"). A QLabel because the text fields of these forms show
// text and are not edited. Main thread only.
#pragma once

#include <QLabel>
#include <QString>

#include <optional>

namespace quorvel {

class LocalizedTextField : public QLabel {
    Q_OBJECT
    // Set by name from a form (dynamic properties of the same names reach these setters). An empty
    // value is a present, empty text; to leave a value absent, leave the property out.
    Q_PROPERTY(QString table READ tableText WRITE setTable RESET resetTable)
    Q_PROPERTY(QString key READ keyText WRITE setKey RESET resetKey)

public:
    explicit LocalizedTextField(QWidget* parent = nullptr, Qt::WindowFlags flags = {});
    explicit LocalizedTextField(const QString& text, QWidget* parent = nullptr, Qt::WindowFlags flags = {});

    /// The step after the form is loaded: the text becomes the localised text of the key, or without
    /// one of the current text. Only the first call does anything.
    void awake();

    std::optional<QString> table() const { return m_table; }
    std::optional<QString> key() const { return m_key; }
    /// Localises again, but only when the new table is present.
    void setTable(std::optional<QString> table);
    /// Localises again; without a key the current (perhaps already localised) text is the key.
    void setKey(std::optional<QString> key);

private:
    QString tableText() const { return m_table.value_or(QString()); }
    QString keyText() const { return m_key.value_or(QString()); }
    void resetTable() { setTable(std::nullopt); }
    void resetKey() { setKey(std::nullopt); }
    void localize();

    std::optional<QString> m_table;
    std::optional<QString> m_key;
    bool m_awake = false;
};

} // namespace quorvel
