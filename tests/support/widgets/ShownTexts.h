// The texts a window shows of its own (not its items'), by where they are, so that the same window
// opened in English and in German can be compared text by text.
#pragma once

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAction>
#include <QComboBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QToolButton>
#include <QWidget>

#include <map>
#include <set>
#include <string>
#include <vector>

namespace quorvel::test {

using Texts = std::map<std::string, QString>;

/// Texts that read the same in German: these may be shown unchanged.
inline const std::set<QString> kSameInGerman { QStringLiteral("OK"), QStringLiteral("Name"), QStringLiteral("Info"),
    QStringLiteral("Tags:"), QStringLiteral("Tags"), QStringLiteral("jpg"), QStringLiteral("Caches"),
    QStringLiteral("Library"), QStringLiteral("Alias") };

inline void collectMenu(const std::string& where, const QMenu* menu, Texts& out)
{
    if (!menu)
        return;
    const auto items = menu->actions();
    for (int i = 0; i < items.size(); ++i) {
        if (items[i]->isSeparator())
            continue;
        out[where + "." + std::to_string(i)] = items[i]->text();
        if (!items[i]->toolTip().isEmpty() && items[i]->toolTip() != items[i]->text())
            out[where + "." + std::to_string(i) + ".toolTip"] = items[i]->toolTip();
    }
}

/// Collects every text `root` shows of its own: titles, labels, buttons, tool tips, placeholders,
/// pop-up items (from `firstPopUpItem` on: an item before it may show data), column titles and
/// menus. Widgets named in `data` show the items' own data and are left out.
inline void collectTexts(QWidget* root, const std::set<QString>& data, Texts& out, int firstPopUpItem = 0)
{
    if (!root->windowTitle().isEmpty() && root->isWindow())
        out["windowTitle"] = root->windowTitle();
    const auto children = root->findChildren<QWidget*>();
    for (qsizetype index = 0; index < children.size(); ++index) {
        QWidget* w = children[index];
        // An unnamed widget by its place among the others: the same in both languages.
        const std::string name
            = w->objectName().isEmpty() ? "#" + std::to_string(index) : w->objectName().toStdString();
        const auto where = [&name](const QObject*, const char* what) { return name + "." + what; };
        if (data.contains(w->objectName()) || w->objectName().startsWith("qt_"))
            continue;
        if (!w->toolTip().isEmpty())
            out[where(w, "toolTip")] = w->toolTip();
        if (auto* label = qobject_cast<QLabel*>(w); label && !label->text().isEmpty() && label->text() != "●")
            out[where(w, "text")] = label->text();
        if (auto* button = qobject_cast<QAbstractButton*>(w); button && !button->text().isEmpty())
            out[where(w, "text")] = button->text();
        if (auto* field = qobject_cast<QLineEdit*>(w); field && !field->placeholderText().isEmpty())
            out[where(w, "placeholder")] = field->placeholderText();
        if (auto* field = qobject_cast<QPlainTextEdit*>(w); field && !field->placeholderText().isEmpty())
            out[where(w, "placeholder")] = field->placeholderText();
        if (auto* group = qobject_cast<QGroupBox*>(w); group && !group->title().isEmpty())
            out[where(w, "title")] = group->title();
        if (auto* popUp = qobject_cast<QComboBox*>(w))
            for (int i = firstPopUpItem; i < popUp->count(); ++i)
                if (!popUp->itemText(i).isEmpty())
                    out[where(w, "item") + std::to_string(i)] = popUp->itemText(i).section(QLatin1Char('('), 0, 0);
        if (auto* view = qobject_cast<QAbstractItemView*>(w); view && view->model()) {
            for (int c = 0; c < view->model()->columnCount(); ++c) {
                const QString title = view->model()->headerData(c, Qt::Horizontal).toString();
                if (!title.isEmpty())
                    out[where(w, "column") + std::to_string(c)] = title;
            }
        }
        if (auto* tool = qobject_cast<QToolButton*>(w))
            collectMenu(where(w, "menu"),
                tool->menu()                ? tool->menu()
                    : tool->defaultAction() ? tool->defaultAction()->menu()
                                            : nullptr,
                out);
        if (auto* bar = qobject_cast<QMenuBar*>(w))
            for (int m = 0; m < bar->actions().size(); ++m) {
                QAction* menu = bar->actions()[m];
                out["menu" + std::to_string(m)] = menu->text();
                collectMenu("menu" + std::to_string(m), menu->menu(), out);
                const auto items = menu->menu() ? menu->menu()->actions() : QList<QAction*> {};
                for (int i = 0; i < items.size(); ++i)
                    collectMenu("menu" + std::to_string(m) + "." + std::to_string(i), items[i]->menu(), out);
            }
    }
}

/// The alert's own texts: its message and details up to the first item name in `names`.
inline void collectAlert(const std::string& where, const QMessageBox& alert, const QStringList& names, Texts& out)
{
    const auto cut = [&](QString text) {
        for (const auto& name : names)
            text = text.section(name, 0, 0);
        return text;
    };
    out[where + ".text"] = cut(alert.text());
    if (!alert.informativeText().isEmpty())
        out[where + ".details"] = cut(alert.informativeText());
    const auto buttons = alert.buttons();
    for (int i = 0; i < buttons.size(); ++i)
        out[where + ".button" + std::to_string(i)] = buttons[i]->text();
}

/// Where the German window still shows the English text, or shows nothing where English shows a
/// text: one line each ("kindCaption.text: Kind:"). Texts without a letter and kSameInGerman pass.
inline std::vector<std::string> untranslated(const Texts& english, const Texts& german)
{
    static const QRegularExpression letter(QStringLiteral("\\p{L}"));
    std::vector<std::string> lines;
    for (const auto& [where, text] : english) {
        if (!text.contains(letter) || kSameInGerman.contains(text.trimmed()))
            continue;
        const auto found = german.find(where);
        if (found == german.end())
            lines.push_back(where + ": missing in German (English: " + text.toStdString() + ")");
        else if (found->second == text)
            lines.push_back(where + ": " + text.toStdString());
    }
    return lines;
}

inline std::string joined(const std::vector<std::string>& lines)
{
    std::string text;
    for (const auto& line : lines)
        text += "  " + line + '\n';
    return text;
}

} // namespace quorvel::test
