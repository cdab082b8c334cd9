// ButtonBarController: the Info Window's foot: apply, revert, cancel (or close) and save, shown
// while edits are pending, and the picker of the shown item when the window holds several. The
// apply runs in the background so that the window stays responsive. Main thread; owned by InfoWindow.
#pragma once

#include "store/Store.h"
#include "store/StoreSubscriber.h"
#include "utilities/Path.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace Ui {
class FileInfoWindow;
}

namespace quorvel {

struct InfoWindowState;

class ButtonBarController final : public StoreSubscriber {
public:
    /// Takes over the bar's widgets of the loaded form, which must outlive this controller.
    explicit ButtonBarController(Ui::FileInfoWindow& ui);

    /// Held weakly: the window's controller owns the store.
    void setStore(const std::shared_ptr<Store>& store) { m_store = store; }
    /// Called before an apply reads the state, to commit edits typed but not yet committed.
    void setCommitPendingEdits(std::function<void()> commit) { m_commitPendingEdits = std::move(commit); }

    void refresh(const StoreState& state) override;

    // The controls' actions, also for tests.
    void changeSelectedPath(int index);
    void revertChanges();
    void applyChangesForCurrentPath();
    void saveAndClose();
    /// Return that no control took: presses the focused push button, else Save (drawn as the
    /// default) once the typed name is committed, when there is anything to save.
    void returnPressed();

    /// True while an apply started here is running.
    bool isApplying() const { return m_applying; }

private:
    template <class Command> void performInBackground(Command command);
    void rebuildPicker(const std::vector<PathPtr>& paths);
    void tellFailure(const InfoWindowState& s);
    void fitWindowToBar();

    Ui::FileInfoWindow& m_ui;
    std::weak_ptr<Store> m_store;
    std::function<void()> m_commitPendingEdits;
    std::vector<PathPtr> m_pickerPaths; // what the picker's items stand for, by index
    bool m_applying = false;
    bool m_closing = false;
    std::uint64_t m_toldFailure = 0; // serial of the last failed apply the user was told of
    std::shared_ptr<ButtonBarController*> m_self; // lets a finished apply find this controller, or not
};

} // namespace quorvel
