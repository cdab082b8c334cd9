// Every text the sources look up has a finished entry in each shipped string table. The keys are read
// from the sources themselves: literal arguments of localized(), localizedCount(),
// QCoreApplication::translate() and the markers of keys looked up later (QT_TR_NOOP for the default
// table, QT_TRANSLATE_NOOP for another), and the texts of the forms.
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <QXmlStreamReader>

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <tuple>
#include <vector>

namespace {

// The build passes in the root of the source tree; the paths in messages are relative to it.
const QString kSourceDir = QStringLiteral(QUORVEL_SOURCE_DIR);
const QString kDefaultTable = QStringLiteral("Localizable");

// The plural flag is part of the identity. A text looked up both with and without a count gives
// two keys, and as a table holds one entry per context and source, one of them is then reported.
struct Key {
    QString table;
    QString text;
    bool plural = false;
    bool operator<(const Key& other) const
    {
        return std::tie(table, text, plural) < std::tie(other.table, other.text, other.plural);
    }
};

// Where a key was seen first, for the failure message.
using Keys = std::map<Key, QString>;

struct Token {
    // The kind other stands for numbers and character literals. Their value is dropped, but the
    // token remains so that an argument made of one still takes up its place.
    enum Kind { identifier, string, punctuation, other } kind;
    QString text; // a string's decoded value
    int line;
};

// Turns one code point into its UTF-8 bytes: U+2026 becomes the three bytes E2 80 A6.
void appendUtf8(QByteArray& bytes, char32_t code)
{
    bytes += QString::fromUcs4(&code, 1).toUtf8();
}

// The value of a C++ string literal's body (between the quotes), escapes decoded.
QString decodeLiteral(const QByteArray& body)
{
    // Everything is gathered as bytes and decoded once at the end, because \x escapes can spell a
    // character byte by byte: "\xE2\x80\xA6" is three appends but one "…".
    QByteArray bytes;
    for (qsizetype i = 0; i < body.size(); ++i) {
        const char c = body[i];
        // A backslash at the very end is kept as it is, so the read of the next character below
        // stays inside the body.
        if (c != '\\' || i + 1 == body.size()) {
            bytes += c;
            continue;
        }
        const char e = body[++i];
        const auto hexRun = [&](qsizetype maxDigits) {
            qsizetype j = i + 1;
            while (j < body.size() && j - i - 1 < maxDigits && std::isxdigit(static_cast<unsigned char>(body[j])))
                ++j;
            const auto value = body.mid(i + 1, j - i - 1).toUInt(nullptr, 16);
            i = j - 1;
            return value;
        };
        switch (e) {
        case 'n':
            bytes += '\n';
            break;
        case 't':
            bytes += '\t';
            break;
        case 'r':
            bytes += '\r';
            break;
        case 'x':
            bytes += char(hexRun(2));
            break;
        case 'u':
            appendUtf8(bytes, hexRun(4));
            break;
        case 'U':
            appendUtf8(bytes, hexRun(8));
            break;
        default:
            // An octal escape has no letter in front, so its first digit is at i itself and the
            // count starts there: \101 gives 65, which is "A".
            if (e >= '0' && e <= '7') {
                qsizetype j = i;
                while (j < body.size() && j - i < 3 && body[j] >= '0' && body[j] <= '7')
                    ++j;
                bytes += char(body.mid(i, j - i).toUInt(nullptr, 8));
                i = j - 1;
            } else {
                bytes += e; // \" \' \\ \?
            }
        }
    }
    return QString::fromUtf8(bytes);
}

// A small C++ lexer: enough to find calls and their literal arguments. Comments and character
// literals are skipped; adjacent string literals become one string.
std::vector<Token> tokenize(const QByteArray& source)
{
    std::vector<Token> tokens;
    int line = 1;
    const auto n = source.size();
    qsizetype i = 0;
    const auto isIdent = [](char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; };
    // The order of the branches matters. Comments are tried before a lone "/" can become
    // punctuation, and a raw string before identifiers, or its R would be taken for a name.
    while (i < n) {
        const char c = source[i];
        if (c == '\n') {
            ++line;
            ++i;
        } else if (std::isspace(static_cast<unsigned char>(c))) {
            ++i;
        } else if (c == '/' && i + 1 < n && source[i + 1] == '/') {
            while (i < n && source[i] != '\n')
                ++i;
        } else if (c == '/' && i + 1 < n && source[i + 1] == '*') {
            // A comment that is never closed runs to the end of the source. Its newlines are
            // counted so that later line numbers stay right.
            const auto end = source.indexOf("*/", i + 2);
            const auto stop = end < 0 ? n : end + 2;
            line += int(source.mid(i, stop - i).count('\n'));
            i = stop;
        } else if (c == '#') { // a preprocessor line, with its continuations
            // Macro definitions and includes yield no tokens, so a lookup named in a #define is
            // not scanned. The loop stops on the final newline and leaves it to the first branch
            // to count.
            while (i < n && source[i] != '\n') {
                if (source[i] == '\\' && i + 1 < n && source[i + 1] == '\n') {
                    // The continued line's newline is stepped over here and never reaches the
                    // counting branch, so it is counted now.
                    ++line;
                    ++i;
                }
                ++i;
            }
        } else if (c == '"' || (c == 'R' && i + 1 < n && source[i + 1] == '"')) {
            QString value;
            if (c == 'R') {
                // The delimiter lies between the quote and the parenthesis. In R"x(a)x" it is "x",
                // so the text ends at )x" and not at an earlier quote. Escapes are left undecoded,
                // as in C++.
                const auto open = source.indexOf('(', i);
                const QByteArray close = ")" + source.mid(i + 2, open - i - 2) + "\"";
                const auto end = source.indexOf(close, open);
                value = QString::fromUtf8(source.mid(open + 1, end - open - 1));
                line += int(source.mid(i, end - i).count('\n'));
                i = end + close.size();
            } else {
                qsizetype j = i + 1;
                while (j < n && source[j] != '"') {
                    // The character after a backslash is skipped, so \" doesn't end the literal.
                    if (source[j] == '\\')
                        ++j;
                    ++j;
                }
                value = decodeLiteral(source.mid(i + 1, j - i - 1));
                i = j + 1;
            }
            // Spaces, newlines and comments leave no token, so literals separated only by these
            // count as adjacent: "a" "b" becomes "ab", with the line of the first piece.
            if (!tokens.empty() && tokens.back().kind == Token::string)
                tokens.back().text += value;
            else
                tokens.push_back({ Token::string, value, line });
        } else if (c == '\'') {
            // Skipped as a whole, since '"' would otherwise open a string and '(' would upset the
            // bracket depth in arguments().
            ++i;
            while (i < n && source[i] != '\'') {
                if (source[i] == '\\')
                    ++i;
                ++i;
            }
            ++i;
            tokens.push_back({ Token::other, QString(), line });
        } else if (std::isdigit(static_cast<unsigned char>(c))) {
            // Digit separators and suffixes belong to the number. If 60'000 stopped at the quote,
            // the rest would be read as a character literal.
            while (i < n && (isIdent(source[i]) || source[i] == '\'' || source[i] == '.'))
                ++i;
            tokens.push_back({ Token::other, QString(), line });
        } else if (isIdent(c)) {
            qsizetype j = i;
            while (j < n && isIdent(source[j]))
                ++j;
            const auto word = source.mid(i, j - i);
            i = j;
            // u8"..", u"..", L"..": the prefix belongs to the literal that follows.
            if (i < n && source[i] == '"' && (word == "u8" || word == "u" || word == "U" || word == "L"))
                continue;
            tokens.push_back({ Token::identifier, QString::fromLatin1(word), line });
        } else if (c == ':' && i + 1 < n && source[i + 1] == ':') {
            // Kept as one token, so that a lone ":" can be taken for the second half of ?: in
            // literalArguments().
            tokens.push_back({ Token::punctuation, QStringLiteral("::"), line });
            i += 2;
        } else {
            tokens.push_back({ Token::punctuation, QString(QLatin1Char(c)), line });
            ++i;
        }
    }
    return tokens;
}

// The top-level arguments of the call whose "(" is at `open`: each as its range of tokens.
std::vector<std::pair<size_t, size_t>> arguments(const std::vector<Token>& t, size_t open)
{
    std::vector<std::pair<size_t, size_t>> args;
    // The opening parenthesis itself raises the depth to 1, so the call's own commas are those at
    // depth 1. For f(a, g(b, c)) the result is the two ranges "a" and "g(b, c)".
    int depth = 0;
    size_t start = open + 1;
    for (size_t i = open; i < t.size(); ++i) {
        if (t[i].kind != Token::punctuation)
            continue;
        const QString& p = t[i].text;
        if (p == "(" || p == "[" || p == "{")
            ++depth;
        else if (p == ")" || p == "]" || p == "}") {
            if (--depth == 0) {
                // f() has nothing between its parentheses and gives no argument, rather than one
                // empty one.
                if (i > start)
                    args.emplace_back(start, i);
                return args;
            }
        } else if (p == "," && depth == 1) {
            args.emplace_back(start, i);
            start = i + 1;
        }
    }
    // Reached only when the parenthesis is never closed; the arguments ended by a comma up to then
    // are returned.
    return args;
}

// The literal an argument is made of alone: "x", QStringLiteral("x"), QString::fromUtf8("x") and
// the like. None for anything computed.
std::optional<QString> literalArgument(const std::vector<Token>& t, std::pair<size_t, size_t> range)
{
    std::optional<QString> literal;
    for (size_t i = range.first; i < range.second; ++i) {
        if (t[i].kind == Token::string) {
            // tokenize() has already joined adjacent literals, so a second string here means the
            // argument combines two separate texts.
            if (literal)
                return std::nullopt;
            literal = t[i].text;
        } else if (t[i].kind == Token::identifier) {
            // Names that only wrap a literal. Any other identifier, such as a variable or another
            // function, makes the argument a computed one.
            static const std::set<QString> wrappers { "QStringLiteral", "QString", "fromUtf8", "fromLatin1",
                "QLatin1String", "QLatin1StringView", "QStringView", "tr" };
            if (!wrappers.contains(t[i].text))
                return std::nullopt;
        } else if (t[i].kind == Token::punctuation && t[i].text != "(" && t[i].text != ")" && t[i].text != "::") {
            return std::nullopt;
        }
    }
    // Still empty when no string was met, as for QString().
    return literal;
}

// The literals an argument may be: the argument's own, or both of `condition ? "a" : "b"`.
std::vector<QString> literalArguments(const std::vector<Token>& t, std::pair<size_t, size_t> range)
{
    // The plain case comes first. A conditional fails it, because its "?" is punctuation that
    // literalArgument() refuses.
    if (const auto literal = literalArgument(t, range))
        return { *literal };
    // Brackets are counted so that a "?" inside a nested call is not taken for the argument's own.
    int depth = 0;
    for (size_t i = range.first; i < range.second; ++i) {
        const QString& p = t[i].text;
        if (t[i].kind != Token::punctuation)
            continue;
        if (p == "(" || p == "[" || p == "{")
            ++depth;
        else if (p == ")" || p == "]" || p == "}")
            --depth;
        else if (p == "?" && depth == 0) {
            for (size_t j = i + 1; j < range.second; ++j) {
                if (t[j].kind == Token::punctuation && t[j].text == ":" && depth == 0) {
                    // For many ? "a" : "b" the first range lies between "?" and ":" and the second
                    // runs from ":" to the end of the argument.
                    const auto yes = literalArgument(t, { i + 1, j });
                    const auto no = literalArgument(t, { j + 1, range.second });
                    // Both sides must be literals; if one is computed, neither is returned and the
                    // caller treats the whole argument as computed.
                    if (yes && no)
                        return { *yes, *no };
                    return {};
                }
                if (t[j].text == "(")
                    ++depth;
                else if (t[j].text == ")")
                    --depth;
            }
        }
    }
    return {};
}

// The file's own one-line lookups: `QString text(const char* english) { return localized(...); }`.
std::set<QString> forwardingLookups(const QByteArray& source)
{
    std::set<QString> names;
    static const QRegularExpression helper(
        QStringLiteral("(?:QString|std::string) (\\w+)\\(const char\\* \\w+\\)\\s*\\{\\s*return localized\\("));
    // Works on the raw text, not on tokens. A helper named text is captured as "text", and
    // scanSource() then reads text("Cancel") in that file like a call of localized().
    auto found = helper.globalMatch(QString::fromUtf8(source));
    while (found.hasNext())
        names.insert(found.next().captured(1));
    return names;
}

// A table named by a constant of the same file: `const QString mainMenuTable = QStringLiteral("MainMenu");`.
std::optional<QString> namedTable(const std::vector<Token>& t, const QString& name)
{
    // The first string between "=" and ";" is taken, so a wrapper such as QStringLiteral doesn't
    // matter. An assignment of the name without a string is passed over and the search goes on.
    for (size_t i = 0; i + 4 < t.size(); ++i) {
        if (t[i].kind == Token::identifier && t[i].text == name && t[i + 1].text == "=") {
            for (size_t j = i + 2; j < t.size() && t[j].text != ";"; ++j)
                if (t[j].kind == Token::string)
                    return t[j].text;
        }
    }
    return std::nullopt;
}

struct SourceScan {
    Keys keys;
    std::vector<QString> unreadable; // a table argument the scan cannot name
};

// Returns nothing and fills scan instead, because ASSERT_TRUE needs a void function.
void scanSource(const QString& relativePath, SourceScan& scan)
{
    QFile file(kSourceDir + QLatin1Char('/') + relativePath);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << relativePath.toStdString();
    const QByteArray source = file.readAll();
    const auto t = tokenize(source);
    const auto helpers = forwardingLookups(source);
    // Each step also looks at the following token, so the loop ends one before the last.
    for (size_t i = 0; i + 1 < t.size(); ++i) {
        if (t[i].kind != Token::identifier || t[i + 1].text != "(")
            continue;
        // Only the last part of a qualified name is compared, so QCoreApplication::translate is
        // recognized by "translate".
        const QString& name = t[i].text;
        const bool lookup
            = name == "localized" || name == "localizedCount" || name == "localizedCountForm" || helpers.contains(name);
        const bool translate = name == "translate" || name == "QT_TRANSLATE_NOOP" || name == "QT_TRANSLATE_N_NOOP";
        const bool marked = name == "QT_TR_NOOP"; // a key of the default table, looked up elsewhere
        if (!lookup && !translate && !marked)
            continue;
        const auto args = arguments(t, i + 1);
        // The place given is the line of the function's name, even when the text stands on a later
        // line.
        const QString where = relativePath + QLatin1Char(':') + QString::number(t[i].line);
        Key key;
        std::vector<QString> texts;
        std::optional<std::pair<size_t, size_t>> tableArg;
        if (marked) {
            if (args.size() != 1)
                continue;
            texts = literalArguments(t, args[0]);
        } else if (lookup) {
            if (args.empty())
                continue; // the declaration's own parameter list has no literal either
            texts = literalArguments(t, args[0]);
            key.plural = name == "localizedCount" || name == "localizedCountForm";
            // A counted lookup has its number between text and table, which puts the table third;
            // otherwise it is second. Without that argument the default table applies.
            const size_t tableIndex = key.plural ? 2 : 1;
            if (args.size() > tableIndex)
                tableArg = args[tableIndex];
        } else {
            // Qt's translate takes context, text, comment and count in that order. The context
            // serves as the table, and a fourth argument makes the text a counted one.
            if (args.size() < 2)
                continue;
            tableArg = args[0];
            texts = literalArguments(t, args[1]);
            key.plural = name == "QT_TRANSLATE_N_NOOP" || args.size() >= 4;
        }
        if (texts.empty())
            continue; // a computed key: its texts are marked where they are written
        key.table = kDefaultTable;
        if (tableArg) {
            // The table is tried first as a literal, then as a single name that this same file
            // assigns a string to. With mainMenuTable set to "MainMenu", the key goes to that
            // table.
            if (auto literal = literalArgument(t, *tableArg))
                key.table = *literal;
            else if (tableArg->second == tableArg->first + 1 && t[tableArg->first].kind == Token::identifier) {
                const auto named = namedTable(t, t[tableArg->first].text);
                if (named)
                    key.table = *named;
                else
                    scan.unreadable.push_back(where);
            } else {
                // The key is still recorded under the default table, but the noted place makes
                // keysOfTheSources() fail, so a wrong table cannot go unnoticed.
                scan.unreadable.push_back(where);
            }
        }
        for (const auto& text : texts) {
            key.text = text;
            // emplace leaves an existing key alone, so the place kept is the first one. A
            // conditional adds two keys with the same place.
            scan.keys.emplace(key, where);
        }
    }
}

// The texts of a form that its window looks up: titles, labels, tool tips, placeholders and the
// items of pop-up menus, each in "Localizable" unless the control names another table.
void scanForm(const QString& relativePath, Keys& keys)
{
    QFile file(kSourceDir + QLatin1Char('/') + relativePath);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << relativePath.toStdString();
    // Properties whose text a user gets to see; strings of other properties are passed over.
    static const std::set<QString> shown { "text", "toolTip", "placeholderText", "windowTitle", "title", "statusTip" };
    QXmlStreamReader xml(&file);
    // The bottom entry stands for the form itself and is never popped, so back() can be used at
    // any depth. Each widget or action starts with the default table and doesn't inherit that of
    // its parent.
    std::vector<QString> tables { kDefaultTable }; // the table of each enclosing widget or action
    QString property;
    std::vector<std::pair<QString, int>> pending; // texts of the current widget before its table is known
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement()) {
            const auto element = xml.name();
            if (element == QLatin1String("widget") || element == QLatin1String("action"))
                tables.push_back(kDefaultTable);
            else if (element == QLatin1String("property"))
                property = xml.attributes().value(QLatin1String("name")).toString();
            else if (element == QLatin1String("string")) {
                // Strings marked notr="true" are left out, and so are those without any letter,
                // such as "0" or "…", which read the same in both languages.
                const bool translatable = xml.attributes().value(QLatin1String("notr")) != QLatin1String("true");
                // Taken before the text is read, because readElementText() moves the reader on to
                // the closing tag.
                const int line = int(xml.lineNumber());
                const QString text = xml.readElementText();
                if (property == QLatin1String("table"))
                    tables.back() = text;
                else if (translatable && shown.contains(property)
                    && text.contains(QRegularExpression(QStringLiteral("\\p{L}"))))
                    keys.emplace(
                        Key { tables.back(), text, false }, relativePath + QLatin1Char(':') + QString::number(line));
            }
        } else if (xml.isEndElement()) {
            const auto element = xml.name();
            // Leaving a control brings back the table of the one around it.
            if ((element == QLatin1String("widget") || element == QLatin1String("action")) && tables.size() > 1)
                tables.pop_back();
        }
    }
    // A malformed file ends the loop early, and without this check its remaining texts would be
    // missed in silence.
    ASSERT_FALSE(xml.hasError()) << relativePath.toStdString() << ": " << xml.errorString().toStdString();
}

