/*
 * Answers from the name and the caller's item type alone, without touching the file system.
 * kindText() and iconName() settle packages first and send the rest through mimeFor(), whose
 * invalid result means that no type applies.
 */
#include "platform/Workspace.h"

#include <QMimeDatabase>
#include <QSet>

namespace quorvel {

namespace {

QMimeType mimeFor(const QByteArray& name, Workspace::ItemType type)
{
    const QMimeDatabase db; // thread-safe; shares one global database
    switch (type) {
    case Workspace::ItemType::folder: return db.mimeTypeForName(QStringLiteral("inode/directory"));
    case Workspace::ItemType::symbolicLink: return db.mimeTypeForName(QStringLiteral("inode/symlink"));
    // An invalid type: kindText() then gives none and iconName() "unknown".
    case Workspace::ItemType::other: return {};
    case Workspace::ItemType::file: break;
    }
    return db.mimeTypeForFile(QString::fromUtf8(name), QMimeDatabase::MatchExtension);
}

QString capitalised(QString text)
{
    if (!text.isEmpty())
        text[0] = text[0].toUpper();
    return text;
}

} // namespace

std::optional<QString> Workspace::kindText(const QByteArray& name, ItemType type, bool isPackage)
{
    if (isPackage) {
        // Without a dot lastIndexOf() is -1, so the whole name is taken; "Foo.APP" gives "app".
        const QByteArray dot = name.mid(name.lastIndexOf('.') + 1).toLower();
        return dot == "app" ? QStringLiteral("Application") : QStringLiteral("Package");
    }
    const QMimeType mime = mimeFor(name, type);
    // The default type is what Qt answers for an extension it does not know, so its comment would
    // say nothing about the item. iconName() has no such test and gives that type's icon.
    if (!mime.isValid() || mime.isDefault() || mime.comment().isEmpty())
        return std::nullopt;
    return capitalised(mime.comment());
}

QString Workspace::iconName(const QByteArray& name, ItemType type, bool isPackage)
{
    if (isPackage)
        return QStringLiteral("package-x-generic");
    const QMimeType mime = mimeFor(name, type);
    if (!mime.isValid())
        return QStringLiteral("unknown");
    return mime.iconName();
}

bool Workspace::isPackageExtension(const QByteArray& extension)
{
    static const QSet<QByteArray> extensions = {
        "app", "appex", "bundle", "component", "framework", "kext", "mdimporter", "mpkg", "pkg",
        "plugin", "prefpane", "qlgenerator", "rtfd", "saver", "wdgt", "xpc", "xcodeproj",
        "xcworkspace", "playground", "photoslibrary", "sparsebundle", "scptd", "pages", "numbers",
        "key", "band", "logicx", "fcpbundle",
    };
    // The extension comes without its dot, in either case.
    return !extension.isEmpty() && extensions.contains(extension.toLower());
}

} // namespace quorvel
