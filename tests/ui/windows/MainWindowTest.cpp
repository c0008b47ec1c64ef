// The main window and the program start: availability, loading through the
// file boxes, selecting and flipping, the preview, options, drawing, errors.
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDropEvent>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPrinter>
#include <QPushButton>
#include <QScreen>
#include <QSpinBox>
#include <QStyle>
#include <QStyleOptionViewItem>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QUrl>
#include <gtest/gtest.h>

#include <string>
#include <unordered_set>
#include <vector>

#include "tests/support/FakeCanvas.h"
#include "tests/support/FixtureFiles.h"
#include "tests/ui/windows/WindowTestSupport.h"
#include "ui/AnnotationsWindow.h"
#include "ui/Controls.h"
#include "ui/MainWindow.h"
#include "ui/OptionsWindow.h"
#include "ui/PagePreview.h"
#include "ui/ProgramStart.h"

namespace karvello {
namespace {

using test::Child;

// The controls that only a load makes available: the first test checks that each one starts
// disabled, the load tests check that each one ends enabled, and LoadedState records each one's
// state.
const char* const kMapControls[] = {
    "LabelMaps",      "LabelTickHint",     "LabelPreview",     "ListMaps",        "ButtonDraw",
    "CheckFlip",      "ButtonOptions",     "LabelInformation", "EditInformation", "ButtonTickAll",
    "ButtonTickNone", "ButtonPagePreview", "ButtonAnnotations"};
// The controls available from the start, before any file is loaded; the first test checks that
// each of these is enabled.
const char* const kStartControls[] = {"EditInput",          "EditOutput", "ButtonBrowseInput",
                                      "ButtonBrowseOutput", "ButtonLoad", "ButtonExit"};

// Counts the paints of one widget.
class PaintCounter : public QObject {
  public:
    // The filter is installed on the watched widget itself, so every event sent to that widget
    // passes through eventFilter before the widget sees it.
    explicit PaintCounter(QWidget* watched) : watched_(watched) {
        watched->installEventFilter(this);
    }
    int Count() const { return count_; }

  protected:
    // Returns false in every case, so the paint still reaches the widget; the counter only watches
    // and never swallows an event.
    bool eventFilter(QObject* object, QEvent* event) override {
        if (object == watched_ && event->type() == QEvent::Paint) {
            ++count_;
        }
        return false;
    }

  private:
    QWidget* watched_;
    int count_ = 0;
};

// Each test gets new windows built on fake dialogs and a fake platform, so no state carries over
// from one test to the next.
class MainWindowTest : public ::testing::Test {
  protected:
    // Runs in the constructor body, after every member is built, because dialogs.Make() and
    // FakePlatform() hand the windows the fakes that the fixture owns.
    MainWindowTest() { windows = CreateWindows(dialogs.Make(), FakePlatform()); }

    // Canvases and a preview surface that record what the window asks of them.
    PlatformServices FakePlatform() {
        // Files go to recording canvases, and each preview surface forwards to the one recorder,
        // so a test reads every paint from a single log.
        PlatformServices services;
        services.CreateFileCanvas = canvases.Factory();
        // The lambda captures this, so every surface it makes writes into the same preview member,
        // whichever paint asks for it.
        services.CreatePreviewSurface = [this](QPainter&, const QFont&, QColor, const ScreenInfo&) {
            return std::make_unique<test::ForwardingSurface>(preview);
        };
        // The extent is set on the recorder once, before the window asks for any surface, and
        // every forwarding surface made later shares it.
        preview.SetWindowExtent(32000, 24000);
        return services;
    }

    // Dereferences the main window that windows holds; it stays valid while windows keeps it,
    // which is the whole test.
    MainWindow& form() { return *windows.Form2; }
    // Finds the button by its object name and clicks its centre with the left button, as a user
    // would.
    void Click(const char* name) {
        QTest::mouseClick(Child<QAbstractButton>(form(), name), Qt::LeftButton);
    }
    // Loads the example pair through the two boxes and the Load button. A fatal assertion here
    // returns from this helper only, not from the calling test.
    void LoadExample() {
        Child<QLineEdit>(form(), "EditInput")
            ->setText(QString::fromStdString(test::ExamplePath("mouse.raw")));
        Child<QLineEdit>(form(), "EditOutput")
            ->setText(QString::fromStdString(test::ExamplePath("mouse_tutorial.out")));
        Click("ButtonLoad");
        // The streamed message is evaluated only when the assertion fails, so front() is never
        // called on an empty list.
        ASSERT_TRUE(dialogs.errors.empty()) << dialogs.errors.front().toStdString();
        // The example holds at least two maps, so tests can select row 0 and row 1.
        ASSERT_GE(List()->count(), 2);
    }
    QListWidget* List() { return Child<QListWidget>(form(), "ListMaps"); }
    // The status label's text, which the tests compare with the messages a load or a draw leaves
    // there.
    QString Status() { return Child<QLabel>(form(), "StatusLine")->text(); }
    // The warnings panel's text; empty while it is hidden.
    QString Warnings() {
        // Reads the panel's text only when it is shown, so a hidden panel that still holds old
        // text reads as empty.
        auto* panel = Child<QPlainTextEdit>(form(), "EditWarnings");
        return panel->isHidden() ? QString() : panel->toPlainText();
    }
    // Clicks a map entry's text, as the user selects it.
    void ClickEntry(int row) {
        // Shows the window first, because visualItemRect gives a usable rectangle only once the
        // list has been laid out.
        form().show();
        const QRect rect = List()->visualItemRect(List()->item(row));
        // Clicks the centre of the entry's rectangle, which lands on its text rather than its tick
        // box, so the click selects the entry without ticking it.
        QTest::mouseClick(List()->viewport(), Qt::LeftButton, {}, rect.center());
    }
    // Clicks an entry's tick box, as the user ticks it.
    void ClickTickBox(int row) {
        form().show();
        // Builds the same style option the view would use for the entry, so the style reports the
        // tick box exactly where it draws it, whatever the style.
        QStyleOptionViewItem option;
        option.initFrom(List()->viewport());
        option.rect = List()->visualItemRect(List()->item(row));
        option.features = QStyleOptionViewItem::HasCheckIndicator;
        const QRect box =
            List()->style()->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &option, List());
        // A click at the centre of the style's own tick-box rectangle toggles the tick without
        // selecting the entry.
        QTest::mouseClick(List()->viewport(), Qt::LeftButton, {}, box.center());
    }
    // The recorded line of the preview's background, the box's size.
    std::string PreviewFill() {
        const QSize box = Child<QWidget>(form(), "PreviewBox")->size();
        // Builds the text the recorder logs for the background. For example, a 300 by 200 box
        // gives "Fill 300 200".
        return "Fill " + std::to_string(box.width()) + " " + std::to_string(box.height());
    }
    // Paints the preview box as the window system asks for it.
    std::vector<std::string> PaintPreview() {
        // Clears the log first, so the returned log holds only the records of this one paint.
        preview.ClearLog();
        // grab() paints the widget into a pixmap at once, whether or not it is on screen, so the
        // records arrive before Log() is read.
        Child<QWidget>(form(), "PreviewBox")->grab();
        return preview.Log();
    }

