/*
 * Tests of the command runner. Most tests build a CliRequest, either with the fixture's Request
 * helper or with ParseCommandLine on an argument vector, and run it through RunRequest with a fake
 * canvas factory. They then check the returned text, the collected warnings, the thrown message,
 * or the log that the fake surface records. Many drawing tests rebuild the expected log by calling
 * DrawMaps directly on a Workspace loaded from the same files, so a match shows the command built
 * the same maps, markers, settings and annotations. ResolveRangeTest checks the parsing of colour
 * ranges on its own.
 */
#include "cli/Commands.h"
#include "cli/Request.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <sstream>
#include <string>
#include <unordered_set>
#include <vector>

#include "base/Text.h"
#include "cli/Request.h"
#include "drawing/DrawMaps.h"
#include "mapdata/Transforms.h"
#include "tests/support/Exceptions.h"
#include "tests/support/FakeCanvas.h"
#include "tests/support/FixtureFiles.h"
#include "tests/support/RecordingSurface.h"

namespace karvello {
namespace {

using test::RecordingSurface;

// Each test gets a fresh temporary folder and a fresh set of fake canvases, so files, opened paths
// and drawing logs never carry over between tests.
class CommandsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // Write returns the path of the file it writes, and that path becomes the fixture's
        // InputPath and OutputPath in Request.
        input = folder.Write("fixture.raw", test::kFixtureInput);
        output = folder.Write("fixture.out", test::kFixtureOutput);
    }
    // Builds a request for one command on the fixture pair, with "maps.emf" as the drawing path;
    // every other field keeps its default, and tests change their own copy.
    CliRequest Request(CliCommand command) const {
        CliRequest request;
        request.Command = command;
        request.InputPath = input;
        request.OutputPath = output;
        request.DrawPath = "maps.emf";
        return request;
    }
    // Passing canvas.Factory() sends any drawing to canvas.surface and records each opened path,
    // so the drawing tests can read both after the call; the returned string is the command's text
    // output.
    std::string Run(const CliRequest& request) { return RunRequest(request, canvas.Factory()); }
    std::string ErrorOf(const CliRequest& request) {
        // Returns the message of the exception that Run throws for this request, so refusals can
        // be compared as whole strings.
        return test::ThrownMessage([&] { Run(request); });
    }

    test::TempFolder folder;
    std::string input;
    std::string output;
    // Shared by every Run of a test: the surface log builds up, which is why tests that draw more
    // than once call ClearLog before each run.
    test::FakeCanvases canvas;
};

TEST_F(CommandsTest, InfoGivesTheInformationTextByteForByte) {
    EXPECT_EQ(Run(Request(CliCommand::Info)), test::kFixtureInformation);
}

TEST_F(CommandsTest, MapsListsNumberMarkersPlacedAndLength) {
    // One tab-separated line per map, which by the test's name gives the map number, its markers,
    // those placed, and the length to one decimal, as in 1, 3, 1, 10.0.
    EXPECT_EQ(Run(Request(CliCommand::Maps)), "1\t3\t1\t10.0\n2\t1\t0\t0.0\n");
}

TEST_F(CommandsTest, DrawAppliesSettingsColoursFlipsAndTheChoiceOfMaps) {
    CliRequest request = Request(CliCommand::Draw);
    // "1-2" chooses both maps of the fixture, so the choice itself drops nothing and the flip and
    // colours decide the result.
    request.MapList = "1-2";
    request.FlipLists = {"1"};
    request.Settings = {{"TopMargin", 500}, {"MapSpacing", 700}};
    request.DefaultColour = 0x00FF00;
    // One range is given by marker names and one by an index; the expected colours below show that
    // the later "3-3" wins over B2-D4 on marker 3.
    request.Ranges = {{"B2-D4", 0x0000FF}, {"3-3", 0xFF0000}};
    // Draw writes a file and returns no text.
    EXPECT_EQ(Run(request), "");
    EXPECT_EQ(canvas.paths, (std::vector<std::string>{"maps.emf"}));
    // Exactly one file is opened, at the draw path, and that same file is committed.
    EXPECT_EQ(canvas.commits, canvas.paths);

    // The same drawing made by hand from the loaded pair.
    Workspace loaded;
    loaded.Load(input, output);
    MarkerTable markers = loaded.AllMarkers();
    // One colour per marker of the loaded table, in table order: the default where no range
    // applies, then the range colours with the later range on top.
    const std::vector<RgbColour> colours{0x00FF00, 0x0000FF, 0x0000FF,
                                         0xFF0000, 0x00FF00, 0x00FF00};
    for (std::size_t i = 0; i < markers.size(); ++i) {
        markers[i].Colour = colours[i];
    }
    std::vector<LinkageMap> maps = loaded.Maps();
    FlipMap(maps[0]);
    // The flip needs both the reversed map from FlipMap and the Flipped flag to match what the
    // command draws.
    maps[0].Flipped = true;
    PageLengths settings;
    settings.TopMargin = 500;
    settings.MapSpacing = 700;
    RecordingSurface expected;
    (void)DrawMaps(maps, expected, settings, markers);
    EXPECT_EQ(canvas.surface.Text(), expected.Text());
    // Guards against a match in which neither drawing shows the ranges: the red range colour must
    // really appear in the log.
    EXPECT_NE(expected.Text().find("FontColour FF0000"), std::string::npos)
        << "the ranges must show in the drawing";
}

TEST_F(CommandsTest, DrawWithoutMapsDrawsEveryMapUnflipped) {
    Run(Request(CliCommand::Draw));
    Workspace loaded;
    loaded.Load(input, output);
    RecordingSurface expected;
    (void)DrawMaps(loaded.Maps(), expected, PageLengths{}, loaded.AllMarkers());
    EXPECT_EQ(canvas.surface.Text(), expected.Text());
}

