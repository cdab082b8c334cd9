/*
 * Shows alerts that have no parent, presses a button or sends Escape, and checks the index that
 * reaches the callback. The event loop is pumped with waitUntil twice: until the box is visible,
 * before its properties are read, and until the QPointer turns null, which proves that the box has
 * gone. The recorded answer is compared after that, so a second call made on the way out would be
 * seen too.
 */
#include "platform/ui/Alerts.h"

#include "platform/ui/PanelDriver.h"

#include <QApplication>
#include <QIcon>
#include <QKeyEvent>
#include <QPixmap>
#include <QPointer>

#include <gtest/gtest.h>

using namespace quorvel;
using quorvel::test::waitUntil;

namespace {

QStringList buttonTexts(QMessageBox* box)
{
    QStringList texts;
    for (QAbstractButton* b : box->buttons())
        if (b->text() != QMessageBox::tr("Show Details...")) // the box's own, for the details
            texts << b->text();
    return texts;
}

// The text must match exactly. Callers click the result unchecked, so the titles here have to stay
// the same as those given to the alert.
QAbstractButton* buttonTitled(QMessageBox* box, const QString& title)
{
    for (QAbstractButton* b : box->buttons())
        if (b->text() == title)
            return b;
    return nullptr;
}

} // namespace

TEST(Alerts, ButtonsKeepTheirOrderTheFirstIsTheDefaultAndCancelAnswersEscape)
{
    struct Case {
        const char* label;
        std::function<void(QMessageBox*)> answer;
        int expected;
    };
    const Case cases[] = {
        {"first button", [](QMessageBox* box) { buttonTitled(box, "Continue Copying")->click(); }, 0},
        {"cancel button", [](QMessageBox* box) { buttonTitled(box, "Cancel")->click(); }, 1},
        {"escape", [](QMessageBox* box) {
             // Sent straight to the box, so the case does not depend on which window has the
             // focus.
             QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
             QApplication::sendEvent(box, &escape);
         }, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        Alerts::Alert alert;
        alert.content = {"Headline", "Details"};
        alert.buttons = {"Continue Copying", "Cancel"};
        // No button has index -1, so a callback that did not run cannot pass for an answer.
        int answered = -1;
        int calls = 0;
        QPointer<QMessageBox> box = Alerts::show(nullptr, alert, [&](int button) {
            answered = button;
            ++calls;
        });
        ASSERT_TRUE(waitUntil([&] { return box && box->isVisible(); }));
        EXPECT_EQ(buttonTexts(box), (QStringList{"Continue Copying", "Cancel"}));
        EXPECT_EQ(box->defaultButton()->text(), "Continue Copying");
        EXPECT_EQ(box->escapeButton()->text(), "Cancel");
        EXPECT_EQ(box->windowModality(), Qt::ApplicationModal);
        EXPECT_EQ(box->text(), "Headline");
        c.answer(box);
        ASSERT_TRUE(waitUntil([&] { return box.isNull(); })) << "the alert deletes itself";
        EXPECT_EQ(answered, c.expected);
        EXPECT_EQ(calls, 1);
    }
}

TEST(Alerts, WithoutButtonsThereIsOneOkAndTheApplicationsIconIsShown)
{
    QPixmap square(32, 32);
    square.fill(Qt::red);
    // The window icon belongs to the whole application, so it is kept here and put back at the end
    // for the tests that follow.
    const QIcon before = QApplication::windowIcon();
    QApplication::setWindowIcon(QIcon(square));
    Alerts::Alert alert;
    alert.style = Alerts::Style::informational;
    alert.content = {"No items needed to be moved to \"x\"", {}};
    alert.details = "line one\nline two";
    int answered = -1;
    QPointer<QMessageBox> box = Alerts::show(nullptr, alert, [&](int button) { answered = button; });
    ASSERT_TRUE(waitUntil([&] { return box && box->isVisible(); }));
    // An empty button list still gives one button, and pressing it answers 0, as a first button
    // would.
    EXPECT_EQ(buttonTexts(box), QStringList{"OK"});
    EXPECT_FALSE(box->iconPixmap().isNull());
    EXPECT_EQ(box->detailedText(), "line one\nline two");
    box->buttons().front()->click();
    ASSERT_TRUE(waitUntil([&] { return box.isNull(); }));
    EXPECT_EQ(answered, 0);
    QApplication::setWindowIcon(before);
}
