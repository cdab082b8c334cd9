// FinderAttributesController: the Info Window's pane of the Finder's own attributes: comment,
// version, type and creator codes, the alias, package, stationery, name-locked and locked flags, the
// fork sizes and the backup date. Paints from the state, turns flag clicks into edits, and starts the
// copy of an old resource-fork comment. Main thread only; owned by InfoWindow.
#pragma once

#include "info_window/ResourceCommentCopy.h"
#include "store/Store.h"
#include "store/StoreSubscriber.h"
#include "utilities/Path.h"

#include <memory>

class QCheckBox;
namespace Ui {
class FileInfoWindow;
}

namespace quorvel {

struct InfoWindowState;
class AppleAttributeView;

class FinderAttributesController final : public StoreSubscriber {
public:
    /// Takes over the pane's widgets of the loaded form, which must outlive this controller.
    explicit FinderAttributesController(Ui::FileInfoWindow& ui);

    /// Held weakly: the window's controller owns the store.
    void setStore(const std::shared_ptr<Store>& store);

    void refresh(const StoreState& state) override;

    /// The copy of old comments this pane starts; for tests.
    ResourceCommentCopy& commentCopy() { return m_commentCopy; }

private:
    void paintPlainFile(const InfoWindowState& s, const PathPtr& path, const AppleAttributeView& finder,
        const std::optional<QString>& comment);
    void paintCodes(const InfoWindowState& s, const AppleAttributeView* finder, bool enabled);
    void showForkLines(bool shown);

    Ui::FileInfoWindow& m_ui;
    std::weak_ptr<Store> m_store;
    ResourceCommentCopy m_commentCopy;
};

} // namespace quorvel
