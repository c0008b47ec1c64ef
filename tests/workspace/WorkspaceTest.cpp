/*
 * Tests of Workspace, the state behind the map windows: loading a Mapmaker input and output pair
 * or another map format, ticking, flipping, selecting and ordering maps, colouring markers by
 * ranges, restoring edits, previewing one map and drawing the ticked maps through a file canvas
 * factory. Most tests use the WorkspaceTest fixture, which writes the fixture pair into a
 * temporary folder before each test and holds one fresh Workspace; a test calls LoadFixture before
 * anything that needs maps. Drawings are compared with what DrawMaps itself logs on a
 * RecordingSurface, so the tests check which maps, flips and settings the workspace hands over,
 * not the drawing code. The sample tests at the end read real file pairs from the build's sample
 * and example folders.
 */
#include "workspace/Workspace.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <new>
#include <string>
#include <utility>
#include <vector>

#ifndef _WIN32
#include <sys/stat.h>
#endif

#include "base/Text.h"
#include "drawing/DrawMaps.h"
#include "mapdata/OutputReader.h"
#include "mapdata/Transforms.h"
#include "tests/support/Exceptions.h"
#include "tests/support/FakeCanvas.h"
#include "tests/support/FixtureFiles.h"
#include "tests/support/RecordingSurface.h"

namespace karvello {
namespace {

using test::FakeCanvases;
using test::RecordingSurface;
using test::TempFolder;

// Three distinct colours, so the effect of each colour range on a marker can be told apart; only
// their differences matter to the tests.
constexpr RgbColour kRed = 0x0000FF;
constexpr RgbColour kBlue = 0xFF0000;
constexpr RgbColour kGreen = 0x00FF00;

// What DrawMaps draws for these maps, as the recording surface logs it.
std::string ExpectedDrawing(const std::vector<LinkageMap>& maps, const PageLengths& settings,
                            const MarkerTable& markers) {
    // A fresh surface for each call, so the text holds this call's commands only; DrawMaps's
    // result is dropped because only the log is compared.
    RecordingSurface surface;
    (void)DrawMaps(maps, surface, settings, markers);
    return surface.Text();
}

// Turns a copy and leaves the given map alone, so a test can compare the stored map with what a
// flipped drawing of it should show.
LinkageMap FlippedCopy(const LinkageMap& map) {
    LinkageMap copy = map;
    FlipMap(copy);
    return copy;
}

// SetUp writes the fixture pair into a folder that lives as long as the test; ws stays as
// constructed until a test loads, so tests that need an empty workspace simply never call
// LoadFixture.
class WorkspaceTest : public ::testing::Test {
  protected:
    void SetUp() override {
        input = folder.Write("fixture.raw", test::kFixtureInput);
        output = folder.Write("fixture.out", test::kFixtureOutput);
    }
    // Loads the same pair on each call; calling it twice is how a test shows what a second load
    // resets.
    void LoadFixture() { ws.Load(input, output); }