TEST_F(CommandsTest, DrawRefusesMapsThatDoNotExistAndAnEmptyChoice) {
    CliRequest past = Request(CliCommand::Draw);
    // The list reaches map 3 through "2-3", and the fixture's output file holds only two maps, so
    // the whole list is refused.
    past.MapList = "1,2-3";
    EXPECT_EQ(ErrorOf(past), "There is no map 3: the output file holds 2 maps.");

    CliRequest flipPast = Request(CliCommand::Draw);
    // Flip lists are checked against the map count in the same way as --maps.
    flipPast.FlipLists = {"5-9"};
    EXPECT_EQ(ErrorOf(flipPast), "There is no map 5: the output file holds 2 maps.");

    CliRequest none = Request(CliCommand::Draw);
    // An empty string is refused, while an unset MapList (as reset later in this file) means every
    // map.
    none.MapList = "";
    EXPECT_EQ(ErrorOf(none), "No map is chosen: --maps names no map to draw.");

    // A names file holding only blank and whitespace lines names nothing, the same as an empty
    // list.
    const std::string emptyFile = folder.Write("none.txt", "\n  \n");
    const std::vector<std::pair<std::string, std::string>> emptyLists = {
        {"", "--show-only \"\" names no marker; write the names as a,b,c or @FILE."},
        {",", "--show-only \",\" names no marker; write the names as a,b,c or @FILE."},
        {" , ", "--show-only \" , \" names no marker; write the names as a,b,c or @FILE."},
        {"@" + emptyFile, "--show-only \"@" + emptyFile + "\": the file \"" + emptyFile +
                              "\" names no marker; write one name a line."},
    };
    for (const auto& [list, message] : emptyLists) {
        CliRequest showNone = Request(CliCommand::Draw);
        showNone.ShowOnly = list;
        EXPECT_EQ(ErrorOf(showNone), message);
    }

    CliRequest noMaps = Request(CliCommand::Draw);
    // A readable output file with no map in it is refused before drawing, with its path quoted.
    noMaps.OutputPath = folder.Write("empty.out", "nothing here\n");
    EXPECT_EQ(ErrorOf(noMaps), "There is no map to draw: the output file \"" + noMaps.OutputPath +
                                   "\" holds no map.");

    CliRequest unknownMarker = Request(CliCommand::Draw);
    unknownMarker.Ranges = {{"A1-Z9", 0}};
    // The marker error is prefixed with the range it came from, so the user can see which argument
    // failed.
    EXPECT_EQ(ErrorOf(unknownMarker),
              "In the range \"A1-Z9\": There is no marker named \"Z9\" in the input file.");

    // Every refusal above happens before the factory opens a file, so a refused drawing leaves no
    // partial output.
    EXPECT_TRUE(canvas.paths.empty()) << "no file is opened for a refused drawing";
}

TEST_F(CommandsTest, DrawCarriesTheAnnotationsTheQtlTableAndTheNamesToShow) {
    CliRequest request = Request(CliCommand::Draw);
    request.Annotations.Titles = true;
    request.Annotations.Ruler = true;
    request.QtlPath = folder.Write("qtl.csv", "map,name,start,end\n1,qA,2,8\n");
    // The names file starts with a UTF-8 byte order mark, uses CRLF, and has a blank line and a
    // name padded with spaces; the names read are A1, C3 and ZZ9.
    request.ShowOnly = "@" + folder.Write("names.txt", "\xEF\xBB\xBF"
                                                       "A1\r\n\n  C3 \nZZ9\n");
    std::vector<std::string> warnings;
    RunRequest(request, canvas.Factory(), &warnings);
    // A name that no map holds gives a warning, not an error, and the drawing goes on.
    EXPECT_EQ(warnings,
              (std::vector<std::string>{"--show-only names 1 marker that no map has: \"ZZ9\"."}));

    Workspace loaded;
    loaded.Load(input, output);
    FigureAnnotations annotations = request.Annotations;
    // The unknown ZZ9 still stays in the expected ShowOnly set: it is warned about but not
    // removed.
    annotations.ShowOnly = std::unordered_set<std::string>{"A1", "C3", "ZZ9"};
    QtlInterval qtl;
    qtl.Map = "1";
    qtl.Name = "qA";
    qtl.Start = 2;
    qtl.End = 8;
    qtl.Line = 2;
    annotations.Qtls = {{0, qtl}};
    RecordingSurface expected;
    (void)DrawMaps(loaded.Maps(), expected, PageLengths{}, loaded.AllMarkers(), FigureSettings{},
                   annotations);
    EXPECT_EQ(canvas.surface.Text(), expected.Text());
    // Makes sure the QTL really shows, so the equal logs are not equal for want of it.
    EXPECT_NE(expected.Text().find("\"qA\""), std::string::npos);

    CliRequest listed = Request(CliCommand::Draw);
    listed.ShowOnly = " B2, ,E5";
    RunRequest(listed, canvas.Factory(), &warnings);
    // The warnings vector is not cleared, so a size still of 1 means the padded list " B2, ,E5"
    // added no warning: its empty item is skipped and both names are known.
    EXPECT_EQ(warnings.size(), 1u) << "every name of the list is known";

    CliRequest badQtl = Request(CliCommand::Draw);
    badQtl.QtlPath = folder.Write("bad.csv", "map,name,start,end\n3,qB,1,2\n");
    EXPECT_EQ(ErrorOf(badQtl),
              "The map \"3\" on line 2 of \"" + badQtl.QtlPath +
                  "\" is not a map of the loaded data, which holds the maps 1, 2.");

    // A QTL of a map that the drawing leaves out is left out with it.
    CliRequest other = Request(CliCommand::Draw);
    other.MapList = "2";
    other.QtlPath = request.QtlPath;
    // Clears the earlier drawings from the log so the check below sees only this run.
    canvas.surface.ClearLog();
    Run(other);
    // Drawing only map 2 drops the QTL of map 1 without refusing it.
    EXPECT_EQ(canvas.surface.Text().find("\"qA\""), std::string::npos);
}

TEST_F(CommandsTest, MapsAreNamedByGroupFirstWhereverAMapIsNamed) {
    // Groups named by numbers, 3 missing: "4" is the third map.
    CliRequest request = Request(CliCommand::Draw);
    // Groups 1, 2 and 4 give a file of three maps, so "4" can only mean the group and never the
    // fourth map.
    request.InputPath = folder.Write("gaps.csv", "marker,chr,pos\na,1,0\nb,1,5\nc,2,0\nd,2,7\n"
                                                 "e,4,0\nf,4,9\n");
    // With no output path, the input is read as a map file on its own.
    request.OutputPath.clear();
    request.MapList = "4";
    request.FlipLists = {"4"};
    request.Titles = {{"4", "Four"}};
    request.QtlPath = folder.Write("gaps-qtl.csv", "map,name,start,end\n4,qFour,1,2\n");
    std::vector<std::string> warnings;
    RunRequest(request, canvas.Factory(), &warnings);
    // When a map is named by its group, no warning is given.
    EXPECT_EQ(warnings, std::vector<std::string>{});

    // Only the group "4" is drawn, with its title and QTL (a flip of the
    // fourth map would have been refused: the file holds three).
    const std::string drawn = canvas.surface.Text();
    for (const char* shown : {"\"e\"", "\"f\"", "\"Four\"", "\"qFour\""}) {
        EXPECT_NE(drawn.find(shown), std::string::npos) << shown;
    }
    for (const char* left : {"\"a\"", "\"c\""}) {
        EXPECT_EQ(drawn.find(left), std::string::npos) << left;
    }

    // A number no group has is the map of that place, with a warning.
    request.MapList = "3";
    request.Titles.clear();
    request.FlipLists.clear();
    warnings.clear();
    RunRequest(request, canvas.Factory(), &warnings);
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_NE(warnings[0].find("taken as the file's map 3, group \"4\""), std::string::npos);

    // A title for a map the file does not hold is refused, as --maps is.
    request.MapList.reset();
    request.Titles = {{"9", "Nine"}};
    EXPECT_EQ(ErrorOf(request),
              "--title \"9=Nine\": There is no map 9: the map file holds 3 maps.");
    // "#4" is refused even though a group "4" exists, so this form is not looked up as a group
    // name.
    request.Titles = {{"#4", "Nine"}};
    EXPECT_EQ(ErrorOf(request),
              "--title \"#4=Nine\": There is no map #4: the map file holds 3 maps.");
}

