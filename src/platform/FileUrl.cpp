/*
 * Turns paths and URL text into FileUrl values and derives new ones by editing bytes. Both ways
 * in, and the methods that build another URL from m_path, pass their result through
 * withoutTrailingSlash, on which byte-wise equality and hashing rely. Only a relative or empty
 * path asks the system anything, namely the current folder; the rest is string work, so a URL may
 * name something that does not exist.
 */
#include "platform/FileUrl.h"

#include <QList>
#include <QUrl>

#include <string_view>
#include <unistd.h>

namespace quorvel {

namespace {

QByteArray currentFolder()
{
    QByteArray buf(4096, '\0');
    // ERANGE means the buffer is too short, so it doubles and asks again; another error, such as
    // ENOENT for a removed folder, falls back to the root.
    while (::getcwd(buf.data(), static_cast<size_t>(buf.size())) == nullptr) {
        if (errno != ERANGE)
            return "/";
        buf.resize(buf.size() * 2);
    }
    // Copies up to the first NUL, dropping the buffer's padding.
    return QByteArray(buf.constData());
}

} // namespace

QByteArray FileUrl::withoutTrailingSlash(QByteArray path)
{
    // The size test keeps the root: "/a//" becomes "/a", but "//" stops at "/".
    while (path.size() > 1 && path.endsWith('/'))
        path.chop(1);
    return path;
}

FileUrl FileUrl::fromPath(const QByteArray& path)
{
    if (path.isEmpty())
        return FileUrl(currentFolder());
    if (!path.startsWith('/')) {
        QByteArray base = currentFolder();
        if (!base.endsWith('/'))
            base += '/';
        return FileUrl(withoutTrailingSlash(base + path));
    }
    return FileUrl(withoutTrailingSlash(path));
}

namespace {

int hexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// "%" with two hex digits is a byte; any other "%" is itself ("50%off.txt", "100%.txt").
QByteArray percentDecoded(QByteArrayView text)
{
    QByteArray out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        // Both digits must lie inside the text, so a cut-off "%4" at the end stays as written.
        // "%41" gives 4 * 16 + 1 = 65, the byte "A".
        const int high = text[i] == '%' && i + 2 < text.size() ? hexValue(text[i + 1]) : -1;
        const int low = high >= 0 ? hexValue(text[i + 2]) : -1;
        if (low >= 0) {
            out += static_cast<char>(high * 16 + low);
            i += 2;
        } else {
            out += text[i];
        }
    }
    return out;
}

} // namespace

std::optional<FileUrl> FileUrl::fromUrlText(const QString& text)
{
    const QByteArray bytes = text.toUtf8();
    if (bytes.contains('\0'))
        return std::nullopt; // a raw NUL is no part of a URL
    // Scheme and host are case-insensitive: "FILE://LOCALHOST/x" is "file:///x".
    static constexpr QByteArrayView scheme = "file://";
    static constexpr QByteArrayView localhost = "localhost/";
    if (!bytes.startsWith(scheme) && bytes.left(scheme.size()).toLower() != scheme)
        return std::nullopt;
    QByteArray rest = bytes.mid(scheme.size());
    // The match includes the slash, so "localhostx/" is no match and fails the test below; the
    // slash itself is kept as the path's start.
    if (rest.left(localhost.size()).toLower() == localhost)
        rest = rest.mid(localhost.size() - 1);
    if (!rest.startsWith('/'))
        return std::nullopt;
    // The query and fragment are cut before decoding, so an encoded "%3F" stays in the name:
    // "/a%3Fb?x" gives "/a?b".
    const int query = rest.indexOf('?');
    const int fragment = rest.indexOf('#');
    int end = rest.size();
    if (query >= 0)
        end = query;
    if (fragment >= 0 && fragment < end)
        end = fragment;
    const QByteArray path = percentDecoded(QByteArrayView(rest).first(end));
    if (path.contains('\0'))
        return std::nullopt; // "%00": no file has such a path, and a system call would cut it short
    return FileUrl(withoutTrailingSlash(path));
}

QString FileUrl::toString() const
{
    // Slashes stay bare, while "%", "?" and "#" are encoded, so fromUrlText reads the same path
    // back.
    return QStringLiteral("file://") + QString::fromLatin1(m_path.toPercentEncoding("/"));
}

QByteArray FileUrl::lastComponent() const
{
    if (isRoot())
        return "/";
    const int slash = m_path.lastIndexOf('/');
    return slash < 0 ? m_path : m_path.mid(slash + 1);
}

QByteArray FileUrl::pathExtension() const
{
    const QByteArray name = lastComponent();
    const int dot = name.lastIndexOf('.');
    // A name ending in its last full stop has no extension either; "a.tar.gz" gives "gz".
    if (dot <= 0 || dot == name.size() - 1)
        return {};
    return name.mid(dot + 1);
}

FileUrl FileUrl::appendingComponent(const QByteArray& name) const
{
    if (name.isEmpty())
        return *this;
    // The root already ends in a slash; adding another would give "//name".
    return FileUrl(withoutTrailingSlash(isRoot() ? "/" + name : m_path + '/' + name));
}

FileUrl FileUrl::deletingLastComponent() const
{
    if (isRoot())
        return *this;
    const int slash = m_path.lastIndexOf('/');
    if (slash <= 0)
        return FileUrl(QByteArray("/"));
    // Repeated slashes inside a path survive creation, so "/a//b" leaves "/a/" here and still
    // needs trimming.
    return FileUrl(withoutTrailingSlash(m_path.left(slash)));
}

FileUrl FileUrl::standardized() const
{
    QList<QByteArray> kept;
    for (const QByteArray& part : m_path.split('/')) {
        if (part.isEmpty() || part == ".")
            continue;
        // Drops the component kept last, or nothing at the root: "/a/../../b" gives "/b". As links
        // are not followed, the result can name another folder than the kernel would reach through
        // a symbolic link.
        if (part == "..") {
            if (!kept.isEmpty())
                kept.removeLast();
            continue;
        }
        kept.append(part);
    }
    QByteArray joined = "/";
    joined += kept.isEmpty() ? QByteArray() : kept.join('/');
    return FileUrl(withoutTrailingSlash(joined));
}

std::size_t FileUrl::hash() const
{
    return std::hash<std::string_view>{}(std::string_view(m_path.constData(), static_cast<size_t>(m_path.size())));
}

} // namespace quorvel
