/*
 * Translates a label in place: no initial text is kept, so without a key each pass looks up
 * whatever the label shows at that moment.
 */
#include "controls/LocalizedTextField.h"

#include "platform/StringTables.h"

namespace quorvel {

LocalizedTextField::LocalizedTextField(QWidget* parent, Qt::WindowFlags flags)
    : QLabel(parent, flags)
{
}

LocalizedTextField::LocalizedTextField(const QString& text, QWidget* parent, Qt::WindowFlags flags)
    : QLabel(text, parent, flags)
{
}

void LocalizedTextField::awake()
{
    // Without this guard a second call on a keyless label would look up its own translation.
    if (m_awake)
        return;
    m_awake = true;
    localize();
}

void LocalizedTextField::setTable(std::optional<QString> table)
{
    m_table = std::move(table);
    if (m_table)
        localize();
}

void LocalizedTextField::setKey(std::optional<QString> key)
{
    m_key = std::move(key);
    localize();
}

void LocalizedTextField::localize()
{
    setText(localized(m_key.value_or(text()), m_table.value_or(QString::fromLatin1(kDefaultStringTable))));
}

} // namespace quorvel