TEST_F(CommandsTest, AMapFilesLengthIsListedRoundedToATenth) {
    // The gaps sum to 39.699999999999996, which a cut would show as 39.6.
    CliRequest request = Request(CliCommand::Maps);
    request.InputPath =
        folder.Write("tenth.csv", "group,marker,position\nA,a,2.4\nA,b,18.8\nA,c,38.7\nA,d,42.1\n");
    request.OutputPath.clear();
    // No output file gives no placed markers, which shows as the 0 in the third column.
    EXPECT_EQ(Run(request), "1\t4\t0\t39.7\n");
}

TEST_F(CommandsTest, ANulInATableOrAListIsRefusedNamingTheLine) {
    // The explicit length of 38 keeps the embedded NUL and the bytes after it; building from the
    // literal alone would stop at the NUL.
    const std::string nul("map,name,start,end\n1,qA,0,1\n1,q\0B,0,1\n", 38);
    CliRequest qtl = Request(CliCommand::Draw);
    qtl.QtlPath = folder.Write("nul-qtl.csv", nul);
    CliRequest names = Request(CliCommand::Draw);
    names.ShowOnly = "@" + folder.Write("nul-names.txt", std::string("A1\nB2\0\nC3\n", 10));
    CliRequest map = Request(CliCommand::Maps);
    map.InputPath = folder.Write("nul-map.csv", std::string("group,marker,pos\n\0", 18));
    map.OutputPath.clear();
    const std::string rest =
        " holds a NUL byte, which no text file holds, and the rest of the file "
        "would be lost. Is it saved as UTF-16 (Unicode)? Save it as UTF-8 "
        "text and open that.";
    EXPECT_EQ(ErrorOf(qtl), "Line 3 of \"" + qtl.QtlPath + "\"" + rest);
    // substr(1) removes the "@" that marks a names file, leaving the path that the message quotes.
    EXPECT_EQ(ErrorOf(names), "Line 2 of \"" + names.ShowOnly->substr(1) + "\"" + rest);
    EXPECT_EQ(ErrorOf(map), "Line 2 of \"" + map.InputPath + "\"" + rest);
}

TEST_F(CommandsTest, NamesTypedInUtfEightFindTheNamesOfAWindows1252File) {
    CliRequest request = Request(CliCommand::Draw);
    // The file holds the byte 0xE8, and the names typed below give the same letter as the UTF-8
    // pair C3 A8; the match must treat them as one name.
    request.InputPath = folder.Write("ansi.csv", "group,marker,position\nA,G\xE8ne,0\nA,b,1\n");
    request.OutputPath.clear();
    request.ShowOnly = "G\xC3\xA8ne";
    request.Ranges = {{"G\xC3\xA8ne-b", 0xFF0000}};
    std::vector<std::string> warnings;
    RunRequest(request, canvas.Factory(), &warnings);
    // Only the encoding warning is given, which shows both the show-only name and the range's
    // first name were found.
    ASSERT_EQ(warnings.size(), 1u); // the file's encoding, and no unknown name
    EXPECT_NE(warnings[0].find("Windows-1252"), std::string::npos);
    // The range's colour shows, so the range resolved across the two encodings.
    EXPECT_NE(canvas.surface.Text().find("FontColour FF0000"), std::string::npos);
}

TEST_F(CommandsTest, DrawPutsLodProfilesBesideTheMapsWithTheirPeaksAsQtl) {
    const std::string lod =
        folder.Write("lod.csv", ",chr,pos,lod\nm1,1,0,1\nm2,1,5,4\nm3,1,10,1\nm4,2,0,0.5\n");
    const auto parsed = [&](std::vector<std::string> options) {
        // Every case draws the fixture pair to maps.emf, followed by the options under test.
        std::vector<std::string> args = {"draw", input, output, "-o", "maps.emf"};
        args.insert(args.end(), options.begin(), options.end());
        return ParseCommandLine(args);
    };
    const CliRequest request = parsed(
        {"--lod", lod, "--lod-threshold", "3", "--lod-threshold", "3.5", "--qtl-from-lod", "1.5"});
    // A threshold given twice is collected into one comma-joined list.
    EXPECT_EQ(request.Figure.LodThresholds, "3,3.5");
    Run(request);
    const std::string drawn = canvas.surface.Text();
    // The peak above the --qtl-from-lod level on map 1, with LOD 4 at m2, is drawn as a QTL
    // labelled with its value.
    EXPECT_NE(drawn.find("\"LOD 4.0\""), std::string::npos) << "the peak of map 1 as a QTL";
    EXPECT_NE(drawn.find("\"thresholds 3, 3.5\""), std::string::npos);
    EXPECT_NE(drawn.find("Pen B27200"), std::string::npos) << "the curve";

    // Each pair is options that the parser accepts and that the run then refuses, with the exact
    // message expected.
    const struct {
        std::vector<std::string> Options;
        std::string Message;
    } refused[] = {
        {{"--lod-threshold", "3"},
         "--lod-threshold draws on the LOD profiles of --lod: give --lod FILE."},
        {{"--lod", lod, "--qtl-from-lod", "1.5"},
         "QTL from LOD profiles are the peaks above a threshold: give --lod-threshold with "
         "--qtl-from-lod."},
        {{"--lod", folder.Write("stray.csv", "chr,pos,lod\n1,0,1\n\n9,0,1\n")},
         "The group \"9\" on line 4 of \"" + folder.Path("stray.csv") +
             "\" (its group column) names no map. There is no map 9: the data holds 2 maps. Is "
             "the LOD table made for other maps?"},
        {{"--lod", folder.Write("text.csv", "chr,pos,lod\n1,0,high\n")},
         "The LOD \"lod\" \"high\" on line 2 of \"" + folder.Path("text.csv") +
             "\" is not a number."},
        {{"--lod", lod, "--layout", "classic"},
         "LOD profiles are drawn in the figure layout only: leave out --layout classic, or "
         "--lod."},
    };
    // SCOPED_TRACE names the failing case in the test output, since every case runs on the same
    // line.
    for (const auto& r : refused) {
        SCOPED_TRACE(r.Message);
        EXPECT_EQ(ErrorOf(parsed(r.Options)), r.Message);
    }
    // These two fail inside ParseCommandLine itself, as UsageError, before any request exists.
    EXPECT_EQ(test::ThrownMessage<UsageError>([&] {
                  parsed({"--lod-threshold", "3;4"});
              }),
              "Cannot read --lod-threshold \"3;4\": it must be decimal numbers parted by commas, "
              "such as 2.7,3.2.");
    EXPECT_EQ(test::ThrownMessage<UsageError>([&] {
                  parsed({"--qtl-from-lod", "0"});
              }),
              "Cannot read --qtl-from-lod \"0\": it must be a decimal number above 0, such as "
              "1.5.");
}

