#include "controls/LocalizableToolBarItem.h"

#include "platform/StringTables.h"

#include <QSignalBlocker>

namespace quorvel {

namespace {

// QAction::toolTip() falls back on the text, then the icon text, when no tool tip was set. With
// both cleared for a moment it answers with the tool tip that was set, or the empty text.
QString explicitToolTip(QAction& action)
{
    const QSignalBlocker quiet(&action);
    const QString text = action.text();
    action.setText(QString());
    const QString iconText = action.iconText(); // with no text, only an icon text that was set
    action.setIconText(QString());
    const QString toolTip = action.toolTip();
    action.setIconText(iconText);
    action.setText(text);
    return toolTip;
}

} // namespace

LocalizableToolBarItem::LocalizableToolBarItem(QObject* parent)
    : QAction(parent)
{
}

LocalizableToolBarItem::LocalizableToolBarItem(const QString& text, QObject* parent)
    : QAction(text, parent)
{
}

LocalizableToolBarItem::LocalizableToolBarItem(const QIcon& icon, const QString& text, QObject* parent)
    : QAction(icon, text, parent)
{
}

void LocalizableToolBarItem::awake()
{
    if (m_awake)
        return;
    m_awake = true;
    m_originalLabel = text();
    m_originalPaletteLabel = m_paletteLabel;
    m_toolTip = currentToolTip();
    m_originalToolTip = m_toolTip;
    localizeValues();
}

void LocalizableToolBarItem::setPaletteLabel(const QString& paletteLabel)
{
    if (m_paletteLabel == paletteLabel)
        return;
    m_paletteLabel = paletteLabel;
    emit paletteLabelChanged();
}

void LocalizableToolBarItem::setTable(std::optional<QString> table)
{
    m_table = std::move(table);
    localizeValues();
}

void LocalizableToolBarItem::setLabelKey(std::optional<QString> labelKey)
{
    m_labelKey = std::move(labelKey);
    setKeyAndLocalize(Field::label, m_labelKey, m_originalLabel);
}

void LocalizableToolBarItem::setPaletteLabelKey(std::optional<QString> paletteLabelKey)
{
    m_paletteLabelKey = std::move(paletteLabelKey);
    setKeyAndLocalize(Field::paletteLabel, m_paletteLabelKey, m_originalPaletteLabel);
}

void LocalizableToolBarItem::setToolTipKey(std::optional<QString> toolTipKey)
{
    m_toolTipKey = std::move(toolTipKey);
    if (!m_toolTip)
        m_toolTip = QString();
    setKeyAndLocalize(Field::toolTip, m_toolTipKey, m_originalToolTip);
}

void LocalizableToolBarItem::setKeyAndLocalize(
    Field field, const std::optional<QString>& key, const std::optional<QString>& initial)
{
    localizeField(field, key.value_or(initial.value_or(QString())));
}

void LocalizableToolBarItem::localizeValues()
{
    // A text with neither key nor initial text (before awake()) is left as it is.
    const struct {
        Field field;
        const std::optional<QString>& key;
        const std::optional<QString>& initial;
    } fields[] = {
        { Field::label, m_labelKey, m_originalLabel },
        { Field::paletteLabel, m_paletteLabelKey, m_originalPaletteLabel },
        { Field::toolTip, m_toolTipKey, m_originalToolTip },
    };
    for (const auto& f : fields) {
        if (const auto& source = f.key ? f.key : f.initial)
            localizeField(f.field, *source);
    }
}

void LocalizableToolBarItem::localizeField(Field field, const QString& key)
{
    const QString text = localized(key, m_table.value_or(QString::fromLatin1(kDefaultStringTable)));
    switch (field) {
    case Field::label:
        setText(text);
        break;
    case Field::paletteLabel:
        setPaletteLabel(text);
        break;
    case Field::toolTip:
        m_toolTip = text;
        setToolTip(text);
        break;
    }
}

std::optional<QString> LocalizableToolBarItem::currentToolTip()
{
    const QString own = explicitToolTip(*this);
    if (!own.isEmpty())
        return own;
    // QAction stores an empty tool tip as none; an empty one made by setToolTipKey() stays empty.
    if (m_toolTip && m_toolTip->isEmpty())
        return QString();
    return std::nullopt;
}

} // namespace quorvel