    TempFolder folder;
    // Full paths returned by Write, passed straight to Load and quoted in the expected messages.
    std::string input;
    std::string output;
    Workspace ws;
};

// All fourteen default lengths are compared as one vector, so a single wrong value shows the whole
// set.
TEST_F(WorkspaceTest, CreateStartsEmptyWithTheDefaultSettings) {
    EXPECT_FALSE(ws.MapsLoaded());
    EXPECT_EQ(ws.SelectedMap(), -1);
    EXPECT_TRUE(ws.AllMarkers().empty());
    EXPECT_TRUE(ws.Maps().empty());
    EXPECT_TRUE(ws.ColourRanges().empty());
    EXPECT_EQ(ws.DefaultColour(), 0u);
    EXPECT_TRUE(ws.MapListEntries().empty());
    EXPECT_EQ(ws.InformationText(), "");
    const PageLengths& s = ws.Settings();
    const std::vector<int> actual{
        s.LeftMargin,    s.RightMargin,       s.TopMargin,           s.BottomMargin,
        s.PageHeight,    s.PageWidth,         s.TailLength,          s.BarWidth,
        s.PreBendLength, s.SpacingLineLength, s.FrameworkLineLength, s.AncillaryLineLength,
        s.TextPadding,   s.MapSpacing};
    // In the order of the fields above: LeftMargin 100, RightMargin 0, TopMargin and BottomMargin
    // 1000, PageHeight and PageWidth 10000, and so on to MapSpacing 2000.
    EXPECT_EQ(actual, (std::vector<int>{100, 0, 1000, 1000, 10000, 10000, 300, 500, 100, 1000, 3000,
                                        500, 100, 2000}));
}

TEST_F(WorkspaceTest, LoadFindsEveryMapAndWritesTheInformationText) {
    LoadFixture();
    EXPECT_TRUE(ws.MapsLoaded());
    // A load selects no map; the selection stays -1 until Select is called.
    EXPECT_EQ(ws.SelectedMap(), -1);
    // Each entry is number, marker count and length to one decimal; map 2 holds one marker, so it
    // says "marker" and its length is 0.0 cM.
    EXPECT_EQ(ws.MapListEntries(),
              (std::vector<std::string>{"1: 3 markers, 10.0 cM", "2: 1 marker, 0.0 cM"}));
    EXPECT_EQ(ws.InformationText(), test::kFixtureInformation);
    // Six markers are read from the input file; the one at index 1 is dominant.
    ASSERT_EQ(ws.AllMarkers().size(), 6u);
    EXPECT_TRUE(ws.AllMarkers()[1].Dominant);

    LinkageMap first;
    first.MapNumber = 1;
    first.Markers = {{0, 10.0, -1, false}, {1, 0.0, 2, false}, {2, 0.0, -1, true}};
    // Marker index 3 is placed relative to map 1 rather than in it; index 5 is in neither map.
    first.Placed = {{3, 1}};
    LinkageMap second;
    second.MapNumber = 2;
    second.Markers = {{4, 0.0, -1, false}};
    ASSERT_EQ(ws.Maps().size(), 2u);
    EXPECT_EQ(ws.Maps()[0], first);
    EXPECT_EQ(ws.Maps()[1], second);
    // Ticks start cleared for every loaded map.
    EXPECT_FALSE(ws.Ticked(0));
    EXPECT_FALSE(ws.Ticked(1));
}

TEST_F(WorkspaceTest, OutputWithoutACompleteMapListsEveryMarkerAsUnmapped) {
    // The output has a "Map" line without its colon and no marker table, so no map is read, yet
    // the load still counts as done.
    const std::string noMap = folder.Write("nomap.out", "Map\n  Markers placed\n    1  A1  ----\n");
    ws.Load(input, noMap);
    EXPECT_TRUE(ws.MapsLoaded());
    EXPECT_TRUE(ws.Maps().empty());
    EXPECT_TRUE(ws.MapListEntries().empty());
    // The information text uses CRLF line ends; with no map, each of the six markers is listed as
    // unmapped and given chromosome 0 at position 0.
    EXPECT_EQ(ws.InformationText(),
              "Unmapped markers:\r\n=================\r\nA1\r\nB2\r\nC3\r\nD4\r\nE5\r\nF6\r\n\r\n"
              "Marker positions (chromosome, position)\r\n"
              "=======================================\r\n"
              "0\t0\tA1\r\n0\t0\tB2\r\n0\t0\tC3\r\n0\t0\tD4\r\n0\t0\tE5\r\n0\t0\tF6\r\n");
}

TEST_F(WorkspaceTest, ASecondLoadDropsTicksAndFlipsButColoursTheNewTableAsTheOptionsSay) {
    LoadFixture();
    // Select, flip and tick, so that the second load has each kind of per-map state to drop.
    ws.Select(0);
    ws.Flip(true);
    ws.SetTicked(1, true);
    PageLengths settings;
    settings.TopMargin = 7;
    // The second range reaches past the table and is clipped to it.
    ws.AcceptOptions(settings, kGreen, {{0, 1, kRed}, {4, 99, kBlue}});
    // Accepting options recolours the loaded markers at once: marker 0 lies in the range 0 to 1.
    ASSERT_EQ(ws.AllMarkers()[0].Colour, kRed);

    LoadFixture();
    EXPECT_EQ(ws.SelectedMap(), -1);
    EXPECT_FALSE(ws.Maps()[0].Flipped);
    EXPECT_FALSE(ws.Ticked(1));
    std::vector<RgbColour> colours;
    for (const auto& marker : ws.AllMarkers()) {
        colours.push_back(marker.Colour);
    }
    // Trace: all six markers start kGreen, 0 to 1 turns markers 0 and 1 kRed, and 4 to 99 is
    // clipped to 4 to 5 and turns them kBlue; markers 2 and 3 keep the default.
    EXPECT_EQ(colours, (std::vector<RgbColour>{kRed, kRed, kGreen, kGreen, kBlue, kBlue}));
    // Settings, default colour and ranges outlive the reload; only the per-map state is dropped.
    EXPECT_EQ(ws.Settings().TopMargin, 7);
    EXPECT_EQ(ws.DefaultColour(), kGreen);
    EXPECT_EQ(ws.ColourRanges(), (ColourRangeList{{0, 1, kRed}, {4, 99, kBlue}}));
    EXPECT_TRUE(ws.FlipBox()) << "the box keeps its state until a map is selected";
}

TEST_F(WorkspaceTest, LoadWarnsOfAnInputFileWithoutItsHeadingAndAnOutputWithoutMaps) {
    LoadFixture();
    EXPECT_TRUE(ws.LoadWarnings().empty()) << "a genuine pair loads without a word";

    // The two files swapped in their boxes: no map, no heading.
    ws.Load(output, input);
    // Swapped, the output file stands as input and lacks the heading, while the input file stands
    // as output and holds no map, so both warnings come, the input's first.
    ASSERT_EQ(ws.LoadWarnings().size(), 2u);
    EXPECT_EQ(ws.LoadWarnings()[0],
              "The input file \"" + output +
                  "\" does not begin with Mapmaker's \"data type\" line, so it may not be a "
                  "Mapmaker input file.");
    EXPECT_EQ(ws.LoadWarnings()[1], "No map was found in the output file \"" + input +
                                        "\": a map begins with a line \"Map:\" followed by "
                                        "its marker table, as Mapmaker writes it.");

    // Leading blanks and another case still make the heading; a failed load
    // warns of nothing, its error says it all.
    const std::string indented =
        folder.Write("indented.raw", std::string("  DATA TYPE f2\n") + (test::kFixtureInput + 24));
    // The indented file begins with the heading in capitals after two blanks, followed by the
    // fixture's text from its 25th character; it loads both maps and warns of nothing.
    ws.Load(indented, output);
    EXPECT_TRUE(ws.LoadWarnings().empty());
    EXPECT_EQ(ws.Maps().size(), 2u);
    // This input lacks the heading too, yet the absent output file makes the load throw, and no
    // warning of this load is kept.
    EXPECT_THROW(ws.Load(output, folder.Path("absent.out")), KarvelloError);
    EXPECT_TRUE(ws.LoadWarnings().empty());
}

TEST_F(WorkspaceTest, TickAllAndNone) {
    LoadFixture();
    // SetAllTicked gives every loaded map the same tick.
    ws.SetAllTicked(true);
    EXPECT_TRUE(ws.Ticked(0) && ws.Ticked(1));
    ws.SetAllTicked(false);
    EXPECT_FALSE(ws.Ticked(0) || ws.Ticked(1));
}

// The list's order is the figure settings' map order: named maps first,
// the rest in the file's order; a move writes the whole order, or none
// when it is the file's.
TEST_F(WorkspaceTest, MovingAMapWritesTheMapOrderThatTheListShows) {
    // A CSV map file of three groups, one marker each, gives three maps in the file's order.
    ws.LoadMapFile(folder.Write("three.csv", "group,position,locus\nA,0,a\nB,0,b\nC,0,c\n"));
    ASSERT_EQ(ws.Maps().size(), 3u);
    // MapOrder names maps by number from 1 and MapsInOrder gives indices from 0: "3,1" shows map
    // 3, then map 1, then unnamed map 2; in "2,2,9" the repeated 2 and the absent 9 add nothing,
    // giving 2, 1, 3; text that does not parse leaves the file's order.
    const struct {
        const char* order;
        std::vector<int> shown;
    } orders[] = {
        {"", {0, 1, 2}},
        {"3,1", {2, 0, 1}},
        {"2,2,9", {1, 0, 2}},
        {"1-3/x", {0, 1, 2}}, // does not read
    };
    for (const auto& [order, shown] : orders) {
        SCOPED_TRACE(order);
        FigureSettings figure = ws.Figure();
        figure.MapOrder = order;
        ws.SetFigure(figure);
        EXPECT_EQ(ws.MapsInOrder(), shown);
    }

    FigureSettings figure = ws.Figure();
    figure.MapOrder = "3,1";
    ws.SetFigure(figure);
    // From the order 3,1,2, moving place 2 (map 2) to place 0 gives 2,3,1, which is written out in
    // full.
    ws.MoveMap(2, 0); // 2 3 1
    EXPECT_EQ(ws.Figure().MapOrder, "2,3,1");
    EXPECT_EQ(ws.MapsInOrder(), (std::vector<int>{1, 2, 0}));
    // Moving map 1 from place 2 to the front gives 1,2,3, the file's own order, so MapOrder goes
    // back to empty.
    ws.MoveMap(2, 0); // 1 2 3
    EXPECT_EQ(ws.Figure().MapOrder, "") << "the file's order is no order";
    // A move onto its own place writes nothing.
    ws.MoveMap(1, 1);
    EXPECT_EQ(ws.Figure().MapOrder, "");
    // Place 3 lies past the three maps and -1 before them, as source or as target; each throws and
    // leaves the order as it was.
    for (const auto& [from, to] : {std::pair{3, 0}, std::pair{0, 3}, std::pair{-1, 0}}) {
        EXPECT_THROW(ws.MoveMap(from, to), KarvelloError);
    }
    EXPECT_EQ(ws.Figure().MapOrder, "");
}

// Edits taken before and after a change of each kind put the workspace
// back exactly, both ways.
TEST_F(WorkspaceTest, EditsPutBackTicksFlipsTitlesOrderAndSettings) {
    LoadFixture();
    ws.Select(1);
    // Taken with map 1 selected; the selection is still 1 after each restore.
    const Workspace::EditState before = ws.Edits();
    const std::string beforeText = ws.SettingsFileText();

    // One change of each kind follows: a tick, a flip of the selected map, a title, a move, then
    // page width, default colour and font height through the settings file.
    ws.SetTicked(0, true);
    ws.Flip(true);
    FigureAnnotations annotations = ws.Annotations();
    annotations.TitleTexts[1] = "Chr 1";
    ws.SetAnnotations(annotations);
    ws.MoveMap(1, 0);
    AllSettings settings = ws.SettingsFile();
    settings.Draw.PageWidth += 1000;
    settings.DefaultColour = 0xFF;
    settings.Figure.FontHeight += 50;
    ws.ApplySettingsFile(settings);
    const Workspace::EditState after = ws.Edits();
    ASSERT_NE(after, before);

    // Restoring the earlier state recolours the markers with the old default colour 0, and the
    // flip box follows map 1, which is unflipped again.
    ws.RestoreEdits(before);
    EXPECT_EQ(ws.Edits(), before);
    EXPECT_EQ(ws.SettingsFileText(), beforeText);
    EXPECT_EQ(ws.AllMarkers()[0].Colour, 0u) << "the markers recoloured";
    EXPECT_FALSE(ws.Maps()[1].Flipped);
    EXPECT_FALSE(ws.FlipBox()) << "the box follows the selected map";
    EXPECT_EQ(ws.SelectedMap(), 1);
    EXPECT_EQ(ws.MapsInOrder(), (std::vector<int>{0, 1}));

    // Restoring forward works as well: the flip and the colour 0xFF come back.
    ws.RestoreEdits(after);
    EXPECT_EQ(ws.Edits(), after);
    EXPECT_TRUE(ws.FlipBox());
    EXPECT_EQ(ws.AllMarkers()[0].Colour, 0xFFu);

    // A state for three maps does not fit the two loaded, so RestoreEdits throws and changes
    // nothing.
    Workspace::EditState others = before;
    others.Ticked.push_back(true);
    others.Flipped.push_back(false);
    EXPECT_THROW(ws.RestoreEdits(others), KarvelloError);
    EXPECT_EQ(ws.Edits(), after) << "edits of other maps change nothing";
}

// Every failure starts from a workspace that had loaded the fixture and
// selected a map, so that what the failure clears and what it keeps shows.
struct LoadFailure {
    const char* name;
    std::string input; // file names relative to the folder; "" stays empty
    std::string output;
    // Markers the workspace keeps after the failure: six when the input file was read before the
    // failure, none when the input itself failed.
    std::size_t markersAfter;
};

TEST_F(WorkspaceTest, AFailedLoadLeavesTheStateThatFailureHandlingGives) {
    // Marker number 9 in this output lies past the six markers of the input.
    folder.Write("mismatch.out", "Map:\n  Markers\n    1  A1  10.0 cM\n    9  X9  ----\n\n"
                                 "Markers placed relative to above map:\n");
    const std::vector<LoadFailure> rows = {
        {"missing input file", "absent.raw", "fixture.out", 0},
        {"missing output file", "fixture.raw", "absent.out", 6},
        {"empty input name", "", "fixture.out", 0},
        {"empty output name", "fixture.raw", "", 6},
        {"input name is a folder", ".", "fixture.out", 0},
        {"marker number past the table", "fixture.raw", "mismatch.out", 6},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        // A fresh workspace for each row, loaded, with map 1 selected and map 0 ticked, so each
        // row shows what the failure resets.
        Workspace w;
        w.Load(input, output);
        w.Select(1);
        w.SetTicked(0, true);
        const std::string formerInformation = w.InformationText();

        // An empty name stays empty instead of becoming the folder's path, so the empty-name rows
        // reach Load with no name at all.
        const std::string in = row.input.empty() ? "" : folder.Path(row.input);
        const std::string out = row.output.empty() ? "" : folder.Path(row.output);
        EXPECT_THROW(w.Load(in, out), KarvelloError);

        // After any of these failures: no maps, no selection, no ticks, yet MapsLoaded stays true
        // and the information text is that of the last good load.
        EXPECT_TRUE(w.Maps().empty());
        EXPECT_TRUE(w.MapListEntries().empty());
        EXPECT_FALSE(w.Ticked(0));
        EXPECT_EQ(w.SelectedMap(), -1);
        EXPECT_TRUE(w.MapsLoaded());
        EXPECT_EQ(w.InformationText(), formerInformation);
        ASSERT_EQ(w.AllMarkers().size(), row.markersAfter);
        // Any markers kept are reset to unmapped at chromosome 0, position 0.
        for (const auto& marker : w.AllMarkers()) {
            EXPECT_FALSE(marker.Mapped) << marker.Name;
            EXPECT_EQ(marker.Chromosome, 0);
            EXPECT_EQ(marker.Position, 0);
        }
    }
}

TEST_F(WorkspaceTest, FailureMessagesNameTheFileAndTheReason) {
    const std::string absent = folder.Path("absent.raw");
    auto messageOf = [&](const std::string& in, const std::string& out) {
        return test::ThrownMessage([&] { ws.Load(in, out); });
    };
    EXPECT_EQ(messageOf(absent, output),
              "Cannot open file \"" + absent + "\". No such file or directory");
    EXPECT_EQ(messageOf("", output), "Cannot open file \"\". No file name was given");
    // ws has never loaded anything in this test, so the flag stays false after both failures.
    EXPECT_FALSE(ws.MapsLoaded()) << "a failed load never sets the loaded flag";
    // Two files without a line of text hold no map of any kind.
    const std::string empty = folder.Write("empty.raw", "");
    const std::string blank = folder.Write("blank.out", " \n\t\r\n");
    // Both files hold only blanks and line ends, so the load refuses the pair with one message
    // that names both.
    EXPECT_EQ(messageOf(empty, blank), "Both files are empty: \"" + empty + "\" and \"" + blank +
                                           "\" hold no line of text, so there is no map to load.");
    // With only one file empty the message, whatever it is, does not begin with "Both files".
    EXPECT_NE(messageOf(empty, output).find("Both files"), 0u)
        << "one empty file is not refused so";

    // The pair check names the output file as the user gave it.
    const std::string mismatch =
        folder.Write("mismatch.out",
                     "Map:\n  Markers\n    7  G7  ----\n\nMarkers placed relative to above map:\n");
    // The expected text comes from MarkerNumberError itself, so this checks that the load gives it
    // the output's name as the user typed it.
    EXPECT_EQ(messageOf(input, mismatch), MarkerNumberError(3, 7, 6).MessageFor(mismatch));
    EXPECT_NE(messageOf(input, mismatch).find(mismatch), std::string::npos);
}

TEST_F(WorkspaceTest, SelectSetsTheFlipBoxAndFlipStoresIntoTheSelectedMapOnly) {
    LoadFixture();
    ws.Flip(true); // no map selected: the box changes, no map does
    // With no map selected, the box alone changes.
    EXPECT_TRUE(ws.FlipBox());
    EXPECT_FALSE(ws.Maps()[0].Flipped);
    EXPECT_FALSE(ws.Maps()[1].Flipped);

    ws.Select(1);
    EXPECT_FALSE(ws.FlipBox()) << "the box follows the selected map";
    ws.Flip(true);
    EXPECT_TRUE(ws.Maps()[1].Flipped);
    // The flip goes into the selected map only.
    EXPECT_FALSE(ws.Maps()[0].Flipped);

    ws.Select(0);
    EXPECT_FALSE(ws.FlipBox());
    ws.Select(1);
    EXPECT_TRUE(ws.FlipBox());
    ws.Select(-1);
    EXPECT_EQ(ws.SelectedMap(), -1);
    EXPECT_TRUE(ws.FlipBox()) << "selecting nothing leaves the box alone";

    // Select accepts -1 and the loaded indices; any other index throws and the selection stays -1.
    EXPECT_THROW(ws.Select(2), KarvelloError);
    EXPECT_THROW(ws.Select(-2), KarvelloError);
    EXPECT_EQ(ws.SelectedMap(), -1);
    // SetTicked throws on an index past the maps, while Ticked answers false for any index out of
    // range.
    EXPECT_THROW(ws.SetTicked(2, true), KarvelloError);
    EXPECT_FALSE(ws.Ticked(2));
    EXPECT_FALSE(ws.Ticked(-1));
}

TEST_F(WorkspaceTest, SetFlippedFlipsOneMapAndKeepsTheSelection) {
    LoadFixture();
    ws.Select(1);
    ws.SetFlipped(0, true);
    EXPECT_TRUE(ws.Maps()[0].Flipped);
    EXPECT_FALSE(ws.Maps()[1].Flipped);
    EXPECT_EQ(ws.SelectedMap(), 1);
    EXPECT_FALSE(ws.FlipBox()) << "the box shows the selected map, which did not change";

    ws.SetFlipped(1, true);
    EXPECT_TRUE(ws.FlipBox()) << "the box follows its own map";
    ws.SetFlipped(1, false);
    EXPECT_FALSE(ws.FlipBox());
    EXPECT_FALSE(ws.Maps()[1].Flipped);

    // Bad indices throw with the list's own message naming the index, and the flags set before are
    // left as they were.
    for (const int bad : {2, -1}) {
        EXPECT_EQ(test::ThrownMessage([&] { ws.SetFlipped(bad, true); }),
                  "List index out of bounds (" + std::to_string(bad) + ")");
    }
    EXPECT_TRUE(ws.Maps()[0].Flipped);
    EXPECT_FALSE(ws.Maps()[1].Flipped);
}

TEST_F(WorkspaceTest, AcceptOptionsGivesTheDefaultColourThenEachRangeInOrder) {
    LoadFixture();
    PageLengths settings;
    settings.MapSpacing = 1234;
    settings.LeftMargin = -50;
    ws.AcceptOptions(settings, kGreen,
                     {{0, 3, kRed}, {2, -1, kBlue}, {5, 1, kRed}, {4, 99, kBlue}});
    // Trace: 0 to 3 turns markers 0 to 3 kRed, 2 to -1 then turns markers 2 and 3 kBlue over it, 5
    // to 1 colours nothing, and 4 to 99 is clipped to 4 and 5.
    std::vector<RgbColour> colours;
    for (const auto& marker : ws.AllMarkers()) {
        colours.push_back(marker.Colour);
    }
    // The later range wins; 5 to 1 colours nothing; 4 to 99 is clipped.
    EXPECT_EQ(colours, (std::vector<RgbColour>{kRed, kRed, kBlue, kBlue, kBlue, kBlue}));
    // Settings are kept as given, the negative margin included.
    EXPECT_EQ(ws.Settings(), settings);
    EXPECT_EQ(ws.DefaultColour(), kGreen);
    EXPECT_EQ(ws.ColourRanges().size(), 4u);

    // The list passed in is the workspace's own, replaced by itself; the count of four shows it
    // survives.
    ws.AcceptOptions(PageLengths{}, kGreen, ws.ColourRanges());
    EXPECT_EQ(ws.ColourRanges().size(), 4u) << "handing back our own list is safe";

    // With no markers loaded, the ranges are stored as given and colour nothing.
    Workspace empty;
    empty.AcceptOptions(settings, kRed, {{0, -1, kBlue}});
    EXPECT_TRUE(empty.AllMarkers().empty());
    EXPECT_EQ(empty.ColourRanges(), (ColourRangeList{{0, -1, kBlue}}));
}

TEST(PreviewSettingsTest, ThePageIsTheBoxInHundredthsOfAMillimetre) {
    struct Row {
        const char* name;
        int boxW, boxH, cx, cy, screenW, screenH;
        int pageW, pageH;
    };
    // Each page length is box length times extent over screen length, rounded half to even: 297 ×
    // 32000 / 1024 = 9281.25 gives 9281, 102 gives 3187.5 and so 3188, and 106 gives 3312.5 and so
    // 3312; 50000 × 100000 is 5 × 10^9, past 32 bits, yet the result 5000000 comes out whole, and
    // a screen length of zero gives 0.
    const Row rows[] = {
        {"9281.25 and 5781.25 round down", 297, 185, 32000, 24000, 1024, 768, 9281, 5781},
        {"3187.5 goes to the even 3188", 102, 185, 32000, 24000, 1024, 768, 3188, 5781},
        {"3312.5 goes to the even 3312", 106, 185, 32000, 24000, 1024, 768, 3312, 5781},
        {"an empty box", 0, 0, 32000, 24000, 1024, 768, 0, 0},
        {"a product past 32 bits", 50000, 50000, 100000, 100000, 1000, 1000, 5000000, 5000000},
        {"no screen size", 297, 185, 32000, 24000, 0, 0, 0, 0},
    };
    PageLengths settings;
    settings.TopMargin = 42;
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        // Only the page width and height change; every other length, such as the top margin 42,
        // passes through.
        PageLengths expected = settings;
        expected.PageWidth = row.pageW;
        expected.PageHeight = row.pageH;
        EXPECT_EQ(Workspace::PreviewSettings(settings, row.boxW, row.boxH, row.cx, row.cy,
                                             row.screenW, row.screenH),
                  expected);
    }
}

TEST_F(WorkspaceTest, PreviewPaintsOnlyTheBackgroundUntilAMapIsSelected) {
    RecordingSurface surface;
    surface.SetWindowExtent(32000, 24000);
    // Before any load, and after a load with no map selected, each call fills the 297 by 185 box
    // and draws nothing more.
    ws.RenderPreview(surface, 297, 185, 1024, 768);
    LoadFixture();
    ws.RenderPreview(surface, 297, 185, 1024, 768);
    EXPECT_EQ(surface.Log(), (std::vector<std::string>{"Fill 297 185", "Fill 297 185"}));
}

TEST_F(WorkspaceTest, PreviewDrawsAFlippedCopyOfTheSelectedMapOnTheBoxPage) {
    LoadFixture();
    ws.Select(0);
    ws.Flip(true);
    const LinkageMap stored = ws.Maps()[0];

    RecordingSurface surface;
    surface.SetWindowExtent(32000, 24000);
    ws.RenderPreview(surface, 297, 185, 1024, 768);

    // The page PreviewSettings gives for this box, extent and screen: 9281 by 5781.
    PageLengths page = ws.Settings();
    page.PageWidth = 9281;
    page.PageHeight = 5781;
    const std::string drawing = ExpectedDrawing({FlippedCopy(stored)}, page, ws.AllMarkers());
    // The drawing is framed by a change of mapping mode and a return to mode 1, which the
    // failing-preview test shows to be MappingMode::Text.
    EXPECT_EQ(surface.Text(), "Fill 297 185\nMapMode 3\n" + drawing + "MapMode 1\n");
    EXPECT_EQ(ws.Maps()[0], stored) << "the stored map is never turned";
    EXPECT_NE(drawing, ExpectedDrawing({stored}, page, ws.AllMarkers()))
        << "the fixture map must look different when flipped";
}

TEST_F(WorkspaceTest, PreviewOfAMapOfLengthZeroDrawsWithoutError) {
    LoadFixture();
    ws.Select(1);
    RecordingSurface surface;
    surface.SetWindowExtent(32000, 24000);
    EXPECT_NO_THROW(ws.RenderPreview(surface, 297, 185, 1024, 768));
    // The last entry shows the preview ran through to the change of mode back.
    EXPECT_EQ(surface.Log().back(), "MapMode 1");
}

TEST_F(WorkspaceTest, APreviewThatFailsHalfwayGivesTheSurfaceItsModeBack) {
    // A surface that cannot draw text, but can still change its mode.
    struct TextlessSurface : RecordingSurface {
        void TextOut(int, int, std::string_view) override {
            throw KarvelloError("The surface cannot draw text");
        }
    };
    LoadFixture();
    ws.Select(0);
    TextlessSurface surface;
    surface.SetWindowExtent(32000, 24000);
    EXPECT_THROW(ws.RenderPreview(surface, 297, 185, 1024, 768), KarvelloError);
    // The mode is put back even though TextOut threw partway through the drawing.
    EXPECT_EQ(surface.MapMode(), MappingMode::Text);
    EXPECT_EQ(surface.Log().back(), "MapMode 1");
}

TEST_F(WorkspaceTest, DrawWithNoMapTickedOpensNoFile) {
    FakeCanvases record;
    // Draw looks for a ticked map before asking the factory for a canvas, so no path is recorded,
    // either with nothing loaded or with a flipped but unticked map.
    EXPECT_EQ(test::ThrownMessage([&] { (void)ws.Draw("never.emf", record.Factory()); }),
              "No map is ticked. Tick the maps to draw.");
    LoadFixture();
    ws.Select(0);
    ws.Flip(true); // a flipped map that is not ticked
    EXPECT_THROW(ws.Draw("never.emf", record.Factory()), KarvelloError);
    EXPECT_TRUE(record.paths.empty());
}

TEST_F(WorkspaceTest, DrawGivesTheTickedMapsInListOrderFlippedWhereTheirFlagSays) {
    LoadFixture();
    ws.Select(0);
    ws.Flip(true);
    // Deselecting keeps map 0's flip; ticking 1 before 0 shows that the drawing follows list
    // order, not the order of the ticks.
    ws.Select(-1);
    ws.SetTicked(1, true);
    ws.SetTicked(0, true);
    PageLengths settings;
    settings.MapSpacing = 900;
    // Marker 1 kRed on a kBlue default; the same settings are given to ExpectedDrawing.
    ws.AcceptOptions(settings, kBlue, {{1, 1, kRed}});
    FigureSettings figure;
    figure.FontHeight = 247;
    figure.GroupMaps = true;
    ws.SetFigure(figure);
    const std::vector<LinkageMap> stored = ws.Maps();

    FakeCanvases record;
    (void)ws.Draw("maps.emf", record.Factory());

    // The factory was asked once, for this path and with the figure settings as set, and that
    // canvas was committed.
    EXPECT_EQ(record.paths, (std::vector<std::string>{"maps.emf"}));
    EXPECT_EQ(record.figures, (std::vector<FigureSettings>{figure}));
    EXPECT_EQ(record.commits, record.paths);
    EXPECT_EQ(record.surface.Text(),
              ExpectedDrawing({FlippedCopy(stored[0]), stored[1]}, settings, ws.AllMarkers()));
    EXPECT_EQ(ws.Maps(), stored);
    // The drawing holds text, so an empty drawing cannot pass the comparison.
    EXPECT_NE(record.surface.Text().find("TextOut"), std::string::npos);

    ws.SetTicked(0, false);
    // With map 0 unticked, only map 1 is copied.
    EXPECT_EQ(ws.TickedMapCopies(), (std::vector<LinkageMap>{stored[1]}));
}

// The page holds exactly what Draw writes: the ticked maps, and with none
// ticked nothing, refused in Draw's words, however a map is selected.
TEST_F(WorkspaceTest, ThePageHoldsTheTickedMapsAsDrawWritesThem) {
    LoadFixture();
    ws.Select(0);
    ws.Flip(true);
    // Map 0 is selected and flipped but not ticked, so there is nothing to put on the page.
    EXPECT_FALSE(ws.AnyTicked());
    RecordingSurface none;
    try {
        ws.DrawPage(none);
        ADD_FAILURE() << "a page drawn with no map ticked";
    } catch (const KarvelloError& error) {
        // The error text is the workspace's kNoMapTicked, the same words Draw uses.
        EXPECT_EQ(error.what(), Workspace::kNoMapTicked);
    }
    EXPECT_TRUE(none.Log().empty()) << "the selected map is not on the page";

    // The settings are kept and only the colours change, so one marker is drawn in kRed.
    ws.AcceptOptions(ws.Settings(), kBlue, {{1, 1, kRed}});
    ws.SetTicked(1, true);
    EXPECT_TRUE(ws.AnyTicked());
    RecordingSurface page;
    ws.DrawPage(page);
    FakeCanvases record;
    (void)ws.Draw("maps.emf", record.Factory());
    // DrawPage and Draw give the same commands for the same ticked maps.
    EXPECT_EQ(page.Text(), record.surface.Text());
    EXPECT_NE(page.Text().find("TextOut"), std::string::npos);

    // In rows too: two maps one above the other.
    ws.SetTicked(0, true);
    FigureSettings rows;
    // One map per row puts the two ticked maps one above the other.
    rows.MapsPerRow = 1;
    ws.SetFigure(rows);
    RecordingSurface rowPage;
    ws.DrawPage(rowPage);
    FakeCanvases rowRecord;
    (void)ws.Draw("rows.emf", rowRecord.Factory());
    EXPECT_EQ(rowPage.Text(), rowRecord.surface.Text());
    EXPECT_NE(rowPage.Text(), page.Text());
}

TEST_F(WorkspaceTest, DrawWarnsWhenThePageHeightLeavesNoRoomForTheBars) {
    // The default margins and tails take 1000 + 1000 + 2 * 300.
    struct Row {
        const char* name;
        std::int32_t pageHeight;
        bool warns;
    };
    // The room is the page height minus 2600: 2601 leaves one unit and passes, while 2600 leaves
    // none and warns, as does every smaller height.
    const Row rows[] = {
        {"the default page", 10000, false},
        {"one unit of room", 2601, false},
        {"exactly the margins and tails", 2600, true},
        {"a box typed as 12.5 that reads 0", 0, true},
        {"a negative height", -5, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        PageLengths settings;
        settings.PageHeight = row.pageHeight;
        // Each row starts from the default lengths with only the page height changed, and gives no
        // colour ranges.
        ws.AcceptOptions(settings, 0, {});
        EXPECT_EQ(!ws.DrawWarning().empty(), row.warns) << ws.DrawWarning();
    }
    // The last row's warning is quoted whole, with the height -5 and the sum 2600.
    EXPECT_EQ(ws.DrawWarning(), "The page height (-5) leaves no room for the bars: it must be more "
                                "than the top and bottom margins and twice the bar tail length "
                                "(2600 together), or the maps are drawn upside down over each "
                                "other.");
}

TEST_F(WorkspaceTest, DrawOfOnlyAMapOfLengthZeroCompletesTheFile) {
    LoadFixture();
    ws.SetTicked(1, true);
    FakeCanvases record;
    // Map 2 is 0.0 cM long; drawing it alone still reaches the commit.
    EXPECT_NO_THROW(ws.Draw("zero.emf", record.Factory()));
    EXPECT_EQ(record.commits, record.paths);
    EXPECT_EQ(record.surface.Text(),
              ExpectedDrawing({ws.Maps()[1]}, ws.Settings(), ws.AllMarkers()));
}

TEST_F(WorkspaceTest, AFailedDrawNeverCommitsTheFile) {
    LoadFixture();
    ws.SetTicked(0, true);

    FakeCanvases failing;
    // The surface is set to fail with FailAfter(3), so the drawing throws before it ends and the
    // canvas is never committed.
    failing.surface.FailAfter(3);
    EXPECT_THROW(ws.Draw("maps.emf", failing.Factory()), KarvelloError);
    EXPECT_TRUE(failing.commits.empty());

    // A factory that throws before any canvas exists; its message reaches the caller unchanged.
    const FileCanvasFactory refusing = [](const std::string&,
                                          const FigureSettings&) -> std::unique_ptr<FileCanvas> {
        throw KarvelloError("Canvas does not allow drawing");
    };
    EXPECT_EQ(test::ThrownMessage([&] { (void)ws.Draw("/no/such/folder/maps.emf", refusing); }),
              "Canvas does not allow drawing");
}

TEST_F(WorkspaceTest, EverySurfaceLearnsTheEncodingOfTheNamesLoaded) {
    // The table holds a marker name in UTF-8 bytes, and a map-file load reads names as UTF-8.
    const std::string table =
        folder.Write("map.csv", "group,marker,pos\nLG1,\xC3\xA9,0\nLG1,b,5\n");
    // Each surface starts in the other encoding, so only the workspace can set it.
    const auto encodingDrawn = [this](CharacterEncoding other) {
        ws.SetTicked(0, true);
        FakeCanvases record;
        record.surface.SetTextEncoding(other);
        (void)ws.Draw(folder.Path("maps.emf"), record.Factory());
        RecordingSurface page;
        page.SetTextEncoding(other);
        ws.DrawPage(page);
        // DrawPage and Draw leave their surfaces in the same encoding.
        EXPECT_EQ(page.TextEncoding(), record.surface.TextEncoding());
        return record.surface.TextEncoding();
    };
    ws.LoadMapFile(table);
    EXPECT_EQ(ws.TextEncoding(), CharacterEncoding::Utf8);
    EXPECT_EQ(encodingDrawn(CharacterEncoding::Windows1252), CharacterEncoding::Utf8);
    LoadFixture();
    EXPECT_EQ(encodingDrawn(CharacterEncoding::Utf8), CharacterEncoding::Windows1252)
        << "a Mapmaker load is Windows-1252";
}

// R/qtl's gary pair (write.cross(x, format = "gary") writes markerpos.txt
// and chrid.dat) is given as a Mapmaker pair is, and loads as a map file.
TEST_F(WorkspaceTest, RqtlGaryPairLoadsAsAMapFile) {
    const std::string markers = folder.Write("markerpos.txt", "m1\t0\nm2\t7.5\nm3\t0\n");
    const std::string chromosomes = folder.Write("chrid.dat", "1\n1\n2\n");
    // markerpos.txt gives names and positions and chrid.dat one chromosome per marker: m1 and m2
    // on 1 span 7.5 cM, m3 alone on 2.
    ws.Load(markers, chromosomes);
    EXPECT_TRUE(ws.MapsFromMapFile());
    EXPECT_EQ(ws.MapListEntries(),
              (std::vector<std::string>{"1: 2 markers, 7.5 cM", "2: 1 marker, 0.0 cM"}));
    LoadFixture();
    EXPECT_FALSE(ws.MapsFromMapFile());
    // A chromosome list of one line against three markers is refused, naming both files and the
    // format assumed; the failed load leaves no maps.
    const std::string shorter = folder.Write("short.dat", "1\n");
    EXPECT_EQ(test::ThrownMessage([&] { ws.Load(markers, shorter); }),
              "\"" + FullPathForMessage(markers) + "\" lists 3 markers, but \"" +
                  FullPathForMessage(shorter) +
                  "\" gives 1 chromosomes: it should give one a marker, in the same order. \"" +
                  FullPathForMessage(markers) + "\" was taken for R/qtl's gary markerpos.txt.");
    EXPECT_TRUE(ws.Maps().empty());
}

// Lep-MAP3's OrderMarkers2 output with its data file loads in either order;
// a sex-specific map shows the sex the figure settings name, each map
// keeping its flip and tick.
TEST_F(WorkspaceTest, LepMap3PairLoadsInEitherOrderAndShowsTheSexAskedFor) {
    const std::string order = folder.Write(
        "order.txt", "#java OrderMarkers2 data=data.call\n#*** LG = 1 likelihood = -10.5\n"
                     "#marker_number\tmale_position\tfemale_position\t( 0.0 )[\tphased data]\n"
                     "2\t0.000\t0.000\t( 0 )\n1\t4.000\t10.000\t( 0 )\n"
                     "#*** LG = 2 likelihood = -3.25\n3\t0.000\t0.000\t( 0 )\n"
                     "4\t1.000\t3.000\t( 0 )\n");
    const std::string data =
        folder.Write("data.call", "#java ParentCall2\nCHR\tPOS\tF\tF\nCHR\tPOS\tdad\tmum\n"
                                  "c1\t100\t1 0\t1 0\nc1\t200\t1 0\t1 0\nc2\t5\t1 0\t1 0\n"
                                  "c2\t9\t1 0\t1 0\n");
    // Average of the sexes: LG 1 ends at male 4 and female 10, giving 7.0; LG 2 ends at male 1 and
    // female 3, giving 2.0.
    const std::vector<std::string> average = {"1: 2 markers, 7.0 cM", "2: 2 markers, 2.0 cM"};
    ws.Load(order, data);
    EXPECT_EQ(ws.MapListEntries(), average);
    // The same pair given with the data file first loads the same way.
    ws.Load(data, order);
    EXPECT_EQ(ws.MapListEntries(), average);
    EXPECT_TRUE(ws.MapsFromMapFile());
    // Names join the data file's CHR and POS columns; the first marker held is c1:200, the file's
    // marker 2, which the order file lists first.
    EXPECT_EQ(ws.AllMarkers()[0].Name, "c1:200");

    // Tick and flip before the change of sex, to show that both survive it.
    ws.SetTicked(1, true);
    ws.SetFlipped(0, true);
    FigureSettings figure = ws.Figure();
    figure.Sex = "female";
    ws.SetFigure(figure);
    EXPECT_EQ(ws.MapListEntries(),
              (std::vector<std::string>{"1: 2 markers, 10.0 cM", "2: 2 markers, 3.0 cM"}));
    EXPECT_TRUE(ws.Maps()[0].Flipped);
    EXPECT_TRUE(ws.Ticked(1));
    EXPECT_FALSE(ws.Ticked(0));
    AllSettings settings = ws.SettingsFile();
    settings.Figure.Sex = "male";
    // The settings file carries the sex too: male gives 4.0 and 1.0.
    ws.ApplySettingsFile(settings);
    EXPECT_EQ(ws.MapListEntries(),
              (std::vector<std::string>{"1: 2 markers, 4.0 cM", "2: 2 markers, 1.0 cM"}));
    // A load takes the sex of the settings at once; a Mapmaker load has none.
    ws.Load(order, data);
    EXPECT_EQ(ws.MapListEntries()[0], "1: 2 markers, 4.0 cM");
    LoadFixture();
    EXPECT_FALSE(ws.MapsFromMapFile());

    const std::string other = folder.Write("other.call", "CHR\tPOS\nc1\t100\n");
    EXPECT_EQ(test::ThrownMessage([&] { ws.Load(order, other); }),
              "Marker 2 on line 4 of \"" + FullPathForMessage(order) + "\" is not in \"" +
                  FullPathForMessage(other) +
                  "\", which holds 1 marker: the map must be read with the data file "
                  "OrderMarkers2 was given. \"" +
                  FullPathForMessage(order) + "\" was taken for Lep-MAP3's OrderMarkers2 output.");
    EXPECT_TRUE(ws.Maps().empty());
}

// MapQTL's _female.map and _male.map, given together in either order, are
// told apart by their names.
TEST_F(WorkspaceTest, FemaleAndMaleGroupFilesLoadAsOneSexSpecificMap) {
    const std::string female = folder.Write("lg_female.map", "group 1\na 0\nb 8\n");
    const std::string male = folder.Write("lg_male.map", "group 1\na 0\nb 4\n");
    // In either order, the _female and _male names decide which file is which; the average of 8
    // and 4 gives 6.0 cM.
    for (const auto& [first, second] : {std::pair(female, male), std::pair(male, female)}) {
        ws.Load(first, second);
        EXPECT_EQ(ws.MapListEntries(), std::vector<std::string>{"1: 2 markers, 6.0 cM"});
        EXPECT_TRUE(ws.LoadWarnings().empty());
        FigureSettings figure = ws.Figure();
        figure.Sex = "female";
        ws.SetFigure(figure);
        EXPECT_EQ(ws.MapListEntries(), std::vector<std::string>{"1: 2 markers, 8.0 cM"});
        figure.Sex = "average";
        ws.SetFigure(figure);
    }
    // Names that do not tell: the first is the female's, with a warning.
    const std::string one = folder.Write("one.map", "group 1\na 0\nb 8\n");
    const std::string two = folder.Write("two.map", "group 1\na 0\nb 4\n");
    // one.map and two.map tell nothing by their names: the first one given is taken for the
    // female's, and one warning says so.
    ws.Load(one, two);
    ASSERT_EQ(ws.LoadWarnings().size(), 1U);
    EXPECT_NE(ws.LoadWarnings()[0].find("is taken for the female's"), std::string::npos);
}

TEST_F(WorkspaceTest, UtfEightTitlesAndQtlNamesAreDrawnInTheEncodingOfMapmakerNames) {
    LoadFixture();
    ws.SetTicked(0, true);
    FigureAnnotations annotations;
    // Title 1 is UTF-8 with a letter Windows-1252 lacks; title 2 is already in Windows-1252.
    annotations.TitleTexts = {{1, "Bl\xC3\xBChzeit \xC4\x8C"}, {2, "Caf\xE9"}};
    ws.SetAnnotations(annotations);
    // A QTL name in UTF-8 on map 1.
    ws.LoadQtlTable(folder.Write("qtl.csv", "map,name,start,end\n1,H\xC3\xB6he,0,5\n"));
    RecordingSurface page;
    ws.DrawPage(page);
    // UTF-8 becomes Windows-1252 (a letter it lacks, '?'); text already in
    // Windows-1252 (as the window gives it) stays. The log writes bytes
    // beyond ASCII as \xHH.
    EXPECT_NE(page.Text().find("\"Bl\\xFChzeit ?\""), std::string::npos) << page.Text();
    EXPECT_NE(page.Text().find("\"H\\xF6he\""), std::string::npos) << page.Text();
    // No UTF-8 lead byte is left in the drawing.
    EXPECT_EQ(page.Text().find("\\xC3"), std::string::npos);
    // Title 2 belongs to map 2, so it shows only once map 2 is ticked too.
    ws.SetTicked(1, true);
    RecordingSurface both;
    ws.DrawPage(both);
    EXPECT_NE(both.Text().find("\"Caf\\xE9\""), std::string::npos) << both.Text();
}

TEST_F(WorkspaceTest, DrawRefusesToWriteOverAFileItWasReadFromHoweverItIsNamed) {
    LoadFixture();
    ws.SetTicked(0, true);
    const std::string qtl = folder.Write("qtl.csv", "map,name,start,end\n1,q1,0,5\n");
    ws.LoadQtlTable(qtl);
    // Each file that was read, named as given, through "./", and on POSIX through a symbolic and a
    // hard link, must be refused as a target.
    std::vector<std::string> targets = {input, output, qtl, folder.Path("./fixture.out")};
#ifndef _WIN32
    std::filesystem::create_symlink(output, folder.Path("link.emf"));
    std::filesystem::create_hard_link(input, folder.Path("hard.emf"));
    targets.push_back(folder.Path("link.emf"));
    targets.push_back(folder.Path("hard.emf"));
#endif
    FakeCanvases record;
    for (const std::string& target : targets) {
        SCOPED_TRACE(target);
        const std::string message =
            test::ThrownMessage([&] { (void)ws.Draw(target, record.Factory()); });
        // The message names the target by the full path FullPathForMessage gives.
        EXPECT_NE(message.find("Cannot draw into \"" + FullPathForMessage(target) + "\""),
                  std::string::npos)
            << message;
        EXPECT_NE(message.find("Choose another file name."), std::string::npos) << message;
    }
    EXPECT_TRUE(record.paths.empty());
    // The output file is unchanged after all the refusals.
    EXPECT_EQ(folder.Read("fixture.out"), test::kFixtureOutput);

    (void)ws.Draw(folder.Path("maps.emf"), record.Factory()); // a new file is fine
    EXPECT_EQ(record.paths.size(), 1U);

    // A settings file read is no drawing's target, but saving settings may
    // replace it; saving them over the data may not.
    const std::string settings = folder.Write("figure.json", "{}");
    // A loaded settings file counts as read, so Draw refuses it; saving settings over it is
    // allowed, saving over the data output is not.
    ws.LoadSettingsFile(settings);
    EXPECT_THROW(ws.Draw(settings, record.Factory()), KarvelloError);
    ws.SaveSettingsFile(settings);
    EXPECT_NE(folder.Read("figure.json"), "{}");
    EXPECT_NE(test::ThrownMessage([&] {
                  ws.SaveSettingsFile(output);
              }).find("Cannot save the settings into"),
              std::string::npos);
    EXPECT_EQ(folder.Read("fixture.out"), test::kFixtureOutput);
}

TEST_F(WorkspaceTest, ASettingsFileCarriesTheAnnotationsAndItsQtlTableFromItsOwnFolder) {
    LoadFixture();
    ws.SetTicked(0, true);
    folder.Write("qtl.csv", "map,name,start,end\n1,q1,0,5\n");
    const std::string settings = folder.Write(
        "figure.json", "{\"annotations\": {\"ruler\": true, \"qtlFile\": \"qtl.csv\"}}");
    // qtlFile is found in the settings file's own folder.
    ws.LoadSettingsFile(settings);
    EXPECT_TRUE(ws.Annotations().Ruler);
    ASSERT_TRUE(ws.QtlTable());
    EXPECT_EQ(ws.QtlTable()->Qtls.at(0).Name, "q1");

    // A table that does not fit the maps changes nothing.
    folder.Write("far.csv", "map,name,start,end\n1,q2,0,500\n");
    // far.csv ends a QTL at 500, far past map 1's 10.0 cM, so bad.json fails and none of its
    // values take effect, not even BarWidth.
    const std::string bad = folder.Write(
        "bad.json", "{\"settings\": {\"BarWidth\": 999}, \"annotations\": {\"ruler\": false, "
                    "\"qtlFile\": \"far.csv\"}}");
    const PageLengths before = ws.Settings();
    EXPECT_NE(test::ThrownMessage([&] { ws.LoadSettingsFile(bad); }).find("far.csv"),
              std::string::npos);
    EXPECT_EQ(ws.Settings(), before);
    EXPECT_TRUE(ws.Annotations().Ruler);
    EXPECT_EQ(ws.QtlTable()->Qtls.at(0).Name, "q1");

    // Saved and read back, the file names the table by its full path.
    const std::string saved = folder.Write("saved.json", ws.SettingsFileText());
    ws.SetAnnotations({});
    // An empty qtlFile drops the table.
    ws.LoadSettingsFile(folder.Write("none.json", "{\"annotations\": {\"qtlFile\": \"\"}}"));
    EXPECT_FALSE(ws.QtlTable());
    ws.LoadSettingsFile(saved);
    EXPECT_TRUE(ws.Annotations().Ruler);
    ASSERT_TRUE(ws.QtlTable());
    EXPECT_EQ(ws.QtlTable()->FileName, FullPathForMessage(folder.Path("qtl.csv")));
}

// Records every report of a progress, and cancels at the report numbered
// cancelAt (from 1; 0 never).
struct ProgressLog {
    std::vector<std::pair<std::uint64_t, std::uint64_t>> reports;
    std::size_t cancelAt = 0;

    ProgressFn Fn() {
        // The callback holds this, so the log must outlive every call made with it.
        return [this](std::uint64_t done, std::uint64_t total) {
            reports.emplace_back(done, total);
            if (reports.size() == cancelAt) {
                // Throwing OperationCancelled from the callback is how a cancel reaches the
                // running operation.
                throw OperationCancelled();
            }
        };
    }
    // Whether the reports never go back, all of one total, and end at it.
    void ExpectForwardToTheEnd() const {
        ASSERT_FALSE(reports.empty());
        for (std::size_t i = 0; i < reports.size(); ++i) {
            EXPECT_EQ(reports[i].second, kProgressSteps) << i;
            EXPECT_LE(reports[i].first, reports[i].second) << i;
            if (i > 0) {
                EXPECT_GE(reports[i].first, reports[i - 1].first) << i;
            }
        }
        // The last report must reach the total, kProgressSteps.
        EXPECT_EQ(reports.back().first, kProgressSteps);
    }
};

TEST_F(WorkspaceTest, DrawReportsProgressAndACancelledDrawWritesNothing) {
    LoadFixture();
    ws.SetAllTicked(true);
    // Once with a canvas whose commit reports no steps, once with four.
    for (const int commitSteps : {0, 4}) {
        SCOPED_TRACE(commitSteps);
        FakeCanvases record;
        record.commitSteps = commitSteps;
        ProgressLog progress;
        (void)ws.Draw("maps.png", record.Factory(), progress.Fn());
        progress.ExpectForwardToTheEnd();
        EXPECT_EQ(record.surface.Text(),
                  ExpectedDrawing(ws.TickedMapCopies(), ws.Settings(), ws.AllMarkers()));
        // One report as each map begins, then each step of the commit, then the end.
        EXPECT_EQ(progress.reports.size(), ws.Maps().size() + commitSteps + 1);

        // Cancelled while drawing the second map, and in the canvas's commit.
        for (const std::size_t cancelAt : {std::size_t{2}, ws.Maps().size() + 2}) {
            // With two maps, report 2 comes as the second map begins and report 4 is the second
            // step of the commit, which exists only when the commit reports steps.
            if (commitSteps == 0 && cancelAt > ws.Maps().size()) {
                continue;
            }
            FakeCanvases cancelled;
            cancelled.commitSteps = commitSteps;
            ProgressLog cancelling;
            cancelling.cancelAt = cancelAt;
            EXPECT_THROW(ws.Draw("maps.png", cancelled.Factory(), cancelling.Fn()),
                         OperationCancelled);
            // Either cancel leaves the canvas uncommitted.
            EXPECT_TRUE(cancelled.commits.empty()) << cancelAt;
        }
    }
}

TEST_F(WorkspaceTest, LoadReportsProgressAndACancelledLoadEndsAsAFailedOne) {
    ProgressLog progress;
    // A load from an empty workspace reports progress like a draw.
    ws.Load(input, output, progress.Fn());
    progress.ExpectForwardToTheEnd();
    const std::string information = ws.InformationText();
    const std::size_t markers = ws.AllMarkers().size();
    ASSERT_FALSE(ws.Maps().empty());

    ProgressLog cancelling;
    cancelling.cancelAt = 2; // after the input file, while the maps are read
    EXPECT_THROW(ws.Load(input, output, cancelling.Fn()), OperationCancelled);
    // A cancelled load ends as a failed one: maps cleared, markers kept but unmapped, former
    // information kept.
    EXPECT_TRUE(ws.Maps().empty());
    EXPECT_TRUE(ws.MapListEntries().empty());
    EXPECT_EQ(ws.InformationText(), information);
    ASSERT_EQ(ws.AllMarkers().size(), markers);
    for (const auto& marker : ws.AllMarkers()) {
        EXPECT_FALSE(marker.Mapped) << marker.Name;
    }
}

TEST_F(WorkspaceTest, RunningOutOfMemoryWhileDrawingSaysSoAndWhere) {
    LoadFixture();
    ws.SetTicked(0, true);
    const FileCanvasFactory exhausted = [](const std::string&,
                                           const FigureSettings&) -> std::unique_ptr<FileCanvas> {
        // bad_alloc from the factory turns into a KarvelloError that names the target.
        throw std::bad_alloc();
    };
    try {
        (void)ws.Draw("/tmp/maps.emf", exhausted);
        ADD_FAILURE() << "no error";
    } catch (const KarvelloError& error) {
        EXPECT_EQ(std::string(error.what()), "Not enough memory to draw the maps into \"" +
                                                 FullPathForMessage("/tmp/maps.emf") + "\".");
    }
}

// ---- the genuine Mapmaker files --------------------------------------------

struct SamplePair {
    std::string name;
    std::filesystem::path input;
    std::filesystem::path output;
};

// Each subfolder of the samples folder holding both input.raw and output.txt gives one pair; with
// an error code the iteration gives nothing instead of throwing.
std::vector<SamplePair> SamplePairs() {
    std::vector<SamplePair> pairs;
    const std::filesystem::path root = KARVELLO_SAMPLES_DIR;
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(root, ec)) {
        const auto input = entry.path() / "input.raw";
        const auto output = entry.path() / "output.txt";
        if (std::filesystem::exists(input) && std::filesystem::exists(output)) {
            pairs.push_back({entry.path().filename().string(), input, output});
        }
    }
    return pairs;
}

TEST(WorkspaceSamplesTest, EveryGenuinePairLoads) {
    const auto pairs = SamplePairs();
    // At least six pairs must be found, so a wrong samples path fails instead of passing with
    // nothing.
    ASSERT_GE(pairs.size(), 6u) << "samples not found under " << KARVELLO_SAMPLES_DIR;
    for (const auto& pair : pairs) {
        SCOPED_TRACE(pair.name);
        Workspace ws;
        ASSERT_NO_THROW(ws.Load(pair.input.string(), pair.output.string()));
        EXPECT_TRUE(ws.MapsLoaded());
        EXPECT_EQ(ws.MapListEntries().size(), ws.Maps().size());
        for (std::size_t i = 0; i < ws.Maps().size(); ++i) {
            // Maps are numbered from 1 in the order read.
            EXPECT_EQ(ws.Maps()[i].MapNumber, static_cast<int>(i + 1));
        }
        EXPECT_TRUE(ws.InformationText().starts_with("Unmapped markers:\r\n"));
        EXPECT_EQ(ws.LoadWarnings(), std::vector<std::string>{}) << "a genuine pair is no mistake";
    }
}

TEST(WorkspaceSamplesTest, TheExampleAndTheMouseOrderPairGiveTheirKnownMaps) {
    const std::filesystem::path examples = KARVELLO_EXAMPLES_DIR;
    Workspace example;
    example.Load((examples / "mouse.raw").string(), (examples / "mouse_tutorial.out").string());
    ASSERT_EQ(example.Maps().size(), 6u);
    ASSERT_EQ(example.AllMarkers().size(), 308u);
    // The third map: T001 0.0 cM, T002 17.5 cM, ... M050, with marker 188
    // placed in its last interval but one.
    const LinkageMap& third = example.Maps()[2];
    ASSERT_EQ(third.Markers.size(), 9u);
    EXPECT_EQ(third.Markers[0], (MapEntry{242, 0.0, 1, false}));
    EXPECT_EQ(third.Markers[1], (MapEntry{64, 17.5, -1, true}));
    EXPECT_EQ(third.Markers[8].MarkerIndex, 131);
    ASSERT_EQ(third.Placed.size(), 3u);
    // Indices here count from 0, so 187 is the marker 188 named above.
    EXPECT_EQ(third.Placed[0], (PlacedMarker{187, 8}));

    const std::filesystem::path samples = KARVELLO_SAMPLES_DIR;
    Workspace order;
    order.Load((samples / "mouse_order_all" / "input.raw").string(),
               (samples / "mouse_order_all" / "output.txt").string());
    ASSERT_EQ(order.Maps().size(), 24u);
    const LinkageMap& first = order.Maps()[0];
    ASSERT_EQ(first.Markers.size(), 9u);
    EXPECT_EQ(first.Markers[4], (MapEntry{52, 4.7, -1, false}));
    EXPECT_EQ(first.Markers[8], (MapEntry{187, 0.0, -1, false}));
    ASSERT_EQ(first.Placed.size(), 3u);
    EXPECT_EQ(first.Placed[0], (PlacedMarker{131, 9}));
    EXPECT_EQ(first.Placed[1], (PlacedMarker{236, 2}));
}

// Which of two files is the input is told by its first line; only a regular
// file is looked into, so a named pipe neither holds the window up nor loses
// its first bytes.
TEST(FileBeginsLikeAnInputFile, TellsTheInputByItsHeadingAndLeavesOtherFilesUnread) {
    const test::TempFolder folder;
    EXPECT_TRUE(FileBeginsLikeAnInputFile(folder.Write("in.raw", test::kFixtureInput)));
    EXPECT_FALSE(FileBeginsLikeAnInputFile(folder.Write("out.txt", test::kFixtureOutput)));
    // An absent file and an empty name both answer false instead of throwing.
    EXPECT_FALSE(FileBeginsLikeAnInputFile(folder.Path("absent.raw")));
    EXPECT_FALSE(FileBeginsLikeAnInputFile(folder.Path("")));
#ifndef _WIN32
    const std::string pipe = folder.Path("pipe.raw");
    // A FIFO with no writer; opening it for reading would wait, so only a false answer without
    // opening it lets the test end.
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    EXPECT_FALSE(FileBeginsLikeAnInputFile(pipe));
#endif
}

} // namespace
} // namespace karvello