// R/qtl2's scan1 result as write.csv writes it (the qtl2 user guide: a
// matrix of LOD scores, a row a marker or pseudomarker, a column a
// phenotype, the row names first under an empty name; no chr and pos, which
// come from the map), drawn with its map of pseudomarkers as R/qtl2 writes
// a map (marker, chr, pos), and without it on the loaded maps: the same
// panels as the scanone table of the same rows.
TEST_F(CommandsTest, DrawPutsScan1RowsWhereTheirMarkersStand) {
    const std::string maps = folder.Write("maps.csv", "group,marker,position\nA,a,0\nA,b,5\n"
                                                      "A,c,10\nB,d,0\nB,e,4\n");
    const std::string scanone = folder.Write(
        "scanone.csv", "\"\",\"chr\",\"pos\",\"bp\"\n\"a\",\"A\",0,1\n\"cA.loc1\",\"A\","
                       "2.5,3.5\n\"b\",\"A\",5,4\n\"c\",\"A\",10,1\n\"e\",\"B\",4,0.5\n");
    // A scan1 table has only marker names and LOD columns; its positions come from the map of
    // pseudomarkers given after a comma, or from the loaded maps.
    const std::string scan1 = folder.Write(
        "scan1.csv", "\"\",\"bp\"\n\"a\",1\n\"cA.loc1\",3.5\n\"b\",4\n\"c\",1\n\"e\",0.5\n");
    const std::string pmap = folder.Write(
        "pmap.csv", "marker,chr,pos\na,A,0\ncA.loc1,A,2.5\nb,A,5\nc,A,10\nd,B,0\ne,B,4\n");
    const std::string scanoneMarkers =
        folder.Write("scanone-markers.csv", ",chr,pos,bp\na,A,0,1\nb,A,5,4\nc,A,10,1\ne,B,4,0.5\n");
    const std::string scan1Markers =
        folder.Write("scan1-markers.csv", "\"\",\"bp\"\n\"a\",1\n\"b\",4\n\"c\",1\n\"e\",0.5\n");
    const auto parsed = [&](const std::string& lod) {
        return ParseCommandLine({"draw", maps, "-o", "maps.emf", "--lod", lod, "--lod-threshold",
                                 "3", "--qtl-from-lod", "1"});
    };
    const auto drawn = [&](const std::string& lod) {
        canvas.surface.ClearLog();
        Run(parsed(lod));
        return canvas.surface.Text();
    };
    // The scanone table, which carries its own chr and pos, sets the panels that the other forms
    // must equal.
    const std::string panels = drawn(scanone);
    EXPECT_NE(panels.find("\"bp 4.0\""), std::string::npos) << "the peak of A as a QTL";
    // scan1 with its own map draws the same panels, so the pseudomarker cA.loc1 lands at 2.5 on A.
    EXPECT_EQ(drawn(scan1 + "," + pmap), panels);
    EXPECT_EQ(drawn(scan1Markers), drawn(scanoneMarkers));
    // Without the pseudomarker's row, the curve differs, so the equal drawings above are not
    // trivially equal.
    EXPECT_NE(drawn(scan1Markers), panels) << "the pseudomarker's row counts";

    const struct {
        std::string Lod;
        std::string Message;
    } refused[] = {
        {scan1, "The marker \"cA.loc1\" on line 3 of \"" + scan1 + "\" is on no map loaded."},
        {scan1 + "," + folder.Write("short.csv", "marker,chr,pos\na,A,0\nb,A,5\n"),
         "The marker \"cA.loc1\" on line 3 of \"" + scan1 + "\" is on no map of \"" +
             folder.Path("short.csv") + "\"."},
        {scan1 + "," +
             folder.Write("other.csv",
                          "marker,chr,pos\na,Z,0\ncA.loc1,Z,1\nb,Z,5\nc,Z,10\ne,Z,4\n"),
         "The group \"Z\" on line 2 of \"" + scan1 + "\" (its group column) names no map."},
        {scanone + "," + pmap, "\"" + scanone + "\" has group and position columns"},
        {scan1 + "," + folder.Path("none.csv"), folder.Path("none.csv")},
    };
    for (const auto& r : refused) {
        SCOPED_TRACE(r.Lod);
        const std::string message = ErrorOf(parsed(r.Lod));
        // Only a part of each message is checked, since some messages carry more text.
        EXPECT_NE(message.find(r.Message), std::string::npos) << message;
    }
}

TEST_F(CommandsTest, DrawComparesTwoNamedMapsMarkerByMarker) {
    const std::string maps = folder.Write("maps.csv", "group,marker,position\nA,a,0\nA,b,5\nA,c,9\n"
                                                      "B,c,10\nB,b,12\nB,d,15\nC,e,0\nC,f,3\n");
    const auto parsed = [&](std::vector<std::string> options) {
        // Every case adds "--distances positions" after the drawing path.
        std::vector<std::string> args = {"draw",     maps,          "-o",
                                         "maps.emf", "--distances", "positions"};
        args.insert(args.end(), options.begin(), options.end());
        return ParseCommandLine(args);
    };
    const auto drawn = [&](std::vector<std::string> options) {
        canvas.surface.ClearLog();
        Run(parsed(std::move(options)));
        return canvas.surface.Text();
    };
    const std::string text = drawn({"--compare", "B,A"});
    EXPECT_EQ(text.find("\"e\""), std::string::npos) << "map C is not compared";
    EXPECT_NE(text.find("\"d\""), std::string::npos);
    // B's first marker stands at 10, a value the unshifted drawing shows.
    EXPECT_NE(text.find("\"10.0\""), std::string::npos);
    EXPECT_NE(text.find("\"a marker only one map holds\""), std::string::npos);
    // With the shift, B starts at 0 and 10.0 is no longer drawn.
    EXPECT_EQ(drawn({"--compare", "B,A", "--compare-shift"}).find("\"10.0\""), std::string::npos)
        << "B starts at 0";
    EXPECT_EQ(drawn({"--compare", "B,A", "--maps", "1,2"}), text)
        << "the pair stands as --compare names it, whatever order --maps gives";

    const struct {
        std::string Compare;
        std::string Message;
    } refused[] = {
        {"A", "--compare \"A\" names 1 map: name two maps, as 1,2 or 4,X."},
        {"A,A", "--compare \"A,A\" names 2 maps, the same twice: name two maps, as 1,2 or 4,X."},
        {"A,Z", "There is no map \"Z\": the map file holds 3 maps"},
    };
    for (const auto& r : refused) {
        SCOPED_TRACE(r.Compare);
        const std::string message = ErrorOf(parsed({"--compare", r.Compare}));
        // rfind at position 0 checks that the message starts with the expected text.
        EXPECT_EQ(message.rfind(r.Message, 0), 0u) << message;
    }
}

