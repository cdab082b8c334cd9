// BasicInfoController: the Info Window's pane of name, icon, kind, location, tags, total size and
// the three dates, with a marker beside each field that has a pending edit. Paints from the state,
// turns the user's name edits and date choices into events. Main thread only; owned by InfoWindow.
#pragma once

#include "info_window/TotalSizeJobs.h"
#include "store/Store.h"
#include "store/StoreSubscriber.h"
#include "utilities/Path.h"

#include <QPointer>
#include <QWidget>

#include <memory>

class QComboBox;
namespace Ui {
class FileInfoWindow;
}

namespace quorvel {

struct InfoWindowState;

class BasicInfoController final : public StoreSubscriber {
public:
    /// Takes over the pane's widgets of the loaded form (which must outlive this controller) and
    /// gives the date pop-ups their fixed items.
    explicit BasicInfoController(Ui::FileInfoWindow& ui);
    ~BasicInfoController() override;

    /// The window whose title follows the shown item's name.
    void setWindow(QWidget* window) { m_window = window; }
    void setStore(std::shared_ptr<Store> store) { m_store = std::move(store); }

    void refresh(const StoreState& state) override;

    /// Records a name typed but not yet committed, so that an apply that reads the state right
    /// after sees it. Nothing happens when the field holds no new typing.
    void commitNameEdit();
    /// Stops waiting for the total size; the window is closing.
    void stopSizeCalculation();

private:
    void onNameEditingFinished();
    void onDateChosen(QComboBox* popUp, int index);
    void paintName(const InfoWindowState& s, const PathPtr& path);
    void paintIcon(const InfoWindowState& s, const PathPtr& path, const QString& iconName, bool isFolder);
    void paintDates(const InfoWindowState& s, const PathPtr& path);
    void paintSize(const PathPtr& path);
    void showSize(const FileSize& size);

    Ui::FileInfoWindow& m_ui;
    QPointer<QWidget> m_window;
    std::shared_ptr<Store> m_store;
    PathPtr m_shownPath; // the item the last repaint showed
    PathPtr m_sizePath; // the item whose size is shown or awaited
    TotalSizeJobs::Ticket m_sizeTicket;
};

} // namespace quorvel
