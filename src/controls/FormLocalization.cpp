#include "controls/FormLocalization.h"

#include "controls/LocalizableMenuItem.h"
#include "controls/LocalizableToolBarItem.h"
#include "controls/LocalizedTextField.h"
#include "platform/StringTables.h"

#include <QAbstractButton>
#include <QAction>
#include <QGroupBox>
#include <QLineEdit>
#include <QList>
#include <QPlainTextEdit>
#include <QSet>
#include <QWidget>

namespace quorvel {

namespace {

void awake(QObject* object)
{
    if (auto* item = qobject_cast<LocalizableMenuItem*>(object))
        item->awake();
    else if (auto* item = qobject_cast<LocalizableToolBarItem*>(object))
        item->awake();
    else if (auto* field = qobject_cast<LocalizedTextField*>(object))
        field->awake();
}

// The form's other own texts, which no control class of ours carries: button titles, tool tips,
// placeholders, group titles and the window's title. Marked once done, so a second pass translates nothing twice.
void localizeWidgetTexts(QWidget* widget)
{
    static const char* const done = "quorvelTextsLocalized";
    if (widget->property(done).toBool())
        return;
    widget->setProperty(done, true);
    if (!widget->toolTip().isEmpty())
        widget->setToolTip(localized(widget->toolTip()));
    if (auto* button = qobject_cast<QAbstractButton*>(widget); button && !button->text().isEmpty())
        button->setText(localized(button->text()));
    if (auto* field = qobject_cast<QLineEdit*>(widget); field && !field->placeholderText().isEmpty())
        field->setPlaceholderText(localized(field->placeholderText()));
    if (auto* field = qobject_cast<QPlainTextEdit*>(widget); field && !field->placeholderText().isEmpty())
        field->setPlaceholderText(localized(field->placeholderText()));
    if (auto* group = qobject_cast<QGroupBox*>(widget); group && !group->title().isEmpty())
        group->setTitle(localized(group->title()));
    if (widget->isWindow() && !widget->windowTitle().isEmpty())
        widget->setWindowTitle(localized(widget->windowTitle()));
}

} // namespace

void localizeLoadedForm(QWidget* root)
{
    if (!root)
        return;
    // Children first in tree order, then actions owned elsewhere but added to a widget of the form.
    QList<QObject*> objects { root };
    objects += root->findChildren<QObject*>();
    QSet<QObject*> seen(objects.cbegin(), objects.cend());
    const auto count = objects.size();
    for (qsizetype i = 0; i < count; ++i) {
        if (auto* widget = qobject_cast<QWidget*>(objects[i])) {
            for (auto* action : widget->actions()) {
                if (!seen.contains(action)) {
                    seen.insert(action);
                    objects.append(action);
                }
            }
        }
    }
    for (auto* object : objects) {
        awake(object);
        if (auto* widget = qobject_cast<QWidget*>(object))
            localizeWidgetTexts(widget);
    }
}

} // namespace quorvel