// --compare-shift moves each compared map to start at 0 cM and what stands
// on it by as much: its QTL and LOD profile stay at their markers. A pair
// too wide for the box is refused with advice that fits a pair.
TEST_F(CommandsTest, CompareShiftMovesTheQtlAndLodProfilesWithTheirMap) {
    const std::string maps =
        folder.Write("shifted.csv", "group,marker,position\nA,a,10\nA,b,12\nA,c,20\nB,a,0\n"
                                    "B,b,5\nB,c,9\n");
    const std::string qtl =
        folder.Write("shifted-qtl.csv", "map,name,start,end,colour\nA,q,12,20,#FF0000\n");
    const std::string lod =
        folder.Write("shifted-lod.csv", ",chr,pos,lod\nm1,A,10,1\nm2,A,15,4\nm3,A,20,1\n");
    // The same relations between ticks, box and curve must hold with and without the shift, so the
    // QTL and LOD move with their map.
    for (const bool shift : {false, true}) {
        SCOPED_TRACE(shift ? "shifted" : "as read");
        std::vector<std::string> args = {"draw", maps,    "-o", "maps.emf", "--compare",
                                         "A,B",  "--qtl", qtl,  "--lod",    lod};
        if (shift) {
            args.push_back("--compare-shift");
        }
        canvas.surface.ClearLog();
        Run(ParseCommandLine(args));
        // A's bar (the first), its ticks, the QTL's box and the curve's
        // slanted lines; y upward.
        std::string pen;
        std::vector<std::int64_t> bar;
        std::vector<std::int64_t> box;
        std::vector<std::int64_t> ticks;
        std::vector<std::int64_t> curve;
        std::int64_t x = 0;
        std::int64_t y = 0;
        for (const std::string& line : canvas.surface.Log()) {
            std::istringstream in(line);
            std::string op;
            in >> op;
            if (op == "Pen") {
                in >> pen;
            } else if (op == "Rectangle") {
                std::vector<std::int64_t> corners(4);
                in >> corners[0] >> corners[1] >> corners[2] >> corners[3];
                // The first rectangle drawn with pen "0" is A's bar, and later ones are ignored.
                // The log writes colours with blue first, as the styles test shows: #2C7BB6 logs
                // as B67B2C. So the QTL's #FF0000 logs as "FF".
                if (pen == "0" && bar.empty()) {
                    bar = corners;
                } else if (pen == "FF") {
                    box = corners;
                }
            } else if (op == "MoveTo" || op == "LineTo") {
                std::int64_t toX = 0;
                std::int64_t toY = 0;
                in >> toX >> toY;
                const bool acrossBar =
                    !bar.empty() && std::min(x, toX) < bar[0] + 1 && std::max(x, toX) > bar[2] - 1;
                // A tick is a level segment with pen "0" across A's bar; a and b and c give one
                // tick each.
                if (op == "LineTo" && pen == "0" && y == toY && acrossBar) {
                    ticks.push_back(y);
                } else if (op == "LineTo" && pen == "B27200" && y != toY && x != toX) {
                    curve.push_back(y);
                    curve.push_back(toY);
                }
                x = toX;
                y = toY;
            }
        }
        ASSERT_EQ(ticks.size(), 3u);
        ASSERT_EQ(box.size(), 4u);
        ASSERT_FALSE(curve.empty());
        // y grows upward, so sorting from high to low puts a, b and c in order from the top.
        std::sort(ticks.rbegin(), ticks.rend()); // a, b, c from the top
        // The QTL from 12 to 20 must span from b's tick down to c's tick, within one unit.
        EXPECT_NEAR(std::max(box[1], box[3]), ticks[1], 1) << "the QTL starts at b";
        EXPECT_NEAR(std::min(box[1], box[3]), ticks[2], 1) << "and ends at c";
        // The LOD rows stand at a and c at the ends, so the curve's y extent must run from a's
        // tick to c's tick.
        EXPECT_NEAR(*std::max_element(curve.begin(), curve.end()), ticks[0], 1) << "the LOD at a";
        EXPECT_NEAR(*std::min_element(curve.begin(), curve.end()), ticks[2], 1) << "to c";
    }

    const std::string message = ErrorOf(
        ParseCommandLine({"draw", maps, "-o", "maps.emf", "--compare", "A,B", "--width", "20mm"}));
    // A pair of maps 20 mm wide is refused, and the message gives the width the pair needs.
    EXPECT_EQ(message.rfind("The compared maps A and B do not fit 20 mm wide side by side: they "
                            "need ",
                            0),
              0u)
        << message;
    // The advice must not suggest --rows, since a compared pair cannot be split over rows.
    EXPECT_EQ(message.find("--rows"), std::string::npos) << message;
}