    // Each fake records the window's requests and answers from the queues the tests fill: errors,
    // open and save answers, and more.
    test::FakeDialogs dialogs;
    test::RecordingSurface preview;
    test::FakeCanvases canvases;
    // Declared last, so it is destroyed first: the windows go before the fakes they call into.
    ProgramWindows windows;
};

TEST_F(MainWindowTest, StartsWithOnlyTheFileControlsAvailable) {
    EXPECT_EQ(form().windowTitle(), QStringLiteral("Karvello"));
    // Creating the windows does not show the main window; tests that need geometry or keys call
    // show() themselves.
    EXPECT_FALSE(form().isVisible());
    ASSERT_NE(windows.OptionFrm, nullptr);
    EXPECT_FALSE(windows.OptionFrm->isVisible());
    // The options window is a child of the main window, so it is created with it and destroyed
    // with it.
    EXPECT_EQ(windows.OptionFrm->parent(), &form());
    for (const char* name : kMapControls) {
        EXPECT_FALSE(Child<QWidget>(form(), name)->isEnabled()) << name;
    }
    for (const char* name : kStartControls) {
        EXPECT_TRUE(Child<QWidget>(form(), name)->isEnabled()) << name;
    }
    // The input file box holds the focus when the window first opens.
    EXPECT_EQ(form().focusWidget(), Child<QWidget>(form(), "EditInput"));
    EXPECT_EQ(form().font(), QApplication::font()) << "the system's font";
    EXPECT_EQ(Child<QLabel>(form(), "LabelTickHint")->text(),
              QStringLiteral("(tick those to draw)"));
    EXPECT_FALSE(Child<QToolButton>(form(), "ButtonBrowseInput")->icon().isNull());
    // Before any load the preview shows only the window's background.
    {
        const std::vector<std::string> painted = PaintPreview(); // lays the window out first
        EXPECT_EQ(painted, (std::vector<std::string>{PreviewFill()}));
    }
}

// Uses no fixture, because it checks only the application's name and builds no window.
TEST(ProgramStart, TheTitleNamesTheProgramWithoutJoiningOtherWindowsCaptions) {
    // The name is saved here and restored at the end, so the tests that follow see the name they
    // started with.
    const QString before = QCoreApplication::applicationName();
    SetApplicationTitle();
    EXPECT_EQ(QCoreApplication::applicationName(), QStringLiteral("Karvello"));
    // Qt's display name follows the application name only while it was never
    // set of its own; once set, X11 captions read "Options - Karvello".
    QCoreApplication::setApplicationName(QStringLiteral("renamed"));
    // The display name follows the new name, which shows that SetApplicationTitle set the
    // application name but never set a display name of its own.
    EXPECT_EQ(QGuiApplication::applicationDisplayName(), QStringLiteral("renamed"));
    QCoreApplication::setApplicationName(before);
}

TEST_F(MainWindowTest, FocusMovesInTheOrderOfTheLayout) {
    // Lists the controls in the order that Tab is expected to visit them, starting from the input
    // box.
    test::ExpectFocusOrder(
        form(), {"EditInput", "ButtonBrowseInput", "EditOutput", "ButtonBrowseOutput", "ButtonLoad",
                 "EditWarnings", "ListMaps", "ButtonTickAll", "ButtonTickNone", "ButtonDraw",
                 "EditInformation", "CheckFlip", "ButtonOptions", "ButtonExit", "ButtonPagePreview",
                 "ButtonAnnotations", "ButtonOpenMapTable"});
}

TEST_F(MainWindowTest, LoadWithEmptyBoxesShowsTheFileErrorAndKeepsTheControlsUnavailable) {
    // With both boxes empty, the load fails on opening the input file.
    Click("ButtonLoad");
    ASSERT_EQ(dialogs.errors.size(), 1u);
    // The message's shape: the fixed opening, the quoted path, the system's reason after "\". ",
    // and exactly one full stop at the end.
    EXPECT_TRUE(dialogs.errors[0].startsWith(QStringLiteral("Cannot open file \"")))
        << dialogs.errors[0].toStdString();
    // The file's path in quotes, the system's reason, and the full stop the
    // error box adds.
    EXPECT_TRUE(dialogs.errors[0].contains(QStringLiteral("\". ")));
    EXPECT_TRUE(dialogs.errors[0].endsWith(u'.'));
    EXPECT_FALSE(dialogs.errors[0].endsWith(QStringLiteral("..")));
    for (const char* name : kMapControls) {
        EXPECT_FALSE(Child<QWidget>(form(), name)->isEnabled()) << name;
    }
    // A failed first load adds nothing to the list.
    EXPECT_EQ(List()->count(), 0);
}

TEST_F(MainWindowTest, LoadsTheExampleChosenThroughThePictureButtons) {
    const QString raw = QString::fromStdString(test::ExamplePath("mouse.raw"));
    const QString out = QString::fromStdString(test::ExamplePath("mouse_tutorial.out"));
    // The answers are consumed in order: the input dialog gets raw, the output dialog gets out,
    // and the third, an empty answer as a cancelled dialog gives, goes to the second input click.
    dialogs.openAnswers = {raw, out, std::nullopt};
    Click("ButtonBrowseInput");
    Click("ButtonBrowseOutput");
    // One dialog serves both buttons, so the second opens on the first's file.
    EXPECT_EQ(dialogs.openStartFiles, (std::vector<QString>{QString(), raw}));
    // Both picture buttons ask for the same kind of file, one that the program itself reads.
    EXPECT_EQ(dialogs.openWhats, std::vector<OpenWhat>(2, OpenWhat::MapmakerFile));
    EXPECT_EQ(Child<QLineEdit>(form(), "EditInput")->text(), raw);
    EXPECT_EQ(Child<QLineEdit>(form(), "EditOutput")->text(), out);
    Click("ButtonBrowseInput");
    // The empty answer leaves the box as it was, rather than clearing it.
    EXPECT_EQ(Child<QLineEdit>(form(), "EditInput")->text(), raw) << "cancelling changes nothing";

    Click("ButtonLoad");
    ASSERT_TRUE(dialogs.errors.empty());
    // The workspace holds what was loaded; the list must agree with it entry for entry.
    const Workspace& ws = form().workspace();
    ASSERT_GE(ws.Maps().size(), 2u);
    ASSERT_EQ(List()->count(), static_cast<int>(ws.Maps().size()));
    for (int row = 0; row < List()->count(); ++row) {
        // Each entry names the map's number, marker count and length.
        EXPECT_EQ(List()->item(row)->text(),
                  QString::fromStdString(ws.MapListEntries()[static_cast<std::size_t>(row)]));
        // Entries are numbered from one: row 0 starts with "1:", row 1 with "2:".
        EXPECT_TRUE(List()->item(row)->text().startsWith(QString::number(row + 1) + u':'));
        EXPECT_EQ(List()->item(row)->toolTip(), List()->item(row)->text())
            << "cut short in the box";
        // A fresh load ticks no map.
        EXPECT_EQ(List()->item(row)->checkState(), Qt::Unchecked);
    }
    // A fresh load selects nothing, so the preview stays empty until the user picks a map.
    EXPECT_TRUE(List()->selectedItems().isEmpty());
    for (const char* name : kMapControls) {
        EXPECT_TRUE(Child<QWidget>(form(), name)->isEnabled()) << name;
    }
    const QString memo = Child<QPlainTextEdit>(form(), "EditInformation")->toPlainText();
    // The memo holds the workspace's information text, opening with the unmapped markers under an
    // underline.
    EXPECT_TRUE(memo.startsWith(QStringLiteral("Unmapped markers:\n=================\n")))
        << memo.left(80).toStdString();
    EXPECT_TRUE(memo.contains(QStringLiteral("\n\nMarker positions (chromosome, position)\n")));
    // The memo shows lines ending in plain newlines, and the workspace text ends each line with a
    // carriage return and newline. For example, "a\r\nb\r\n" holds two such pairs, and the memo's
    // "a\nb" holds one newline, so one plus one gives two.
    EXPECT_EQ(memo.count(u'\n') + 1,
              QString::fromLatin1(ws.InformationText().c_str()).count(QStringLiteral("\r\n")));
}

// Everything a load replaces, as the window shows it and the workspace holds
// it: the list's entries and ticks, the selection and its flip, the colours,
// the titles, the information text, the preview and the page.
std::vector<std::string> LoadedState(MainWindow& form, const std::vector<std::string>& preview) {
    // Everything is flattened into lines of text, so two states compare in one assertion and a
    // failure prints the lines that differ.
    std::vector<std::string> state;
    auto* list = Child<QListWidget>(form, "ListMaps");
    for (int row = 0; row < list->count(); ++row) {
        // Each entry's text, with " [ticked]" added when it is ticked.
        state.push_back(list->item(row)->text().toStdString() +
                        (list->item(row)->checkState() == Qt::Checked ? " [ticked]" : ""));
    }
    state.push_back("selected " + std::to_string(SelectedRow(*list)));
    state.push_back(Child<QCheckBox>(form, "CheckFlip")->isChecked() ? "flipped" : "not flipped");
    for (const char* name : kMapControls) {
        // Each map control's name, with " on" added when enabled, for example "ButtonDraw on".
        state.push_back(name + std::string(Child<QWidget>(form, name)->isEnabled() ? " on" : ""));
    }
    state.push_back(Child<QPlainTextEdit>(form, "EditInformation")->toPlainText().toStdString());
    const Workspace& ws = form.workspace();
    for (const Marker& marker : ws.AllMarkers()) {
        // The markers' colours, so a load that failed after resetting the colours still shows a
        // change.
        state.push_back(marker.Name + " " + std::to_string(marker.Colour));
    }
    for (const auto& [map, title] : ws.Annotations().TitleTexts) {
        state.push_back("title " + std::to_string(map) + " " + title);
    }
    // The painted preview goes in too, so a failed load that changed the picture without changing
    // the list is still caught.
    state.insert(state.end(), preview.begin(), preview.end());
    // Whether a page picture exists, so that losing or gaining the page shows as a change.
    state.push_back(form.PagePreviewPicture().Empty() ? "no page" : "a page");
    return state;
}

TEST_F(MainWindowTest, AFailedLoadChangesNothingAndNamesTheFileAndTheFaultInABox) {
    // Each file is written into a temporary folder; the paths that Write returns are what the
    // error messages must name.
    test::TempFolder folder;
    const std::string emptyInput = folder.Write("empty.raw", "");
    const std::string emptyOutput = folder.Write("empty.out", "\n  \n");
    const std::string badTable =
        folder.Write("bad.csv", "group,position,locus\nLG3,0,a\nLG3,seven,b\n");
    const std::string settings = folder.Write("colour.json", "{\"defaultColour\": \"#CC0000\"}\n");
    // One failing load: the name for the trace, the two paths to type, and the fragments the
    // single error box must contain.
    struct FailingLoad {
        const char* name;
        std::string input;
        std::string output;
        std::vector<std::string> said; // what the error box holds
    };
    const std::string raw = test::ExamplePath("mouse.raw");
    // Two missing files, a table whose second data row has a position that is not a number, and
    // two files with no content between them.
    const std::vector<FailingLoad> loads = {
        {"mistyped output file", raw, "/nonexistent/out.txt", {"\"/nonexistent/out.txt\""}},
        {"mistyped map file", "/nonexistent/map.csv", "", {"\"/nonexistent/map.csv\""}},
        {"map table with an error", badTable, "", {badTable, "line 3", "\"seven\""}},
        {"two empty files",
         emptyInput,
         emptyOutput,
         {"Both files are empty", emptyInput, emptyOutput}},
    };
    for (const FailingLoad& load : loads) {
        SCOPED_TRACE(load.name);
        // Cleared each time round, so the count checked after the load is this case's alone.
        dialogs.errors.clear();
        // Reloads the example, so each case starts from the same fresh state, whatever the case
        // before left behind.
        LoadExample();
        // Builds a rich state to protect: row 0 ticked, row 1 selected and flipped, a title set,
        // and a colour from a settings file.
        ClickTickBox(0);
        ClickEntry(1);
        Click("CheckFlip");
        // The answer is queued before the action fires, because the title action reads the text
        // dialog's answer at once.
        dialogs.textAnswers.push_back(QStringLiteral("Chr 2"));
        form().findChild<QAction*>(QStringLiteral("ActionMapTitle"))->trigger();
        // The settings file sets a default colour, so a failed load that reset the settings would
        // show in the colour check.
        dialogs.settingsAnswers.push_back(QString::fromStdString(settings));
        form().findChild<QAction*>(QStringLiteral("ActionLoadSettings"))->trigger();
        ASSERT_TRUE(dialogs.errors.empty()) << dialogs.errors.front().toStdString();
        const RgbColour colour = form().workspace().DefaultColour();
        ASSERT_NE(colour, RgbColour{0}) << "the settings file's colour";
        const QString status = Status();
        // Snapshot taken with a fresh paint, so the preview's records are part of what must
        // survive the failure.
        const std::vector<std::string> before = LoadedState(form(), PaintPreview());
        // before[0] is the first entry's line; it must carry the tick, so the state being
        // protected really holds one.
        ASSERT_NE(before[0].find("[ticked]"), std::string::npos);

        Child<QLineEdit>(form(), "EditInput")->setText(QString::fromStdString(load.input));
        Child<QLineEdit>(form(), "EditOutput")->setText(QString::fromStdString(load.output));
        Click("ButtonLoad");

        // Exactly one box per failure, not one per check that failed.
        ASSERT_EQ(dialogs.errors.size(), 1u);
        for (const std::string& said : load.said) {
            EXPECT_TRUE(dialogs.errors[0].contains(QString::fromStdString(said)))
                << said << " in " << dialogs.errors[0].toStdString();
        }
        // The whole state, preview included, must match the snapshot line for line.
        EXPECT_EQ(LoadedState(form(), PaintPreview()), before);
        EXPECT_EQ(Status(), status);
        // The colour is checked on its own as well, since LoadedState records only the markers'
        // colours.
        EXPECT_EQ(form().workspace().DefaultColour(), colour);
    }
}

TEST_F(MainWindowTest, AFailedFirstLoadLeavesTheMapControlsUnavailable) {
    // Only the input box is filled; a missing map table fails on its own.
    Child<QLineEdit>(form(), "EditInput")->setText(QStringLiteral("/nonexistent/map.csv"));
    Click("ButtonLoad");
    ASSERT_EQ(dialogs.errors.size(), 1u);
    for (const char* name : kMapControls) {
        EXPECT_FALSE(Child<QWidget>(form(), name)->isEnabled()) << name;
    }
    EXPECT_EQ(List()->count(), 0);
    // A failed first load also leaves the information text empty.
    EXPECT_TRUE(Child<QPlainTextEdit>(form(), "EditInformation")->toPlainText().isEmpty());
}

TEST_F(MainWindowTest, APairInEachOthersBoxesIsTakenTheRightWayRoundAndSaidSo) {
    const QString raw = QString::fromStdString(test::ExamplePath("mouse.raw"));
    const QString out = QString::fromStdString(test::ExamplePath("mouse_tutorial.out"));
    // Typed, and chosen through the picture buttons, each the wrong way round.
    for (const bool typed : {true, false}) {
        SCOPED_TRACE(typed);
        if (typed) {
            Child<QLineEdit>(form(), "EditInput")->setText(out);
            Child<QLineEdit>(form(), "EditOutput")->setText(raw);
        } else {
            // The input dialog answers with the output file and the output dialog with the input
            // file.
            dialogs.openAnswers = {out, raw};
            Click("ButtonBrowseInput");
            Click("ButtonBrowseOutput");
        }
        Click("ButtonLoad");
        EXPECT_TRUE(dialogs.errors.empty());
        // Six maps, so the swapped pair loaded in full.
        EXPECT_EQ(List()->count(), 6);
        // The boxes are corrected as well, not only the loading.
        EXPECT_EQ(Child<QLineEdit>(form(), "EditInput")->text(), raw);
        EXPECT_EQ(Child<QLineEdit>(form(), "EditOutput")->text(), out);
        EXPECT_EQ(Status(), QStringLiteral("Loaded 6 maps, with a warning:"));
        EXPECT_EQ(Warnings(), QStringLiteral("The two files were in each other's boxes: "
                                             "\"mouse.raw\" begins as Mapmaker's input file does, "
                                             "so it was read as the input file."));
        // The recent list remembers the pair in the corrected order.
        EXPECT_EQ(form().Recent().front(), std::make_pair(raw, out));
    }
    // The right way round, nothing is said but the count.
    LoadExample();
    // The right way round, the status gives the count alone.
    EXPECT_EQ(Status(), QStringLiteral("Loaded 6 maps."));
    EXPECT_EQ(Warnings(), QString()) << "the panel is hidden";
}

TEST_F(MainWindowTest, AnOutputFileWithoutMapsIsNamedInTheStatusLineWithoutABox) {
    test::TempFolder folder;
    Child<QLineEdit>(form(), "EditInput")
        ->setText(QString::fromStdString(test::ExamplePath("mouse.raw")));
    Child<QLineEdit>(form(), "EditOutput")
        ->setText(QString::fromStdString(folder.Write("none.out", "no maps here\n")));
    Click("ButtonLoad");
    EXPECT_TRUE(dialogs.errors.empty());
    // Zero maps and no box: the status line and the warnings panel carry the news.
    EXPECT_EQ(List()->count(), 0);
    EXPECT_EQ(Status(), QStringLiteral("Loaded 0 maps, with a warning:"));
    EXPECT_TRUE(Warnings().startsWith(QStringLiteral("No map was found in the output file")))
        << Warnings().toStdString();

    // The panel's text is selected and copied as any text is.
    auto* panel = Child<QPlainTextEdit>(form(), "EditWarnings");
    // Read-only but still selectable by keyboard, so a user can copy the warning text.
    EXPECT_TRUE(panel->isReadOnly());
    EXPECT_TRUE(panel->textInteractionFlags().testFlag(Qt::TextSelectableByKeyboard));
    panel->selectAll();
    panel->copy();
    // Copies through the real clipboard and compares the result with the panel's text.
    EXPECT_EQ(QGuiApplication::clipboard()->text(), Warnings());
}

TEST_F(MainWindowTest, TabLeavesTheInformationBoxAndEnterInAFileBoxLoads) {
    // Shown first, so that key events and focus behave as on screen.
    form().show();
    Child<QLineEdit>(form(), "EditInput")
        ->setText(QString::fromStdString(test::ExamplePath("mouse.raw")));
    auto* outputBox = Child<QLineEdit>(form(), "EditOutput");
    outputBox->setText(QString::fromStdString(test::ExamplePath("mouse_tutorial.out")));
    // Return in a file box starts the load, as the Load button would.
    QTest::keyClick(outputBox, Qt::Key_Return);
    EXPECT_GE(List()->count(), 2) << "Enter loaded the pair";
    EXPECT_TRUE(dialogs.errors.empty());

    auto* memo = Child<QPlainTextEdit>(form(), "EditInformation");
    const QString text = memo->toPlainText();
    memo->setFocus();
    // Tab in the information box moves the focus on instead of typing a tab into the text.
    QTest::keyClick(memo, Qt::Key_Tab);
    EXPECT_EQ(memo->toPlainText(), text) << "no tab typed into the text";
    // CheckFlip comes right after EditInformation in the focus order that the focus test checks.
    EXPECT_EQ(form().focusWidget(), Child<QWidget>(form(), "CheckFlip"));
}

TEST_F(MainWindowTest, OpenPutsTheFilesInTheirBoxesAndLoadsThem) {
    const QString raw = QString::fromStdString(test::ExamplePath("mouse.raw"));
    const QString out = QString::fromStdString(test::ExamplePath("mouse_tutorial.out"));
    // OpenFiles fills both boxes and loads in one call, as the recent menu and a drop do.
    form().OpenFiles(raw, out);
    EXPECT_EQ(Child<QLineEdit>(form(), "EditInput")->text(), raw);
    EXPECT_EQ(Child<QLineEdit>(form(), "EditOutput")->text(), out);
    EXPECT_EQ(List()->count(), static_cast<int>(form().workspace().Maps().size()));
    EXPECT_GE(List()->count(), 2);
    EXPECT_TRUE(dialogs.errors.empty());
}

TEST_F(MainWindowTest, TickAllAndTickNoneTickEveryEntryAndTheWorkspaceAlike) {
    LoadExample();
    // Each pair holds a button and the tick state every entry must end in.
    for (const auto& [button, state] :
         {std::pair{"ButtonTickAll", Qt::Checked}, std::pair{"ButtonTickNone", Qt::Unchecked}}) {
        SCOPED_TRACE(button);
        Click(button);
        for (int row = 0; row < List()->count(); ++row) {
            EXPECT_EQ(List()->item(row)->checkState(), state);
            // Ticked reads the workspace by row, so the list and the workspace must agree for
            // every row.
            EXPECT_EQ(form().workspace().Ticked(row), state == Qt::Checked);
        }
    }
}

TEST_F(MainWindowTest, AWindowOpenedOffTheScreenIsMovedOntoIt) {
    // Moved far off any usual screen before showing; the window must bring itself back.
    form().move(5000, 5000);
    form().show();
    // Lets the show and any move that follows it settle before the geometry is read.
    QCoreApplication::processEvents();
    const QRect available = form().screen()->availableGeometry();
    // The whole frame, title bar included, must lie inside the screen's available area.
    EXPECT_TRUE(available.contains(form().frameGeometry()))
        << form().frameGeometry().x() << "," << form().frameGeometry().y();
}

TEST_F(MainWindowTest, SelectingAndFlippingMirrorTheMapsFlagAndRepaintThePreview) {
    LoadExample();
    auto* flip = Child<QCheckBox>(form(), "CheckFlip");
    // Clicking the entry's text selects the map in the workspace, map 0 here.
    ClickEntry(0);
    EXPECT_EQ(form().workspace().SelectedMap(), 0);
    const std::vector<std::string> upright = PaintPreview();
    // More than ten records, so the map itself was drawn, not just the background.
    EXPECT_GT(upright.size(), 10u) << "the selected map is drawn";
    // Each paint starts with the background fill before the map.
    EXPECT_EQ(upright.front(), PreviewFill());

    Click("CheckFlip");
    // The flip box sets the selected map's flag in the workspace.
    EXPECT_TRUE(form().workspace().Maps()[0].Flipped);
    const std::vector<std::string> flipped = PaintPreview();
    // The flipped map paints differently from the upright one.
    EXPECT_NE(flipped, upright);

    ClickEntry(1);
    // The flip box shows the selected map's own flag, so moving to map 2 clears the box without
    // touching map 1's flag.
    EXPECT_FALSE(flip->isChecked()) << "map 2 was never flipped";
    EXPECT_TRUE(form().workspace().Maps()[0].Flipped);
    ClickEntry(0);
    // Selecting map 1 again brings its flag back into the box, and the paint matches the flipped
    // one.
    EXPECT_TRUE(flip->isChecked());
    EXPECT_EQ(PaintPreview(), flipped);
    EXPECT_TRUE(dialogs.errors.empty());
}

TEST_F(MainWindowTest, APreviewThatFailsReportsOnceAndNotOnEveryRepaint) {
    LoadExample();
    // Arms the recorder's failure before the map is selected, so the paint that follows fails.
    preview.FailAfter(3);
    ClickEntry(0);
    PaintPreview();
    // Lets any report that was queued during the paint reach the dialogs before the count is
    // checked.
    QCoreApplication::processEvents();
    ASSERT_EQ(dialogs.errors.size(), 1u);
    EXPECT_EQ(dialogs.errors[0], QStringLiteral("The recording surface failed on purpose."));
    // Armed again: this repaint fails too, but no second box appears.
    preview.FailAfter(3);
    PaintPreview();
    QCoreApplication::processEvents();
    EXPECT_EQ(dialogs.errors.size(), 1u);
}

TEST_F(MainWindowTest, DrawWithNoMapTickedShowsTheMessageAndOpensNoDialog) {
    LoadExample();
    // Draw with nothing ticked refuses before asking for a file name.
    Click("ButtonDraw");
    EXPECT_EQ(dialogs.saveCalls, 0);
    ASSERT_EQ(dialogs.errors.size(), 1u);
    EXPECT_EQ(dialogs.errors[0], QStringLiteral("No map is ticked. Tick the maps to draw."));
    // No canvas was ever created.
    EXPECT_TRUE(canvases.paths.empty());
}

TEST_F(MainWindowTest, DrawWritesTheTickedMapsToTheNameChosen) {
    LoadExample();
    // Ticks row 1 through its tick box, which changes the tick and leaves the selection alone.
    ClickTickBox(1);
    EXPECT_TRUE(form().workspace().Ticked(1));
    EXPECT_FALSE(form().workspace().Ticked(0));
    EXPECT_TRUE(List()->selectedItems().isEmpty()) << "ticking selects nothing";
    EXPECT_EQ(form().workspace().SelectedMap(), -1);

    // The save dialog is cancelled first: no canvas is created.
    dialogs.saveAnswers = {std::nullopt};
    Click("ButtonDraw");
    EXPECT_TRUE(canvases.paths.empty()) << "a cancelled save dialog writes nothing";

    dialogs.saveAnswers = {QStringLiteral("/tmp/maps.emf")};
    Click("ButtonDraw");
    EXPECT_TRUE(dialogs.errors.empty());
    // The canvas is created with the chosen name and committed once.
    EXPECT_EQ(canvases.paths, (std::vector<std::string>{"/tmp/maps.emf"}));
    EXPECT_EQ(canvases.commits, (std::vector<std::string>{"/tmp/maps.emf"}));
}

TEST_F(MainWindowTest, DrawWarnsInTheStatusLineWhenThePageLeavesNoRoomForTheBars) {
    LoadExample();
    // dialogs.options receives the options window when Options is clicked and returns its result,
    // so the test drives the window as a user would.
    dialogs.options = [&](OptionsWindow& window) {
        // A page height of 1 leaves no room for the bars, which gives a warning rather than a
        // refusal.
        Child<NumberBox>(window, "SpinPageHeight")->SetValue(1);
        QTest::mouseClick(Child<QPushButton>(window, "ButtonOk"), Qt::LeftButton);
        return window.result();
    };
    Click("ButtonOptions");
    ASSERT_EQ(form().workspace().Settings().PageHeight, 1);
    // Ticks through the item's state rather than a click; the window follows the item's state
    // whichever way it changes.
    List()->item(0)->setCheckState(Qt::Checked);
    dialogs.saveAnswers = {QStringLiteral("/tmp/maps.emf")};
    Click("ButtonDraw");
    EXPECT_TRUE(dialogs.errors.empty()) << "a warning, not a refusal";
    EXPECT_EQ(canvases.commits, (std::vector<std::string>{"/tmp/maps.emf"}));
    // The status names the file without its folder.
    EXPECT_EQ(Status(), QStringLiteral("Drew the maps into maps.emf, with a warning:"));
    EXPECT_TRUE(Warnings().startsWith(QStringLiteral("The page height (1) leaves no room")))
        << Warnings().toStdString();
}

// What the drawing reports (a map wider than its row) is shown in the
// status line as the command line writes it to standard error; the window
// once dropped it. The save dialog offers the PNG at the resolution chosen.
TEST_F(MainWindowTest, DrawShowsTheDrawingsWarningsAndOffersThePngAtTheChosenResolution) {
    LoadExample();
    // A narrow page with no right margin and the row width option on, so a map cannot fit its row;
    // 600 is the resolution offered for the PNG.
    dialogs.options = [&](OptionsWindow& window) {
        Child<NumberBox>(window, "SpinPageWidth")->SetValue(3000);
        Child<NumberBox>(window, "SpinRightMargin")->SetValue(0);
        Child<QCheckBox>(window, "CheckRowWidth")->setChecked(true);
        auto* layout = Child<QComboBox>(window, "ComboLayout");
        layout->setCurrentIndex(layout->findText(QStringLiteral("classic")));
        Child<QSpinBox>(window, "SpinDpi")->setValue(600);
        QTest::mouseClick(Child<QPushButton>(window, "ButtonOk"), Qt::LeftButton);
        return window.result();
    };
    Click("ButtonOptions");
    // The row width that the figure settings took from the window.
    ASSERT_EQ(form().workspace().Figure().RowWidth, 3000);
    Click("ButtonTickAll");
    dialogs.saveAnswers = {QStringLiteral("/tmp/maps.emf")};
    Click("ButtonDraw");
    EXPECT_TRUE(dialogs.errors.empty()) << "a warning, not a refusal";
    // The save dialog was offered the chosen resolution, once.
    EXPECT_EQ(dialogs.saveDpis, (std::vector<std::int32_t>{600}));
    EXPECT_EQ(canvases.commits, (std::vector<std::string>{"/tmp/maps.emf"}));
    // The drawing's warnings go to the panel, one warning per line, starting with the map that
    // does not fit.
    EXPECT_TRUE(Warnings().startsWith(QStringLiteral("Map 1 is "))) << Warnings().toStdString();
    EXPECT_TRUE(Warnings().contains(QStringLiteral("stands alone in its row")))
        << Warnings().toStdString();
    EXPECT_GT(Warnings().count(u'\n'), 0) << "a line a warning";
}

TEST_F(MainWindowTest, OptionsAreTakenBackOnOkOnly) {
    LoadExample();
    // Kept to compare with after Cancel and to check what the window shows when it opens.
    const PageLengths before = form().workspace().Settings();
    dialogs.options = [&](OptionsWindow& window) {
        auto* width = Child<NumberBox>(window, "SpinPageWidth");
        EXPECT_EQ(width->Value(), before.PageWidth) << "the window is filled before it shows";
        width->SetValue(12345);
        // Adds a colour range inside the window; Cancel must drop it along with the width.
        QTest::mouseClick(Child<QPushButton>(window, "ButtonNewRange"), Qt::LeftButton);
        QTest::mouseClick(Child<QPushButton>(window, "ButtonCancel"), Qt::LeftButton);
        return window.result();
    };
    // A map is shown, so that a preview rendered after the options window
    // closes would reach the recording surface.
    ClickEntry(0);
    QCoreApplication::processEvents();
    // Cleared after the selection's paint, so any record now comes from closing the options
    // window.
    preview.ClearLog();
    Click("ButtonOptions");
    QCoreApplication::processEvents();
    // Cancel keeps both the page settings and the colour ranges as they were.
    EXPECT_EQ(form().workspace().Settings(), before);
    EXPECT_TRUE(form().workspace().ColourRanges().empty());
    EXPECT_TRUE(preview.Log().empty()) << "Cancel does not render the preview";

    dialogs.options = [&](OptionsWindow& window) {
        // The same changes as before, but confirmed with OK this time.
        Child<NumberBox>(window, "SpinPageWidth")->SetValue(12345);
        QTest::mouseClick(Child<QPushButton>(window, "ButtonNewRange"), Qt::LeftButton);
        QTest::mouseClick(Child<QPushButton>(window, "ButtonOk"), Qt::LeftButton);
        return window.result();
    };
    Click("ButtonOptions");
    QCoreApplication::processEvents();
    // OK redraws the preview after taking the options back, so the new settings show.
    ASSERT_FALSE(preview.Log().empty()) << "OK renders the preview last";
    EXPECT_EQ(preview.Log().front(), PreviewFill());
    // The callback ran once per click, two in all.
    EXPECT_EQ(dialogs.optionsCalls, 2);
    EXPECT_EQ(form().workspace().Settings().PageWidth, 12345);
    // The one range that ButtonNewRange added is kept on OK.
    EXPECT_EQ(form().workspace().ColourRanges(), (ColourRangeList{{0, 0, 0}}));
}

TEST_F(MainWindowTest, ASettingsFileLoadedInTheOptionsWindowBringsItsAnnotationsOnOk) {
    LoadExample();
    test::TempFolder folder;
    // The QTL table sits beside the settings file, which names it without a folder.
    folder.Write("qtl.csv", "map,name,start,end\n1,qA,2,8\n");
    const std::string settings = folder.Write(
        "figure.json", "{\"figure\": {\"MapsPerRow\": 3}, \"annotations\": {\"ruler\": true, "
                       "\"qtlFile\": \"qtl.csv\"}}");
    // The settings dialog answers with the settings file when the options window's own load button
    // asks for one.
    dialogs.settingsAnswers = {QString::fromStdString(settings)};
    dialogs.options = [&](OptionsWindow& window) {
        QTest::mouseClick(Child<QPushButton>(window, "ButtonLoadSettings"), Qt::LeftButton);
        // Loading fills the window's controls at once, before OK.
        EXPECT_EQ(Child<QSpinBox>(window, "SpinMapsPerRow")->value(), 3);
        QTest::mouseClick(Child<QPushButton>(window, "ButtonOk"), Qt::LeftButton);
        return window.result();
    };
    Click("ButtonOptions");
    EXPECT_TRUE(dialogs.errors.empty()) << dialogs.errors.front().toStdString();
    // Only on OK do the figure settings and the annotations reach the workspace.
    EXPECT_EQ(form().workspace().Figure().MapsPerRow, 3);
    EXPECT_TRUE(form().workspace().Annotations().Ruler);
    ASSERT_TRUE(form().workspace().QtlTable().has_value());
    EXPECT_EQ(form().workspace().QtlTable()->Qtls.at(0).Name, "qA");
    AnnotationsWindow& annotations = form().annotationsWindow();
    EXPECT_TRUE(Child<QCheckBox>(annotations, "CheckRuler")->isChecked());
    // The relative name in the settings file is taken from the settings file's folder, so the box
    // shows the full path inside the temporary folder.
    EXPECT_EQ(Child<QLineEdit>(annotations, "EditQtlTable")->text(),
              QString::fromStdString(folder.Path("qtl.csv")));
}

TEST_F(MainWindowTest, AMapTableOpensFromItsButtonOrADropAndAMapmakerPairReplacesIt) {
    test::TempFolder folder;
    const QString table = QString::fromStdString(
        folder.Write("map.csv", "group,position,locus\nLG3,0,a\nLG3,7.5,\xC3\xA9\nLG4,0,c\n"));
    dialogs.openAnswers.push_back(table);
    Click("ButtonOpenMapTable");
    ASSERT_TRUE(dialogs.errors.empty()) << dialogs.errors.front().toStdString();
    // The open dialog is asked for a map table, not a pair file.
    EXPECT_EQ(dialogs.openWhats, std::vector<OpenWhat>{OpenWhat::MapFile}) << "on map tables";
    ASSERT_EQ(List()->count(), 2);
    // Each entry names its group.
    EXPECT_EQ(List()->item(0)->text(), QStringLiteral("1: LG3, 2 markers, 7.5 cM"));
    EXPECT_EQ(List()->item(1)->text(), QStringLiteral("2: LG4, 1 marker, 0.0 cM"));
    EXPECT_EQ(Child<QLineEdit>(form(), "EditInput")->text(), table);
    // A map table is loaded alone, so the output box is cleared.
    EXPECT_EQ(Child<QLineEdit>(form(), "EditOutput")->text(), QString());
    EXPECT_EQ(Status(), QStringLiteral("Loaded 2 maps."));
    EXPECT_TRUE(Child<QPushButton>(form(), "ButtonDraw")->isEnabled())
        << "Draw works as for a pair";
    // Names typed for the table are taken in its encoding, UTF-8.
    Child<QPlainTextEdit>(form().annotationsWindow(), "EditShowOnly")
        ->setPlainText(QString::fromUtf8("\u00E9"));
    ASSERT_TRUE(form().workspace().Annotations().ShowOnly.has_value());
    // The set holds the typed name as UTF-8 bytes, the same bytes the table holds, so the two
    // names match.
    EXPECT_EQ(*form().workspace().Annotations().ShowOnly,
              (std::unordered_set<std::string>{"\xC3\xA9"}));

    // The pair replaces the table's two maps with the example's six.
    LoadExample();
    EXPECT_EQ(List()->count(), 6);

    // Sends a drag-enter and then a drop to the window, as the window system does for files
    // dropped on it.
    const auto drop = [this](const QStringList& paths) {
        QMimeData data;
        QList<QUrl> urls;
        for (const QString& path : paths) {
            urls << QUrl::fromLocalFile(path);
        }
        data.setUrls(urls);
        QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &data, Qt::LeftButton, {});
        QCoreApplication::sendEvent(&form(), &enter);
        // The window must accept the drag-enter; on screen, a window that refuses it never
        // receives the drop.
        EXPECT_TRUE(enter.isAccepted());
        QDropEvent dropped(QPointF(10, 10), Qt::CopyAction, &data, Qt::LeftButton, {});
        QCoreApplication::sendEvent(&form(), &dropped);
    };
    drop({table});
    // A single file dropped is read as a map table.
    EXPECT_EQ(List()->count(), 2) << "one file dropped is a map table";
    // A pair dropped output first still loads, its input file found by its heading.
    const QString input = QString::fromStdString(test::ExamplePath("mouse.raw"));
    const QString output = QString::fromStdString(test::ExamplePath("mouse_tutorial.out"));
    // The output file comes first, and the window still finds the input by its heading.
    drop({output, input});
    EXPECT_EQ(List()->count(), 6);
    // The input box holds the file that was recognised as the input, not the first one dropped.
    EXPECT_EQ(Child<QLineEdit>(form(), "EditInput")->text(), input);
    EXPECT_TRUE(dialogs.errors.empty()) << dialogs.errors.front().toStdString();
}