// One message of a table. A plain text has a single form, a counted one has a form for each
// <numerusform>.
struct Entry {
    bool plural = false;
    bool finished = false;
    QStringList forms;
};

std::map<std::pair<QString, QString>, Entry> readTable(const QString& path)
{
    std::map<std::pair<QString, QString>, Entry> entries;
    QFile file(path);
    // An EXPECT, as the function returns a value. If the file can't be opened the map stays empty,
    // and the caller then reports each key it checks as having no entry.
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
    QXmlStreamReader xml(&file);
    // Holds for all messages until the next <name>, as a context names itself once and its
    // messages follow.
    QString context;
    QString source;
    Entry entry;
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement()) {
            const auto element = xml.name();
            if (element == QLatin1String("name"))
                context = xml.readElementText();
            else if (element == QLatin1String("message")) {
                // Starts afresh, or the forms of the previous message would be added to this one.
                entry = Entry {};
                entry.plural = xml.attributes().value(QLatin1String("numerus")) == QLatin1String("yes");
            } else if (element == QLatin1String("source"))
                source = xml.readElementText();
            else if (element == QLatin1String("translation")) {
                const auto type = xml.attributes().value(QLatin1String("type"));
                // Linguist leaves the type attribute off finished translations, so any value at
                // all, "unfinished" for instance, counts as not done.
                entry.finished = type.isEmpty();
                // A counted translation holds <numerusform> elements, and readElementText() raises
                // an error on child elements. Those are read one by one in the branch below.
                if (!entry.plural)
                    entry.forms << xml.readElementText();
            } else if (element == QLatin1String("numerusform"))
                entry.forms << xml.readElementText();
        } else if (xml.isEndElement() && xml.name() == QLatin1String("message")) {
            // Stored at the closing tag, when source, flags and forms have all been read.
            entries[{ context, source }] = entry;
        }
    }
    EXPECT_FALSE(xml.hasError()) << path.toStdString() << ": " << xml.errorString().toStdString();
    return entries;
}

