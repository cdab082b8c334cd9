#include "controls/FormLocalization.h"

#include "controls/LocalizableMenuItem.h"
#include "controls/LocalizableToolBarItem.h"
#include "controls/LocalizedTextField.h"

#include <QAction>
#include <QList>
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
    for (auto* object : objects)
        awake(object);
}

} // namespace quorvel
