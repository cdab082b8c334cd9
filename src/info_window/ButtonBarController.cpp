#include "info_window/ButtonBarController.h"

#include "dispatch/Dispatch.h"
#include "info_window/AcceptChanges.h"
#include "info_window/InfoWindowEvent.h"
#include "info_window/InfoWindowState.h"
#include "platform/StringTables.h"
#include "platform/ui/Alerts.h"

#include "ui_FileInfoWindow.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLayout>
#include <QPointer>
#include <QSignalBlocker>

#include <algorithm>

namespace quorvel {

namespace {

bool samePaths(const std::vector<PathPtr>& a, const std::vector<PathPtr>& b)
{
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), PathPtrEqual());
}

// A main window has no default button of its own: Return that no control took reaches the window's
// contents, and is handed to `press`.
class ReturnKeys final : public QObject {
public:
    ReturnKeys(QWidget* contents, std::function<void()> press)
        : QObject(contents)
        , m_press(std::move(press))
    {
        contents->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::KeyPress)
            return QObject::eventFilter(watched, event);
        const auto* key = static_cast<QKeyEvent*>(event);
        const bool isReturn = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
        if (!isReturn || (key->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier)
            return false;
        m_press();
        return true;
    }

private:
    std::function<void()> m_press;
};

} // namespace

ButtonBarController::ButtonBarController(Ui::FileInfoWindow& ui)
    : m_ui(ui)
    , m_self(std::make_shared<ButtonBarController*>(this))
{
    QObject::connect(
        m_ui.filePicker, &QComboBox::activated, m_ui.filePicker, [this](int index) { changeSelectedPath(index); });
    QObject::connect(m_ui.revertButton, &QPushButton::clicked, m_ui.revertButton, [this] { revertChanges(); });
    QObject::connect(
        m_ui.applyButton, &QPushButton::clicked, m_ui.applyButton, [this] { applyChangesForCurrentPath(); });
    QObject::connect(
        m_ui.saveAndCloseButton, &QPushButton::clicked, m_ui.saveAndCloseButton, [this] { saveAndClose(); });
    m_ui.filePicker->hide();
    for (QPushButton* button : { m_ui.applyButton, m_ui.revertButton, m_ui.saveAndCloseButton })
        button->hide();
    new ReturnKeys(m_ui.centralWidget, [this] { returnPressed(); });
}

void ButtonBarController::returnPressed()
{
    if (auto* focused = qobject_cast<QPushButton*>(QApplication::focusWidget());
        focused && focused->window() == m_ui.centralWidget->window() && focused->isEnabled()) {
        focused->click();
        return;
    }
    // The field that had the key has committed its text by now (editingFinished comes first); the
    // name typed is committed here too, so that Save sees every edit, shown or not yet.
    if (m_commitPendingEdits)
        m_commitPendingEdits();
    const auto store = m_store.lock();
    if (store && m_ui.saveAndCloseButton->isDefault() && m_ui.saveAndCloseButton->isEnabled()
        && stateAs<InfoWindowState>(*store->state()).hasChanges())
        saveAndClose();
}

void ButtonBarController::refresh(const StoreState& state)
{
    const auto& s = stateAs<InfoWindowState>(state);
    const bool nothingShown = s.displayed < 0 || (!s.paths.empty() && s.displayed >= static_cast<int>(s.paths.size()));
    if (nothingShown) {
        // Every item went to the Trash. Closing from inside a repaint would destroy the window
        // under the store's delivery, so the close is posted.
        if (!m_closing) {
            m_closing = true;
            onMainThread([cancel = QPointer<QPushButton>(m_ui.cancelButton)] {
                if (cancel)
                    cancel->click();
            });
        }
        return;
    }
    tellFailure(s);
    const bool dirty = s.hasChanges();
    for (QPushButton* button : { m_ui.applyButton, m_ui.saveAndCloseButton, m_ui.revertButton })
        button->setVisible(dirty);
    m_ui.cancelButton->setText(localized(dirty ? QStringLiteral("Cancel") : QStringLiteral("Close")));

    if (!samePaths(m_pickerPaths, s.paths))
        rebuildPicker(s.paths);
    m_ui.filePicker->setVisible(s.paths.size() >= 2);
    {
        const QSignalBlocker quiet(m_ui.filePicker);
        m_ui.filePicker->setCurrentIndex(s.displayed);
    }
    fitWindowToBar();
}