Keys keysOfTheSources()
{
    SourceScan scan;
    // Sources are searched through all subdirectories of src, the forms below only directly in
    // resources.
    QDirIterator sources(kSourceDir + QStringLiteral("/src"), { QStringLiteral("*.cpp"), QStringLiteral("*.h") },
        QDir::Files, QDirIterator::Subdirectories);
    while (sources.hasNext())
        scanSource(QDir(kSourceDir).relativeFilePath(sources.next()), scan);
    QDirIterator forms(kSourceDir + QStringLiteral("/resources"), { QStringLiteral("*.ui") }, QDir::Files);
    while (forms.hasNext())
        scanForm(QDir(kSourceDir).relativeFilePath(forms.next()), scan.keys);
    // Checked after all files, so one failure lists every such place together.
    EXPECT_TRUE(scan.unreadable.empty())
        << "a table argument that is neither a literal nor a named constant: "
        << QStringList(scan.unreadable.begin(), scan.unreadable.end()).join(", ").toStdString();
    return scan.keys;
}

std::string quoted(const QString& text)
{
    // A line break in a text is written as \n, which keeps each problem on one line of the report.
    return '"' + QString(text).replace(QLatin1Char('\n'), QStringLiteral("\\n")).toStdString() + '"';
}

// What `table` lacks of `keys`, one line each; `pluralOnly` for the English table, which holds the
// plural forms only (every other English text is its own key).
std::vector<std::string> missing(const Keys& keys, const QString& tablePath, bool pluralOnly)
{
    const auto entries = readTable(tablePath);
    std::vector<std::string> lines;
    for (const auto& [key, where] : keys) {
        if (pluralOnly && !key.plural)
            continue;
        // Table and text must match exactly; a changed space or ellipsis in the source is enough
        // to lose the entry.
        const auto found = entries.find({ key.table, key.text });
        const qsizetype forms = key.plural ? 2 : 1; // English and German alike: one and many
        // The first check that fails gives the message. The one for a missing entry has to come
        // first, because the others read through the iterator. The last also rejects a counted
        // text with two forms of which one is empty.
        std::string problem;
        if (found == entries.end())
            problem = "no entry";
        else if (found->second.plural != key.plural)
            problem = key.plural ? "needs numerus=\"yes\" (it is counted)" : "is marked numerus but is not counted";
        else if (!found->second.finished)
            problem = "unfinished";
        else if (found->second.forms.size() != forms || found->second.forms.contains(QString()))
            problem = key.plural ? "needs its singular and plural form" : "has an empty translation";
        if (!problem.empty())
            lines.push_back("  [" + key.table.toStdString() + "] " + quoted(key.text) + " — " + problem + " ("
                + where.toStdString() + ")");
    }
    return lines;
}

