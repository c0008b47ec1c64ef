/*
 * Tests the marker style table reader and how its rows are placed on maps. ReadMarkerStyleTable
 * turns header-led lines, split by commas, tabs or runs of blanks, into rows that hold a marker, a
 * group, a source line and a look. For bad input it throws a message naming the file, the line and
 * the field. PlaceMarkerStyles takes those rows with the drawn and the loaded maps and gives each
 * row a map index or kEveryMap, with one warning listing the markers found on no drawn map. The
 * helpers Read and Maps build these inputs; Maps appends to a shared MarkerTable.
 */
#include "mapdata/MarkerStyleTable.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/mapdata/TestText.h"
#include "tests/support/Exceptions.h"

namespace karvello {
namespace {

using test::Text;

// Every table is read under the name "styles.csv", which each expected message below quotes.
MarkerStyleFile Read(const std::vector<std::string>& lines) {
    const TextLines text = Text(lines);
    return ReadMarkerStyleTable(text.lines(), "styles.csv");
}

// Maps of the given group names, each of two framework markers named
// "<group>a" and "<group>b" and a placed marker "<group>p", and "shared"
// on every map.
std::vector<LinkageMap> Maps(const std::vector<std::string>& groups, MarkerTable& markers) {
    // One map for each group name, in the given order, so map m is drawn from groups[m].
    std::vector<LinkageMap> maps(groups.size());
    for (std::size_t m = 0; m < maps.size(); ++m) {
        // Map numbers count from 1: with the groups "1", "X" and "5", the group "5" is map 3,
        // which "#3" in the placing test addresses.
        maps[m].MapNumber = static_cast<std::int32_t>(m) + 1;
        maps[m].GroupName = groups[m];
        for (const std::string suffix : {"a", "b", "p"}) {
            // The index is taken before the push, so it is the new marker's position: "1a" is 0,
            // "1b" 1, "1p" 2, the first "shared" 3, and "Xa" 4.
            const auto index = static_cast<std::int32_t>(markers.size());
            markers.push_back({groups[m] + suffix});
            if (suffix == "p") {
                // Only the "p" marker goes to Placed; "a" and "b" go to Markers.
                maps[m].Placed.push_back({index, 1});
            } else {
                maps[m].Markers.push_back({index, 10.0});
            }
        }
        // Each map gets its own "shared" entry in the table, so the name recurs under a new index
        // on every map.
        maps[m].Markers.push_back({static_cast<std::int32_t>(markers.size()), 0.0});
        markers.push_back({"shared"});
    }
    return maps;
}

TEST(MarkerStyleTable, ReadsEveryLookAndLeavesEmptyFieldsAlone) {
    const MarkerStyleFile table = Read({
        "# looks of a few markers",
        "Marker,Group,Bold,Italic,Colour,Size",
        "D1Mit1,1,yes,,#D7191C,",
        "",
        "D1Mit2,,FALSE,1,,1.5",
        "\"D2 Mit3\",X,,,#2c7bb6,10pt",
        "D4Mit4,2",
    });
    // The comment line and the blank line make no rows, and neither does the header, so seven
    // lines give four rows.
    ASSERT_EQ(table.Rows.size(), 4u);
    EXPECT_TRUE(table.Warnings.empty());

    const MarkerStyleRow& first = table.Rows[0];
    EXPECT_EQ(first.Marker, "D1Mit1");
    EXPECT_EQ(first.Group, "1");
    EXPECT_EQ(first.Line, 3);
    EXPECT_EQ(first.Look.Bold, true);
    EXPECT_FALSE(first.Look.Italic.has_value());
    // The colour's pairs are stored in reverse: #D7191C is read as 0x1C19D7.
    EXPECT_EQ(first.Look.Colour, RgbColour{0x1C19D7});
    // An empty size field leaves both the height and the factor unset.
    EXPECT_FALSE(first.Look.Height || first.Look.SizeFactor);

    const MarkerLook& second = table.Rows[1].Look;
    EXPECT_EQ(table.Rows[1].Group, "");
    // Yes and no words are read in either case: "FALSE" gives false.
    EXPECT_EQ(second.Bold, false);
    EXPECT_EQ(second.Italic, true);
    // A size without a unit is a factor of the figure's font size, not a height.
    EXPECT_EQ(second.SizeFactor, 1.5);
    EXPECT_FALSE(second.Height.has_value());

    // The quotes are dropped and the blank inside them is kept.
    EXPECT_EQ(table.Rows[2].Marker, "D2 Mit3");
    EXPECT_EQ(table.Rows[2].Look.Colour, RgbColour{0xB67B2C});
    // 10 pt is 10 × 0.3528 mm = 3.528 mm, which is 352.8 hundredths and rounds to 353.
    EXPECT_EQ(table.Rows[2].Look.Height, 353); // 10 pt in 1/100 mm
    // A row that leaves out its last fields asks for nothing.
    EXPECT_EQ(table.Rows[3].Look, MarkerLook{});
}

TEST(MarkerStyleTable, ReadsTabsAndBlanksAsSeparators) {
    // The header words locus, color and cex are taken as the marker, colour and size columns.
    const MarkerStyleFile tabs = Read({"locus\tcolor\tcex", "a\t#000000\t2"});
    ASSERT_EQ(tabs.Rows.size(), 1u);
    EXPECT_EQ(tabs.Rows[0].Look.Colour, RgbColour{0});
    EXPECT_EQ(tabs.Rows[0].Look.SizeFactor, 2.0);
    // A run of blanks counts as one separator, and y and n are read as yes and no.
    const MarkerStyleFile blanks = Read({"name  italic", "a   y", "b n"});
    ASSERT_EQ(blanks.Rows.size(), 2u);
    EXPECT_EQ(blanks.Rows[0].Look.Italic, true);
    EXPECT_EQ(blanks.Rows[1].Look.Italic, false);
}

TEST(MarkerStyleTable, BadTablesFailNamingFileLineAndField) {
    struct Case {
        std::vector<std::string> lines;
        std::string message;
    };
    // Parts shared by several expected messages; each case joins them with its own field.
    const std::string header = "The header on line 1 of \"styles.csv\" names no ";
    const std::string rule =
        ". A marker style table's header names the marker column and one or more of bold, "
        "italic, colour and size, and may name a group column.";
    const std::string size = " is neither a font size with its unit, such as 10pt or 3.5mm, nor "
                             "a factor of the figure's font size, such as 1.5.";
    const std::vector<Case> cases = {
        {{}, "\"styles.csv\" holds no marker style table: it has no header line."},
        {{"group,bold", "1,yes"}, header + "marker column" + rule},
        {{"marker,group", "a,1"}, header + "style column" + rule},
        {{"group,marker,bold", "1"},
         "Line 2 of \"styles.csv\" has 1 field; its header puts the marker in field 2."},
        {{"marker,bold", ",yes"}, "The marker on line 2 of \"styles.csv\" is empty."},
        {{"marker,bold", "a,maybe"},
         "The bold \"maybe\" on line 2 of \"styles.csv\" is neither yes nor no (true or false, 1 "
         "or 0)."},
        {{"marker,italic", "a,2"},
         "The italic \"2\" on line 2 of \"styles.csv\" is neither yes nor no (true or false, 1 or "
         "0)."},
        {{"marker,colour", "a,red"},
         "The colour \"red\" on line 2 of \"styles.csv\" is not written #RRGGBB."},
        {{"marker,size", "a,big"}, "The size \"big\" on line 2 of \"styles.csv\"" + size},
        {{"marker,size", "a,1.2.3"}, "The size \"1.2.3\" on line 2 of \"styles.csv\"" + size},
        {{"marker,size", "a,10px"}, "The size \"10px\" on line 2 of \"styles.csv\"" + size},
        {{"marker,size", "a,0"},
         "The size \"0\" on line 2 of \"styles.csv\" is a factor of the figure's font size beyond "
         "0 to 100."},
        {{"marker,size", "a,500"},
         "The size \"500\" on line 2 of \"styles.csv\" is a factor of the figure's font size "
         "beyond 0 to 100."},
        {{"marker,size", "a,2m"},
         "The size \"2m\" on line 2 of \"styles.csv\" is neither a font size with its unit, such "
         "as 10pt or 3.5mm, nor a factor of the figure's font size, such as 1.5."},
        {{"marker,size", "a,2000mm"},
         "The size \"2000mm\" on line 2 of \"styles.csv\" is not a font size from 0.01 mm to 1000 "
         "mm."},
        {{"marker,group,bold", "a,1,yes", "b,1,no", "a,1,no"},
         "The marker \"a\" on line 4 of \"styles.csv\" is styled on line 2 already, in the group "
         "\"1\"."},
        {{"marker,bold", "a,yes", "a,no"},
         "The marker \"a\" on line 3 of \"styles.csv\" is styled on line 2 already."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        // ThrownMessage runs the read and gives back the text of what it throws, which must match
        // the whole message.
        EXPECT_EQ(test::ThrownMessage([&] { Read(c.lines); }), c.message);
    }
    // One marker on two groups, or on one group and every map, is no fault.
    EXPECT_EQ(Read({"marker,group,bold", "a,1,yes", "a,2,no", "a,,yes"}).Rows.size(), 3u);
}

TEST(MarkerStyleTable, PlacesRowsOnTheMapsDrawnAndWarnsOfMarkersOnNone) {
    MarkerTable markers;
    const std::vector<LinkageMap> loaded = Maps({"1", "X", "5"}, markers);
    // Drawn: the maps "1" and "5", as --maps 1,3 leaves them.
    const std::vector<LinkageMap> drawn = {loaded[0], loaded[2]};
    const MarkerStyleFile table = Read({
        "marker,group,bold",
        "1a,1,yes",     // on the first map drawn
        "Xa,X,yes",     // on a map left out: left out with it
        "5p,#3,yes",    // a placed marker, by the map's place
        "shared,,yes",  // on every map
        "Xb,,yes",      // on no map drawn
        "1b,5,yes",     // on a map drawn, but not on that one
        "nowhere,,yes", // on no map at all
    });
    std::vector<std::string> warnings;
    // With the loaded maps given, "#3" and group names are looked up among all maps, so a group
    // whose map was left out can be told apart from one that names no map.
    const std::vector<PlacedMarkerStyle> placed =
        PlaceMarkerStyles(table, drawn, markers, &loaded, &warnings);
    std::vector<std::pair<std::size_t, std::string>> where;
    for (const PlacedMarkerStyle& style : placed) {
        where.emplace_back(style.MapIndex, style.Marker);
        EXPECT_EQ(style.Look.Bold, true);
    }
    // Rows keep the table's order. "Xa" gives nothing because its map is not drawn. "1b" is still
    // placed on the drawn map of group "5", at index 1, and the rows whose empty group matches no
    // drawn map come back under kEveryMap.
    EXPECT_EQ(where, (std::vector<std::pair<std::size_t, std::string>>{{0, "1a"},
                                                                       {1, "5p"},
                                                                       {kEveryMap, "shared"},
                                                                       {kEveryMap, "Xb"},
                                                                       {1, "1b"},
                                                                       {kEveryMap, "nowhere"}}));
    // All three unmatched markers are gathered into one warning that counts them, not one warning
    // each.
    EXPECT_EQ(warnings, std::vector<std::string>{
                            "3 markers of the marker style table \"styles.csv\" are on no map "
                            "drawn (or not on its group's map): \"Xb\", \"1b\", \"nowhere\"."});

    // The group "7" matches no loaded map's name, so placing throws, naming the three maps the
    // data holds.
    const MarkerStyleFile stray = Read({"marker,group,italic", "1a,7,yes"});
    EXPECT_EQ(test::ThrownMessage([&] { PlaceMarkerStyles(stray, drawn, markers, &loaded); }),
              "The group \"7\" on line 2 of \"styles.csv\" (its group column) names no map. There "
              "is no map 7: the data holds 3 maps. Is the marker style table made for other "
              "maps?");
}

} // namespace
} // namespace karvello
