/*
 * Each change of key or table ends in localize(), which starts from the key or the title kept by
 * awake(), not from the text now shown, so a new table can be applied to an already translated
 * title.
 */
#include "controls/LocalizableMenuItem.h"

#include "platform/StringTables.h"

namespace quorvel {

LocalizableMenuItem::LocalizableMenuItem(QObject* parent)
    : QAction(parent)
{
}

LocalizableMenuItem::LocalizableMenuItem(const QString& text, QObject* parent)
    : QAction(text, parent)
{
}

LocalizableMenuItem::LocalizableMenuItem(const QIcon& icon, const QString& text, QObject* parent)
    : QAction(icon, text, parent)
{
}

void LocalizableMenuItem::awake()
{
    if (m_awake)
        return;
    m_awake = true;
    // Must come before localize(), which overwrites text().
    m_originalTitle = text();
    localize();
}

void LocalizableMenuItem::setTable(std::optional<QString> table)
{
    m_table = std::move(table);
    localize();
}

void LocalizableMenuItem::setKey(std::optional<QString> key)
{
    m_key = std::move(key);
    localize();
}

// Presence decides, not content: an empty key still wins over the title.
void LocalizableMenuItem::localize()
{
    // Before awake() there is no initial title, so only a key can take effect then.
    const auto source = m_key ? m_key : m_originalTitle;
    if (!source)
        return;
    setText(localized(*source, m_table.value_or(QString::fromLatin1(kDefaultStringTable))));
}

} // namespace quorvel
