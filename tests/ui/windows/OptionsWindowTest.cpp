// The options window: filling, the range list and editor, OK and Cancel.
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "mapdata/FigureSettingsTable.h"
#include "mapdata/SettingsFile.h"
#include "tests/support/FixtureFiles.h"
#include "tests/ui/windows/WindowTestSupport.h"
#include "ui/Controls.h"
#include "ui/OptionsWindow.h"

namespace karvello {
namespace {

using test::Child;

// Builds a marker table holding only the given names in order, with every other marker field left
// as a default-constructed Marker has it; an empty list gives an empty table.
MarkerTable Markers(std::initializer_list<const char*> names) {
    MarkerTable markers;
    for (const char* name : names) {
        Marker marker;
        marker.Name = name;
        markers.push_back(marker);
    }
    return markers;
}

// Holds one OptionsWindow built on fake dialogs, with helpers that drive its controls through Qt's
// test input where the way the user acts matters. Each test fills the window itself, either with
// Open or with the HandIn overload that takes whole settings and an encoding.
class OptionsWindowTest : public ::testing::Test {
  protected:
    // HandIn must come before FillControls, since the controls are filled from what was handed in.
    // The four default markers let ranges name markers by index 0 to 3.
    void Open(const ColourRangeList& ranges,
              const MarkerTable& markers = Markers({"A1", "B7", "C3", "D4"})) {
        window.HandIn(settings, kDefault, ranges, markers);
        window.FillControls();
    }
    // Reads the list's visible text row by row, so tests compare what the user sees rather than
    // the stored ranges.
    QStringList Entries() {
        QStringList entries;
        auto* list = Child<QListWidget>(window, "ListRanges");
        for (int row = 0; row < list->count(); ++row) {
            entries << list->item(row)->text();
        }
        return entries;
    }
    // Gives -1 when nothing is selected, so a test can tell "no entry" from row 0.
    int SelectedEntry() {
        const auto selected = Child<QListWidget>(window, "ListRanges")->selectedItems();
        return selected.isEmpty() ? -1
                                  : Child<QListWidget>(window, "ListRanges")->row(selected.front());
    }
    // Clicks an entry as the user does.
    void ClickEntry(int row) {
        // The window is shown first so the list is laid out; visualItemRect then gives the item's
        // real place, and the click in the viewport lands on that item.
        auto* list = Child<QListWidget>(window, "ListRanges");
        window.show();
        const QRect rect = list->visualItemRect(list->item(row));
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, rect.center());
    }
    // Picks a marker in a marker list with the keyboard, as the user does.
    void PickWithKeys(const char* combo, int steps) {
        // Each Down key moves the box one entry; from no entry (index -1) one step reaches index
        // 0, as the test of ranges beyond the table relies on.
        auto* box = Child<QComboBox>(window, combo);
        for (int k = 0; k < steps; ++k) {
            QTest::keyClick(box, Qt::Key_Down);
        }
    }
    // Replaces a text box's text by typing, as the user does.
    void Type(const char* box, const char* text) {
        // Select all and Backspace empty the box first, so with text "" the box is only cleared,
        // which the figure tests use to give "nothing" (the usual value).
        auto* edit = Child<QLineEdit>(window, box);
        edit->selectAll();
        QTest::keyClick(edit, Qt::Key_Backspace);
        QTest::keyClicks(edit, QString::fromUtf8(text));
    }
    void Click(const char* button) {
        QTest::mouseClick(Child<QPushButton>(window, button), Qt::LeftButton);
    }
    // The start list, end list and range swatch are enabled and disabled together; the two
    // EXPECT_EQs fail the test if any one of them differs, and the start list's state stands for
    // all three.
    bool EditorEnabled() {
        const bool start = Child<QComboBox>(window, "ComboRangeStart")->isEnabled();
        EXPECT_EQ(Child<QComboBox>(window, "ComboRangeEnd")->isEnabled(), start);
        EXPECT_EQ(Child<ColourSwatch>(window, "SwatchRangeColour")->isEnabled(), start);
        return start;
    }

