/*
 * Tests for reading QTL and section interval tables from delimited text and for placing their rows
 * on linkage maps. Each test builds lines with test::Text, reads them with ReadQtlTable or
 * ReadIntervalTable, and checks the rows, warnings or thrown messages. PlaceQtls then takes the
 * parsed QtlTableFile and a list of LinkageMap. It resolves each row's map by group name or map
 * number and checks the row against that map's extent. Every expected message quotes the file name
 * passed to the reader and a 1-based line number.
 */
#include "mapdata/QtlTable.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/mapdata/TestText.h"
#include "tests/support/Exceptions.h"

namespace karvello {
namespace {

using test::Text;

// Every call goes through the file name "qtl.csv", so every expected message in this file quotes
// that name.
QtlTableFile Read(const std::vector<std::string>& lines) {
    const TextLines text = Text(lines);
    return ReadQtlTable(text.lines(), "qtl.csv");
}

TEST(QtlTable, ReadsEveryColumnInAnyOrderAndSeparator) {
    // The same two QTLs are written three ways. The first file is comma-separated, with a quoted
    // name holding a comma, a comment line and a blank line. The second is tab-separated, with the
    // columns reordered and named chromosome, trait, left and right. The third is
    // semicolon-separated, with decimal commas such as "10,5".
    const std::vector<std::vector<std::string>> files = {
        {"\xEF\xBB\xBFMap,Name,Start,End,Inner start,Inner end,Colour", "# from the scan",
         "2,\"yield, 2019\",10.5,30,15,20,#FF8000", "", "chr5,height,0,12.25,,,"},
        {"colour\tinner_end\tinner_start\tright\tleft\ttrait\tchromosome",
         "#ff8000\t20\t15\t30\t10.5\tyield, 2019\t2", "\t\t\t12.25\t0\theight\tchr5"},
        {"map;name;start;end;inner start;inner end;colour", "2;yield, 2019;10,5;30;15;20;#FF8000",
         "chr5;height;0;12,25;;;"},
    };
    for (const auto& lines : files) {
        SCOPED_TRACE(lines.front());
        const QtlTableFile table = Read(lines);
        ASSERT_EQ(table.Qtls.size(), 2u);
        const QtlInterval& first = table.Qtls[0];
        EXPECT_EQ(first.Map, "2");
        EXPECT_EQ(first.Name, "yield, 2019");
        EXPECT_EQ(first.Start, 10.5);
        EXPECT_EQ(first.End, 30.0);
        EXPECT_EQ(first.InnerStart, 15.0);
        EXPECT_EQ(first.InnerEnd, 20.0);
        // "#FF8000" is expected as 0x0080FF, so the first hex pair lands in the lowest byte of
        // RgbColour.
        EXPECT_EQ(first.Colour, RgbColour{0x0080FF});
        const QtlInterval& second = table.Qtls[1];
        EXPECT_EQ(second.Map, "chr5");
        EXPECT_EQ(second.End, 12.25);
        EXPECT_FALSE(second.InnerStart.has_value());
        EXPECT_FALSE(second.Colour.has_value());
        // Only the order of Line is checked, because skipped comment and blank lines shift its
        // value differently in each of the three files.
        EXPECT_GT(second.Line, first.Line);
    }
}

TEST(QtlTable, BadTablesFailNamingFileLineAndField) {
    struct Case {
        std::vector<std::string> lines;
        std::string message;
    };
    const std::string header = "map,name,start,end,inner start,inner end,colour";
    // The cases run from header faults to row faults. They cover an empty file, a missing required
    // column, half of the inner pair, a short row, empty fields, a non-number, a position past the
    // 1000000000 cM limit, start after end, half an inner interval, an inner interval outside the
    // outer one, and a bad colour.
    const std::vector<Case> cases = {
        {{}, "\"qtl.csv\" holds no QTL table: it has no header line."},
        {{"map,qtl,from"},
         "The header on line 1 of \"qtl.csv\" lacks the columns: end. A QTL table's header names "
         "the columns map, name, start and end, and may name inner start, inner end and colour."},
        {{"map,name,start,end,inner start"},
         "The header on line 1 of \"qtl.csv\" names only one of the columns inner start and "
         "inner end; give both or neither."},
        {{header, "1,a,5"}, "Line 2 of \"qtl.csv\" has 3 fields; its header asks for at least 4."},
        {{header, ",a,1,2"}, "The map on line 2 of \"qtl.csv\" is empty."},
        {{header, "1,,1,2"}, "The name on line 2 of \"qtl.csv\" is empty."},
        {{header, "1,a,12,5 cM"}, "The end \"5 cM\" on line 2 of \"qtl.csv\" is not a number."},
        {{header, "1,a,2e12,5"},
         "The start \"2e12\" on line 2 of \"qtl.csv\" lies beyond 1000000000 cM."},
        {{header, "1,a,30.5,20"},
         "The QTL \"a\" on line 2 of \"qtl.csv\" starts at 30.5 cM, after its end at 20 cM."},
        {{header, "1,a,10,20,12,"},
         "The QTL \"a\" on line 2 of \"qtl.csv\" gives only one end of its inner interval; give "
         "both or neither."},
        {{header, "1,a,10,20,5,15"},
         "The QTL \"a\" on line 2 of \"qtl.csv\" has the inner interval 5 cM to 15 cM, which does "
         "not lie within its interval 10 cM to 20 cM."},
        {{header, "1,a,10,20,,,red"},
         "The colour \"red\" on line 2 of \"qtl.csv\" is not written #RRGGBB."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        // Messages are compared whole, so any change of wording in the reader must be matched
        // here.
        EXPECT_EQ(test::ThrownMessage([&] { Read(c.lines); }), c.message);
    }
}

// A table of bar sections is read as a QTL table is, with a colour to each
// section and a name only where the legend is to show one.
TEST(QtlTable, SectionTablesNeedAColourAndNoName) {
    // Name comes last and is empty on the second row; a section table allows that, while a QTL
    // table refuses an empty name. "5,5" in this tab-separated file is read as 5.5.
    const TextLines text = Text({"Map\tStart\tEnd\tColour\tName",
                                 "1\t10\t40\t#F4A582\tintrogression", "chr2\t5,5\t9\t#92c5de\t"});
    const QtlTableFile table =
        ReadIntervalTable(text.lines(), "sections.tsv", IntervalTableKind::Sections);
    ASSERT_EQ(table.Qtls.size(), 2u);
    EXPECT_EQ(table.Qtls[0].Name, "introgression");
    // "#F4A582" gives 0x82A5F4, the same reversed byte order as in QTL tables.
    EXPECT_EQ(table.Qtls[0].Colour, RgbColour{0x82A5F4});
    EXPECT_EQ(table.Qtls[1].Start, 5.5);
    EXPECT_EQ(table.Qtls[1].Name, "");
    EXPECT_EQ(table.Qtls[1].Colour, RgbColour{0xDEC592});

    const std::vector<std::pair<std::vector<std::string>, std::string>> bad = {
        {{"map,start,end,name", "1,0,5,x"},
         "The header on line 1 of \"s.csv\" lacks the columns: colour. A section table's header "
         "names the columns map, start, end and colour, and may name a name (its text in the "
         "legend)."},
        {{"map,start,end,colour", "1,0,5,"},
         "The colour on line 2 of \"s.csv\" is empty; a section is filled with its colour, "
         "written #RRGGBB."},
        {{"map,start,end,colour", "1,0,5,red"},
         "The colour \"red\" on line 2 of \"s.csv\" is not written #RRGGBB."},
        {{"map,start,end,colour,name", "1,9,5,#000000,core"},
         "The section \"core\" on line 2 of \"s.csv\" starts at 9 cM, after its end at 5 cM."},
        {{"map,start,end,colour", "1,x,5,#000000"},
         "The start \"x\" on line 2 of \"s.csv\" is not a number."},
        {{"# nothing"}, "\"s.csv\" holds no section table: it has no header line."},
    };
    for (const auto& [lines, message] : bad) {
        SCOPED_TRACE(lines.back());
        const TextLines file = Text(lines);
        EXPECT_EQ(test::ThrownMessage([&] {
                      ReadIntervalTable(file.lines(), "s.csv", IntervalTableKind::Sections);
                  }),
                  message);
    }
    // A section outside its map was made for another map.
    std::vector<LinkageMap> maps(1);
    // The message below gives this map an extent of 0 to 20 cM. The section from 15 to 30 passes
    // reading and is refused only when PlaceQtls checks it against the map.
    maps[0].MapNumber = 1;
    maps[0].Markers.resize(2);
    maps[0].Markers[0].Distance = 20.0;
    const TextLines outside = Text({"map,start,end,colour", "1,15,30,#000000"});
    const QtlTableFile sections =
        ReadIntervalTable(outside.lines(), "s.csv", IntervalTableKind::Sections);
    EXPECT_EQ(test::ThrownMessage([&] { PlaceQtls(sections, maps); }),
              "The section on line 2 of \"s.csv\" runs from 15 cM to 30 cM, outside its map "
              "\"1\", which runs from 0 cM to 20 cM. Is the table made for another map?");
}

TEST(QtlTable, PlacedOnTheMapOfThatNumberOrElseThatGroup) {
    // The maps are numbered 4, 5 and 6, and each has two markers.
    std::vector<LinkageMap> maps(3);
    for (std::size_t m = 0; m < maps.size(); ++m) {
        maps[m].MapNumber = static_cast<std::int32_t>(m) + 4;
        maps[m].Markers.resize(2);
        maps[m].Markers[0].Distance = 50.0;
    }
    maps[1].GroupName = "5"; // a group named like another map's number
    maps[2].GroupName = "chr7";
    // With this first position, the map "chr7" runs from -10 to 40 cM, as the expected message
    // shows.
    maps[2].FirstPosition = -10.0;

    // "5" finds map index 1, which has both the group name "5" and the number 5. "4" finds map
    // number 4 at index 0, which has no group name. The end 40.04 on "chr7" is accepted, while a
    // start of -11 is refused below.
    const QtlTableFile table =
        Read({"map,name,start,end", "5,a,0,50", "chr7,b,-10,40.04", "4,c,0,0"});
    const std::vector<PlacedQtl> placed = PlaceQtls(table, maps);
    ASSERT_EQ(placed.size(), 3u);
    EXPECT_EQ(placed[0].MapIndex, 1u); // the group "5", which is also map number 5
    EXPECT_EQ(placed[1].MapIndex, 2u);
    EXPECT_EQ(placed[1].Qtl.Name, "b");
    EXPECT_EQ(placed[2].MapIndex, 0u);

    // The list of drawn maps shows a bare number for a map without a group name and a quoted group
    // name otherwise.
    EXPECT_EQ(test::ThrownMessage([&] {
                  PlaceQtls(Read({"map,name,start,end", "9,a,0,1"}), maps);
              }),
              "The map \"9\" on line 2 of \"qtl.csv\" is not in the figure, which draws the maps "
              "4, \"5\", \"chr7\".");
    EXPECT_EQ(test::ThrownMessage([&] {
                  PlaceQtls(Read({"map,name,start,end", "chr7,a,-11,3"}), maps);
              }),
              "The QTL \"a\" on line 2 of \"qtl.csv\" runs from -11 cM to 3 cM, outside its map "
              "\"chr7\", which runs from -10 cM to 40 cM. Is the table made for another map?");
    // With an empty map list, the message ends "draws no map".
    EXPECT_EQ(test::ThrownMessage([&] { PlaceQtls(table, {}); }),
              "The map \"5\" on line 2 of \"qtl.csv\" is not in the figure, which draws no map.");
}

TEST(QtlTable, TwoCandidateColumnsAndLongRowsAreReadWithWarnings) {
    // "Chr" and "Map" could both be the map column; "Map" is taken with a warning, so the first
    // row's map is "4". The second row has six fields against a five-field header. The extra "5"
    // is dropped, so End stays 2 and only a warning is added.
    const QtlTableFile table = Read({"Chr,Map,Name,Start,End", "1,4,a,1,2", "1,4,b,1,2,5"});
    ASSERT_EQ(table.Qtls.size(), 2u);
    EXPECT_EQ(table.Qtls[0].Map, "4");
    EXPECT_EQ(table.Qtls[1].End, 2.0);
    EXPECT_EQ(
        table.Warnings,
        (std::vector<std::string>{
            "The header on line 1 of \"qtl.csv\" has 2 fields that could be the map column, "
            "\"Chr\" and \"Map\"; \"Map\" is taken.",
            "Line 3 of \"qtl.csv\" has more fields than the header's 5; the fields past them "
            "are left out. Is a position written with a decimal comma? Separate the fields by "
            "semicolons or tabs then, or write the point."}));
}

TEST(QtlTable, AGroupNamedByANumberIsThatGroupBeforeThatPlace) {
    // Chromosome 3 left out: the group "4" is the third map.
    std::vector<LinkageMap> maps(4);
    // "3" is missing from the names, so from the third map on, a map's number no longer equals its
    // group name.
    const char* names[] = {"1", "2", "4", "5"};
    for (std::size_t m = 0; m < maps.size(); ++m) {
        maps[m].MapNumber = static_cast<std::int32_t>(m) + 1;
        maps[m].GroupName = names[m];
        maps[m].Markers.resize(2);
        maps[m].Markers[0].Distance = 50.0;
    }
    // Traced: "4" matches the group "4" at index 2. "#4" is the fourth map in the file, index 3,
    // group "5". "3" matches no group and falls back to map number 3, index 2, with a warning. "5"
    // matches the group "5" at index 3.
    const QtlTableFile table =
        Read({"name,map,start,end", "a,4,0,10", "b,#4,0,10", "c,3,0,10", "d,5,0,10"});
    std::vector<std::string> warnings;
    // The third argument is every map of the file, used to resolve names; the fourth collects
    // warnings such as the one for "3".
    const std::vector<PlacedQtl> placed = PlaceQtls(table, maps, &maps, &warnings);
    ASSERT_EQ(placed.size(), 4u);
    EXPECT_EQ(placed[0].MapIndex, 2u);
    EXPECT_EQ(placed[1].MapIndex, 3u);
    EXPECT_EQ(placed[2].MapIndex, 2u);
    EXPECT_EQ(placed[3].MapIndex, 3u);
    EXPECT_EQ(warnings, std::vector<std::string>{
                            "The map \"3\" on line 4 of \"qtl.csv\" names no group, so it is taken "
                            "as the file's map 3, group \"4\"; write \"#3\" to name a map by its "
                            "place in the file."});

    // Drawing only the group "4" keeps its QTL and leaves the others out.
    const std::vector<LinkageMap> drawn = {maps[2]};
    // Only group "4" is drawn, while all maps still resolve names. So "b" and "d", which resolve
    // to the undrawn group "5", are dropped rather than refused.
    const std::vector<PlacedQtl> some = PlaceQtls(table, drawn, &maps);
    ASSERT_EQ(some.size(), 2u);
    EXPECT_EQ(some[0].Qtl.Name, "a");
    EXPECT_EQ(some[1].Qtl.Name, "c");
}

} // namespace
} // namespace karvello