TEST_F(MainWindowTest, AnEnlargedWindowGivesTheRoomToThePreviewTheListAndTheInformation) {
    // Shown first, so the widgets have their laid-out sizes before they are measured.
    form().show();
    const auto sizeOf = [&](const char* name) { return Child<QWidget>(form(), name)->size(); };
    const QSize preview = sizeOf("PreviewBox");
    const QSize list = sizeOf("ListMaps");
    const QSize information = sizeOf("EditInformation");
    const QSize exit = sizeOf("ButtonExit");
    // The preview's smallest size when the window opens.
    EXPECT_GE(preview.width(), 297);
    EXPECT_GE(preview.height(), 185);
    // The window grows by 400 in width and 300 in height, and the preview must take nearly all of
    // it: at least 390 and 250.
    form().resize(form().width() + 400, form().height() + 300);
    QCoreApplication::processEvents();
    EXPECT_GE(sizeOf("PreviewBox").width(), preview.width() + 390) << "the preview takes the width";
    EXPECT_GE(sizeOf("PreviewBox").height(), preview.height() + 250);
    // The list and the information box share the extra height, by more than 100 and 60.
    EXPECT_GT(sizeOf("ListMaps").height(), list.height() + 100);
    EXPECT_GT(sizeOf("EditInformation").height(), information.height() + 60);
    EXPECT_EQ(sizeOf("ButtonExit"), exit) << "buttons keep their size";
    // The rule below the file boxes spans the content area minus its margins, the left one counted
    // on each side.
    EXPECT_EQ(sizeOf("RuleBelowFiles").width(),
              Child<QWidget>(form(), "Content")->width() -
                  2 * Child<QWidget>(form(), "Content")->layout()->contentsMargins().left());
}