    // Handed in as the default colour by Open; the tests read it back from the default swatch and
    // from a new range.
    static constexpr RgbColour kDefault = 0x000080FF;
    test::FakeDialogs dialogs;
    OptionsWindow window{dialogs.Make()};
    // MapSpacing has no box in the window, so its value 1234 must come back from OK unchanged;
    // PageHeight 20000 is checked as the box's text.
    PageLengths settings = [] {
        PageLengths s;
        s.MapSpacing = 1234;
        s.PageHeight = 20000;
        return s;
    }();
};

// Before any HandIn no range is current, so CurrentRange is -1.
TEST_F(OptionsWindowTest, IsCreatedHiddenWithItsCaptionAndNoRangeShown) {
    EXPECT_FALSE(window.isVisible());
    EXPECT_EQ(window.windowTitle(), QStringLiteral("Options"));
    EXPECT_EQ(window.CurrentRange(), -1);
    EXPECT_TRUE(window.windowFlags() & Qt::WindowStaysOnTopHint);
    // The figure section stands right of the 507 pixels of the first two,
    // its settings one under the other.
    EXPECT_EQ(window.size(), QSize(777, 953));
}

// The ranges are given as start index, end index and colour: {3, 2} names D4 then C3.
TEST_F(OptionsWindowTest, OpeningShowsTheCopiesWithNoRangeSelectedAndTheEditorBlank) {
    Open({{0, 1, 0x0000FF}, {3, 2, 0xFF0000}});
    EXPECT_EQ(Child<NumberBox>(window, "SpinPageHeight")->Text(), QStringLiteral("20000"));
    EXPECT_EQ(Child<NumberBox>(window, "SpinLeftMargin")->Value(), settings.LeftMargin);
    EXPECT_EQ(Child<NumberBox>(window, "SpinTextPadding")->Value(), settings.TextPadding);
    EXPECT_EQ(Child<ColourSwatch>(window, "SwatchDefaultColour")->Colour(), kDefault);
    // A range whose start comes after its end is kept and listed.
    EXPECT_EQ(Entries(), (QStringList{"A1 to B7", "D4 to C3"}));
    EXPECT_EQ(SelectedEntry(), -1);
    EXPECT_FALSE(EditorEnabled());
    // With no range selected the range swatch shows the window's background colour rather than a
    // range colour.
    EXPECT_EQ(Child<ColourSwatch>(window, "SwatchRangeColour")->Colour(),
              FromQColor(window.palette().color(QPalette::Window)));
    // Each marker list holds every marker as "(index) name".
    auto* start = Child<QComboBox>(window, "ComboRangeStart");
    ASSERT_EQ(start->count(), 4);
    EXPECT_EQ(start->itemText(0), QStringLiteral("(0) A1"));
    EXPECT_EQ(start->itemText(3), QStringLiteral("(3) D4"));
    EXPECT_EQ(Child<QComboBox>(window, "ComboRangeEnd")->count(), 4);
}

// Each row ties a box to its label text, its top in pixels and the PageLengths member it must
// edit.
TEST_F(OptionsWindowTest, EachNumberBoxStandsBesideItsLabelAndEditsItsOwnSetting) {
    struct Row {
        const char* box;
        const char* label;
        int top;
        std::int32_t PageLengths::*setting;
    };
    // The tops step by 24 inside a group and by 32 between groups: 0 and 24, then 56 to 128, then
    // 160 and 184, then 216 to 288, then 320.
    const std::vector<Row> rows = {
        {"SpinPageHeight", "Page height", 0, &PageLengths::PageHeight},
        {"SpinPageWidth", "Page width", 24, &PageLengths::PageWidth},
        {"SpinLeftMargin", "Left margin", 56, &PageLengths::LeftMargin},
        {"SpinTopMargin", "Top margin", 80, &PageLengths::TopMargin},
        {"SpinRightMargin", "Right margin", 104, &PageLengths::RightMargin},
        {"SpinBottomMargin", "Bottom margin", 128, &PageLengths::BottomMargin},
        {"SpinTailLength", "Bar tail length", 160, &PageLengths::TailLength},
        {"SpinBarWidth", "Bar width", 184, &PageLengths::BarWidth},
        {"SpinPreBendLength", "Line pre-bend length", 216, &PageLengths::PreBendLength},
        {"SpinSpacingLineLength", "cM spacing line length", 240, &PageLengths::SpacingLineLength},
        {"SpinFrameworkLineLength", "Framework marker line length", 264,
         &PageLengths::FrameworkLineLength},
        {"SpinAncillaryLineLength", "Ancillary marker line length", 288,
         &PageLengths::AncillaryLineLength},
        {"SpinTextPadding", "Text left/right padding", 320, &PageLengths::TextPadding},
    };
    // Runs before Open: the count of NumberBox children is fixed when the window is built, and it
    // matches the 13 rows only because MapSpacing has none.
    EXPECT_EQ(window.findChildren<NumberBox*>().size(), rows.size())
        << "the room between maps has no box";
    Open({});
    // Each box gets its own value from 2 to 14, so a box wired to the wrong member would put its
    // number in the wrong field and the comparison after OK would fail.
    std::int32_t value = 1;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.box);
        auto* box = Child<NumberBox>(window, row.box);
        EXPECT_EQ(box->geometry(), QRect(152, row.top, 105, 22));
        const QLabel* label = nullptr;
        // A label is found by its text alone; if two labels had the same text the last one found
        // would be used.
        for (const QLabel* candidate : window.findChildren<QLabel*>()) {
            if (candidate->text() == QString::fromLatin1(row.label)) {
                label = candidate;
            }
        }
        ASSERT_NE(label, nullptr);
        // The label sits 4 pixels below its box's top, beside it on the left of the box's x of
        // 152.
        EXPECT_EQ(label->pos(), QPoint(0, row.top + 4));
        box->SetValue(++value);
    }
    Click("ButtonOk");
    PageLengths expected = settings;
    // Replays the same sequence of 2 to 14 over the same rows to build what OK must give back.
    value = 1;
    for (const Row& row : rows) {
        expected.*row.setting = ++value;
    }
    EXPECT_EQ(window.Settings(), expected);
}

// A second Open replaces the ranges, markers and page lengths and clears the earlier selection,
// editor and box edits.
TEST_F(OptionsWindowTest, ReopeningShowsNothingOfTheEarlierOpening) {
    Open({{0, 1, 0x0000FF}});
    ClickEntry(0);
    Click("ButtonNewRange");
    Child<NumberBox>(window, "SpinBottomMargin")->SetValue(7);
    Open({{2, 3, 0x00FF00}}, Markers({"X", "Y", "Z", "W", "V"}));
    // Range {2, 3} is named from the new markers, giving "Z to W".
    EXPECT_EQ(Entries(), (QStringList{"Z to W"}));
    EXPECT_EQ(SelectedEntry(), -1);
    EXPECT_FALSE(EditorEnabled());
    EXPECT_EQ(Child<NumberBox>(window, "SpinBottomMargin")->Value(), settings.BottomMargin);
    // The marker lists are refilled with the five new markers.
    EXPECT_EQ(Child<QComboBox>(window, "ComboRangeStart")->count(), 5);
}

