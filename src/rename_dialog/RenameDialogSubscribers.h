// The Rename dialog's subscribers: each repaints one part of the dialog from the whole state, with
// the controls' signals blocked, so that painting never fires an event. They hold their controls
// weakly (a control gone is skipped). Main thread only.
#pragma once

#include "renaming/RenameDialogState.h"
#include "store/StoreSubscriber.h"
#include "utilities/Path.h"

#include <QAbstractTableModel>
#include <QIcon>
#include <QPointer>
#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <unordered_map>
#include <vector>

class QAbstractButton;
class QComboBox;
class QLabel;
class QLineEdit;
class QTableView;

namespace quorvel {

/// What the preview shows of each item besides its name, worked out once when the dialog is made:
/// asking the file system and the icon theme on every keystroke would make typing lag.
struct ItemLook {
    QIcon icon;
    bool isFolder = false;
};
using ItemLooks = std::unordered_map<PathPtr, ItemLook, PathPtrHash, PathPtrEqual>;

/// Looks up each item's kind and icon. GUI thread (icons).
void addLooks(ItemLooks& looks, const std::vector<PathPtr>& items);

/// Shows and hides the name controls by mode.
class NameChangeInterfaceUpdater final : public StoreSubscriber {
public:
    struct Controls {
        QPointer<QComboBox> mode;
        QPointer<QLineEdit> pattern;
        QPointer<QLineEdit> replacement;
        QPointer<QWidget> locations;
        QPointer<QWidget> warning;
        QPointer<QWidget> occurrencesAndLocations;
        QPointer<QWidget> replacementLabel;
    };
    explicit NameChangeInterfaceUpdater(Controls controls)
        : m_c(std::move(controls))
    {
    }
    void refresh(const StoreState& state) override;

private:
    Controls m_c;
};

/// With `disable`, enables the view exactly when the predicate holds; otherwise hides the view
/// exactly when it fails.
class ViewToggler final : public StoreSubscriber {
public:
    ViewToggler(QWidget* view, bool disable, std::function<bool(const RenameDialogState&)> predicate)
        : m_view(view)
        , m_disable(disable)
        , m_predicate(std::move(predicate))
    {
    }
    void refresh(const StoreState& state) override;

private:
    QPointer<QWidget> m_view;
    bool m_disable;
    std::function<bool(const RenameDialogState&)> m_predicate;
};

/// The trim check box follows the state (a typed length limit switches it on).
class NameTrimUpdated final : public StoreSubscriber {
public:
    explicit NameTrimUpdated(QAbstractButton* checkbox)
        : m_checkbox(checkbox)
    {
    }
    void refresh(const StoreState& state) override;

private:
    QPointer<QAbstractButton> m_checkbox;
};

/// The preview table's rows: every item, its icon, and its new name or why there is none.
class PreviewModel final : public QAbstractTableModel {
public:
    struct Row {
        QString currentName;
        QIcon icon;
        std::optional<QString> newName;
        QString note;
        bool renamed = false;
    };
    enum Column { original, action, updated, kColumns };

    explicit PreviewModel(QObject* parent)
        : QAbstractTableModel(parent)
    {
    }
    void setRows(std::vector<Row> rows);
    const std::vector<Row>& rows() const { return m_rows; }

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

private:
    std::vector<Row> m_rows;
};

class PreviewUpdater final : public StoreSubscriber {
public:
    /// Becomes the table's model. `looks` must cover every item the states hold.
    PreviewUpdater(QTableView* table, std::shared_ptr<const ItemLooks> looks);
    void setLooks(std::shared_ptr<const ItemLooks> looks) { m_looks = std::move(looks); }
    void refresh(const StoreState& state) override;

private:
    QPointer<QTableView> m_table;
    QPointer<PreviewModel> m_model;
    std::shared_ptr<const ItemLooks> m_looks;
};

/// "Items to rename: N", N being the items whose name changes.
class ApplicableItemsUpdater final : public StoreSubscriber {
public:
    explicit ApplicableItemsUpdater(QLabel* label)
        : m_label(label)
    {
    }
    void refresh(const StoreState& state) override;
    static QString countText(std::size_t count);

private:
    QPointer<QLabel> m_label;
};

/// Execute is enabled exactly when the state is valid and no run is going on; beside it, why not.
class ExecuteButtonToggle final : public StoreSubscriber {
public:
    ExecuteButtonToggle(QAbstractButton* button, QLabel* reason, std::function<bool()> running)
        : m_button(button)
        , m_reason(reason)
        , m_running(std::move(running))
    {
    }
    void refresh(const StoreState& state) override;

private:
    QPointer<QAbstractButton> m_button;
    QPointer<QLabel> m_reason;
    std::function<bool()> m_running;
};

} // namespace quorvel
