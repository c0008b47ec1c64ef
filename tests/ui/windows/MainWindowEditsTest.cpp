// Undo and redo in the main window, and moving maps in its list: each kind of
// change is taken back and made again exactly, page included, and the order
// the list shows is the order Draw writes, as the command line's --maps
// writes it.
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDropEvent>
#include <QFile>
#include <QKeySequence>
#include <QLineEdit>
#include <QListWidget>
#include <QMimeData>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "cli/CommandLine.h"
#include "platform/FileCanvases.h"
#include "tests/support/FixtureFiles.h"
#include "tests/support/RecordingSurface.h"
#include "tests/ui/windows/WindowTestSupport.h"
#include "ui/AnnotationsWindow.h"
#include "ui/Controls.h"
#include "ui/MainWindow.h"
#include "ui/ProgramStart.h"

namespace karvello {
namespace {

using test::Child;

// Each test gets new windows built with the fake dialogs, whose queued answers play the user's
// part, and a temporary folder for the files written.
class MainWindowEditsTest : public ::testing::Test {
  protected:
    MainWindowEditsTest() { windows = CreateWindows(dialogs.Make(), PlatformServices::Default()); }

    MainWindow& form() { return *windows.Form2; }
    QListWidget* List() { return Child<QListWidget>(form(), "ListMaps"); }
    // A missing action throws, so a misspelt name fails the test at once rather than through a
    // null pointer.
    QAction* Action(const char* name) {
        auto* action = form().findChild<QAction*>(QString::fromLatin1(name));
        if (action == nullptr) {
            throw std::runtime_error(std::string("no action ") + name);
        }
        return action;
    }
    void Click(const char* name) { Child<QAbstractButton>(form(), name)->click(); }
    // Key sequences reach the form's shortcuts when it is the active window, so tests that press
    // keys wait for activation first.
    void ShowActive() {
        form().show();
        form().activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&form()));
    }
    // Three maps named by their groups.
    void LoadGroups() {
        // The group column makes three maps of two loci each, shown as A, 2170LG3 and C in rows 0,
        // 1 and 2 as the tests use them.
        form().OpenFiles(QString::fromStdString(folder.Write(
                             "groups.csv", "group,position,locus\nA,0,a1\nA,12.5,a2\n"
                                           "2170LG3,0,b1\n2170LG3,30,b2\nC,0,c1\nC,8,c2\n")),
                         QString());
        ASSERT_EQ(List()->count(), 3);
    }
    void LoadMouse() {
        form().OpenFiles(QString::fromStdString(test::ExamplePath("mouse.raw")),
                         QString::fromStdString(test::ExamplePath("mouse_tutorial.out")));
        ASSERT_GE(List()->count(), 3);
    }