TEST_F(OptionsWindowTest, NewAddsARangeOnTheFirstMarkerInTheColourHandedIn) {
    Open({});
    // The fake picker answers this colour when the default swatch is clicked.
    dialogs.colourAnswers = {RgbColour{0x00123456}};
    QTest::mouseClick(Child<ColourSwatch>(window, "SwatchDefaultColour"), Qt::LeftButton);
    Click("ButtonNewRange");
    // A new range starts and ends on marker 0 and is selected at once, which enables the editor.
    EXPECT_EQ(Entries(), (QStringList{"A1 to A1"}));
    EXPECT_EQ(SelectedEntry(), 0);
    EXPECT_EQ(window.CurrentRange(), 0);
    EXPECT_TRUE(EditorEnabled());
    EXPECT_EQ(Child<QComboBox>(window, "ComboRangeStart")->currentIndex(), 0);
    EXPECT_EQ(Child<QComboBox>(window, "ComboRangeEnd")->currentIndex(), 0);
    EXPECT_EQ(Child<ColourSwatch>(window, "SwatchRangeColour")->Colour(), kDefault)
        << "a default colour picked in this opening counts only after OK";
    ASSERT_EQ(window.ColourRanges().size(), 1u);
    EXPECT_EQ(window.ColourRanges()[0], (ColourRange{0, 0, kDefault}));

    // Two Down steps move the end from A1 to C3, index 2, and the stored range follows without any
    // other action.
    PickWithKeys("ComboRangeEnd", 2);
    EXPECT_EQ(Entries(), (QStringList{"A1 to C3"})) << "the entry is rewritten at once";
    EXPECT_EQ(window.ColourRanges()[0].EndIndex, 2);
}

TEST_F(OptionsWindowTest, EditsOfOneRangeSurviveSelectingAnother) {
    // The two ranges have colours 1 and 2, which lets the test tell which range's colour the
    // swatch shows.
    Open({{0, 0, 1}, {1, 1, 2}});
    ClickEntry(0);
    EXPECT_EQ(window.CurrentRange(), 0);
    PickWithKeys("ComboRangeStart", 1);
    dialogs.colourAnswers = {RgbColour{0x00ABCDEF}};
    // A right click opens the picker as a left click does; colourStarts records the colour each
    // picker opened with.
    QTest::mouseClick(Child<ColourSwatch>(window, "SwatchRangeColour"), Qt::RightButton);
    ASSERT_EQ(dialogs.colourStarts.size(), 1u);
    EXPECT_EQ(dialogs.colourStarts[0], 1u) << "the picker starts on the swatch's colour";
    // Moving to entry 1 must leave range 0 with its new start 1 (B7) and its picked colour, and
    // the editor must show range 1's own start and colour.
    ClickEntry(1);
    EXPECT_EQ(window.CurrentRange(), 1);
    EXPECT_EQ(Child<QComboBox>(window, "ComboRangeStart")->currentIndex(), 1);
    EXPECT_EQ(Child<ColourSwatch>(window, "SwatchRangeColour")->Colour(), 2u);
    EXPECT_EQ(window.ColourRanges()[0], (ColourRange{1, 0, 0x00ABCDEF}));
    EXPECT_EQ(Entries(), (QStringList{"B7 to A1", "B7 to B7"}));
}

TEST_F(OptionsWindowTest, CancellingThePickerChangesNothing) {
    Open({{0, 0, 1}});
    ClickEntry(0);
    // Two nullopt answers mean both pickers are cancelled, one opened by a left click and one by a
    // middle click.
    dialogs.colourAnswers = {std::nullopt, std::nullopt};
    QTest::mouseClick(Child<ColourSwatch>(window, "SwatchRangeColour"), Qt::LeftButton);
    QTest::mouseClick(Child<ColourSwatch>(window, "SwatchDefaultColour"), Qt::MiddleButton);
    EXPECT_EQ(window.ColourRanges()[0].Colour, 1u);
    EXPECT_EQ(Child<ColourSwatch>(window, "SwatchDefaultColour")->Colour(), kDefault);
    // Both pickers opened, each on its swatch's current colour, yet neither colour changed.
    EXPECT_EQ(dialogs.colourStarts, (std::vector<RgbColour>{1u, kDefault}));
}

TEST_F(OptionsWindowTest, RemoveSelectsTheNextRangeOrNoneAfterTheLast) {
    Open({{0, 0, 1}, {1, 1, 2}, {2, 2, 3}});
    // Clicked with no entry selected, so no range is removed.
    Click("ButtonRemoveRange");
    EXPECT_EQ(window.ColourRanges().size(), 3u) << "Remove with no entry selected does nothing";

    ClickEntry(1);
    // Removing row 1 of three moves the selection to the range that followed it: C3, whose start
    // index 2 and colour 3 the editor now shows.
    Click("ButtonRemoveRange");
    EXPECT_EQ(Entries(), (QStringList{"A1 to A1", "C3 to C3"}));
    EXPECT_EQ(SelectedEntry(), 1);
    EXPECT_EQ(window.CurrentRange(), 1);
    EXPECT_TRUE(EditorEnabled());
    EXPECT_EQ(Child<QComboBox>(window, "ComboRangeStart")->currentIndex(), 2);
    EXPECT_EQ(Child<ColourSwatch>(window, "SwatchRangeColour")->Colour(), 3u);

    // The selected range is now the last one; removing it leaves no following range, so nothing is
    // selected and the editor is disabled.
    Click("ButtonRemoveRange");
    EXPECT_EQ(Entries(), (QStringList{"A1 to A1"}));
    EXPECT_EQ(SelectedEntry(), -1);
    EXPECT_EQ(window.CurrentRange(), -1);
    EXPECT_FALSE(EditorEnabled());
    EXPECT_EQ(window.ColourRanges(), (ColourRangeList{{0, 0, 1}}));
}

