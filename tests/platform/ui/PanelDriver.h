// Drives the open panel offscreen the way a person would: wait for its folder to list, select rows
// or type names, press its buttons. GUI thread of the test.
#pragma once

#include "support/TempTree.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QDialogButtonBox>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPointer>
#include <QPushButton>
#include <QThread>
#include <QThreadPool>

#include <chrono>
#include <functional>

namespace quorvel::test {

/// Runs the event loop until done() holds; false when it does not within the timeout.
inline bool waitUntil(const std::function<bool()>& done, std::chrono::milliseconds timeout = std::chrono::seconds(10))
{
    QElapsedTimer clock;
    clock.start();
    while (!done()) {
        if (clock.hasExpired(timeout.count()))
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QThread::msleep(2);
    }
    return true;
}

/// The open file dialogs among the top-level windows.
inline QList<QFileDialog*> openPanels()
{
    QList<QFileDialog*> panels;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* dialog = qobject_cast<QFileDialog*>(w); dialog && dialog->isVisible())
            panels << dialog;
    return panels;
}

class PanelDriver {
public:
    explicit PanelDriver(QFileDialog* panel)
        : m_panel(panel)
    {
    }

    QFileDialog* panel() const { return m_panel; }
    bool isOpen() const { return m_panel && m_panel->isVisible(); }

    /// Shows the folder and waits until the names are listed.
    bool showFolder(const QByteArray& folder, const QStringList& expected)
    {
        m_folder = QFile::decodeName(folder);
        m_panel->setDirectory(m_folder);
        return waitUntil([&] {
            const QStringList names = listedNames();
            for (const auto& name : expected)
                if (!names.contains(name))
                    return false;
            return true;
        });
    }

    /// The names listed for the folder being shown.
    QStringList listedNames() const
    {
        QStringList names;
        const QModelIndex root = view()->rootIndex();
        for (int row = 0; row < view()->model()->rowCount(root); ++row)
            names << view()->model()->index(row, 0, root).data().toString();
        return names;
    }

    /// Clicks the listed rows with these names, in this order, Ctrl held from the second on: the
    /// view's selection mode decides what stays selected, as it does for a person.
    bool select(const QStringList& names)
    {
        Qt::KeyboardModifiers modifiers = Qt::NoModifier;
        for (const auto& name : names) {
            const QModelIndex index = fileModel()->index(m_folder + '/' + name);
            if (!index.isValid())
                return false;
            view()->scrollTo(index);
            click(view()->visualRect(index).center(), modifiers);
            modifiers = Qt::ControlModifier;
        }
        return true;
    }

    void type(const QString& text)
    {
        view()->selectionModel()->clearSelection();
        lineEdit()->setText(text);
    }

    QAbstractButton* openButton() const { return buttons()->button(QDialogButtonBox::Open); }
    void clickOpen() { openButton()->click(); }
    void clickCancel() { buttons()->button(QDialogButtonBox::Cancel)->click(); }

    /// The view on screen: the list or the detail view, which share one model and one selection.
    QAbstractItemView* view() const
    {
        auto* list = m_panel->findChild<QAbstractItemView*>(QStringLiteral("listView"));
        auto* details = m_panel->findChild<QAbstractItemView*>(QStringLiteral("treeView"));
        return details && details->isVisible() ? details : list;
    }

private:
    void click(QPoint at, Qt::KeyboardModifiers modifiers)
    {
        QWidget* target = view()->viewport();
        const QPointF local(at);
        const QPointF global(target->mapToGlobal(at));
        QMouseEvent press(QEvent::MouseButtonPress, local, global, Qt::LeftButton, Qt::LeftButton, modifiers);
        QApplication::sendEvent(target, &press);
        QMouseEvent release(QEvent::MouseButtonRelease, local, global, Qt::LeftButton, Qt::NoButton, modifiers);
        QApplication::sendEvent(target, &release);
    }

    QFileSystemModel* fileModel() const { return qobject_cast<QFileSystemModel*>(view()->model()); }
    QLineEdit* lineEdit() const { return m_panel->findChild<QLineEdit*>(QStringLiteral("fileNameEdit")); }
    QDialogButtonBox* buttons() const { return m_panel->findChild<QDialogButtonBox*>(QStringLiteral("buttonBox")); }

    QPointer<QFileDialog> m_panel;
    QString m_folder;
};

/// A temporary folder for panels to show, and no panel or panel callback left over afterwards.
class PanelTest : public TempTree {
protected:
    void TearDown() override
    {
        for (QFileDialog* panel : openPanels())
            panel->reject();
        waitUntil([] { return openPanels().isEmpty(); });
        QThreadPool::globalInstance()->waitForDone();
        TempTree::TearDown();
    }

    /// The one panel that opened, once it is on screen; empty when none or several did.
    static QFileDialog* waitForPanel()
    {
        waitUntil([] { return !openPanels().isEmpty(); });
        const auto panels = openPanels();
        return panels.size() == 1 ? panels.front() : nullptr;
    }
};

} // namespace quorvel::test