std::string report(const std::vector<std::string>& lines)
{
    std::string text;
    for (const auto& line : lines)
        text += line + '\n';
    return text;
}

TEST(StringTableCoverage, TheScanFindsTheSourcesLookups)
{
    // Collected anew by each test, so any of them can run alone.
    const Keys keys = keysOfTheSources();
    // One of each way a text is looked up, so that a scan that finds nothing cannot pass.
    const Key expected[] = {
        { kDefaultTable, "Cancel", false }, // localized(QStringLiteral(...))
        { "MainMenu", "Find…", false }, // a marked table of the main menu
        { "MainMenu", "New List", false }, // localized(..., mainMenuTable)
        { kDefaultTable, "Your preferences could not be saved.", false }, // QCoreApplication::translate
        { kDefaultTable, "contains any of", false }, // a form's pop-up item
        { kDefaultTable, "Show results in:", false }, // a form's label
        { kDefaultTable, "%Ln bytes", true }, // localizedCount
        { kDefaultTable, "Type the text to delete.", false }, // a file's own helper, one side of ?:
    };
    // The plural flag is compared too: "%Ln bytes" found as an uncounted text would not do.
    for (const auto& key : expected)
        EXPECT_TRUE(keys.contains(key)) << key.table.toStdString() << " " << quoted(key.text);
}

TEST(StringTableCoverage, EveryTextHasItsGermanEntry)
{
    // The false asks for an entry for every key, counted or not, as no German text can stand in
    // for its own key.
    const auto lines
        = missing(keysOfTheSources(), kSourceDir + QStringLiteral("/resources/translations/quorvel_de.ts"), false);
    EXPECT_TRUE(lines.empty()) << "resources/translations/quorvel_de.ts lacks German for these texts (" << lines.size()
                               << "):\n"
                               << report(lines)
                               << "Each needs a <message> with its <source> and finished <translation> in the "
                                  "<context> of its table; a counted text (numerus=\"yes\") one <numerusform> for "
                                  "one and one for many.";
}

TEST(StringTableCoverage, EveryCountedTextHasItsEnglishForms)
{
    // Uncounted keys are skipped here. A counted one needs both forms, since "%Ln bytes" alone
    // can't give the singular.
    const auto lines
        = missing(keysOfTheSources(), kSourceDir + QStringLiteral("/resources/translations/quorvel_en.ts"), true);
    EXPECT_TRUE(lines.empty())
        << "resources/translations/quorvel_en.ts lacks the English singular and plural of these counted texts ("
        << lines.size() << "):\n"
        << report(lines);
}

} // namespace