TEST_F(MainWindowTest, AnnotationsApplyAtOnceAndADoubleClickedMapTakesATitle) {
    LoadExample();
    Click("ButtonTickAll");
    // The annotations window opens beside the main window, with the workspace's annotations still
    // at their defaults.
    Click("ButtonAnnotations");
    AnnotationsWindow& window = form().annotationsWindow();
    EXPECT_TRUE(window.isVisible());
    EXPECT_TRUE(form().workspace().Annotations() == FigureAnnotations());

    // The changes take effect at once, without an OK; each is read straight after.
    Child<QCheckBox>(window, "CheckTitles")->click();
    Child<QCheckBox>(window, "CheckLinks")->click();
    // Names are split at commas and line ends and trimmed, so "M067, D030\nA063" gives three
    // names.
    Child<QPlainTextEdit>(window, "EditShowOnly")->setPlainText(QStringLiteral("M067, D030\nA063"));
    const FigureAnnotations& applied = form().workspace().Annotations();
    EXPECT_TRUE(applied.Titles);
    EXPECT_TRUE(applied.Links);
    EXPECT_FALSE(applied.Ruler);
    ASSERT_TRUE(applied.ShowOnly.has_value());
    EXPECT_EQ(*applied.ShowOnly, (std::unordered_set<std::string>{"M067", "D030", "A063"}));

    // A QTL table: a bad one is refused with its message and the box shows
    // the former (none); a good one is taken, and what its reading warns of
    // (a decimal comma, here) shows in the status line.
    test::TempFolder folder;
    // Map 9 does not exist in the example, so the table is refused.
    const std::string bad = folder.Write("bad.csv", "map,name,start,end\n9,q,1,2\n");
    // The data row holds five fields under a four-field header: the table is taken, with a
    // warning.
    const std::string good = folder.Write("good.csv", "map,name,start,end\n1,qGood,2,8,5\n");
    dialogs.openAnswers.push_back(QString::fromStdString(bad));
    Click("ButtonChooseQtl");
    ASSERT_EQ(dialogs.errors.size(), 1u);
    EXPECT_TRUE(dialogs.errors[0].contains(QStringLiteral("is not a map of the loaded data")));
    EXPECT_EQ(Child<QLineEdit>(window, "EditQtlTable")->text(), QString());
    EXPECT_FALSE(form().workspace().QtlTable().has_value());
    dialogs.openAnswers.push_back(QString::fromStdString(good));
    Click("ButtonChooseQtl");
    // No new box for the good table; its warning goes to the panel.
    EXPECT_EQ(dialogs.errors.size(), 1u);
    EXPECT_EQ(dialogs.openWhats, std::vector<OpenWhat>(2, OpenWhat::QtlTable)) << "on QTL tables";
    ASSERT_TRUE(form().workspace().QtlTable().has_value());
    EXPECT_EQ(form().workspace().QtlTable()->Qtls.size(), 1u);
    // The warning names the line and the file in quotes.
    EXPECT_TRUE(Warnings().startsWith(QStringLiteral("Line 2 of \"") +
                                      QString::fromStdString(good) +
                                      "\" has more fields than the header's 4"))
        << Warnings().toStdString();

    // Double-clicking map 2 asks for its title, starting with the usual one.
    form().show();
    dialogs.textAnswers.push_back(QStringLiteral("Chr 2 (F2)"));
    const QRect rect = List()->visualItemRect(List()->item(1));
    // The first click selects map 2; the double click on it asks for its title.
    QTest::mouseClick(List()->viewport(), Qt::LeftButton, {}, rect.center());
    QTest::mouseDClick(List()->viewport(), Qt::LeftButton, {}, rect.center());
    // The dialog opens on the default title, "Map 2" for row 1, since maps are numbered from one.
    ASSERT_EQ(dialogs.textStarts, (std::vector<QString>{QStringLiteral("Map 2")}));
    // Titles are kept under the map's number, 2 here, not its row.
    EXPECT_EQ(form().workspace().Annotations().TitleTexts.at(2), "Chr 2 (F2)");
    EXPECT_TRUE(form().workspace().Annotations().Titles) << "the window's choices stay";

    // The page shows all of it.
    test::RecordingSurface recorder;
    // Draws the whole page into a separate recorder, so the checks read the page and not the
    // preview.
    form().workspace().DrawPage(recorder);
    const std::string page = recorder.Text();
    // The new title, a default title, the QTL's name and a listed marker name all appear on the
    // page.
    for (const char* text : {"\"Chr 2 (F2)\"", "\"Map 1\"", "\"qGood\"", "\"M067\""}) {
        EXPECT_NE(page.find(text), std::string::npos) << text;
    }
    EXPECT_EQ(page.find("\"L062\""), std::string::npos) << "not among the names to show";
}

