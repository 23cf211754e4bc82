/*
 * Operates real message boxes from inside their own modal loop: an action is queued first, then
 * the blocking ask() or message() call opens the box, and the action clicks or closes it so that
 * the call returns. The tests check the reported button, the text format chosen for a message, and
 * that a fake prompter replaces the global one only for its lifetime.
 */
#include "gui/Prompter.h"

#include "FakePrompter.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>

#include <gtest/gtest.h>

using spotrix::Prompter;

namespace {

// Acts on the question box once it is up; the box runs its own modal loop.
void whenBoxShows(std::function<void(QMessageBox&)> act)
{
    // Must be queued before the blocking call, as nothing after that call runs until the box is
    // gone. The action is captured by value because the caller's temporary no longer exists when
    // the timer fires.
    QTimer::singleShot(0, qApp, [act] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (box)
            act(*box);
    });
}

} // namespace

TEST(Prompter, QuestionReportsTheClickedButton)
{
    spotrix::QtPrompter p;
    whenBoxShows([](QMessageBox& box) { box.button(QMessageBox::Yes)->click(); });
    EXPECT_EQ(p.ask(nullptr, "Loose all data ?", "New Project", Prompter::Kind::Question),
              QMessageBox::Yes);
    whenBoxShows([](QMessageBox& box) { box.button(QMessageBox::No)->click(); });
    EXPECT_EQ(p.ask(nullptr, "Loose all data ?", "New Project", Prompter::Kind::Question),
              QMessageBox::No);
}

TEST(Prompter, ClosingTheQuestionIsNeitherYesNorNo)
{
    spotrix::QtPrompter p;
    whenBoxShows([](QMessageBox& box) { box.close(); });
    EXPECT_EQ(p.ask(nullptr, "Do you really want to quit ?", "Exit", Prompter::Kind::Question),
              QMessageBox::NoButton);
}

TEST(Prompter, OnlyTheProgramsHtmlMessagesAreRichText)
{
    spotrix::QtPrompter p;
    // Starts with a value that neither check expects, so a box that was not reached cannot pass.
    Qt::TextFormat seen = Qt::AutoText;
    whenBoxShows([&seen](QMessageBox& box) {
        seen = box.textFormat();
        box.button(QMessageBox::Ok)->click();
    });
    p.message(nullptr, "Error reading information from file <b>x</b>.embl", "I/O-ERROR",
              Prompter::Kind::Error);
    EXPECT_EQ(seen, Qt::PlainText);
    whenBoxShows([&seen](QMessageBox& box) {
        seen = box.textFormat();
        box.button(QMessageBox::Ok)->click();
    });
    p.message(nullptr, "<html><b>Attention:</b> beta</html>", "", Prompter::Kind::Information);
    EXPECT_EQ(seen, Qt::RichText);
}

TEST(Prompter, InstalledPrompterIsUsedAndTheOldOneComesBack)
{
    Prompter* standard = &spotrix::prompter();
    {
        // The fake takes over when constructed and steps back at the end of this block.
        spotrix::test::FakePrompter fake;
        fake.answers.push_back(QMessageBox::Yes);
        EXPECT_EQ(&spotrix::prompter(), &fake);
        EXPECT_EQ(spotrix::prompter().ask(nullptr, "q", "t", Prompter::Kind::Question),
                  QMessageBox::Yes);
        EXPECT_EQ(fake.count("ask"), 1);
    }
    EXPECT_EQ(&spotrix::prompter(), standard);
}