TEST_F(OptionsWindowTest, OkTakesEveryBoxAsAWholeNumber) {
    Open({});
    // "0" is taken for the top margin since margins may be 0.
    Child<NumberBox>(window, "SpinTopMargin")->SetText(QStringLiteral("0"));
    Child<NumberBox>(window, "SpinRightMargin")->SetValue(50);
    // Text with a leading plus sign is read as the whole number 25.
    Child<NumberBox>(window, "SpinBarWidth")->SetText(QStringLiteral("+25"));
    Child<NumberBox>(window, "SpinAncillaryLineLength")->SetValue(777);
    dialogs.colourAnswers = {RgbColour{0x00010203}};
    QTest::mouseClick(Child<ColourSwatch>(window, "SwatchDefaultColour"), Qt::RightButton);
    Click("ButtonOk");
    // A click on OK sets the kResultOk result.
    EXPECT_EQ(window.result(), OptionsWindow::kResultOk);
    PageLengths expected = settings;
    expected.TopMargin = 0;
    expected.RightMargin = 50;
    expected.BarWidth = 25;
    expected.AncillaryLineLength = 777;
    EXPECT_EQ(window.Settings(), expected) << "MapSpacing passes through unchanged";
    EXPECT_EQ(window.DefaultColour(), 0x00010203u);
}

TEST_F(OptionsWindowTest, TheFigureSectionShowsTheFigureSettingsAndOkTakesThem) {
    // Ruler and QtlFile have no control in the window, yet must come back from OK unchanged, since
    // expected starts as a copy of handed.
    AllSettings handed;
    handed.Draw = settings;
    handed.Figure.FontFace = "Liberation Sans";
    handed.Figure.FontHeight = 247;
    handed.Figure.Dpi = 600;
    handed.Annotations.Ruler = true; // not shown, but given back
    handed.QtlFile = "/data/qtl.csv";
    // The encoding tells how marker names are read; this overload takes the ranges and colours
    // from the AllSettings.
    window.HandIn(handed, Markers({"A1"}), CharacterEncoding::Windows1252);
    window.FillControls();
    EXPECT_FALSE(Child<QCheckBox>(window, "CheckRowWidth")->isChecked());
    EXPECT_EQ(Child<QLineEdit>(window, "EditFontFace")->text(), QStringLiteral("Liberation Sans"));
    EXPECT_EQ(Child<QLineEdit>(window, "EditFontHeight")->text(), QStringLiteral("247"));
    // An empty line width box stands for the usual width, not for 0.
    EXPECT_EQ(Child<QLineEdit>(window, "EditLineWidth")->text(), QString()) << "the usual width";
    EXPECT_EQ(Child<QSpinBox>(window, "SpinDpi")->value(), 600);

    // Rows take the page width less the right margin, as the boxes say.
    Child<QCheckBox>(window, "CheckRowWidth")->setChecked(true);
    // Row width is computed from the box values at OK time: 18000 less 500 gives 17500.
    Child<NumberBox>(window, "SpinPageWidth")->SetValue(18000);
    Child<NumberBox>(window, "SpinRightMargin")->SetValue(500);
    // 0.5 pt is 0.5 × 25.4 / 72 mm, about 0.176 mm, or 17.6 hundredths of a millimetre, which is
    // stored rounded as 18.
    Type("EditLineWidth", "0.5pt");
    // An emptied font height box is taken as 0, the default.
    Type("EditFontHeight", "");
    Child<QCheckBox>(window, "CheckGroupMaps")->setChecked(true);
    Click("ButtonOk");
    EXPECT_EQ(window.result(), OptionsWindow::kResultOk);
    AllSettings expected = handed;
    expected.Draw.PageWidth = 18000;
    expected.Draw.RightMargin = 500;
    expected.Figure.RowWidth = 17500;
    expected.Figure.LineWidth = 18;
    expected.Figure.FontHeight = 0;
    expected.Figure.GroupMaps = true;
    EXPECT_EQ(window.SettingsFile(), expected);
}

TEST_F(OptionsWindowTest, EveryFigureSettingIsShownByTheControlItsRowNames) {
    // Default-constructed settings give every figure control its default value.
    window.HandIn(AllSettings{}, Markers({"A1"}), CharacterEncoding::Windows1252);
    window.FillControls();
    int top = 0;
    for (const FigureSettingField& field : kFigureSettingFields) {
        SCOPED_TRACE(field.Name);
        // The control's object name is a prefix picked by the row's control kind ("Spin", "Edit",
        // "Combo", otherwise "Check") followed by the row's Name.
        const std::string name = std::string(field.Control == FigureControl::Spin ? "Spin"
                                             : field.Control == FigureControl::LengthText ||
                                                     field.Control == FigureControl::Text ||
                                                     field.Control == FigureControl::Files
                                                 ? "Edit"
                                             : field.Control == FigureControl::Choice ? "Combo"
                                                                                      : "Check") +
                                 std::string(field.Name);
        const auto* control = Child<QWidget>(window, name.c_str());
        EXPECT_EQ(control->toolTip().toStdString(), field.Hint);
        EXPECT_EQ(control->y(), top);
        // Every figure row sits 28 pixels below the one before, starting at 0.
        top += 28;
        if (const auto* spin = qobject_cast<const QSpinBox*>(control)) {
            EXPECT_EQ(spin->maximum(), field.Greatest);
            // The minimum is the lower of the row's least value and its default, so a default
            // below the least still fits in the box.
            EXPECT_EQ(spin->minimum(), std::min(field.Least, DefaultNumber(field)));
        }
    }
    // SpinMapsPerRow shows its default as the text "any" rather than a number.
    EXPECT_EQ(Child<QSpinBox>(window, "SpinMapsPerRow")->text(), QStringLiteral("any"));
}

