/*
 * Judges a proposed item name by its raw bytes and gives back a sentence ready to show, or none.
 * The refusals run in order and the first match wins. The warning asks the refusal check too, so a
 * name never gets both answers.
 */
#include "utilities/NameCheck.h"

#include "platform/StringTables.h"

namespace quorvel {

std::optional<QString> refusedNameReason(const QByteArray& name)
{
    if (name.isEmpty())
        return localized(QStringLiteral("A name cannot be empty."));
    if (name == "." || name == "..")
        return localized(QStringLiteral("\"%1\" cannot be used as a name.")).arg(QString::fromUtf8(name));
    if (name.contains('/'))
        return localized(QStringLiteral("A name cannot contain \"/\"."));
    if (name.contains('\0'))
        return localized(QStringLiteral("A name cannot contain a NUL character."));
    // Counts bytes, not characters: 128 letters of two bytes each make 256 and are refused.
    if (name.size() > 255)
        return localized(QStringLiteral("A name can be at most 255 bytes long; this one has %1.")).arg(name.size());
    // Macs and this program keep an item's metadata in "._" and its name: the item would strand
    // its own and pass for another's.
    if (name.startsWith("._"))
        return localized(QStringLiteral("A name cannot begin with \"._\": the item would be read as the Mac metadata "
                                        "of another item."));
    return std::nullopt;
}

std::optional<QString> nameWarningReason(const QByteArray& name, const QByteArray& oldName)
{
    // An omitted old name is empty and counts as visible: ".jpg" alone warns, while ".png" renamed
    // to ".jpg" does not.
    if (!name.startsWith('.') || oldName.startsWith('.') || refusedNameReason(name))
        return std::nullopt;
    return localized(QStringLiteral("\"%1\" begins with \".\", so the item will be hidden."))
        .arg(QString::fromUtf8(name));
}

} // namespace quorvel