// --compare-with pairs each map drawn with the map of its group in a second
// file, in the first file's order; the groups only one file has are left out
// with a warning, and what cannot be compared is refused, naming the file.
TEST_F(CommandsTest, DrawComparesEachMapWithTheMapOfItsGroupInASecondFile) {
    const std::string first =
        folder.Write("first.csv", "group,marker,position\nA,a,0\nA,b,5\nB,c,0\nB,d,4\nC,e,0\n");
    const std::string second = folder.Write(
        "second.csv", "group,marker,position\nB,d,0\nB,c,6\nZ,z,0\nA,a,0\nA,b,7\nA,x,9\n");
    const auto parsed = [&](const std::string& maps, std::vector<std::string> options) {
        std::vector<std::string> args = {"draw", maps, "-o", "maps.emf", "--titles"};
        args.insert(args.end(), options.begin(), options.end());
        return ParseCommandLine(args);
    };
    // The titles drawn, in order, and the grey lines that join markers.
    struct Drawn {
        std::vector<std::string> Titles;
        std::size_t Links = 0;
        std::vector<std::string> Warnings;
        std::string Text;
    };
    const auto drawn = [&](const CliRequest& request,
                           const std::unordered_set<std::string>& titles) {
        canvas.surface.ClearLog();
        Drawn result;
        RunRequest(request, canvas.Factory(), &result.Warnings);
        std::string pen;
        for (const std::string& line : canvas.surface.Log()) {
            if (line.rfind("Pen ", 0) == 0) {
                pen = line.substr(4);
            } else if (line.rfind("MoveTo", 0) == 0) {
                // Each grey line starts with a MoveTo, so counting MoveTo lines under pen A0A0A0
                // counts the joining lines.
                result.Links += pen == "A0A0A0";
            } else if (line.rfind("TextOut", 0) == 0) {
                // The text begins after the first quote; substr then drops the closing quote
                // before the title is looked up.
                const std::string text = line.substr(line.find('"') + 1);
                if (titles.contains(text.substr(0, text.size() - 1))) {
                    result.Titles.push_back(text.substr(0, text.size() - 1));
                }
            }
        }
        result.Text = canvas.surface.Text();
        return result;
    };

    const Drawn files = drawn(parsed(first, {"--compare-with", second}), {"A", "B", "C", "Z"});
    // The pairs follow the first file's order, A then B, each drawn twice; C has no partner and Z
    // no map loaded.
    EXPECT_EQ(files.Titles, (std::vector<std::string>{"A", "A", "B", "B"}));
    // a and b of A, c and d of B, and the legend's swatch.
    EXPECT_EQ(files.Links, 5u);
    EXPECT_NE(files.Text.find("\"x\""), std::string::npos) << "the second file's own marker";
    EXPECT_NE(files.Text.find("\"a marker only one map holds\""), std::string::npos);
    // Warnings name the second file by FullPathForMessage, not by the path as given.
    const std::string named = "\"" + FullPathForMessage(second) + "\"";
    EXPECT_EQ(
        files.Warnings,
        (std::vector<std::string>{
            "Left out, with no map of their group in " + named + " to compare with: group \"C\".",
            "Not drawn, with no map of their group among the maps loaded: group \"Z\" of " + named +
                "."}));

    // Mapmaker's maps, which have no names, pair by their numbers; the pair
    // is given as INPUT,OUTPUT.
    const CliRequest pair = ParseCommandLine({"draw", input, output, "-o", "maps.emf", "--titles",
                                              "--compare-with", input + "," + output});
    const Drawn mapmaker = drawn(pair, {"Map 1", "Map 2"});
    EXPECT_EQ(mapmaker.Titles, (std::vector<std::string>{"Map 1", "Map 1", "Map 2", "Map 2"}));
    // Numbered maps pair by number, and both files have maps 1 and 2, so nothing is left out.
    EXPECT_TRUE(mapmaker.Warnings.empty());

    const std::string onlyZ = folder.Write("z.csv", "group,marker,position\nZ,z,0\n");
    const std::string bad = folder.Write("bad.csv", "group,marker,position\nA,a,0\nA,b,x\n");
    const struct {
        std::vector<std::string> Options;
        std::string Message;
    } refused[] = {
        {{"--compare-with", folder.Path("missing.csv")},
         "Cannot open file \"" + FullPathForMessage(folder.Path("missing.csv"))},
        {{"--compare-with", bad},
         "Position \"x\" on line 3 of \"" + FullPathForMessage(bad) + "\""},
        {{"--compare-with", onlyZ},
         "No map drawn has a map of its group in \"" + FullPathForMessage(onlyZ) +
             "\" to compare with. The maps drawn: group \"A\", group \"B\", group \"C\"; the "
             "maps of that file: group \"Z\"."},
        {{"--compare-with", second, "--compare", "A,B"},
         "--compare and --compare-with do not go together"},
        {{"--compare-with", second, "--rows", "1-2/3"},
         "The rows \"1-2/3\" cannot be kept with --compare-with"},
    };
    for (const auto& r : refused) {
        SCOPED_TRACE(r.Message);
        const std::string message = ErrorOf(parsed(first, r.Options));
        // Each message is checked only for its start, since the paths and detail after it vary.
        EXPECT_EQ(message.rfind(r.Message, 0), 0u) << message;
    }
}

TEST_F(CommandsTest, AMapFileAloneIsLoadedAndDrawnOnItsPositions) {
    CliRequest request = Request(CliCommand::Maps);
    request.InputPath = folder.Write("map.csv", "group,marker,position\nLG1,a,-2\nLG1,b,3.5\n"
                                                "LG2,c,10\nLG2,d,10\nLG2,c,12\n");
    request.OutputPath.clear();
    std::vector<std::string> warnings;
    EXPECT_EQ(RunRequest(request, canvas.Factory(), &warnings), "1\t2\t0\t5.5\n2\t3\t0\t2.0\n");
    // The repeated c is kept and warned about, not refused.
    ASSERT_EQ(warnings.size(), 1u); // c twice in LG2
    EXPECT_NE(warnings[0].find("\"c\""), std::string::npos);

    request.Command = CliCommand::Info;
    // Info on a map file lists every row as read, with CRLF line ends, the repeated c included.
    EXPECT_EQ(RunRequest(request, canvas.Factory()),
              "Marker positions (group, cM)\r\n"
              "============================\r\n"
              "LG1\t-2\ta\r\nLG1\t3.5\tb\r\nLG2\t10\tc\r\nLG2\t10\td\r\nLG2\t12\tc\r\n");

    request.Command = CliCommand::Draw;
    request.Annotations.Titles = true;
    Run(request);
    const std::string drawn = canvas.surface.Text();
    EXPECT_NE(drawn.find("\"LG1\""), std::string::npos);
    EXPECT_NE(drawn.find("\"LG2\""), std::string::npos);
    // Map lengths are drawn with one decimal, as 5.5.
    EXPECT_NE(drawn.find("\"5.5\""), std::string::npos);

    request.MapList = "3";
    // The map file holds two groups, so map 3 is refused with the map file named as the source.
    EXPECT_EQ(ErrorOf(request), "There is no map 3: the map file holds 2 maps.");

    CliRequest bad = Request(CliCommand::Info);
    bad.InputPath = folder.Write("bad.csv", "group,marker,position\nLG1,a,x\n");
    bad.OutputPath.clear();
    // A position that is not a number is refused with its line and the quoted text.
    EXPECT_EQ(ErrorOf(bad),
              "Position \"x\" on line 2 of \"" + bad.InputPath + "\" is not a number.");
}