// A setting of map files has a "Choose..." button beside its box, which
// takes one map file or a pair, Mapmaker's input file first whichever way
// they were chosen; OK takes the box's paths as the setting.
TEST_F(OptionsWindowTest, TheFilesOfAComparisonAreChosenBesideTheirBox) {
    window.HandIn(AllSettings{}, Markers({"A1"}), CharacterEncoding::Windows1252);
    window.FillControls();
    auto* box = Child<QLineEdit>(window, "EditCompareWith");
    auto* choose = Child<QPushButton>(window, "ButtonChooseCompareWith");
    // The button shares the box's top and starts right of the box's right edge.
    EXPECT_EQ(choose->y(), box->y());
    EXPECT_GT(choose->x(), box->x() + box->width());

    const QString raw = QString::fromStdString(test::ExamplePath("mouse.raw"));
    const QString out = QString::fromStdString(test::ExamplePath("mouse_tutorial.out"));
    const QString table = QStringLiteral("/data/est.csv");
    // Four queued answers: a pair chosen output first, a single table, an empty answer
    // (cancelled), and three files.
    dialogs.openManyAnswers = {{out, raw}, {table}, {}, {raw, out, table}};
    Click("ButtonChooseCompareWith");
    // The pair is written raw file first, joined by a comma, though it was chosen the other way
    // round.
    EXPECT_EQ(box->text(), raw + u',' + out);
    EXPECT_EQ(dialogs.openWhats.back(), OpenWhat::MapFile);
    Click("ButtonChooseCompareWith");
    // The next chooser opens on the first file of the pair that is in the box.
    EXPECT_EQ(dialogs.openStartFiles.back(), raw) << "the first file of the pair";
    EXPECT_EQ(box->text(), table);
    Click("ButtonChooseCompareWith"); // cancelled
    EXPECT_EQ(dialogs.openStartFiles.back(), table);
    EXPECT_EQ(box->text(), table);
    // Three files are refused with an error box, and the box keeps its text.
    Click("ButtonChooseCompareWith");
    EXPECT_EQ(box->text(), table);
    ASSERT_EQ(dialogs.errors.size(), 1U);
    EXPECT_TRUE(dialogs.errors[0].startsWith(QStringLiteral("3 files were chosen for")))
        << dialogs.errors[0].toStdString();

    Click("ButtonOk");
    EXPECT_EQ(window.result(), OptionsWindow::kResultOk);
    EXPECT_EQ(window.SettingsFile().Figure.CompareWith, table.toStdString());
}

// A setting with choices is picked from a list of them, led by its default
// where that is none of them; the list shows the value handed in, and OK
// takes the entry picked.
TEST_F(OptionsWindowTest, SettingsWithChoicesArePickedFromTheirRowsChoices) {
    // Layout and Align get values among their choices, so each list must open on them.
    AllSettings handed;
    handed.Figure.Layout = "classic";
    handed.Figure.Align = "top";
    window.HandIn(handed, Markers({"A1"}), CharacterEncoding::Windows1252);
    window.FillControls();
    int lists = 0;
    for (const FigureSettingField& field : kFigureSettingFields) {
        if (field.Choices.empty()) {
            continue;
        }
        SCOPED_TRACE(field.Name);
        ++lists;
        const auto* list = Child<QComboBox>(window, ("Combo" + std::string(field.Name)).c_str());
        QStringList values;
        for (int k = 0; k < list->count(); ++k) {
            // The values are read from each entry's item data, which may differ from its shown
            // text.
            values << list->itemData(k).toString();
        }
        const QStringList choices =
            QString::fromUtf8(field.Choices.data(), static_cast<qsizetype>(field.Choices.size()))
                .split(u'|');
        const QString byDefault = QString::fromStdString(DefaultText(field));
        // The list is the row's choices split at '|', led by the default text only where that text
        // is none of the choices.
        EXPECT_EQ(values, choices.contains(byDefault) ? choices : QStringList{byDefault} + choices);
        EXPECT_EQ(list->currentData().toString(),
                  QString::fromStdString(handed.Figure.*field.Text));
    }
    EXPECT_EQ(lists, 5) << "layout, distances, labels, align and sex";
    // The default entry of the distances list shows the text "automatic".
    EXPECT_EQ(Child<QComboBox>(window, "ComboDistances")->currentText(),
              QStringLiteral("automatic"));

    // Layout's list starts with its default entry, so index 0 gives the default value, the empty
    // text.
    Child<QComboBox>(window, "ComboLayout")->setCurrentIndex(0);
    auto* distances = Child<QComboBox>(window, "ComboDistances");
    distances->setCurrentIndex(distances->findText(QStringLiteral("positions")));
    Click("ButtonOk");
    EXPECT_EQ(window.result(), OptionsWindow::kResultOk);
    FigureSettings expected = handed.Figure;
    expected.Layout = "";
    expected.Distances = "positions";
    EXPECT_EQ(window.Figure(), expected);

    // A value its row does not take shows as itself, is named on OK, and
    // is gone from the list at the next opening.
    handed.Figure.Labels = "some";
    window.HandIn(handed, Markers({"A1"}), CharacterEncoding::Windows1252);
    window.FillControls();
    window.show();
    // The result is reset so a later check cannot see the earlier OK.
    window.setResult(0);
    EXPECT_EQ(Child<QComboBox>(window, "ComboLabels")->currentText(), QStringLiteral("some"));
    // A value outside the choices is still shown, but OK stays disabled and the problem label
    // names the allowed values.
    EXPECT_FALSE(Child<QPushButton>(window, "ButtonOk")->isEnabled());
    EXPECT_EQ(Child<QLabel>(window, "LabelProblems")->text(),
              QStringLiteral("The setting \"Labels\" must be one of all, none, fit, or empty (the "
                             "default), not \"some\"."));
    window.HandIn(AllSettings{}, Markers({"A1"}), CharacterEncoding::Windows1252);
    window.FillControls();
    // The next opening drops the unknown value: the default entry and the three choices.
    EXPECT_EQ(Child<QComboBox>(window, "ComboLabels")->count(), 4); // automatic and three
}