// Names to label that no marker has are listed as they are typed, as the
// command line warns of them, and the list goes when they do.
TEST_F(MainWindowTest, NamesToLabelThatNoMarkerHasAreListed) {
    LoadExample();
    auto* names = Child<QPlainTextEdit>(form().annotationsWindow(), "EditShowOnly");
    // Two of the three names match no marker.
    names->setPlainText(QStringLiteral("M067, NOPE1\nNOPE2"));
    EXPECT_EQ(Warnings(), QStringLiteral("\"Label only\" names 2 markers that no map has: "
                                         "\"NOPE1\", \"NOPE2\"."));
    EXPECT_TRUE(dialogs.errors.empty());
    // Once the unknown names are gone, both the panel and the status line are cleared.
    names->setPlainText(QStringLiteral("M067"));
    EXPECT_EQ(Warnings(), QString());
    EXPECT_EQ(Status(), QString());
}

// A fault found below the windows names the window's control where the
// command line names its option.
TEST_F(MainWindowTest, ErrorsNameTheWindowsControlsNotTheCommandLinesOptions) {
    LoadExample();
    Click("ButtonTickAll");
    dialogs.options = [&](OptionsWindow& window) {
        auto* compare = Child<QLineEdit>(window, "EditCompare");
        // setText clears the box's modified flag, so the flag is set by hand, as typing would
        // leave it.
        compare->setText(QStringLiteral("1"));
        compare->setModified(true);
        QTest::mouseClick(Child<QPushButton>(window, "ButtonOk"), Qt::LeftButton);
        return window.result();
    };
    Click("ButtonOptions");
    ASSERT_FALSE(dialogs.errors.empty());
    // The last box is the one raised on OK.
    const QString said = dialogs.errors.back();
    EXPECT_TRUE(said.startsWith(QStringLiteral("\"Compare two maps\" \"1\" names 1 map")))
        << said.toStdString();
    // No command-line option is quoted.
    EXPECT_FALSE(said.contains(QStringLiteral("--"))) << said.toStdString();
}

