// A menu action that translates its own title once its form is loaded: the title is looked up by
// `key` (or, without one, by the title itself) in `table` (or "Localizable"). Main thread only.
#pragma once

#include <QAction>
#include <QString>

#include <optional>

namespace quorvel {

class LocalizableMenuItem : public QAction {
    Q_OBJECT
    // Set by name from a form (dynamic properties of the same names reach these setters). An empty
    // value is a present, empty text; to leave a value absent, leave the property out.
    Q_PROPERTY(QString table READ tableText WRITE setTable RESET resetTable)
    Q_PROPERTY(QString key READ keyText WRITE setKey RESET resetKey)

public:
    explicit LocalizableMenuItem(QObject* parent = nullptr);
    LocalizableMenuItem(const QString& text, QObject* parent = nullptr);
    LocalizableMenuItem(const QIcon& icon, const QString& text, QObject* parent = nullptr);

    /// The step after the form is loaded: keeps the title as the initial title, then localises.
    /// Only the first call does anything.
    void awake();

    std::optional<QString> table() const { return m_table; }
    std::optional<QString> key() const { return m_key; }
    /// Both setters localise at once (before awake() only when a key is present).
    void setTable(std::optional<QString> table);
    void setKey(std::optional<QString> key);

private:
    QString tableText() const { return m_table.value_or(QString()); }
    QString keyText() const { return m_key.value_or(QString()); }
    void resetTable() { setTable(std::nullopt); }
    void resetKey() { setKey(std::nullopt); }
    void localize();

    std::optional<QString> m_originalTitle;
    std::optional<QString> m_table;
    std::optional<QString> m_key;
    bool m_awake = false;
};

} // namespace quorvel
