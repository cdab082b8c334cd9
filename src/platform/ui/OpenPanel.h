// OpenPanel: the open panel, a non-native QFileDialog in a free-standing window that lists hidden
// items and offers the modes Qt lacks (files and folders in one panel, several folders at once).
// GUI thread only. The panel owns itself and is deleted once its completion has run.
#pragma once

#include "platform/FileUrl.h"

#include <QFileDialog>

#include <functional>
#include <vector>

namespace quorvel {

class OpenPanel : public QFileDialog {
    Q_OBJECT

public:
    enum class Response { cancel = 0, ok = 1 };

    struct Options {
        bool canChooseFiles = true;
        bool canChooseDirectories = false;
        bool allowsMultipleSelection = false;
        /// What the panel is for ("Copy To"); empty leaves Qt's own title.
        QString title;
    };

    /// Called once, on the GUI thread, when the panel closes: ok with the chosen items in the
    /// panel's order (captured as the panel closed, raw bytes), or cancel with none.
    using Completion = std::function<void(Response response, const std::vector<FileUrl>& urls)>;

    /// Makes a panel and shows it with open(); returns at once. GUI thread only. The pointer is
    /// valid until the completion has run.
    static OpenPanel* begin(const Options& options, Completion completion);

    const Options& options() const { return m_options; }

protected:
    /// Accepts only what the options allow: a folder where folders may be chosen (Qt's file
    /// modes would enter it), every item of a several-folder selection a folder.
    void accept() override;

private:
    OpenPanel(const Options& options, Completion completion);
    void complete(int result);
    std::vector<FileUrl> chosenUrls() const;

    Options m_options;
    Completion m_completion;
};

} // namespace quorvel