// The bar grows by three buttons when edits are made: the window widens rather than squeeze the
// picker below the width of its item.
void ButtonBarController::fitWindowToBar()
{
    QWidget* window = m_ui.filePicker->window();
    if (!window || !window->isVisible())
        return;
    window->layout()->activate();
    const int needed = window->minimumSizeHint().width();
    if (window->width() < needed)
        window->resize(needed, window->height());
}

// A failed apply is told in the window, once; its edits stay pending, so it can be tried again or
// reverted.
void ButtonBarController::tellFailure(const InfoWindowState& s)
{
    if (!s.lastFailure || s.lastFailure->serial <= m_toldFailure)
        return;
    m_toldFailure = s.lastFailure->serial;
    Alerts::Content content;
    content.message = localized(QStringLiteral("The changes to “%1” could not be applied.")).arg(s.lastFailure->itemName);
    content.informative = s.lastFailure->reason + QStringLiteral("\n\n")
        + localized(QStringLiteral("Your edits are kept; you can apply them again or revert them."));
    QMessageBox* alert = Alerts::beginSheet(s.window, content);
    alert->setObjectName(QStringLiteral("applyFailedAlert"));
}

// Rebuilt whenever the paths change (a rename or a move), so that every item can still be picked.
void ButtonBarController::rebuildPicker(const std::vector<PathPtr>& paths)
{
    const QSignalBlocker quiet(m_ui.filePicker);
    m_ui.filePicker->clear();
    for (const PathPtr& path : paths) {
        m_ui.filePicker->addItem(path->displayName());
        m_ui.filePicker->setItemData(m_ui.filePicker->count() - 1, path->description(), Qt::ToolTipRole);
    }
    m_pickerPaths = paths;
}

void ButtonBarController::changeSelectedPath(int index)
{
    const auto store = m_store.lock();
    if (!store || index < 0 || index >= static_cast<int>(m_pickerPaths.size()))
        return;
    store->fire(InfoWindowEvent { SelectedPathUpdated { m_pickerPaths[static_cast<std::size_t>(index)] } });
}

void ButtonBarController::revertChanges()
{
    if (const auto store = m_store.lock())
        store->fire(InfoWindowEvent { StateReset {} });
}

void ButtonBarController::applyChangesForCurrentPath()
{
    performInBackground(AcceptChanges {});
}

void ButtonBarController::saveAndClose()
{
    SaveAndClose command;
    command.close = [cancel = QPointer<QPushButton>(m_ui.cancelButton)] {
        if (cancel)
            cancel->click();
    };
    performInBackground(std::move(command));
}

// The apply may walk a large folder or wait on a slow disk: it runs off the GUI thread, and the
// apply and save buttons wait for it so that one click applies once.
template <class Command> void ButtonBarController::performInBackground(Command command)
{
    if (m_applying)
        return;
    if (m_commitPendingEdits)
        m_commitPendingEdits(); // fired here, so the command's state already holds the name
    const auto store = m_store.lock();
    if (!store)
        return;
    m_applying = true;
    m_ui.applyButton->setEnabled(false);
    m_ui.saveAndCloseButton->setEnabled(false);
    inBackground([store, command = std::move(command), self = std::weak_ptr<ButtonBarController*>(m_self)] {
        store->perform(command);
        onMainThread([self] {
            if (const auto bar = self.lock()) {
                (*bar)->m_applying = false;
                (*bar)->m_ui.applyButton->setEnabled(true);
                (*bar)->m_ui.saveAndCloseButton->setEnabled(true);
            }
        });
    });
}

} // namespace quorvel