TEST_F(MainWindowTest, ExitEndsTheMessageLoop) {
    form().show();
    // The click is posted to run once the message loop starts, since exec() does not return until
    // the loop ends.
    QTimer::singleShot(0, &form(), [this] { Click("ButtonExit"); });
    // A watchdog ends a loop that Exit failed to end, so the test fails
    // rather than hangs.
    bool watchdogFired = false;
    QTimer watchdog;
    watchdog.setSingleShot(true);
    // Ends the loop with code 1 after five seconds, so a hang turns into a failure.
    QObject::connect(&watchdog, &QTimer::timeout, [&] {
        watchdogFired = true;
        QCoreApplication::exit(1);
    });
    watchdog.start(5000);
    // Exit ends the loop with code 0, before the watchdog fires.
    EXPECT_EQ(QApplication::exec(), 0);
    EXPECT_FALSE(watchdogFired);
    // The window is hidden when the loop ends.
    EXPECT_FALSE(form().isVisible());
}

// The same window on the platform's own painter surface and file canvases.
class RealPlatformTest : public MainWindowTest {
  protected:
    RealPlatformTest() {
        // The fixture's windows are destroyed before the new ones are made, so the two sets never
        // exist side by side.
        windows = {};
        // The same fake dialogs, but the default platform's surfaces and canvases.
        windows = CreateWindows(dialogs.Make(), PlatformServices::Default());
    }
    // Grabs the preview as an image, in device pixels.
    QImage GrabPreview() { return Child<QWidget>(form(), "PreviewBox")->grab().toImage(); }
    // Counts the pixels that differ from the colour; for example, a 4 by 4 image with three marked
    // pixels gives 3.
    static int PixelsNotOf(const QImage& image, QColor colour) {
        int count = 0;
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                count += image.pixelColor(x, y) != colour ? 1 : 0;
            }
        }
        return count;
    }
};

TEST_F(RealPlatformTest, ThePreviewDrawsTheSelectedMapAndTurnsItOver) {
    LoadExample();
    const QColor background = form().palette().color(QPalette::Window);
    const QImage empty = GrabPreview();
    // The grab is in device pixels: a 300 by 200 box at a ratio of 2 gives 600 by 400.
    ASSERT_EQ(empty.size(),
              Child<QWidget>(form(), "PreviewBox")->size() * empty.devicePixelRatio());
    // Before a map is selected, the box shows only the window's background colour.
    EXPECT_EQ(PixelsNotOf(empty, background), 0) << "no map selected: background only";

    ClickEntry(0);
    const QImage upright = GrabPreview();
    // More than 200 pixels drawn, for the bar, ticks and names.
    EXPECT_GT(PixelsNotOf(upright, background), 200) << "bar, ticks and names";

    Click("CheckFlip");
    const QImage flipped = GrabPreview();
    EXPECT_GT(PixelsNotOf(flipped, background), 200);
    // The flipped picture differs from the upright one.
    EXPECT_NE(flipped, upright);

    Click("CheckFlip");
    // Flipping back gives the very same pixels as before.
    EXPECT_EQ(GrabPreview(), upright) << "flipping back restores the picture";
    EXPECT_TRUE(dialogs.errors.empty());
}