TEST_F(OptionsWindowTest, SettingsTheirRowsTakePassThroughOkUntouched) {
    AllSettings handed;
    // Values the rows take, even 250000 dpi, pass OK with no error and no change.
    handed.Figure.Dpi = 250000;
    handed.Figure.Margin = 0;
    handed.Figure.MapsPerRow = 7;
    window.HandIn(handed, Markers({"A1"}), CharacterEncoding::Windows1252);
    window.FillControls();
    EXPECT_EQ(Child<QSpinBox>(window, "SpinDpi")->value(), 250000);
    Click("ButtonOk");
    EXPECT_EQ(window.result(), OptionsWindow::kResultOk);
    EXPECT_TRUE(dialogs.errors.empty());
    EXPECT_EQ(window.Figure(), handed.Figure);
}

// A value that its setting's row does not take is named with what it must
// be, as a settings file names it, and OK waits: a resolution of 0 handed
// in once passed OK untouched and stopped the PNG export.
TEST_F(OptionsWindowTest, AValueItsRowDoesNotTakeIsNamedAndOkWaits) {
    // Each row gives a way to spoil one handed-in figure setting, the control that holds it and
    // the message that must name it.
    struct Row {
        const char* name;
        std::function<void(FigureSettings&)> change;
        const char* control;
        QString message;
    };
    const std::vector<Row> rows = {
        {"no resolution", [](FigureSettings& f) { f.Dpi = 0; }, "SpinDpi",
         QStringLiteral("The setting \"PNG resolution (dpi)\" must be a whole number from 1, not "
                        "0.")},
        {"a negative edge room", [](FigureSettings& f) { f.Margin = -5; }, "EditMargin",
         QStringLiteral("The setting \"Edge room\" must be a whole number of 1/100 mm from 0, or "
                        "-1 (the default), not -5.")},
        {"a negative font height", [](FigureSettings& f) { f.FontHeight = -300; }, "EditFontHeight",
         QStringLiteral("The setting \"Font size\" must be a whole number of 1/100 mm from 1 to "
                        "3528, or 0 (the default), not -300.")},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Errors are cleared so each row counts only its own error box.
        dialogs.errors.clear();
        AllSettings handed;
        row.change(handed.Figure);
        window.HandIn(handed, Markers({"A1"}), CharacterEncoding::Windows1252);
        window.FillControls();
        window.show();
        EXPECT_FALSE(Child<QPushButton>(window, "ButtonOk")->isEnabled()) << "OK waits";
        EXPECT_EQ(Child<QLabel>(window, "LabelProblems")->text(), row.message);
        // Saving the settings names it too, in a box, at the control.
        Click("ButtonSaveSettings");
        ASSERT_EQ(dialogs.errors.size(), 1U);
        EXPECT_EQ(dialogs.errors[0], row.message);
        EXPECT_EQ(window.focusWidget(), Child<QWidget>(window, row.control));
        EXPECT_EQ(window.Figure(), handed.Figure) << "nothing is taken";
    }
    // A typed face longer than a metafile holds is named too.
    window.HandIn(AllSettings{}, Markers({"A1"}), CharacterEncoding::Windows1252);
    window.FillControls();
    // The face has 32 characters, one more than the 31 allowed.
    Type("EditFontFace", "Thirty-two characters make faces");
    EXPECT_EQ(Child<QLabel>(window, "LabelProblems")->text(),
              QStringLiteral("The setting \"Font\" must be a text of 1 to 31 characters, or empty "
                             "(the default), not \"Thirty-two characters make faces\"."));
}

TEST_F(OptionsWindowTest, ASettingsFileWithAValueItsRowDoesNotTakeIsRefusedWithTheRange) {
    test::TempFolder folder;
    Open({});
    // Set before loading so the test can show that the refused file leaves the value 600.
    Child<QSpinBox>(window, "SpinDpi")->setValue(600);
    const QString path = QString::fromStdString(
        folder.Write("s0.json", "{\"figure\": {\"MapsPerRow\": 2,\n  \"Dpi\": 0}}"));
    dialogs.settingsAnswers = {path};
    Click("ButtonLoadSettings");
    ASSERT_EQ(dialogs.errors.size(), 1U);
    EXPECT_EQ(dialogs.errors[0], QStringLiteral("Settings file \"%1\", line 2: the field \"Dpi\" "
                                                "must be a whole number from 1, not 0.")
                                     .arg(path));
    EXPECT_EQ(Child<QSpinBox>(window, "SpinDpi")->value(), 600) << "the file changes nothing";
    // MapsPerRow stays 0 although the file gives 2: a file with any wrong value is refused as a
    // whole.
    EXPECT_EQ(Child<QSpinBox>(window, "SpinMapsPerRow")->value(), 0);
}