// --sex chooses which positions of a sex-specific map are drawn; with a map
// of one position a marker it is said to change nothing.
TEST_F(CommandsTest, SexChoosesThePositionsOfASexSpecificMap) {
    const std::string order =
        folder.Write("order.txt", "#*** LG = 1 likelihood = -10.5\n2\t0.000\t0.000\t( 0 )\n"
                                  "1\t4.000\t10.000\t( 0 )\n");
    const std::string data = folder.Write("data.call", "CHR\tPOS\nc1\t100\nc1\t200\n");
    // Each call draws on fresh canvases and returns the first of the three lengths found in the
    // log, or an empty string if none is drawn.
    const auto distanceDrawn = [&](const std::vector<std::string>& options) {
        std::vector<std::string> args = {"draw", data, order, "-o", "maps.emf"};
        args.insert(args.end(), options.begin(), options.end());
        test::FakeCanvases fresh;
        RunRequest(ParseCommandLine(args), fresh.Factory());
        const std::string drawn = fresh.surface.Text();
        for (const char* distance : {"\"7.0\"", "\"10.0\"", "\"4.0\""}) {
            if (drawn.find(distance) != std::string::npos) {
                return std::string(distance);
            }
        }
        return std::string();
    };
    // The 7.0 drawn with no --sex lies midway between 4.0 and 10.0.
    EXPECT_EQ(distanceDrawn({}), "\"7.0\"");
    EXPECT_EQ(distanceDrawn({"--sex", "female"}), "\"10.0\"");
    EXPECT_EQ(distanceDrawn({"--sex", "male"}), "\"4.0\"");
    // Only values the parser knows are accepted; "both" is refused as a usage error.
    EXPECT_THROW(ParseCommandLine({"draw", data, order, "-o", "m.emf", "--sex", "both"}),
                 UsageError);

    std::vector<std::string> warnings;
    RunRequest(ParseCommandLine({"draw", input, output, "-o", "m.emf", "--sex", "male"}),
               canvas.Factory(), &warnings);
    // On maps with one position per marker, --sex is warned about as unused rather than refused.
    EXPECT_EQ(warnings, std::vector<std::string>{"--sex male is not used: the maps loaded give "
                                                 "each marker one position, not a female and a "
                                                 "male one."});
}

// --sections fills parts of the bars in the figure layout, which it asks
// for, and names a bad table's file, line and field before anything is
// drawn; the settings file keeps it.
TEST_F(CommandsTest, SectionsComeFromTheirTableIntoTheFigureLayout) {
    const std::string map = folder.Write("map.csv", "group,marker,position\nLG1,a,0\nLG1,b,30\n");
    const std::string sections =
        folder.Write("sections.csv", "map,start,end,colour,name\nLG1,5,20,#F4A582,introgression\n");
    test::FakeCanvases drawn;
    RunRequest(ParseCommandLine({"draw", map, "-o", "m.svg", "--sections", sections}),
               drawn.Factory());
    // The section from 5 to 20 on LG1 is drawn as a filled rectangle with its name.
    EXPECT_NE(drawn.surface.Text().find("FillRectangle"), std::string::npos);
    EXPECT_NE(drawn.surface.Text().find("\"introgression\""), std::string::npos);

    const std::string bad = folder.Write("bad.csv", "map,start,end,colour\nLG1,5,20,pink\n");
    EXPECT_EQ(ErrorOf(ParseCommandLine({"draw", map, "-o", "m.svg", "--sections", bad})),
              "The colour \"pink\" on line 2 of \"" + bad + "\" is not written #RRGGBB.");
    const std::string outside =
        folder.Write("outside.csv", "map,start,end,colour\nLG2,5,20,#000000\n");
    // LG2 is not a loaded map, so the section is refused and the message lists the loaded maps.
    EXPECT_EQ(ErrorOf(ParseCommandLine({"draw", map, "-o", "m.svg", "--sections", outside})),
              "The map \"LG2\" on line 2 of \"" + outside +
                  "\" is not a map of the loaded data, which holds the maps \"LG1\".");

    const std::string saved = folder.Path("s.json");
    Run(ParseCommandLine(
        {"draw", map, "-o", "m.svg", "--sections", sections, "--save-settings", saved}));
    test::FakeCanvases again;
    RunRequest(ParseCommandLine({"draw", map, "-o", "n.svg", "--settings", saved}),
               again.Factory());
    // A later run with only --settings draws the sections again.
    EXPECT_NE(again.surface.Text().find("\"introgression\""), std::string::npos);
}

// --marker-style draws the markers it names in their looks in the figure
// layout, which it asks for; markers that no map drawn holds are named in a
// warning, a group no map has is refused before anything is drawn, and the
// classic layout says it draws no styles. The settings file keeps it.
TEST_F(CommandsTest, MarkerStylesComeFromTheirTableIntoTheFigureLayout) {
    const std::string map =
        folder.Write("map.csv", "group,marker,position\nLG1,a,0\nLG1,b,30\nLG2,a,0\n");
    const std::string styles = folder.Write(
        "styles.csv", "marker,group,bold,colour\na,LG2,yes,#D7191C\nb,,,#2C7BB6\nzz,,yes,\n");
    test::FakeCanvases drawn;
    std::vector<std::string> warnings;
    RunRequest(ParseCommandLine({"draw", map, "-o", "m.svg", "--marker-style", styles}),
               drawn.Factory(), &warnings);
    const std::string text = drawn.surface.Text();
    // a on LG1 plain; b in blue; a on LG2 bold and red.
    EXPECT_NE(text.find("Italic 0\nTextOut"), std::string::npos) << text;
    EXPECT_NE(text.find("FontColour B67B2C\nItalic 0\nTextOut"), std::string::npos) << text;
    // Bold is set only where the table says yes, here for a on LG2 together with its red.
    EXPECT_NE(text.find("FontColour 1C19D7\nFont bold 1 italic 0 height 0\nTextOut"),
              std::string::npos)
        << text;
    // Markers of the table that no drawn map holds are named in one warning, not refused.
    EXPECT_EQ(warnings, std::vector<std::string>{"1 marker of the marker style table \"" + styles +
                                                 "\" is on no map drawn: \"zz\"."});

    const std::string stray = folder.Write("stray.csv", "marker,group,bold\na,LG9,yes\n");
    EXPECT_EQ(ErrorOf(ParseCommandLine({"draw", map, "-o", "m.svg", "--marker-style", stray})),
              "The group \"LG9\" on line 2 of \"" + stray +
                  "\" (its group column) names no map. There is no map \"LG9\": the data holds 2 "
                  "maps: \"LG1\", \"LG2\". Is the marker style table made for other maps?");

    warnings.clear();
    test::FakeCanvases classic;
    RunRequest(ParseCommandLine(
                   {"draw", map, "-o", "m.svg", "--marker-style", styles, "--layout", "classic"}),
               classic.Factory(), &warnings);
    ASSERT_FALSE(warnings.empty());
    // The styles warning comes first among the warnings of the classic layout.
    EXPECT_EQ(warnings.front(), "The marker styles of \"" + styles +
                                    "\" are not drawn: the classic layout draws labels in one "
                                    "font; the figure layout (--layout figure) draws them.");

    const std::string saved = folder.Path("s.json");
    Run(ParseCommandLine(
        {"draw", map, "-o", "m.svg", "--marker-style", styles, "--save-settings", saved}));
    test::FakeCanvases again;
    RunRequest(ParseCommandLine({"draw", map, "-o", "n.svg", "--settings", saved}),
               again.Factory());
    // Reloading the saved settings draws the bold style again.
    EXPECT_NE(again.surface.Text().find("Font bold 1 italic 0 height 0"), std::string::npos);
}

