// PermissionsController: the Info Window's pane of the owner, the group and the read and write
// access of owner, group and everyone. Choosing records a pending edit, which the apply writes.
// Main thread only; owned by InfoWindow.
#pragma once

#include "info_window/EditableField.h"
#include "store/Store.h"
#include "store/StoreSubscriber.h"
#include "utilities/AttributeViews.h"

#include <QByteArray>

#include <memory>

class QComboBox;
namespace Ui {
class FileInfoWindow;
}

namespace quorvel {

struct InfoWindowState;

class PermissionsController final : public StoreSubscriber {
public:
    /// The access pop-ups' items, by index.
    enum Access { noAccess = 0, readOnly = 1, readWrite = 2, writeOnly = 3 };

    /// Takes over the pane's widgets of the loaded form, which must outlive this controller.
    explicit PermissionsController(Ui::FileInfoWindow& ui);

    /// Held weakly: the window's controller owns the store.
    void setStore(const std::shared_ptr<Store>& store) { m_store = store; }
    /// Gives the access pop-ups their meanings and localised titles; once, before the first repaint.
    void windowDidLoad();
    /// Where the names of the local users and groups come from; tests point these elsewhere.
    void setAccountFiles(QByteArray passwdPath, QByteArray groupPath);

    void refresh(const StoreState& state) override;

    /// The bits of one class (owner, group, everyone) that an access item stands for.
    static FilePermissions bitsOf(EditableField permissionField, Access access);
    /// The item that shows the class's bits of a mode.
    static Access accessOf(EditableField permissionField, FilePermissions permissions);

private:
    void ownerChanged(int index);
    void groupChanged(int index);
    void accessChanged(QComboBox* popUp, EditableField field, int index);
    void paintOwner(const InfoWindowState& s, const QString& owner);
    void paintGroup(const InfoWindowState& s, const QString& group);
    void paintAccess(const InfoWindowState& s, FilePermissions onDisk);

    Ui::FileInfoWindow& m_ui;
    std::weak_ptr<Store> m_store;
    QByteArray m_passwdPath;
    QByteArray m_groupPath;
};

} // namespace quorvel