TEST_F(OptionsWindowTest, NamesOfAUtfEightTableKeepTheirCharactersOverALoadedSettingsFile) {
    AllSettings handed;
    handed.Ranges = {{0, 0, 0xFF}};
    // The marker name is given as UTF-8 bytes and the encoding says UTF-8, so the list must show
    // the same characters.
    window.HandIn(handed, Markers({"\xC3\xA9t\xC3\xA9"}), CharacterEncoding::Utf8);
    window.FillControls();
    const QStringList expected{QString::fromUtf8("\u00E9t\u00E9 to \u00E9t\u00E9")};
    EXPECT_EQ(Entries(), expected);
    test::TempFolder folder;
    // An empty settings file refills the list, and the names must keep their characters over it.
    dialogs.settingsAnswers = {QString::fromStdString(folder.Write("empty.json", "{}"))};
    Click("ButtonLoadSettings");
    EXPECT_EQ(Entries(), expected);
}

// Each box is checked as it changes, against its setting's row: a wrong one
// turns red with its reason, which the list below the page lengths gives too,
// and OK waits until every box is right.
TEST_F(OptionsWindowTest, AWrongBoxTurnsRedWithItsReasonAndOkWaits) {
    struct Row {
        const char* name;
        const char* control;
        const char* typed;
        QString reason;
    };
    const std::vector<Row> rows = {
        {"a negative bar width", "SpinBarWidth", "-500",
         QStringLiteral("The setting \"Bar width\" must be a whole number from 1, not -500.")},
        {"no page height", "SpinPageHeight", "0",
         QStringLiteral("The setting \"Page height\" must be a whole number from 1, not 0.")},
        {"a negative margin", "SpinLeftMargin", "-20",
         QStringLiteral("The setting \"Left margin\" must be a whole number from 0, not -20.")},
        {"a bar width that is no whole number", "SpinBarWidth", "2.5",
         QStringLiteral("The setting \"Bar width\" must be a whole number from 1, not \"2.5\".")},
        {"no line width", "EditLineWidth", "0",
         QStringLiteral("The setting \"Line width\" must be a length from 0.01 mm to 10 mm, or "
                        "nothing for the usual one, not \"0\".")},
        {"no font size", "EditFontHeight", "0pt",
         QStringLiteral("The setting \"Font size\" must be a length from 0.01 mm to 35.28 mm, or "
                        "nothing for the usual one, not \"0pt\".")},
        {"a font size of 500 pt", "EditFontHeight", "500pt",
         QStringLiteral("The setting \"Font size\" must be a length from 0.01 mm to 35.28 mm, or "
                        "nothing for the usual one, not \"500pt\".")},
        {"a figure height under 1 mm", "EditHeight", "0.5mm",
         QStringLiteral("The setting \"Figure height\" must be a length from 1 mm, or nothing "
                        "for the usual one, not \"0.5mm\".")},
        {"a length that is none", "EditMargin", "2 furlongs",
         QStringLiteral("The edge room \"2 furlongs\" is not a length: give a whole number of "
                        "1/100 mm, or a number with mm, cm, in or pt (7pt), or nothing for the "
                        "usual one.")},
        {"a font that is not installed", "EditFontFace", "Karvello No Such Face",
         QStringLiteral("The font \"Karvello No Such Face\" is not installed, so text in it "
                        "cannot be measured. Install it, or choose an installed face such as "
                        "\"Liberation Sans\"")},
    };
    // A wrong control is told by its Base palette colour equalling ErrorColour.
    const auto red = [](QWidget* control) {
        return control->palette().color(QPalette::Base) == ErrorColour();
    };
    auto* problems = Child<QLabel>(window, "LabelProblems");
    auto* ok = Child<QPushButton>(window, "ButtonOk");
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Open({});
        window.show();
        auto* control = Child<QWidget>(window, row.control);
        ASSERT_FALSE(red(control));
        ASSERT_TRUE(problems->isHidden());
        // A NumberBox takes text through SetText; any other control is typed into key by key.
        const auto enter = [&](const char* text) {
            if (auto* box = qobject_cast<NumberBox*>(control)) {
                box->SetText(QString::fromUtf8(text));
            } else {
                Type(row.control, text);
            }
        };
        enter(row.typed);
        // The check runs on the change itself, with no OK click, and marks the box, its tooltip
        // and the problem label.
        EXPECT_TRUE(red(control));
        EXPECT_TRUE(control->toolTip().startsWith(row.reason)) << control->toolTip().toStdString();
        EXPECT_FALSE(problems->isHidden());
        EXPECT_EQ(problems->text(), row.reason);
        EXPECT_FALSE(ok->isEnabled());
        window.setResult(0);
        QTest::keyClick(control, Qt::Key_Return);
        // Return in a wrong box must not accept the window, so the result set just before stays 0.
        EXPECT_EQ(window.result(), 0) << "Enter does not take it either";

        // Put right, the box is as it was and OK takes the window's values.
        enter(qobject_cast<NumberBox*>(control) != nullptr ? "100" : "");
        EXPECT_FALSE(red(control));
        EXPECT_TRUE(problems->isHidden());
        EXPECT_TRUE(ok->isEnabled());
        Click("ButtonOk");
        EXPECT_EQ(window.result(), OptionsWindow::kResultOk);
    }
    // Wrong boxes are shown only in the window; no error box is raised for them.
    EXPECT_TRUE(dialogs.errors.empty()) << "no box is shown for a wrong value";

    // Every wrong box is listed, in the window's order.
    Open({});
    Child<NumberBox>(window, "SpinBarWidth")->SetText(QStringLiteral("-500"));
    Child<NumberBox>(window, "SpinPageHeight")->SetText(QStringLiteral("0"));
    // The page height problem is listed first though it was entered second, since the list follows
    // the window's order.
    EXPECT_EQ(problems->text(),
              QStringLiteral("The setting \"Page height\" must be a whole number from 1, not 0.\n"
                             "The setting \"Bar width\" must be a whole number from 1, not -500."));
}