TEST_F(RealPlatformTest, DrawWritesAMetafileOrAnotherFormatByTheExtensionChosen) {
    LoadExample();
    List()->item(0)->setCheckState(Qt::Checked);
    const QTemporaryDir folder;
    const QString emf = folder.filePath(QStringLiteral("maps.emf"));
    const QString svg = folder.filePath(QStringLiteral("maps.svg"));
    // Each click on Draw consumes one answer: first the metafile, then the SVG.
    dialogs.saveAnswers = {emf, svg};
    Click("ButtonDraw");
    Click("ButtonDraw");
    ASSERT_TRUE(dialogs.errors.empty()) << dialogs.errors.front().toStdString();

    QFile metafile(emf);
    ASSERT_TRUE(metafile.open(QIODevice::ReadOnly));
    // Reads the header record's start: its record type and, at offset 40, its signature.
    const QByteArray header = metafile.read(44);
    ASSERT_EQ(header.size(), 44);
    EXPECT_EQ(header[0], 1) << "the first record is the metafile header";
    EXPECT_EQ(header.mid(40, 4), QByteArray(" EMF"));

    QFile picture(svg);
    ASSERT_TRUE(picture.open(QIODevice::ReadOnly));
    // The second file is an SVG document, chosen by its extension alone.
    EXPECT_TRUE(picture.readAll().contains("<svg"));
}

TEST_F(RealPlatformTest, ADrawThatCannotBeWrittenShowsTheCanvasError) {
    LoadExample();
    List()->item(0)->setCheckState(Qt::Checked);
    // A folder that does not exist, so the file cannot be created.
    dialogs.saveAnswers = {QStringLiteral("/nonexistent-folder/maps.emf")};
    Click("ButtonDraw");
    ASSERT_EQ(dialogs.errors.size(), 1u);
    // The message is built in layers: the canvas's refusal, the file it could not create, and the
    // folder with the system's reason.
    EXPECT_EQ(dialogs.errors[0],
              QStringLiteral("Canvas does not allow drawing. Cannot create file "
                             "\"/nonexistent-folder/maps.emf\". No file can be made in the "
                             "folder \"/nonexistent-folder\": No such file or directory."));
    // Nothing was left behind.
    EXPECT_FALSE(QFile::exists(QStringLiteral("/nonexistent-folder/maps.emf")));
}

// Every control answers the keyboard: Enter presses the focused button,
// the folder buttons take the focus, F2 asks for the selected map's title,
// and Enter in an options box presses OK.
TEST_F(MainWindowTest, EnterPressesTheFocusedButtonAndF2EditsTheSelectedMapsTitle) {
    form().show();
    // Keyboard events reach the focused widget only in the active window, so the test waits for
    // activation.
    form().activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form()));
    auto* browse = Child<QToolButton>(form(), "ButtonBrowseInput");
    // The tool button takes Tab focus, so the keyboard can reach it.
    EXPECT_NE(browse->focusPolicy() & Qt::TabFocus, 0);
    browse->setFocus();
    dialogs.openAnswers = {QString::fromStdString(test::ExamplePath("mouse.raw"))};
    QTest::keyClick(browse, Qt::Key_Return);
    // The answer was consumed, which shows that the dialog opened.
    EXPECT_TRUE(dialogs.openAnswers.empty()) << "Enter opened the dialog";
    EXPECT_EQ(Child<QLineEdit>(form(), "EditInput")->text(),
              QString::fromStdString(test::ExamplePath("mouse.raw")));

    LoadExample();
    auto* tickAll = Child<QPushButton>(form(), "ButtonTickAll");
    tickAll->setFocus();
    // Keypad Enter presses the focused button as Return does.
    QTest::keyClick(tickAll, Qt::Key_Enter, Qt::KeypadModifier);
    EXPECT_EQ(List()->item(0)->checkState(), Qt::Checked);

    List()->setFocus();
    // Row 1 becomes the current row; F2 asks for its title.
    List()->setCurrentRow(1);
    dialogs.textAnswers = {QStringLiteral("Chr 2")};
    QTest::keyClick(List(), Qt::Key_F2);
    ASSERT_EQ(dialogs.textStarts.size(), 1u);
    EXPECT_EQ(dialogs.textStarts[0], QStringLiteral("Map 2"));
    const auto& titles = form().workspace().Annotations().TitleTexts;
    // Exactly one title, stored under map number 2.
    ASSERT_EQ(titles.count(2), 1u);
    EXPECT_EQ(titles.at(2), "Chr 2");

    dialogs.options = [&](OptionsWindow& window) {
        // Shown, so that the focus and the default button work inside the window.
        window.show();
        auto* box = Child<NumberBox>(window, "SpinPageWidth");
        box->setFocus();
        box->SetValue(12000);
        // Return in a number box presses OK.
        QTest::keyClick(box, Qt::Key_Return);
        // The result is read before hiding, because hiding must not change the result.
        const int result = window.result();
        window.hide();
        return result;
    };
    Click("ButtonOptions");
    EXPECT_EQ(form().workspace().Settings().PageWidth, 12000) << "Enter pressed OK";
}

// The menus: each item's shortcut, and items that stand for a button are
// available exactly while the button is.
TEST_F(MainWindowTest, TheMenusHoldTheirItemsWithShortcutsAndFollowTheButtons) {
    // The expected shortcut for each menu item, and the button it follows; an empty shortcut means
    // none.
    const struct {
        const char* action;
        QKeySequence shortcut;
        const char* button; // the button it stands for, or null
    } rows[] = {
        {"ActionOpenPair", QKeySequence(QStringLiteral("Ctrl+O")), nullptr},
        {"ActionOpenMapFile", {}, nullptr},
        {"ActionLoadSettings", {}, nullptr},
        {"ActionSaveSettings", {}, nullptr},
        {"ActionSaveFigure", QKeySequence(QStringLiteral("Ctrl+S")), "ButtonDraw"},
        {"ActionCopyFigure", QKeySequence(QStringLiteral("Ctrl+Shift+C")), "ButtonDraw"},
        {"ActionPrint", QKeySequence(QStringLiteral("Ctrl+P")), "ButtonDraw"},
        {"ActionQuit", QKeySequence(QStringLiteral("Ctrl+Q")), nullptr},
        {"ActionOptions", {}, "ButtonOptions"},
        {"ActionMapTitle", QKeySequence(Qt::Key_F2), "ListMaps"},
        {"ActionAnnotations", {}, "ButtonAnnotations"},
        {"ActionMoveMapUp", QKeySequence(QStringLiteral("Alt+Up")), "ListMaps"},
        {"ActionMoveMapDown", QKeySequence(QStringLiteral("Alt+Down")), "ListMaps"},
        {"ActionZoomIn", QKeySequence(QStringLiteral("Ctrl++")), "ButtonPagePreview"},
        {"ActionZoomOut", QKeySequence(QStringLiteral("Ctrl+-")), "ButtonPagePreview"},
        {"ActionTrueSize", QKeySequence(QStringLiteral("Ctrl+0")), "ButtonPagePreview"},
        {"ActionAbout", {}, nullptr},
    };
    // An item with no button is always enabled; one with a button is enabled only once a load has
    // happened. The ASSERT inside returns from the lambda only.
    const auto check = [&](bool loaded) {
        for (const auto& row : rows) {
            SCOPED_TRACE(row.action);
            // Each item is found by its object name; a missing one fails its row.
            const auto* action = form().findChild<QAction*>(QString::fromLatin1(row.action));
            ASSERT_NE(action, nullptr);
            EXPECT_EQ(action->shortcut(), row.shortcut);
            const bool enabled = row.button == nullptr || loaded;
            EXPECT_EQ(action->isEnabled(), enabled);
        }
    };
    // Checked before and after a load, the two states the buttons take.
    check(false);
    LoadExample();
    check(true);
}

TEST_F(MainWindowTest, CtrlOAsksForBothFilesOfThePairAndLoadsThem) {
    form().show();
    form().activateWindow();
    // Ctrl+O reaches the window's shortcut only while the window is active.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form()));
    dialogs.openAnswers = {QString::fromStdString(test::ExamplePath("mouse.raw")),
                           QString::fromStdString(test::ExamplePath("mouse_tutorial.out"))};
    QTest::keySequence(&form(), QKeySequence(QStringLiteral("Ctrl+O")));
    // Both answers were consumed, one by each dialog: the input, then the output.
    EXPECT_TRUE(dialogs.openAnswers.empty());
    EXPECT_GE(List()->count(), 2);
    EXPECT_TRUE(dialogs.errors.empty());

    // Cancelling the second dialog loads nothing.
    dialogs.openAnswers = {QString::fromStdString(test::ExamplePath("mouse.raw")), std::nullopt};
    // Cleared first, so an output file written into the box would show.
    Child<QLineEdit>(form(), "EditOutput")->clear();
    form().findChild<QAction*>(QStringLiteral("ActionOpenPair"))->trigger();
    EXPECT_TRUE(Child<QLineEdit>(form(), "EditOutput")->text().isEmpty());
}

