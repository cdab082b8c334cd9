/*
 * Performs the same mouse and keyboard interactions on a plain QCheckBox and on an ImmutableButton
 * in one window. The plain box must toggle, which proves that the interaction arrives; the
 * immutable one must keep its state, emit nothing and keep the press from its parent. Both tests
 * run once for each entry of kInteractions. A separate test changes the state from code, which
 * must still work.
 */
#include "controls/ImmutableButton.h"

#include <QCheckBox>
#include <QMouseEvent>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>
#include <QWidget>

#include <functional>
#include <memory>
#include <ostream>

#include <gtest/gtest.h>

namespace quorvel::test {
namespace {

// Counts the mouse presses that reach it, to show a swallowed press is not passed on.
class PressCountingWindow : public QWidget {
public:
    int presses = 0;

protected:
    void mousePressEvent(QMouseEvent* event) override
    {
        ++presses;
        QWidget::mousePressEvent(event);
    }
};

struct Spies {
    explicit Spies(QCheckBox& box)
        : clicked(&box, &QCheckBox::clicked)
        , toggled(&box, &QCheckBox::toggled)
        , stateChanged(&box, &QCheckBox::stateChanged)
        , pressed(&box, &QCheckBox::pressed)
    {
    }
    int total() const { return clicked.count() + toggled.count() + stateChanged.count() + pressed.count(); }

    QSignalSpy clicked;
    QSignalSpy toggled;
    QSignalSpy stateChanged;
    QSignalSpy pressed;
};

struct Interaction {
    const char* label;
    std::function<void(QCheckBox&)> perform;
};

// GoogleTest finds this overload through the namespace and prints the label for a parameter
// instead of its raw bytes.
void PrintTo(const Interaction& interaction, std::ostream* os)
{
    *os << interaction.label;
}

class ImmutableButtonTest : public ::testing::TestWithParam<Interaction> {
protected:
    void SetUp() override
    {
        // The layout and both boxes are children of m_window, which deletes them, so the raw
        // pointers below own nothing.
        auto* layout = new QVBoxLayout(&m_window);
        m_plain = new QCheckBox("&Plain", &m_window);
        m_immutable = new ImmutableButton("&Locked", &m_window);
        layout->addWidget(m_plain);
        layout->addWidget(m_immutable);
        m_window.show();
        m_window.activateWindow();
        // Keyboard focus and mnemonics need an active window. A fatal failure here keeps the test
        // body from running.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&m_window));
    }

    PressCountingWindow m_window;
    QCheckBox* m_plain = nullptr;
    ImmutableButton* m_immutable = nullptr;
};

TEST_P(ImmutableButtonTest, APlainCheckBoxTogglesSoTheInteractionReachesIt)
{
    m_plain->setFocus();
    Spies spies(*m_plain);
    // A double click may toggle more than once, so one toggle or more is enough. The wait starts
    // only if none was counted yet.
    GetParam().perform(*m_plain);
    // A mnemonic clicks after a short animation.
    EXPECT_TRUE(spies.toggled.count() >= 1 || spies.toggled.wait(2000));
}

TEST_P(ImmutableButtonTest, NeitherTogglesNorEmits)
{
    for (const auto state : { Qt::Unchecked, Qt::Checked }) {
        SCOPED_TRACE(state == Qt::Checked ? "checked" : "unchecked");
        m_immutable->setCheckState(state);
        m_immutable->setFocus();
        const int pressesBefore = m_window.presses;
        // Created after setCheckState(), whose own signals would otherwise be counted.
        Spies spies(*m_immutable);
        GetParam().perform(*m_immutable);
        EXPECT_EQ(m_immutable->checkState(), state);
        // A mnemonic holds the button down and toggles it only later, so the signal counts, read
        // at once, could miss that toggle.
        EXPECT_FALSE(m_immutable->isDown()) << "no click is pending either";
        EXPECT_EQ(spies.total(), 0);
        EXPECT_EQ(m_window.presses, pressesBefore) << "the press is not passed on to the parent";
    }
}

// The mnemonic entry sends Alt with the second character of the text, so the text has to start
// with "&": "&Locked" gives Alt+L. It goes to the window, while the other entries address the box
// itself.
const Interaction kInteractions[] = {
    { "mouseClick", [](QCheckBox& box) { QTest::mouseClick(&box, Qt::LeftButton); } },
    { "mouseDoubleClick",
        [](QCheckBox& box) {
            QTest::mouseClick(&box, Qt::LeftButton);
            QTest::mouseDClick(&box, Qt::LeftButton);
            QTest::mouseClick(&box, Qt::LeftButton);
        } },
    { "spaceKey", [](QCheckBox& box) { QTest::keyClick(&box, Qt::Key_Space); } },
    { "mnemonic", [](QCheckBox& box) { QTest::keyClick(box.window(), box.text().at(1).toLatin1(), Qt::AltModifier); } },
};

// The labels become part of the test names, so they must be unique and made of letters, digits or
// underscores.
INSTANTIATE_TEST_SUITE_P(Interactions, ImmutableButtonTest, ::testing::ValuesIn(kInteractions),
    [](const auto& info) { return std::string(info.param.label); });

TEST(ImmutableButtonProgramTest, TheProgramStillSetsTheState)
{
    ImmutableButton box("Locked");
    QSignalSpy stateChanged(&box, &QCheckBox::stateChanged);
    box.setChecked(true);
    EXPECT_TRUE(box.isChecked());
    box.setTristate(true);
    box.setCheckState(Qt::PartiallyChecked);
    EXPECT_EQ(box.checkState(), Qt::PartiallyChecked);
    // One signal for unchecked to checked and one for checked to partially checked; setTristate()
    // adds none.
    EXPECT_EQ(stateChanged.count(), 2);
}

} // namespace
} // namespace quorvel::test
