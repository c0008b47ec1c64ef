/*
 * Tests the reading of marker-pair tables and the placing of their rows on the drawn maps. Read
 * names every table "pairs.csv", the name each expected message quotes, and ReadLinkPairsTable
 * keeps each row's four fields as text with its line number. PlaceLinkPairs then matches the rows
 * to the drawn maps, looking in the loaded maps for rows that name a map by "#N" or one not drawn,
 * and throws for rows whose maps or markers the data lacks. Maps builds the maps and the shared
 * marker table those checks look in.
 */
#include "mapdata/LinkPairsTable.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/mapdata/TestText.h"
#include "tests/support/Exceptions.h"

namespace karvello {
namespace {

using test::Text;

LinkPairsFile Read(const std::vector<std::string>& lines) {
    const TextLines text = Text(lines);
    return ReadLinkPairsTable(text.lines(), "pairs.csv");
}

// Maps of the given group names, each of two framework markers named
// "<group>a" and "<group>b" and a placed marker "<group>p".
std::vector<LinkageMap> Maps(const std::vector<std::string>& groups, MarkerTable& markers) {
    // Markers are numbered by their place in the shared table: for groups "1", "X", "5", the
    // markers 1a, 1b and 1p get 0 to 2, and 5a, 5b and 5p get 6 to 8.
    std::vector<LinkageMap> maps(groups.size());
    for (std::size_t m = 0; m < maps.size(); ++m) {
        // Map numbers count from 1, as "#N" counts them.
        maps[m].MapNumber = static_cast<std::int32_t>(m) + 1;
        maps[m].GroupName = groups[m];
        for (const std::string suffix : {"a", "b", "p"}) {
            const auto index = static_cast<std::int32_t>(markers.size());
            markers.push_back({groups[m] + suffix});
            // Only the "p" marker goes into Placed; "a" and "b" go into Markers.
            if (suffix == "p") {
                maps[m].Placed.push_back({index, 1});
            } else {
                maps[m].Markers.push_back({index, 10.0});
            }
        }
    }
    return maps;
}

TEST(LinkPairsTable, ReadsTheColumnsAsLinkageMapViewOrWithNumbersNamesThem) {
    const LinkPairsFile conndf = Read({"# pairs", "fromchr,frommarker,tochr,tomarker",
                                       "1,D1Mit1,2,D2Mit7", "", "X,\"a b\",#3,c"});
    ASSERT_EQ(conndf.Rows.size(), 2u);
    EXPECT_EQ(conndf.Rows[0], (LinkPairRow{"1", "D1Mit1", "2", "D2Mit7", 3}));
    EXPECT_EQ(conndf.Rows[1], (LinkPairRow{"X", "a b", "#3", "c", 5}));
    // Any order of the columns, tabs or blanks between the fields.
    const LinkPairsFile numbered = Read({"marker2\tmap2\tmarker1\tmap1", "b\t2\ta\t1"});
    ASSERT_EQ(numbered.Rows.size(), 1u);
    EXPECT_EQ(numbered.Rows[0], (LinkPairRow{"1", "a", "2", "b", 2}));
    // A run of blanks counts as one separator.
    EXPECT_EQ(Read({"map1 marker1 map2 marker2", "1  a 2 b"}).Rows.size(), 1u);
}

TEST(LinkPairsTable, BadTablesFailNamingFileLineAndField) {
    struct Case {
        std::vector<std::string> lines;
        std::string message;
    };
    // Appended to each message about a header that lacks columns.
    const std::string rule = ". A table of marker pairs names the columns map1, marker1, map2 and "
                             "marker2 (or fromchr, frommarker, tochr and tomarker).";
    const std::vector<Case> cases = {
        {{}, "\"pairs.csv\" holds no table of marker pairs: it has no header line."},
        {{"map1,marker1,map2", "1,a,2"},
         "The header on line 1 of \"pairs.csv\" lacks the columns: second marker" + rule},
        {{"chr,marker"},
         "The header on line 1 of \"pairs.csv\" lacks the columns: first map, first marker, "
         "second map, second marker" +
             rule},
        {{"map1,marker1,map2,marker2", "1,a,2"},
         "Line 2 of \"pairs.csv\" has 3 fields; its header asks for 4."},
        {{"map1,marker1,map2,marker2", "1,a,,b"},
         "The second map on line 2 of \"pairs.csv\" is empty."},
        {{"map1,marker1,map2,marker2", "1,,2,b"},
         "The first marker on line 2 of \"pairs.csv\" is empty."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        EXPECT_EQ(test::ThrownMessage([&] { Read(c.lines); }), c.message);
    }
}

TEST(LinkPairsTable, PlacesPairsOnTheMapsDrawnAndRefusesWhatTheMapsLack) {
    MarkerTable markers;
    const std::vector<LinkageMap> loaded = Maps({"1", "X", "5"}, markers);
    // Drawn: the maps "1" and "5", as --maps 1,3 leaves them.
    const std::vector<LinkageMap> drawn = {loaded[0], loaded[2]};
    const LinkPairsFile table = Read({
        "map1,marker1,map2,marker2",
        "5,5a,1,1b",  // right to left
        "1,1a,X,Xa",  // a map left out: left out with it
        "1,1p,#3,5p", // placed markers, a map by its place
    });
    EXPECT_EQ(PlaceLinkPairs(table, drawn, markers, &loaded),
              (std::vector<PlacedLinkPair>{{1, "5a", 0, "1b", 2}, {0, "1p", 1, "5p", 4}}));

    struct Case {
        std::string row;
        std::string message;
    };
    // 7 exceeds the 3 maps; "LG1" is no group name; "5a" lies on map 5, not on map 1; "#1" and "1"
    // are the same map.
    const Case cases[] = {
        {"1,1a,7,5a",
         "The second map \"7\" on line 2 of \"pairs.csv\" names no map. There is no map 7: the "
         "data holds 3 maps. Is the table of marker pairs made for other maps?"},
        {"LG1,1a,5,5a",
         "The first map \"LG1\" on line 2 of \"pairs.csv\" names no map. There is no map \"LG1\": "
         "the data holds 3 maps: \"1\", \"X\", \"5\". Is the table of marker pairs made for other "
         "maps?"},
        {"1,5a,5,5b",
         "The first marker \"5a\" on line 2 of \"pairs.csv\" is not on its map, group \"1\"."},
        {"1,1a,#1,1b",
         "The pair on line 2 of \"pairs.csv\" joins two markers of one map; a pair joins markers "
         "of two maps."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.row);
        const LinkPairsFile bad = Read({"map1,marker1,map2,marker2", c.row});
        EXPECT_EQ(test::ThrownMessage([&] { PlaceLinkPairs(bad, drawn, markers, &loaded); }),
                  c.message);
    }
}

} // namespace
} // namespace karvello
