// A tool-bar action that translates its label (text()), palette label (the label in a list of
// available items) and tool tip once its form is loaded, each by its own key or by its initial text.
// Main thread only.
#pragma once

#include <QAction>
#include <QString>

#include <optional>

namespace quorvel {

class LocalizableToolBarItem : public QAction {
    Q_OBJECT
    Q_PROPERTY(QString paletteLabel READ paletteLabel WRITE setPaletteLabel NOTIFY paletteLabelChanged)
    // Set by name from a form (dynamic properties of the same names reach these setters). An empty
    // value is a present, empty text; to leave a value absent, leave the property out.
    Q_PROPERTY(QString table READ tableText WRITE setTable RESET resetTable)
    Q_PROPERTY(QString labelKey READ labelKeyText WRITE setLabelKey RESET resetLabelKey)
    Q_PROPERTY(QString paletteLabelKey READ paletteLabelKeyText WRITE setPaletteLabelKey RESET resetPaletteLabelKey)
    Q_PROPERTY(QString toolTipKey READ toolTipKeyText WRITE setToolTipKey RESET resetToolTipKey)

public:
    explicit LocalizableToolBarItem(QObject* parent = nullptr);
    LocalizableToolBarItem(const QString& text, QObject* parent = nullptr);
    LocalizableToolBarItem(const QIcon& icon, const QString& text, QObject* parent = nullptr);

    /// The step after the form is loaded: keeps the label, palette label and tool tip as the initial
    /// texts, then localises all three. Only the first call does anything.
    void awake();

    QString paletteLabel() const { return m_paletteLabel; }
    void setPaletteLabel(const QString& paletteLabel);

    /// The item's own tool tip as of awake() and the key setters: none when it has none (Qt then
    /// shows the label as the tip), otherwise the text, which may be empty. QAction keeps no
    /// difference between none and empty, so this item keeps it.
    std::optional<QString> ownToolTip() const { return m_toolTip; }

    std::optional<QString> table() const { return m_table; }
    std::optional<QString> labelKey() const { return m_labelKey; }
    std::optional<QString> paletteLabelKey() const { return m_paletteLabelKey; }
    std::optional<QString> toolTipKey() const { return m_toolTipKey; }
    /// Localises all three texts again in the new table.
    void setTable(std::optional<QString> table);
    /// Each replaces its text by the localised text of the new key, or without one of the initial
    /// text, or without that of the empty text.
    void setLabelKey(std::optional<QString> labelKey);
    void setPaletteLabelKey(std::optional<QString> paletteLabelKey);
    void setToolTipKey(std::optional<QString> toolTipKey);

signals:
    void paletteLabelChanged();

private:
    enum class Field { label, paletteLabel, toolTip };

    QString tableText() const { return m_table.value_or(QString()); }
    QString labelKeyText() const { return m_labelKey.value_or(QString()); }
    QString paletteLabelKeyText() const { return m_paletteLabelKey.value_or(QString()); }
    QString toolTipKeyText() const { return m_toolTipKey.value_or(QString()); }
    void resetTable() { setTable(std::nullopt); }
    void resetLabelKey() { setLabelKey(std::nullopt); }
    void resetPaletteLabelKey() { setPaletteLabelKey(std::nullopt); }
    void resetToolTipKey() { setToolTipKey(std::nullopt); }

    void localizeValues();
    void localizeField(Field field, const QString& key);
    void setKeyAndLocalize(Field field, const std::optional<QString>& key, const std::optional<QString>& initial);
    std::optional<QString> currentToolTip();

    std::optional<QString> m_originalLabel;
    std::optional<QString> m_originalPaletteLabel;
    std::optional<QString> m_originalToolTip;
    std::optional<QString> m_table;
    std::optional<QString> m_labelKey;
    std::optional<QString> m_paletteLabelKey;
    std::optional<QString> m_toolTipKey;
    QString m_paletteLabel;
    std::optional<QString> m_toolTip;
    bool m_awake = false;
};

} // namespace quorvel