TEST_F(OptionsWindowTest, SaveSettingsAndLoadSettingsCarryEveryBox) {
    test::TempFolder folder;
    const QString path = QString::fromStdString(folder.Path("figure.json"));
    Open({{0, 1, 0x0000FF}});
    Child<NumberBox>(window, "SpinBarWidth")->SetValue(321);
    Child<QSpinBox>(window, "SpinMapsPerRow")->setValue(4);
    dialogs.settingsAnswers = {path};
    Click("ButtonSaveSettings");
    const std::string saved = folder.Read("figure.json");
    // The file holds the boxes by field name and each range by its marker names.
    EXPECT_NE(saved.find("\"BarWidth\": 321"), std::string::npos) << saved;
    EXPECT_NE(saved.find("\"MapsPerRow\": 4"), std::string::npos) << saved;
    EXPECT_NE(saved.find("{\"first\": \"A1\", \"last\": \"B7\", \"colour\": \"#FF0000\"}"),
              std::string::npos)
        << saved;

    Open({});
    // The new Open puts back the fixture's bar width, so the load below is what brings 321.
    EXPECT_EQ(Child<NumberBox>(window, "SpinBarWidth")->Value(), settings.BarWidth);
    dialogs.settingsAnswers = {path};
    Click("ButtonLoadSettings");
    EXPECT_EQ(Child<NumberBox>(window, "SpinBarWidth")->Value(), 321);
    EXPECT_EQ(Child<QSpinBox>(window, "SpinMapsPerRow")->value(), 4);
    EXPECT_EQ(Entries(), (QStringList{"A1 to B7"}));

    // A file that fails is named and changes nothing.
    const QString bad = QString::fromStdString(
        folder.Write("bad.json", "{\"settings\": {\"BarWidth\": 5, \"Colour\": 1}}"));
    dialogs.settingsAnswers = {bad};
    Click("ButtonLoadSettings");
    ASSERT_EQ(dialogs.errors.size(), 1U);
    EXPECT_TRUE(dialogs.errors[0].contains(QStringLiteral("unknown field \"Colour\"")))
        << dialogs.errors[0].toStdString();
    EXPECT_EQ(Child<NumberBox>(window, "SpinBarWidth")->Value(), 321);
    // The fake records whether each settings dialog was for saving: one save, then two loads.
    EXPECT_EQ(dialogs.settingsSaves, (std::vector<bool>{true, false, false}));
}

TEST_F(OptionsWindowTest, CancelAndTheCloseBoxGiveTheCancelResult) {
    Open({});
    window.show();
    Click("ButtonCancel");
    EXPECT_EQ(window.result(), OptionsWindow::kResultCancel);
    // Cancel hides the window as well as setting the result.
    EXPECT_FALSE(window.isVisible());
    window.setResult(0);
    window.show();
    // Closing the window counts as Cancel.
    window.close();
    EXPECT_EQ(window.result(), OptionsWindow::kResultCancel);
}

TEST_F(OptionsWindowTest, WithNoMarkersNewAddsNothing) {
    // With no markers there is nothing to start a range on, so New adds nothing and leaves the
    // editor disabled.
    Open({}, {});
    Click("ButtonNewRange");
    EXPECT_TRUE(window.ColourRanges().empty());
    EXPECT_TRUE(Entries().isEmpty());
    EXPECT_FALSE(EditorEnabled());
}

TEST_F(OptionsWindowTest, ARangeBeyondTheTableShowsIndexNumbersAndKeepsThem) {
    Open({{57, 60, 5}, {1, -1, 6}}, Markers({"A1", "B7"}));
    // An index with no marker in the two-marker table is shown as "#" and its number, negative
    // ones too.
    EXPECT_EQ(Entries(), (QStringList{"#57 to #60", "B7 to #-1"}));
    ClickEntry(0);
    // The lists show no entry for such indices.
    EXPECT_EQ(Child<QComboBox>(window, "ComboRangeStart")->currentIndex(), -1);
    EXPECT_EQ(Child<QComboBox>(window, "ComboRangeEnd")->currentIndex(), -1);
    PickWithKeys("ComboRangeStart", 1);
    // One Down key moves the start from no entry to index 0, A1; the end list was not touched, so
    // 60 is kept.
    EXPECT_EQ(window.ColourRanges()[0], (ColourRange{0, 60, 5}))
        << "the end list shows no marker, so the end index is kept";
    EXPECT_EQ(Entries()[0], QStringLiteral("A1 to #60"));
}

TEST_F(OptionsWindowTest, FocusMovesInTheDesignedOrder) {
    Open({});
    // Focus runs through the margins before the page height and width, although those two boxes
    // sit above the margins.
    test::ExpectFocusOrder(window, {"ListRanges",
                                    "SpinLeftMargin",
                                    "SpinTopMargin",
                                    "SpinRightMargin",
                                    "SpinBottomMargin",
                                    "SpinPageHeight",
                                    "SpinPageWidth",
                                    "SpinTailLength",
                                    "SpinBarWidth",
                                    "SpinPreBendLength",
                                    "SpinSpacingLineLength",
                                    "SpinFrameworkLineLength",
                                    "SpinAncillaryLineLength",
                                    "SpinTextPadding",
                                    "ComboRangeStart",
                                    "ComboRangeEnd",
                                    "ButtonOk",
                                    "ButtonCancel",
                                    "ButtonNewRange",
                                    "ButtonRemoveRange"});
}

} // namespace
} // namespace karvello
