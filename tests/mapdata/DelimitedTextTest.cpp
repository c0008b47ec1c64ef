// Splitting a table's rows into fields: the quick split of the wanted fields
// against the full split; comment lines against rows that start with a map's
// reference "#N", in every table whose first column may name a map.

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "mapdata/DelimitedText.h"
#include "mapdata/LinkPairsTable.h"
#include "mapdata/LodTable.h"
#include "mapdata/MarkerStyleTable.h"
#include "mapdata/QtlTable.h"
#include "tests/mapdata/TestText.h"

namespace karvello {
namespace {

TEST(DelimitedText, WantedFieldsAreTheFullSplitsOrRefused) {
    struct Row {
        const char* rule;
        std::string line;
        char separator;
        std::array<std::int64_t, 3> columns;
        bool quick; // whether the quick split takes the line
    };
    // Lines longer than eight bytes too, so that separators are found in
    // every place of a word read at once.
    const std::vector<Row> rows = {
        {"plain row", "M123456,12,123.456000", ',', {1, 0, 2}, true},
        {"columns out of order, one repeated", "a,b,c,d,e", ',', {4, 0, 4}, true},
        {"blanks and control bytes trimmed",
         " \tlong name here \x01, 7 ,\t1.5\t",
         ',',
         {0, 1, 2},
         true},
        {"empty fields and a trailing separator", ";;x;", ';', {0, 3, 2}, true},
        {"tab separated with blanks inside names", "LG 1\tmarker one\t0.25", '\t', {0, 1, 2}, true},
        {"separator in the eighth and ninth byte", "abcdefg,,hijklmnopq,r", ',', {1, 2, 3}, true},
        {"more fields than wanted, quotes after the last wanted",
         "a,b,c,\"x, y\"",
         ',',
         {0, 1, 2},
         true},
        {"a quote in a wanted field", "a,\"b,c\",d", ',', {0, 1, 2}, false},
        {"a quote inside an unquoted field before the last wanted",
         "ab\"c,d,e",
         ',',
         {0, 1, 2},
         false},
        {"too few fields", "a,b", ',', {0, 1, 2}, false},
        {"empty line", "", ',', {0, 0, 0}, true},
        {"empty line with a column past it", "", ',', {0, 1, 0}, false},
        {"blank separated", "a b c", 0, {0, 1, 2}, false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.rule);
        std::array<std::string_view, 3> wanted;
        ASSERT_EQ(SplitWantedFields(row.line, row.separator, row.columns, wanted), row.quick);
        if (!row.quick) {
            continue;
        }
        std::vector<std::string_view> fields;
        std::string scratch;
        SplitFields(row.line, row.separator, fields, scratch);
        for (std::size_t k = 0; k < row.columns.size(); ++k) {
            ASSERT_LT(static_cast<std::size_t>(row.columns[k]), fields.size());
            EXPECT_EQ(wanted[k], fields[static_cast<std::size_t>(row.columns[k])]) << k;
        }
    }
}

TEST(DelimitedText, AMapReferenceFirstIsARowNotAComment) {
    const std::vector<std::pair<std::string_view, bool>> lines = {
        {"# a comment", true},      {"#", true},        {"#comment, with a comma", true},
        {"#1a,D1M1", true},         {"##1,D1M1", true}, {"#12:00 run", true},
        {"#1,D1M1,#2,D1M2", false}, {"#12;a;b", false}, {"#3\tD3M1", false},
        {"#3 D3M1 4", false},       {"#7", false},      {"D1M1,#2", false},
    };
    for (const auto& [line, comment] : lines) {
        EXPECT_EQ(IsCommentLine(line), comment) << line;
    }

    // Each table whose first column may name a map reads the row; the
    // comment above it is still skipped.
    struct Table {
        const char* name;
        std::vector<std::string> lines;
        std::function<std::string(Lines)> firstMap;
    };
    const std::vector<Table> tables = {
        {"marker styles",
         {"# styles", "group,marker,bold", "#1,D1M1,yes"},
         [](Lines lines) { return ReadMarkerStyleTable(lines, "s.csv").Rows.at(0).Group; }},
        {"marker pairs",
         {"# pairs", "map1,marker1,map2,marker2", "#1,D1M1,#2,D1M2"},
         [](Lines lines) { return ReadLinkPairsTable(lines, "p.csv").Rows.at(0).FromMap; }},
        {"QTL",
         {"# qtl", "map;name;start;end", "#2;q1;1;5"},
         [](Lines lines) { return ReadQtlTable(lines, "q.csv").Qtls.at(0).Map; }},
        {"sections",
         {"# sections", "map\tstart\tend\tcolour", "#2\t1\t5\t#FF0000"},
         [](Lines lines) {
             return ReadIntervalTable(lines, "b.tsv", IntervalTableKind::Sections).Qtls.at(0).Map;
         }},
        {"LOD",
         {"# scan", "chr,pos,lod", "#3,0,1.5"},
         [](Lines lines) { return ReadLodTable(lines, "l.csv").Profiles.at(0).Group; }},
    };
    for (const Table& table : tables) {
        SCOPED_TRACE(table.name);
        const TextLines text = test::Text(table.lines);
        EXPECT_EQ(table.firstMap(text.lines()), table.lines.back().substr(0, 2));
    }
}

} // namespace
} // namespace karvello
