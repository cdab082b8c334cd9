#include "platform/ui/OpenPanel.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QFileInfo>
#include <QLineEdit>
#include <QThread>

namespace quorvel {

namespace {

QFileDialog::FileMode fileModeFor(const OpenPanel::Options& options)
{
    if (options.canChooseDirectories && !options.canChooseFiles)
        return QFileDialog::Directory;
    return options.allowsMultipleSelection ? QFileDialog::ExistingFiles : QFileDialog::ExistingFile;
}

} // namespace

OpenPanel::OpenPanel(const Options& options, Completion completion)
    : QFileDialog(nullptr) // no parent: a window of its own, never a sheet on another
    , m_options(options)
    , m_completion(std::move(completion))
{
    setOption(QFileDialog::DontUseNativeDialog);
    if (!options.title.isEmpty())
        setWindowTitle(options.title);
    setAcceptMode(QFileDialog::AcceptOpen);
    setFileMode(fileModeFor(options));
    setOption(QFileDialog::ShowDirsOnly, fileMode() == QFileDialog::Directory);
    // Qt's Directory mode selects one row only; both views share one selection model, and the
    // dialog reads the chosen items from its rows, so widening the views gives several folders.
    if (options.allowsMultipleSelection)
        for (auto* view : findChildren<QAbstractItemView*>())
            if (view->objectName() == QLatin1String("listView") || view->objectName() == QLatin1String("treeView"))
                view->setSelectionMode(QAbstractItemView::ExtendedSelection);
    // Last: the file mode and ShowDirsOnly rebuild the filter from the current one.
    setFilter(filter() | QDir::Hidden);
    connect(this, &QDialog::finished, this, &OpenPanel::complete);
}

OpenPanel* OpenPanel::begin(const Options& options, Completion completion)
{
    Q_ASSERT(QThread::currentThread() == qApp->thread());
    auto* panel = new OpenPanel(options, std::move(completion));
    panel->open(); // parentless, so it blocks no other window
    return panel;
}

void OpenPanel::accept()
{
    const QLineEdit* edit = findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    const QStringList chosen = selectedFiles();
    if (chosen.isEmpty() || (edit && edit->text() == QLatin1String(".."))) {
        QFileDialog::accept(); // Qt's own: nothing, or up one folder
        return;
    }
    if (chosen.size() > 1 && !m_options.allowsMultipleSelection)
        return;
    for (const QString& item : chosen) {
        const QFileInfo info(item);
        // Qt's accept explains a missing item, and enters a folder that cannot be chosen.
        if (!info.exists() || (info.isDir() && !m_options.canChooseDirectories)) {
            QFileDialog::accept();
            return;
        }
        if (!info.isDir() && !m_options.canChooseFiles)
            return;
    }
    QDialog::accept();
}

std::vector<FileUrl> OpenPanel::chosenUrls() const
{
    std::vector<FileUrl> urls;
    for (const QString& item : selectedFiles())
        urls.push_back(FileUrl::fromPath(QFile::encodeName(item)));
    return urls;
}

void OpenPanel::complete(int result)
{
    const bool ok = result == QDialog::Accepted;
    const std::vector<FileUrl> urls = ok ? chosenUrls() : std::vector<FileUrl> {};
    deleteLater();
    if (const Completion completion = std::exchange(m_completion, nullptr))
        completion(ok ? Response::ok : Response::cancel, urls);
}

} // namespace quorvel