TEST_F(MainWindowTest, OpenRecentListsTheLoadsNewestFirstAndOpensThemAgain) {
    const QString raw = QString::fromStdString(test::ExamplePath("mouse.raw"));
    const QString out = QString::fromStdString(test::ExamplePath("mouse_tutorial.out"));
    test::TempFolder folder;
    const QString table = QString::fromStdString(
        folder.Write("rqtl.map", "group,position,locus\nLG3,0,a\nLG3,7.5,b\nLG4,0,c\n"));
    // The recent submenu is disabled while the list is empty.
    auto* recent = form().findChild<QMenu*>(QStringLiteral("MenuRecent"));
    ASSERT_NE(recent, nullptr);
    EXPECT_FALSE(recent->isEnabled());

    form().OpenFiles(raw, out);
    form().OpenFiles(table, QString());
    // A missing file fails, and the failed load is not remembered.
    form().OpenFiles(QStringLiteral("/nonexistent/map.csv"), QString());
    ASSERT_EQ(dialogs.errors.size(), 1u) << "the failed load is not remembered";
    ASSERT_EQ(form().Recent().size(), 2u);
    // Newest first; a map table is remembered with an empty output path.
    EXPECT_EQ(form().Recent()[0], std::make_pair(table, QString()));
    EXPECT_EQ(form().Recent()[1], std::make_pair(raw, out));
    ASSERT_EQ(recent->actions().size(), 2);
    // Each item is numbered with a mnemonic and shows the file names without their folders, a pair
    // joined by " + ".
    EXPECT_EQ(recent->actions()[0]->text(), QStringLiteral("&1 rqtl.map"));
    EXPECT_EQ(recent->actions()[1]->text(), QStringLiteral("&2 mouse.raw + mouse_tutorial.out"));

    // Opened again, the pair moves to the top, once.
    recent->actions()[1]->trigger();
    EXPECT_EQ(Child<QLineEdit>(form(), "EditOutput")->text(), out);
    ASSERT_EQ(form().Recent().size(), 2u);
    EXPECT_EQ(form().Recent()[0], std::make_pair(raw, out));

    MainWindow::RecentFiles many;
    // Twelve entries, more than the list keeps.
    for (int k = 0; k < 12; ++k) {
        many.emplace_back(QStringLiteral("/maps/%1.csv").arg(k), QString());
    }
    form().SetRecent(many);
    // The list and the menu are both cut to kRecentCount.
    EXPECT_EQ(form().Recent().size(), MainWindow::kRecentCount);
    EXPECT_EQ(recent->actions().size(), static_cast<qsizetype>(MainWindow::kRecentCount));
}

TEST_F(MainWindowTest, SettingsFilesSaveAndLoadFromTheFileMenuAndABadOneChangesNothing) {
    LoadExample();
    const QTemporaryDir folder;
    const QString saved = folder.filePath(QStringLiteral("figure.json"));
    const QString bad = folder.filePath(QStringLiteral("bad.json"));
    {
        QFile file(bad);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // A settings file with a resolution of 0.
        file.write("{\"Dpi\": 0}\n");
    }
    const std::int32_t dpi = form().workspace().Figure().Dpi;
    dialogs.settingsAnswers = {saved};
    // Saves the current settings; the dialog was asked in save mode, once.
    form().findChild<QAction*>(QStringLiteral("ActionSaveSettings"))->trigger();
    ASSERT_TRUE(QFile::exists(saved));
    EXPECT_EQ(dialogs.settingsSaves, std::vector<bool>{true});

    dialogs.settingsAnswers = {bad};
    form().findChild<QAction*>(QStringLiteral("ActionLoadSettings"))->trigger();
    ASSERT_EQ(dialogs.errors.size(), 1u);
    EXPECT_TRUE(dialogs.errors[0].contains(QStringLiteral("Dpi")))
        << dialogs.errors[0].toStdString();
    // The rejected file leaves the resolution as it was.
    EXPECT_EQ(form().workspace().Figure().Dpi, dpi);

    {
        QFile file(saved);
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        QByteArray text = file.readAll();
        // Rewrites the saved resolution to 150. This relies on the saved text holding exactly
        // "\"Dpi\": " followed by the number.
        text.replace(QByteArray("\"Dpi\": ") + QByteArray::number(dpi), "\"Dpi\": 150");
        // Truncated before writing, so no tail of the old text is left when the new text is
        // shorter.
        file.resize(0);
        file.write(text);
    }
    dialogs.settingsAnswers = {saved};
    form().findChild<QAction*>(QStringLiteral("ActionLoadSettings"))->trigger();
    // No new box; the edited file is taken.
    EXPECT_EQ(dialogs.errors.size(), 1u);
    EXPECT_EQ(form().workspace().Figure().Dpi, 150);
}

TEST_F(MainWindowTest, TheViewMenuZoomsThePagePreviewAndAboutGivesTheVersionAndTheReadme) {
    LoadExample();
    PageView& view = form().PageWindow().View();
    // True size opens the page window at a zoom of exactly 1.
    form().findChild<QAction*>(QStringLiteral("ActionTrueSize"))->trigger();
    EXPECT_TRUE(form().PageWindow().isVisible());
    EXPECT_EQ(view.Zoom(), 1.0);
    form().findChild<QAction*>(QStringLiteral("ActionZoomIn"))->trigger();
    EXPECT_GT(view.Zoom(), 1.0);
    form().findChild<QAction*>(QStringLiteral("ActionZoomOut"))->trigger();
    // Two steps out from above 1 land below 1.
    form().findChild<QAction*>(QStringLiteral("ActionZoomOut"))->trigger();
    EXPECT_LT(view.Zoom(), 1.0);
    form().findChild<QAction*>(QStringLiteral("ActionFitPage"))->trigger();
    // Fit to page switches the view to fitting, whatever the zoom was.
    EXPECT_EQ(view.CurrentFit(), PageView::Fit::Page);

    form().findChild<QAction*>(QStringLiteral("ActionAbout"))->trigger();
    ASSERT_EQ(dialogs.messages.size(), 1u);
    // The about message opens with its title line, then gives the built version and points to the
    // readme.
    EXPECT_TRUE(dialogs.messages[0].startsWith(QStringLiteral("About Karvello\n")));
    EXPECT_TRUE(dialogs.messages[0].contains(QStringLiteral("Karvello " KARVELLO_VERSION)));
    EXPECT_TRUE(dialogs.messages[0].contains(QStringLiteral("README.md")));
}

TEST_F(RealPlatformTest, CopyFigurePutsTheDrawingOnTheClipboardAsSvgAndPng) {
    LoadExample();
    // Copy with nothing ticked gives the same refusal as Draw.
    form().findChild<QAction*>(QStringLiteral("ActionCopyFigure"))->trigger();
    ASSERT_EQ(dialogs.errors.size(), 1u) << "nothing ticked";
    EXPECT_EQ(dialogs.errors[0], QStringLiteral("No map is ticked. Tick the maps to draw."));

    List()->item(0)->setCheckState(Qt::Checked);
    // Cleared first, so what is found afterwards came from this copy.
    QGuiApplication::clipboard()->clear();
    form().findChild<QAction*>(QStringLiteral("ActionCopyFigure"))->trigger();
    // Still only the first error, so the second copy succeeded.
    ASSERT_EQ(dialogs.errors.size(), 1u) << dialogs.errors.back().toStdString();
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    ASSERT_NE(data, nullptr);
    // The SVG form is read by its MIME type.
    const QByteArray svg = data->data(QStringLiteral("image/svg+xml"));
    EXPECT_TRUE(svg.contains("<svg")) << svg.left(200).toStdString();
    const QImage image = qvariant_cast<QImage>(data->imageData());
    EXPECT_FALSE(image.isNull());
    // A single map is a tall bar, so the PNG is taller than it is wide.
    EXPECT_GT(image.height(), image.width()) << "one map stands taller than it is wide";
    EXPECT_EQ(Status(), QStringLiteral("Copied the figure as SVG and PNG."));
}

TEST_F(RealPlatformTest, PrintSendsTheFigureToThePrinterChosenAndCancelPrintsNothing) {
    LoadExample();
    List()->item(0)->setCheckState(Qt::Checked);
    const QTemporaryDir folder;
    const QString pdf = folder.filePath(QStringLiteral("printed.pdf"));
    // An empty answer cancels the print dialog: no file appears.
    dialogs.printAnswers.push_back(nullptr);
    form().findChild<QAction*>(QStringLiteral("ActionPrint"))->trigger();
    EXPECT_FALSE(QFile::exists(pdf));

    // The second answer sets the chosen printer to write a PDF file into the temporary folder.
    dialogs.printAnswers.push_back([&](QPrinter& printer) {
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(pdf);
    });
    form().findChild<QAction*>(QStringLiteral("ActionPrint"))->trigger();
    ASSERT_TRUE(dialogs.errors.empty()) << dialogs.errors.front().toStdString();
    QFile printed(pdf);
    ASSERT_TRUE(printed.open(QIODevice::ReadOnly));
    const QByteArray bytes = printed.readAll();
    EXPECT_TRUE(bytes.startsWith("%PDF"));
    // More than 2000 bytes, so the page holds a drawing and is not blank.
    EXPECT_GT(bytes.size(), 2000) << "a page with the map on it";
}

} // namespace
} // namespace karvello