    // All that an edit may change, as the window shows it.
    struct Shown {
        std::vector<std::string> entries; // in the list's order, ticked ones marked
        bool flipBox = false;
        Workspace::EditState edits;
        std::string page; // what the page preview draws
        bool operator==(const Shown&) const = default;
    };
    // Collects everything an edit may change. The page is replayed onto a recording surface so its
    // drawing becomes text, and two states compare with the defaulted ==.
    Shown State() {
        Shown shown;
        for (int row = 0; row < List()->count(); ++row) {
            const QListWidgetItem* item = List()->item(row);
            shown.entries.push_back((item->checkState() == Qt::Checked ? "[x] " : "[ ] ") +
                                    item->text().toStdString());
        }
        shown.flipBox = Child<QCheckBox>(form(), "CheckFlip")->isChecked();
        shown.edits = form().workspace().Edits();
        test::RecordingSurface page;
        form().PagePreviewPicture().Replay(page);
        shown.page = page.Text();
        return shown;
    }
    // The maps of the list in its order, by number.
    std::vector<std::int32_t> ListedNumbers() {
        std::vector<std::int32_t> numbers;
        for (int row = 0; row < List()->count(); ++row) {
            // The map number is the part of the entry before the first colon; text with no number
            // there reads as 0.
            numbers.push_back(List()->item(row)->text().section(u':', 0, 0).toInt());
        }
        return numbers;
    }
    // Draws through the window's "Draw" into name, and returns the file's bytes.
    QByteArray DrawInWindow(const std::string& name) {
        // The fake save dialog answers with the queued path, so Draw writes into the temporary
        // folder.
        dialogs.saveAnswers.push_back(QString::fromStdString(folder.Path(name)));
        Click("ButtonDraw");
        return Read(name);
    }
    QByteArray DrawOnCommandLine(const std::string& name, const char* maps) {
        std::ostringstream out;
        std::ostringstream err;
        // The command line must exit with 0, and its error output is printed if it does not.
        EXPECT_EQ(RunCommandLine({"draw", test::ExamplePath("mouse.raw"),
                                  test::ExamplePath("mouse_tutorial.out"), "--maps", maps, "-o",
                                  folder.Path(name)},
                                 out, err, &CreateFileCanvas),
                  0)
            << err.str();
        return Read(name);
    }
    QByteArray Read(const std::string& name) {
        QFile file(QString::fromStdString(folder.Path(name)));
        // A file that cannot be opened fails the test and yields an empty array.
        EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << name;
        return file.readAll();
    }
    // Drags the entry at row onto the upper half of the entry at onto and
    // drops it there.
    void DropEntry(int row, int onto) {
        // The list's own model builds the mime data, as a drag would. The events do not take it
        // over, so the unique pointer frees it.
        const std::unique_ptr<QMimeData> data(
            List()->model()->mimeData({List()->model()->index(row, 0)}));
        const QRect target = List()->visualItemRect(List()->item(onto));
        // One pixel below the target's top edge lies in its upper half, so the drop inserts before
        // that entry.
        const QPoint place(target.center().x(), target.top() + 1);
        // The drag enter comes first, as in a real drag, and must be accepted before the drop is
        // sent.
        QDragEnterEvent enter(place, Qt::MoveAction, data.get(), Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(List()->viewport(), &enter);
        EXPECT_TRUE(enter.isAccepted());
        QDropEvent drop(place, Qt::MoveAction, data.get(), Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(List()->viewport(), &drop);
        EXPECT_TRUE(drop.isAccepted());
    }

    // Members are destroyed in reverse order, so the windows go before the fake dialogs and the
    // folder they use.
    test::FakeDialogs dialogs;
    test::TempFolder folder;
    ProgramWindows windows;
};

TEST_F(MainWindowEditsTest, UndoAndRedoOfEachKindOfChangeRestoreTheStateAndThePage) {
    // A settings file with a larger font and map gap, for the load-settings change.
    const std::string settings =
        folder.Write("larger.json", "{\"figure\": {\"FontHeight\": 400, \"MapGap\": 900}}\n");
    const struct {
        const char* undoText;
        std::function<void()> change;
    } changes[] = {
        {"Undo tick 2170LG3", [&] { List()->item(1)->setCheckState(Qt::Checked); }},
        {"Undo untick A", [&] { List()->item(0)->setCheckState(Qt::Unchecked); }},
        {"Undo tick all", [&] { Click("ButtonTickAll"); }},
        {"Undo flip A",
         [&] {
             List()->setCurrentRow(0);
             Click("CheckFlip");
         }},
        {"Undo title A",
         [&] {
             List()->setCurrentRow(0);
             dialogs.textAnswers.push_back(QStringLiteral("Chromosome A"));
             Action("ActionMapTitle")->trigger();
         }},
        {"Undo move C",
         [&] {
             List()->setCurrentRow(2);
             Action("ActionMoveMapUp")->trigger();
         }},
        {"Undo options",
         [&] {
             dialogs.options = [](OptionsWindow& window) {
                 Child<NumberBox>(window, "SpinPageWidth")->SetValue(12000);
                 QTest::mouseClick(Child<QPushButton>(window, "ButtonOk"), Qt::LeftButton);
                 return window.result();
             };
             Click("ButtonOptions");
         }},
        {"Undo load settings",
         [&] {
             dialogs.settingsAnswers.push_back(QString::fromStdString(settings));
             Action("ActionLoadSettings")->trigger();
         }},
        // Changes in the annotations window one after another are one step.
        {"Undo annotations",
         [&] {
             Child<QCheckBox>(form().annotationsWindow(), "CheckTitles")->click();
             Child<QCheckBox>(form().annotationsWindow(), "CheckRuler")->click();
         }},
    };
    QAction* undo = Action("ActionUndo");
    QAction* redo = Action("ActionRedo");
    for (const auto& [undoText, change] : changes) {
        SCOPED_TRACE(undoText);
        // Each change starts from a fresh load, which must leave nothing to undo or redo.
        LoadGroups();
        EXPECT_FALSE(undo->isEnabled()) << "a load starts with nothing to undo";
        EXPECT_FALSE(redo->isEnabled());
        // These two ticks are undo steps of their own, made before the kept state. After a change
        // is undone, the next step in line is therefore "tick C".
        List()->item(0)->setCheckState(Qt::Checked);
        List()->item(2)->setCheckState(Qt::Checked);
        const Shown before = State();
        ASSERT_FALSE(before.page.empty());

        change();
        const Shown after = State();
        // The change must show, or the undo checks below would pass without testing anything.
        ASSERT_NE(after, before);
        EXPECT_EQ(undo->text(), QStringLiteral("&") + QString::fromLatin1(undoText));

        undo->trigger();
        EXPECT_EQ(State(), before);
        // undoText + 2 skips "Un". For "Undo tick 2170LG3" the redo text is "&Re" + "do tick
        // 2170LG3", that is "&Redo tick 2170LG3".
        EXPECT_EQ(redo->text(), QStringLiteral("&Re") + QString::fromLatin1(undoText + 2));
        // Redo and then undo again check that each step can be repeated and gives exactly the same
        // states.
        redo->trigger();
        EXPECT_EQ(State(), after);
        undo->trigger();
        EXPECT_EQ(State(), before);
        EXPECT_EQ(undo->text(), QStringLiteral("&Undo tick C")) << "the step before";
    }
    // The message after << is built only when the expectation fails, that is when errors is not
    // empty, so front() is reached only then.
    EXPECT_TRUE(dialogs.errors.empty()) << dialogs.errors.front().toStdString();
}

// The keys: Ctrl+Z takes the steps back one by one, Ctrl+Shift+Z and Ctrl+Y
// make them again; a change after an undo drops the steps undone.
TEST_F(MainWindowEditsTest, TheKeysUndoAndRedoStepByStep) {
    ShowActive();
    LoadGroups();
    // Undo uses the platform's standard key bindings, and redo must answer both Ctrl+Shift+Z and
    // Ctrl+Y.
    EXPECT_EQ(Action("ActionUndo")->shortcuts(), QKeySequence::keyBindings(QKeySequence::Undo));
    const QList<QKeySequence> redoKeys = Action("ActionRedo")->shortcuts();
    EXPECT_TRUE(redoKeys.contains(QKeySequence(QStringLiteral("Ctrl+Shift+Z"))));
    EXPECT_TRUE(redoKeys.contains(QKeySequence(QStringLiteral("Ctrl+Y"))));

    const Shown start = State();
    Click("ButtonTickAll");
    const Shown ticked = State();
    List()->setCurrentRow(1);
    Click("CheckFlip");
    const Shown flipped = State();
    EXPECT_TRUE(form().workspace().Maps()[1].Flipped);

    // Two undos walk back past the flip and then the tick-all to the loaded state. The two redo
    // keys then make each step again in order.
    QTest::keySequence(&form(), QKeySequence(QStringLiteral("Ctrl+Z")));
    EXPECT_EQ(State(), ticked);
    QTest::keySequence(&form(), QKeySequence(QStringLiteral("Ctrl+Z")));
    EXPECT_EQ(State(), start);
    QTest::keySequence(&form(), QKeySequence(QStringLiteral("Ctrl+Shift+Z")));
    EXPECT_EQ(State(), ticked);
    QTest::keySequence(&form(), QKeySequence(QStringLiteral("Ctrl+Y")));
    EXPECT_EQ(State(), flipped);

    // Undoing the flip and then making a new change drops the flip from the redo side. The new
    // change becomes the step to undo.
    QTest::keySequence(&form(), QKeySequence(QStringLiteral("Ctrl+Z")));
    Click("ButtonTickNone");
    EXPECT_FALSE(Action("ActionRedo")->isEnabled()) << "the flip undone is dropped";
    EXPECT_EQ(Action("ActionUndo")->text(), QStringLiteral("&Undo tick none"));
    EXPECT_TRUE(dialogs.errors.empty());
}

TEST_F(MainWindowEditsTest, AltUpDownAndADropReorderTheMapsAndDrawWritesTheCommandLinesOrder) {
    ShowActive();
    LoadMouse();
    // Only the first three maps are ticked, so the drawings below hold maps 1 to 3 in the list's
    // order.
    for (int row = 0; row < 3; ++row) {
        List()->item(row)->setCheckState(Qt::Checked);
    }
    List()->setCurrentRow(2);
    // Map 3 moves up twice to the top. The third Alt+Up finds it at row 0 and changes nothing.
    QTest::keyClick(List(), Qt::Key_Up, Qt::AltModifier);
    QTest::keyClick(List(), Qt::Key_Up, Qt::AltModifier);
    QTest::keyClick(List(), Qt::Key_Up, Qt::AltModifier); // already at the top
    EXPECT_EQ(ListedNumbers(), (std::vector<std::int32_t>{3, 1, 2, 4, 5, 6}));
    // The new order is kept in the figure settings as a comma list of map numbers.
    EXPECT_EQ(form().workspace().Figure().MapOrder, "3,1,2,4,5,6");
    // SelectedMap counts maps in file order, so map 3 is 2 while its row is now 0.
    EXPECT_EQ(form().workspace().SelectedMap(), 2) << "the map moved stays selected";
    EXPECT_EQ(List()->currentRow(), 0);
    // The window's drawing must match the command line's byte for byte when --maps names the
    // ticked maps in the list's order.
    EXPECT_EQ(DrawInWindow("window312.emf"), DrawOnCommandLine("cli312.emf", "3,1,2"));

    QTest::keyClick(List(), Qt::Key_Down, Qt::AltModifier);
    EXPECT_EQ(ListedNumbers(), (std::vector<std::int32_t>{1, 3, 2, 4, 5, 6}));
    // A tick follows its map, wherever it stands.
    List()->item(1)->setCheckState(Qt::Unchecked);
    // Row 1 now holds map 3, so its tick is Ticked(2). Map 1, at row 0, keeps its tick at index 0.
    EXPECT_FALSE(form().workspace().Ticked(2));
    EXPECT_TRUE(form().workspace().Ticked(0));
    List()->item(1)->setCheckState(Qt::Checked);

    // Map 2 at row 2, dropped on the upper half of row 0, goes before map 1.
    DropEntry(2, 0);
    EXPECT_EQ(ListedNumbers(), (std::vector<std::int32_t>{2, 1, 3, 4, 5, 6}));
    EXPECT_EQ(DrawInWindow("window213.emf"), DrawOnCommandLine("cli213.emf", "2,1,3"));
    EXPECT_EQ(Action("ActionUndo")->text(), QStringLiteral("&Undo move map 2"));

    Action("ActionUndo")->trigger();
    EXPECT_EQ(ListedNumbers(), (std::vector<std::int32_t>{1, 3, 2, 4, 5, 6}));
    // Map 1 leaves row 0 and lands before map 6, the last entry, giving 3,2,4,5,1,6.
    DropEntry(0, 5); // on the upper half of the last: just before it
    EXPECT_EQ(ListedNumbers(), (std::vector<std::int32_t>{3, 2, 4, 5, 1, 6}));
    // Map 1, now at row 4, dropped before row 0 goes back to the top.
    DropEntry(4, 0);
    EXPECT_EQ(ListedNumbers(), (std::vector<std::int32_t>{1, 3, 2, 4, 5, 6}));
    EXPECT_EQ(form().workspace().Figure().MapOrder, "1,3,2,4,5,6");
    // Back to the file's order, the figure settings name none.
    List()->setCurrentRow(1);
    // Moving map 3 from row 1 down past map 2 restores file order 1 to 6, so the setting becomes
    // empty.
    QTest::keyClick(List(), Qt::Key_Down, Qt::AltModifier);
    EXPECT_EQ(form().workspace().Figure().MapOrder, "");

    // The map order typed in the options orders the list too.
    dialogs.options = [](OptionsWindow& window) {
        Child<QLineEdit>(window, "EditMapOrder")->setText(QStringLiteral("5,2"));
        QTest::mouseClick(Child<QPushButton>(window, "ButtonOk"), Qt::LeftButton);
        return window.result();
    };
    Click("ButtonOptions");
    EXPECT_EQ(ListedNumbers(), (std::vector<std::int32_t>{5, 2, 1, 3, 4, 6}));
    // The selection follows map 3, which now stands at row 3.
    EXPECT_EQ(List()->currentRow(), 3) << "map 3 stays selected";
    EXPECT_TRUE(dialogs.errors.empty()) << dialogs.errors.front().toStdString();
}

} // namespace
} // namespace karvello
