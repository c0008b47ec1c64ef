/*
 * Tests the LOD tables. They are read in R/qtl's scanone form, where each row has a group and a
 * position, and in R/qtl2's scan1 form, where a row has only a marker that PositionedLodTable must
 * stand on a map. PlaceLodProfiles then matches each group's profile to a drawn map, and
 * LodSupportInterval and QtlsFromLod turn a profile's peaks into intervals and QTLs. Read names
 * every table "lod.csv", the name the messages quote; a profile holds one group's rows ordered by
 * position, with one score list per LOD column, or curve.
 */
#include "mapdata/LodTable.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "mapdata/FigureSettingsTable.h"
#include "mapdata/MapFileReader.h"
#include "tests/mapdata/TestText.h"
#include "tests/support/Exceptions.h"

namespace karvello {
namespace {

using test::Text;

// A missing score: the tests below expect NA and empty fields to read as NaN.
constexpr double kNa = std::numeric_limits<double>::quiet_NaN();

LodTableFile Read(const std::vector<std::string>& lines) {
    const TextLines text = Text(lines);
    return ReadLodTable(text.lines(), "lod.csv");
}

// A path below the directory KARVELLO_MAPS_DIR names.
std::string MapsFile(const char* path) {
    return std::string(KARVELLO_MAPS_DIR) + "/" + path;
}

// Maps of the given group names, each 50 cM long from 0.
std::vector<LinkageMap> Maps(const std::vector<std::string>& groups) {
    std::vector<LinkageMap> maps(groups.size());
    for (std::size_t m = 0; m < maps.size(); ++m) {
        maps[m].MapNumber = static_cast<std::int32_t>(m) + 1;
        maps[m].GroupName = groups[m];
        // Two markers each; the first one's Distance of 50.0 gives the 50 cM the comment above
        // speaks of.
        maps[m].Markers.resize(2);
        maps[m].Markers[0].Distance = 50.0;
    }
    return maps;
}

TEST(LodTable, ReadsScanoneAsRqtlWritesIt) {
    const TextLines text(ReadTextFile(MapsFile("rqtl_hyper/hyper_scanone.csv")));
    const LodTableFile table = ReadLodTable(text.lines(), "hyper_scanone.csv");
    EXPECT_EQ(table.Curves, std::vector<std::string>{"lod"});
    EXPECT_TRUE(table.Warnings.empty());
    ASSERT_EQ(table.Profiles.size(), 20u);
    EXPECT_EQ(table.Profiles.front().Group, "1");
    EXPECT_EQ(table.Profiles.front().Line, 2);
    EXPECT_EQ(table.Profiles.back().Group, "X");
    std::size_t rows = 0;
    for (const LodProfile& profile : table.Profiles) {
        rows += profile.Positions.size();
        ASSERT_EQ(profile.Lods.size(), 1u);
        EXPECT_EQ(profile.Lods[0].size(), profile.Positions.size());
    }
    EXPECT_EQ(rows, 1455u);

    // R/qtl: lodint(out, chr = 4, drop = 1.5) gives 18.6, 29.5 and 30.6 cM
    // (the markers D4Mit286, D4Mit164 and D4Mit178).
    const LodProfile& chr4 = table.Profiles[3];
    ASSERT_EQ(chr4.Group, "4");
    // A drop of 1.5 below the peak, as in the lodint call above.
    const auto interval = LodSupportInterval(chr4.Positions, chr4.Lods[0], 1.5);
    ASSERT_TRUE(interval.has_value());
    EXPECT_NEAR(interval->Start, 18.6, 1e-6);
    EXPECT_NEAR(interval->Peak, 29.5, 1e-6);
    EXPECT_NEAR(interval->End, 30.6, 1e-6);
    EXPECT_NEAR(interval->PeakLod, 8.0934, 1e-4);
}

TEST(LodTable, ReadsCurvesInAnySeparatorAndOrdersRowsByPosition) {
    // One table in three layouts: commas with a comment, a blank line and an empty field; tabs
    // after a byte-order mark, with a decimal comma; blanks with NA. Each gives the curves bp and
    // sex: every column but group, position and the marker column.
    const std::vector<std::vector<std::string>> files = {
        {"# scan of two traits", "marker,group,cM,bp,sex", "m2,II,12.5,1.5,NA", "m1,II,0,2,0.25",
         "", "m3,I,3,0.5,"},
        {"\xEF\xBB\xBF"
         "LG\tbp\tposition (cM)\tsex",
         "II\t1.5\t12,5\tNA", "II\t2\t0\t0.25", "I\t0.5\t3\t"},
        {"chr pos bp sex", "II 12.5 1.5 NA", "II 0 2 0.25", "I 3 0.5 NA"},
    };
    for (const auto& lines : files) {
        SCOPED_TRACE(lines.front());
        const LodTableFile table = Read(lines);
        EXPECT_EQ(table.Curves, (std::vector<std::string>{"bp", "sex"}));
        ASSERT_EQ(table.Profiles.size(), 2u);
        const LodProfile& two = table.Profiles[0];
        EXPECT_EQ(two.Group, "II");
        // Group II's rows come at 12.5 and then at 0, and are sorted to 0 and 12.5 with their
        // scores: bp 2 at 0, 1.5 at 12.5.
        EXPECT_EQ(two.Positions, (std::vector<double>{0.0, 12.5}));
        EXPECT_EQ(two.Lods[0], (std::vector<double>{2.0, 1.5}));
        EXPECT_EQ(two.Lods[1][0], 0.25);
        // NA reads as NaN, and so does the empty sex field of group I's row in the first file.
        EXPECT_TRUE(std::isnan(two.Lods[1][1]));
        EXPECT_EQ(table.Profiles[1].Group, "I");
        EXPECT_TRUE(std::isnan(table.Profiles[1].Lods[1][0]));
    }
}

TEST(LodTable, BadTablesFailNamingFileLineAndField) {
    struct Case {
        std::vector<std::string> lines;
        std::string message;
    };
    // Headers with chr and pos read as scanone; "marker,bp" and the quoted header with an empty
    // first name have neither and read as scan1, needing only a marker and the LOD columns.
    // "1e300" parses but lies beyond 1000000, while "Inf" is no number at all.
    const std::vector<Case> cases = {
        {{}, "\"lod.csv\" holds no LOD table: it has no header line."},
        {{",chr,pos,lod"}, "\"lod.csv\" holds no LOD scores: it has a header and no rows."},
        {{"marker,pos,lod", "a,1,2"},
         "The header on line 1 of \"lod.csv\" lacks the group column. A LOD table's header names "
         "the group (chr), the position in cM (pos) and one or more LOD columns, as R/qtl's "
         "scanone writes it, or names the markers first and then the LOD columns, as R/qtl2's "
         "scan1 writes it."},
        {{"chr,marker,lod"},
         "The header on line 1 of \"lod.csv\" lacks the position column. A LOD table's header "
         "names the group (chr), the position in cM (pos) and one or more LOD columns, as R/qtl's "
         "scanone writes it, or names the markers first and then the LOD columns, as R/qtl2's "
         "scan1 writes it."},
        {{",chr,pos"},
         "The header on line 1 of \"lod.csv\" names no LOD column beside the group and position "
         "columns."},
        {{",chr,pos,lod", "a,1,2"}, "Line 2 of \"lod.csv\" has 3 fields; its header asks for 4."},
        {{",chr,pos,lod", "a,,2,3"}, "The group on line 2 of \"lod.csv\" is empty."},
        {{",chr,pos,lod", "", "a,1,2.5.1,3"},
         "The position \"2.5.1\" on line 3 of \"lod.csv\" is not a number."},
        {{",chr,pos,bp", "a,1,2,high"},
         "The LOD \"bp\" \"high\" on line 2 of \"lod.csv\" is not a number."},
        {{",chr,pos,lod", "a,1,2,1e300"},
         "The LOD \"lod\" \"1e300\" on line 2 of \"lod.csv\" lies beyond 1000000."},
        {{",chr,pos,lod", "a,1,Inf,1"},
         "The position \"Inf\" on line 2 of \"lod.csv\" is not a number."},
        {{"\"\",\"bp\"", "\"\",2"},
         "The marker on line 2 of \"lod.csv\" (its first field) is empty."},
        {{"marker,bp", "D1M1"}, "Line 2 of \"lod.csv\" has 1 field; its header asks for 2."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        EXPECT_EQ(test::ThrownMessage([&] { Read(c.lines); }), c.message);
    }
}

// R/qtl2's scan1 result as write.csv writes it. The qtl2 user guide: scan1()
// returns a matrix of LOD scores, a row a marker or pseudomarker, a column a
// phenotype, without chr and pos, which come from the map (gmap or the map
// of insert_pseudomarkers); write.csv writes the row names in a first column
// under an empty name, quoting the texts. The scores are hyper's (R/qtl's
// scanone of bp) at chromosome 4's first two markers, the pseudomarker
// between them, and chromosome 1's first marker, with a second phenotype
// made up beside them.
const std::vector<std::string> kScan1 = {
    "\"\",\"bp\",\"liver\"",
    "\"D4Mit149\",2.61116696967133,0.25",
    "\"c4.loc1\",2.85164680630623,1.5",
    "\"D4Mit41\",5.3870972932956,2",
    "\"D1Mit296\",0.635388344882927,0.5",
};
// Its map as R/qtl2 writes a map with pseudomarkers (marker, chr, pos), and
// the same rows as R/qtl's scanone writes them, with chr and pos.
const std::vector<std::string> kPseudomarkerMap = {"marker,chr,pos", "D1Mit296,1,3.3",
                                                   "D4Mit149,4,0", "c4.loc1,4,1", "D4Mit41,4,14.2"};
// The scan1 rows again in the same order, with chr and pos, so a scan1 table placed on
// kPseudomarkerMap must equal this one read directly.
const std::vector<std::string> kScanone = {
    "\"\",\"chr\",\"pos\",\"bp\",\"liver\"",        "\"D4Mit149\",\"4\",0,2.61116696967133,0.25",
    "\"c4.loc1\",\"4\",1,2.85164680630623,1.5",     "\"D4Mit41\",\"4\",14.2,5.3870972932956,2",
    "\"D1Mit296\",\"1\",3.3,0.635388344882927,0.5",
};

// Reads a map under the name "pmap.csv", which the messages below quote.
MapFile MapOf(const std::vector<std::string>& lines) {
    const TextLines text = Text(lines);
    return ReadMapFile(text.lines(), "pmap.csv");
}

TEST(LodTable, Scan1RowsStandWhereTheirMarkersStand) {
    const LodTableFile scan1 = Read(kScan1);
    EXPECT_EQ(scan1.Curves, (std::vector<std::string>{"bp", "liver"}));
    EXPECT_TRUE(scan1.Profiles.empty());
    ASSERT_EQ(scan1.MarkerRows.size(), 4u);
    EXPECT_EQ(scan1.MarkerRows[1].Marker, "c4.loc1");
    EXPECT_EQ(scan1.MarkerRows[1].Line, 3);

    // With the map of the pseudomarkers: as the scanone table, row by row.
    const MapFile map = MapOf(kPseudomarkerMap);
    const std::string mapFile = "pmap.csv";
    // A pointer to the map file's name marks a map given with the table; nullptr marks the data's
    // own map, and the two messages below differ by just that.
    const LodTableFile placed = PositionedLodTable(scan1, map.Maps, map.Markers, &mapFile);
    EXPECT_EQ(placed, Read(kScanone));

    // On maps of the markers alone, the markers' rows stand as those of the
    // scanone table; the pseudomarker is on no map. Unnamed maps (Mapmaker's)
    // are named by their numbers.
    std::vector<std::string> markersOnly = kScan1;
    // Index 2 is c4.loc1's row, index 0 being the header; both tables lose it so that every row
    // left is on markerMap.
    markersOnly.erase(markersOnly.begin() + 2);
    std::vector<std::string> scanoneMarkers = kScanone;
    scanoneMarkers.erase(scanoneMarkers.begin() + 2);
    MapFile markerMap =
        MapOf({"marker,chr,pos", "D1Mit296,1,3.3", "D4Mit149,4,0", "D4Mit41,4,14.2"});
    EXPECT_EQ(PositionedLodTable(Read(markersOnly), markerMap.Maps, markerMap.Markers, nullptr),
              Read(scanoneMarkers));
    EXPECT_EQ(test::ThrownMessage(
                  [&] { PositionedLodTable(scan1, markerMap.Maps, markerMap.Markers, nullptr); }),
              "The marker \"c4.loc1\" on line 3 of \"lod.csv\" is on no map loaded. A LOD "
              "table without chr and pos columns (R/qtl2's scan1) stands each row where its "
              "marker stands on the map of the data, or on the map given after it and a comma "
              "(--lod scan1.csv,pmap.csv), which may hold the pseudo-markers.");
    EXPECT_EQ(test::ThrownMessage(
                  [&] { PositionedLodTable(scan1, markerMap.Maps, markerMap.Markers, &mapFile); }),
              "The marker \"c4.loc1\" on line 3 of \"lod.csv\" is on no map of \"pmap.csv\". "
              "A LOD table without chr and pos columns (R/qtl2's scan1) stands each row where "
              "its marker stands on the map given with it.");
    // With the names cleared, groups become "#" and the map number. markerMap's maps are 1 and
    // then 4, in order of first appearance, so chromosome 4's rows go to "#2", listed first
    // because D4Mit149 is the first row, and D1Mit296 goes to "#1".
    for (LinkageMap& unnamed : markerMap.Maps) {
        unnamed.GroupName.clear();
    }
    const LodTableFile numbered =
        PositionedLodTable(Read(markersOnly), markerMap.Maps, markerMap.Markers, nullptr);
    ASSERT_EQ(numbered.Profiles.size(), 2u);
    EXPECT_EQ(numbered.Profiles[0].Group, "#2");
    EXPECT_EQ(numbered.Profiles[1].Group, "#1");
}

TEST(LodTable, SupportIntervalFollowsLodint) {
    struct Case {
        const char* what;
        std::vector<double> lods;
        double drop;
        std::optional<LodInterval> expected;
    };
    const std::vector<double> positions = {0, 1, 2, 3, 4, 5, 6};
    // The cut lies at peak − drop, rows above it bound the interval, and the rows one place
    // further out widen it. First: peak 4 at 3, cut 2.5, rows 2 to 4 above, widened to 1 and 5.
    // Second: the 3s at 1 and 5 clear the cut across the dip, widened to 0 and 6. Third: peak 5 at
    // 0, cut 3.5, rows 0 and 1 above; no row lies before 0, so the start stays 0 and the end is 2.
    const std::vector<Case> cases = {
        {"widened by one row each side", {0, 1, 3, 4, 3, 1, 0}, 1.5, LodInterval{1, 3, 5, 4}},
        {"the outermost rows above, also past a dip",
         {0, 3, 1, 4, 1, 3, 0},
         1.5,
         LodInterval{0, 3, 6, 4}},
        {"a peak at the end is not widened past it",
         {5, 4, 1, 0, 0, 0, 0},
         1.5,
         LodInterval{0, 0, 2, 5}},
        {"the first of equal peaks", {0, 4, 1, 0, 4, 1, 0}, 1.0, LodInterval{0, 1, 5, 4}},
        {"missing scores are passed over",
         {kNa, kNa, 2, kNa, 1, 0, 0},
         1.5,
         LodInterval{1, 2, 5, 2}},
        {"no score at all", {kNa, kNa, kNa, kNa, kNa, kNa, kNa}, 1.5, std::nullopt},
    };
    // Fourth: the 4s at 1 and 4, cut 3, widened to 0 and 5, with the peak the first, 1. Fifth:
    // peak 2 at 2, cut 0.5, scored rows above at 2 and 4; widening reaches 1, whose score is
    // missing, and 5.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(LodSupportInterval(positions, c.lods, c.drop), c.expected);
    }
}

TEST(LodTable, ProfilesFindTheirMapsByTheNamingRule) {
    const LodTableFile table =
        Read({"pos,chr,lod", "0,chrX,1", "0,2,1", "0,#1,4", "0,II,1", "5,II,3.5"});
    const std::vector<LinkageMap> loaded = Maps({"A", "II", "chrX"});
    std::vector<std::string> warnings;
    // The second map is left out of the drawing: its rows are too.
    const std::vector<LinkageMap> drawn = {loaded[0], loaded[2]};
    // Rows name a map by group ("chrX", "II"), by number ("2" is the second map, "II") or by "#N"
    // ("#1" is "A"). The "II" and "2" rows go because that map is not drawn. The rest come in
    // order of first appearance, each with its index among the drawn maps: chrX at 1, #1 at 0.
    const auto placed = PlaceLodProfiles(table, drawn, &loaded, &warnings);
    ASSERT_EQ(placed.size(), 2u);
    EXPECT_EQ(placed[0].MapIndex, 1u);
    EXPECT_TRUE(placed[0].IsX);
    EXPECT_EQ(placed[1].MapIndex, 0u);
    EXPECT_FALSE(placed[1].IsX);
    EXPECT_TRUE(warnings.empty());

    const LodTableFile stray = Read({"pos,chr,lod", "0,A,1", "", "0,Y,1"});
    EXPECT_EQ(test::ThrownMessage([&] { PlaceLodProfiles(stray, drawn, &loaded); }),
              "The group \"Y\" on line 4 of \"lod.csv\" (its group column) names no map. There is "
              "no map \"Y\": the data holds 3 maps: \"A\", \"II\", \"chrX\". Is the LOD table "
              "made for other maps?");
}

TEST(LodTable, QtlFromEachCurvePeakingAboveItsThreshold) {
    const LodTableFile table =
        Read({"chr,pos,lod,bp", "A,0,1,2", "A,5,3.5,2.5", "A,10,1,4", "X,0,2.5,0", "X,10,1,0"});
    const std::vector<LinkageMap> maps = Maps({"A", "X"});
    const auto placed = PlaceLodProfiles(table, maps);
    // Arguments: drop 1.5, threshold 3.0, the X threshold 2.0, and one colour per curve. On A, lod
    // peaks at 3.5 at 5 with cut 2: only 5 lies above, widened to 0 and 10. bp peaks at 4 at 10
    // with cut 2.5: the 2.5 at 5 is not above it, so the start widens only to 5. A name is the
    // curve, "LOD" for lod, with the peak to one decimal.
    const auto qtls = QtlsFromLod(table, placed, 1.5, 3.0, 2.0, {0x0000FF, 0x00FF00});
    ASSERT_EQ(qtls.size(), 3u);
    EXPECT_EQ(qtls[0].MapIndex, 0u);
    EXPECT_EQ(qtls[0].Qtl.Name, "LOD 3.5");
    EXPECT_EQ(qtls[0].Qtl.Start, 0.0);
    EXPECT_EQ(qtls[0].Qtl.Peak, 5.0);
    EXPECT_EQ(qtls[0].Qtl.End, 10.0);
    EXPECT_EQ(qtls[0].Qtl.Colour, RgbColour{0x0000FF});
    EXPECT_EQ(qtls[1].Qtl.Name, "bp 4.0");
    EXPECT_EQ(qtls[1].Qtl.Start, 5.0);
    EXPECT_EQ(qtls[1].Qtl.Colour, RgbColour{0x00FF00});
    // The X chromosome's own threshold, 2, lets its 2.5 through.
    EXPECT_EQ(qtls[2].MapIndex, 1u);
    EXPECT_EQ(qtls[2].Qtl.Name, "LOD 2.5");
    // With both thresholds at 4, bp's peak of exactly 4.0 gives no QTL, so a peak must lie above
    // its threshold; with no QTL, no colour is needed.
    EXPECT_TRUE(QtlsFromLod(table, placed, 1.5, 4.0, 4.0, {}).empty());
}

TEST(LodTable, ReadsListsOfThresholds) {
    // An empty text is an empty list, not a failure.
    EXPECT_EQ(ReadDecimalList(""), std::vector<double>{});
    EXPECT_EQ(ReadDecimalList("3"), std::vector<double>{3.0});
    EXPECT_EQ(ReadDecimalList("2.7, 3.2"), (std::vector<double>{2.7, 3.2}));
    // A leading or trailing comma, a letter, a semicolon between values, or a value past the
    // double range each make the whole list fail.
    for (const char* bad : {"3,", ",3", "x", "3;4", "1e999"}) {
        EXPECT_FALSE(ReadDecimalList(bad).has_value()) << bad;
    }
}

} // namespace
} // namespace karvello