// --link-pairs joins the pairs of its table in the figure layout, which it
// asks for; a marker that its map lacks is refused naming the file, the
// line and the field, and the classic layout says it draws no pairs.
TEST_F(CommandsTest, MarkerPairsComeFromTheirTableIntoTheFigureLayout) {
    const std::string map =
        folder.Write("map.csv", "group,marker,position\nLG1,a,0\nLG1,b,30\nLG2,c,0\nLG2,d,20\n");
    const std::string pairs = folder.Write("pairs.csv", "map1,marker1,map2,marker2\nLG1,b,LG2,c\n");
    test::FakeCanvases drawn;
    RunRequest(ParseCommandLine({"draw", map, "-o", "m.svg", "--link-pairs", pairs}),
               drawn.Factory());
    // The pair is drawn as a grey line between the maps.
    EXPECT_NE(drawn.surface.Text().find("Pen A0A0A0\nMoveTo"), std::string::npos);

    const std::string stray = folder.Write("stray.csv", "map1,marker1,map2,marker2\nLG1,b,LG2,a\n");
    EXPECT_EQ(ErrorOf(ParseCommandLine({"draw", map, "-o", "m.svg", "--link-pairs", stray})),
              "The second marker \"a\" on line 2 of \"" + stray +
                  "\" is not on its map, group \"LG2\".");

    std::vector<std::string> warnings;
    test::FakeCanvases classic;
    RunRequest(ParseCommandLine(
                   {"draw", map, "-o", "m.svg", "--link-pairs", pairs, "--layout", "classic"}),
               classic.Factory(), &warnings);
    EXPECT_EQ(warnings, std::vector<std::string>{
                            "The marker pairs of \"" + pairs +
                            "\" are not joined: the classic layout draws no lines between maps; "
                            "the figure layout (--layout figure) draws them."});
    // In the classic layout, the pairs only give a warning, and no grey line is drawn.
    EXPECT_EQ(classic.surface.Text().find("Pen A0A0A0"), std::string::npos);
}

TEST_F(CommandsTest, ALoadErrorNamesTheFile) {
    CliRequest request = Request(CliCommand::Info);
    request.InputPath = folder.Path("absent.raw");
    EXPECT_EQ(ErrorOf(request),
              "Cannot open file \"" + request.InputPath + "\". No such file or directory");
}

TEST_F(CommandsTest, AFileNamedRelativelyIsNamedByItsFullPath) {
    const auto former = std::filesystem::current_path();
    // Working from the fixture folder lets the relative name "absent.out" point into it.
    std::filesystem::current_path(std::filesystem::path(input).parent_path());
    CliRequest request = Request(CliCommand::Maps);
    request.OutputPath = "absent.out";
    const std::string message = ErrorOf(request);
    // The old directory is restored before the checks, so a failing check cannot leave later tests
    // in the changed directory.
    std::filesystem::current_path(former);
    // The relative name is quoted as the full path that the working directory gives it.
    EXPECT_EQ(message, "Cannot open file \"" +
                           (std::filesystem::path(input).parent_path() / "absent.out").string() +
                           "\". No such file or directory");
}

TEST(ResolveRangeTest, IndexesNamesAndNamesThatHoldADash) {
    MarkerTable markers(7);
    // Some names hold a dash and so collide with the FROM-TO form; "1-2" is also written like an
    // index range, and B2 appears twice, at indexes 1 and 6.
    const char* names[] = {"A1", "B2", "X-1", "X", "1-2", "C", "B2"};
    for (std::size_t i = 0; i < markers.size(); ++i) {
        markers[i].Name = names[i];
    }
    struct Row {
        const char* text;
        int start, end;
    };
    const Row good[] = {
        {"0-6", 0, 6},    {"A1-B2", 0, 1}, {"X-1-C", 2, 5},
        {"A1-1-2", 0, 4}, {"A1-3", 0, 3},  {"0-A1", 0, 0},
    };
    for (const auto& row : good) {
        SCOPED_TRACE(row.text);
        // ResolveRange returns the start index, the end index and the colour it was given.
        EXPECT_EQ(ResolveRange({row.text, 0xABCDEF}, markers),
                  (ColourRange{row.start, row.end, 0xABCDEF}));
    }
    struct Bad {
        const char* text;
        const char* message;
    };
    const Bad bad[] = {
        {"A1-7", "In the range \"A1-7\": There is no marker with index 7: the input file holds 7 "
                 "markers, indexes 0 to 6."},
        {"Q-A1", "In the range \"Q-A1\": There is no marker named \"Q\" in the input file."},
        {"A1", "The range \"A1\" does not name two markers of the input file as FROM-TO."},
        {"-A1", "The range \"-A1\" does not name two markers of the input file as FROM-TO."},
        {"X-1-2", "The range \"X-1-2\" can be read as more than one pair of markers; give marker "
                  "indexes instead."},
        {"B2-A1", "The range \"B2-A1\" runs backwards: marker 1 (\"B2\") comes after marker 0 "
                  "(\"A1\") in the input file. Give the earlier marker first."},
        {"1-2-A1", "The range \"1-2-A1\" runs backwards: marker 4 (\"1-2\") comes after marker "
                   "0 (\"A1\") in the input file. Give the earlier marker first."},
        {"99999999999999999999-1",
         "In the range \"99999999999999999999-1\": There is no marker with "
         "index 99999999999999999999: the input file holds 7 markers, "
         "indexes 0 to 6."},
    };
    const auto errorOf = [](const char* text, const MarkerTable& table) {
        return test::ThrownMessage([&] { ResolveRange({text, 0}, table); });
    };
    for (const auto& row : bad) {
        SCOPED_TRACE(row.text);
        EXPECT_EQ(errorOf(row.text, markers), row.message);
    }
    EXPECT_EQ(
        errorOf("0-0", MarkerTable{}),
        "In the range \"0-0\": There is no marker with index 0: the input file holds no markers.")
        << "an empty table has no index range to name";
    // An argument of 30000 dashes is quoted only by its first 100 characters, followed by "...".
    EXPECT_EQ(errorOf(std::string(30000, '-').c_str(), markers),
              "The range \"" + std::string(100, '-') +
                  "...\" does not name two markers of the input file as FROM-TO.")
        << "a huge argument is quoted in part";
}

} // namespace
} // namespace karvello
