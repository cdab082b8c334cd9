// The step that runs once a form is loaded (uic's setupUi has returned): every self-localising
// control in it translates its texts. Main thread only.
#pragma once

class QWidget;

namespace quorvel {

/// Runs awake() on every LocalizableMenuItem, LocalizableToolBarItem and LocalizedTextField among
/// `root`, its descendants and the actions added to any of them. A control already awake is left
/// alone, so calling this again, or on an enclosing form, localises nothing twice. The texts no
/// control of ours carries (button titles, tool tips, placeholders, group titles, the window's title) are looked
/// up in "Localizable" in the same pass, also once.
void localizeLoadedForm(QWidget* root);

} // namespace quorvel
