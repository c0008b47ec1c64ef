// The map files of the field's other programs, each read by a format of its
// own: R/qtl's QTL Cartographer, tidy and qtab files, MapChart files,
// PLINK's .map and .bim, headerless tables and ALLMAPS' CSV; how a file two
// readers could take is told; and what a file in none of them is told.

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "base/Error.h"
#include "mapdata/MapFileFormats.h"
#include "mapdata/MapFileReader.h"
#include "mapdata/TextLines.h"
#include "tests/mapdata/MapFileTestHelpers.h"
#include "tests/support/Exceptions.h"

namespace karvello {
namespace {

using test::CheckRecords;
using test::Describe;
using test::Read;
using test::Text;

MapFile ReadFixture(const std::string& file) {
    const TextLines text(ReadTextFile(std::string(KARVELLO_TEST_DATA_DIR) + "/mapfiles/" + file));
    return ReadMapFile(text, file);
}

// The fixtures are R/qtl 1.60's own writing of one cross (fake.bc, kept to
// chromosomes 1, 2 and 19 with 3, 5 and 2 markers):
//   x <- subset(fake.bc, chr = c(1, 2, 19), ind = 1:4), markers dropped;
//   write.cross(x, format = "qtlcart", filestem = "qc")  -> rqtl_qtlcart.map
//   write.cross(x, format = "tidy", filestem = "td")     -> rqtl_tidy_map.csv
//   write.cross(x, format = "qtab", filestem = "qt")     -> rqtl_location.qtab
// and the maps are those that R/qtl's pull.map(x) gives for the cross.
TEST(OtherMapFiles, RqtlsFilesOfOneCrossGiveItsMap) {
    const std::vector<std::string> pullMap = {
        "1 @0: D1M430 9.8 D1M318 3.31 D1M212",
        "2 @0: D2M359 21.8 D2M241 23 D2M336 5.4 D2M398 21.9 D2M51",
        "19 @0: D19M16 14.2 D19M119",
    };
    const std::vector<std::pair<std::string, std::string_view>> files = {
        {"rqtl_qtlcart.map", "QTL Cartographer map file"},
        {"rqtl_tidy_map.csv", "R/qtl tidy map file"},
        {"rqtl_location.qtab", "qtab location file"},
    };
    for (const auto& [name, format] : files) {
        SCOPED_TRACE(name);
        const MapFile file = ReadFixture(name);
        EXPECT_EQ(file.Format, format);
        EXPECT_EQ(Describe(file), pullMap);
        EXPECT_TRUE(file.Warnings.empty());
        CheckRecords(file);
    }
    // write.cross(x, format = "gary") -> rqtl_gary/markerpos.txt, chrid.dat
    const std::string gary = std::string(KARVELLO_TEST_DATA_DIR) + "/mapfiles/rqtl_gary/";
    const TextLines markerPositions(ReadTextFile(gary + "markerpos.txt"));
    const TextLines chromosomeIds(ReadTextFile(gary + "chrid.dat"));
    const MapFile pair = ReadGaryPair(markerPositions, chromosomeIds, "markerpos.txt", "chrid.dat");
    EXPECT_EQ(Describe(pair), pullMap);
    CheckRecords(pair);
    EXPECT_TRUE(IsGaryMarkerFile(markerPositions.lines()));
    EXPECT_FALSE(IsGaryMarkerFile(chromosomeIds.lines()));
}

TEST(OtherMapFiles, ReadsEachFormatIntoMaps) {
    struct Row {
        const char* rule;
        std::vector<std::string> lines;
        std::string_view format;
        std::vector<std::string> maps;
    };
    const std::vector<Row> rows = {
        // MapChart's file as its manual and polymapR's write.mct lay it out:
        // headings with the bar's ends after tabs, "O" hiding a name.
        {"MapChart headings with settings, hidden names, formatting",
         {"; polymapR", "GROUP LG1\tS=0\tE=12.5", "a  0.0", "b  5.5  O", "c 12.5 {color red}",
          "group LG 2 S=1", "d 1"},
         "MapChart file",
         {"LG1 @0: a 5.5 b 7 c", "LG 2 @1: d"}},
        // QTL Cartographer's Rmap.out in morgans ("-u m"), its layout as
        // QTL Cartographer's manual and R/qtl's write.cross give it, with a
        // chromosome shorter than the other and a name without markers.
        {"QTL Cartographer in morgans, chromosomes of unequal length",
         {"#  123456789 -filetype Rmap.out", "-u m", "-c 2", "-l      0 | 0.05 0.00",
          "-l      1 | 0.10 0.20", "-l      2 | 0.30 0.00", "-l      3 | 0.00", "-b MarkerNames",
          "1 1 a", "1 2 b", "1 3 c", "2 1 d", "2 2 e", "-e MarkerNames", "-b ChromosomeNames",
          "1 I", "2 II", "3 unused", "-e ChromosomeNames"},
         "QTL Cartographer map file",
         {"I @0: a 10 b 30 c", "II @0: d 20 e"}},
        // R/qtl's read.cross(format = "mm") map file: chromosome, marker
        // (maybe with Mapmaker's "*"), position; OneMap's write_map writes
        // the same after a blank line.
        {"group, marker, cM without a header, after a blank line",
         {"", "1 *M1 0.0", "1 M2 10.5", "2 M3 0"},
         "headerless table",
         {"1 @0: M1 10.5 M2", "2 @0: M3"}},
        {"marker, group, cM: the group column has fewer values",
         {"M1\tLG1\t0", "M2\tLG1\t2.5", "M3\tLG2\t1"},
         "headerless table",
         {"LG1 @0: M1 2.5 M2", "LG2 @1: M3"}},
        {"marker, group, cM: as many groups as markers, the numeric column is the group",
         {"M1,1,0", "M2,2,3"},
         "headerless table",
         {"1 @0: M1", "2 @3: M2"}},
        {"headerless with a decimal comma",
         {"LG1;a;0", "LG1;b;2,5"},
         "headerless table",
         {"LG1 @0: a 2.5 b"}},
        // PLINK's .map (chromosome, id, distance, bp) as PLINK 1.9's file
        // format page describes it; distances in cM.
        {"PLINK .map in cM, a negative bp left out",
         {"1 rs1 0 1000", "1 rs2 12.5 5000", "1 rs3 20 -1", "X rs4 3 200"},
         "PLINK map",
         {"1 @0: rs1 12.5 rs2", "X @3: rs4"}},
        {"PLINK .bim in morgans: two allele columns more",
         {"1\trs1\t0.1\t1000\tA\tG", "1\trs2\t0.325\t5000\tC\tT"},
         "PLINK map",
         {"1 @10: rs1 22.5 rs2"}},
        // ALLMAPS' input CSV, as its documentation's example starts.
        {"ALLMAPS CSV, markers named by scaffold and position",
         {"Scaffold ID,scaffold position,LG,genetic position", "scaffold_1,1000,LG1,0",
          "scaffold_2,52000,LG1,4.5"},
         "ALLMAPS CSV",
         {"LG1 @0: scaffold_1:1000 4.5 scaffold_2:52000"}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.rule);
        MapFile file;
        ASSERT_NO_THROW(file = Read(row.lines));
        EXPECT_EQ(file.Format, row.format);
        EXPECT_EQ(Describe(file), row.maps);
        CheckRecords(file);
    }
}

TEST(OtherMapFiles, WarningsTellWhatWasGuessedOrLeftOut) {
    // MQ2's mapchart.py writes the QTLs of each group after its markers.
    const MapFile mct = Read({"group 1", "a 0", "b 3", "qtls", "yield 0.5 1 2 2.5 {color red}",
                              "height 1 1.5 2 3", "group 2", "c 0"},
                             "mq2.mct");
    EXPECT_EQ(Describe(mct), (std::vector<std::string>{"1 @0: a 3 b", "2 @0: c"}));
    EXPECT_EQ(mct.Warnings, (std::vector<std::string>{
                                "The QTLs of \"mq2.mct\" (2 lines from the \"qtls\" block on line "
                                "4) are not drawn: a map file gives the markers only. Give the "
                                "QTLs as a QTL table with --qtl."}));
    const MapFile morgans = Read({"1 rs1 0 1", "1 rs2 1.5 2"}, "m.map");
    EXPECT_EQ(morgans.Warnings,
              (std::vector<std::string>{"The distances of \"m.map\" are read as morgans, as none "
                                        "is larger than 10, and drawn in cM."}));
    EXPECT_TRUE(Read({"1 rs1 0 1", "1 rs2 10.5 2"}, "cm.map").Warnings.empty());
}

TEST(OtherMapFiles, BadFilesFailNamingFileLineFieldAndFormat) {
    struct Row {
        const char* rule;
        std::vector<std::string> lines;
        std::string message;
    };
    const std::vector<Row> rows = {
        {"headerless columns both numbers",
         {"1 1 0", "1 2 5", "2 3 0"},
         "\"map.csv\" has no header, and its first two columns hold numbers alone, so which of "
         "them holds the groups and which the markers cannot be told. A table without a header "
         "is read as group, marker and position (as R/qtl and OneMap write it) or as marker, "
         "group and position, with marker names that are not all numbers; give the file a "
         "header that names its columns (group, marker, position). \"map.csv\" was taken for a "
         "table of three columns without a header."},
        {"headerless row of four fields",
         {"1 a 0", "1 b 2", "1 c 3 x"},
         "Line 3 of \"map.csv\" has 4 fields, but the table's rows have three: group, marker and "
         "position. \"map.csv\" was taken for a table of three columns without a header."},
        {"headerless position not a number on a later row",
         {"1 a 0", "1 b 1", "1 c 2", "1 d 3", "1 e 4", "1 f 5cM"},
         "Position \"5cM\" on line 6 of \"map.csv\" is not a number. \"map.csv\" was taken for "
         "a table of three columns without a header."},
        {"PLINK distances all zero",
         {"1 rs1 0 100", "1 rs2 0 200"},
         "The distance column (field 3) of \"map.csv\" is 0 on every line: the file holds no "
         "genetic map. Give PLINK the map's positions in cM, or give Karvello the map file they "
         "came from. \"map.csv\" was taken for a PLINK .map or .bim file."},
        {"PLINK line cut short",
         {"1 rs1 0 100", "1 rs2 5"},
         "Line 2 of \"map.csv\" has 3 fields where the lines before have 4: chromosome, id, "
         "distance and bp. \"map.csv\" was taken for a PLINK .map or .bim file."},
        {"PLINK distance not a number",
         {"1 rs1 0 100", "1 rs2 1,5 200"},
         "The distance \"1,5\" (field 3) on line 2 of \"map.csv\" is not a number. \"map.csv\" "
         "was taken for a PLINK .map or .bim file."},
        {"MapChart marker line with a third field that is not O",
         {"group LG1\tS=0", "a 0", "b 1 X"},
         "Line 3 of \"map.csv\" is not a marker name, its position and an optional \"O\": it "
         "has 3 fields. \"map.csv\" was taken for a MapChart file."},
        {"MapChart heading without a name",
         {"group LG1\tS=0", "a 0", "group\tS=0"},
         "The group heading on line 3 of \"map.csv\" has no name. \"map.csv\" was taken for a "
         "MapChart file."},
        {"QTL Cartographer row with too few distances",
         {"#  -filetype Rmap.out", "-l 0 | 0 0", "-l 1 | 5", "-b MarkerNames", "1 1 a", "1 2 b",
          "2 1 c", "2 2 d", "-e MarkerNames"},
         "Line 3 of \"map.csv\" has 1 distances after its \"|\", too few for the distance of "
         "chromosome 2 (distance 2). \"map.csv\" was taken for a QTL Cartographer map file."},
        {"QTL Cartographer without marker names",
         {"#  -filetype Rmap.out", "-l 0 | 0"},
         "\"map.csv\" names no markers: it has no \"-b MarkerNames\" block. \"map.csv\" was "
         "taken for a QTL Cartographer map file."},
        {"ALLMAPS position not a number",
         {"Scaffold ID,scaffold position,LG,genetic position", "s1,10,LG1,na"},
         "Position \"na\" on line 2 of \"map.csv\" is not a number. \"map.csv\" was taken for an "
         "ALLMAPS CSV file."},
        {"tidy row cut short",
         {",chr,pos", "m1,1"},
         "Line 2 of \"map.csv\" has 2 fields, too few for its position column (field 3). "
         "\"map.csv\" was taken for an R/qtl tidy map file."},
        {"qtab row of two fields",
         {"# --- qtlHD-in-0.1 Location x from R/qtl", "m1\t1"},
         "Line 2 of \"map.csv\" has 2 fields, but a location row has three: marker, chromosome "
         "and position. \"map.csv\" was taken for a qtab location file."},
        {"gary markerpos.txt alone",
         {"m1\t0", "m2\t5"},
         "\"map.csv\" is R/qtl's gary markerpos.txt, which is read together with its chrid.dat, "
         "the chromosome of each marker: give both files, markerpos.txt first."},
        {"a file in none of the formats",
         {"", "hello there, this is a letter and not a map"},
         "\"map.csv\" is in none of the map-file formats Karvello reads; it was tried as map "
         "table, QTL Cartographer map file, qtab location file, Lep-MAP3 pair, ALLMAPS CSV, R/qtl "
         "tidy map "
         "file, MapChart file, group file, R/qtl cross file, PLINK map, headerless table, "
         "Mapmaker pair and R/qtl gary pair. Its first line (line 2) is \"hello there, this is a "
         "letter and not a "
         "map\"."},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.rule);
        EXPECT_EQ(test::ThrownMessage([&] { Read(row.lines); }), row.message);
    }
}

// Each new format's sniff takes its own sample and no other format before
// it in the table does; where two could take a file (a MapChart file is a
// group file too), the table's order gives it to the one the rule names.
TEST(OtherMapFiles, EachFileIsTakenByItsOwnFormatFirst) {
    struct Sample {
        std::string_view format;
        std::vector<std::string> lines;
    };
    const std::vector<Sample> samples = {
        {"QTL Cartographer map file", {"#  123456789 -filetype Rmap.out", "-s"}},
        {"qtab location file", {"# --- qtlHD-in-0.1 Location x from R/qtl", "m1\t1\t0"}},
        {"ALLMAPS CSV", {"Scaffold ID,scaffold position,LG,genetic position", "s,1,LG1,0"}},
        {"R/qtl tidy map file", {",chr,pos", "m1,1,0"}},
        {"MapChart file", {"group LG1\tS=0\tE=5", "a 0"}},
        {"MapChart file", {"group LG1", "a 0 O"}},
        {"MapChart file", {"group LG1", "a 0", "qtls", "t 0 1 2 3"}},
        {"group file", {"group LG1", "a 0", "b 1"}},
        {"PLINK map", {"1 rs1 0 100"}},
        {"PLINK map", {"1\trs1\t0\t100\tA\tC"}},
        {"headerless table", {"1 m1 0"}},
        {"headerless table", {"m1,1,0"}},
        {"map table", {"marker,chr,pos", "m1,1,0"}},
        {"Lep-MAP3 pair", {"#java OrderMarkers2 data=d.call", "#*** LG = 1 likelihood = -1"}},
        {"Lep-MAP3 pair", {"#*** LG = 1 likelihood = -1", "1\t0.000\t0.000\t( 0 )"}},
        {"Lep-MAP3 pair", {"CHR\tPOS\tF\tF", "CHR\tPOS\tdad\tmum", "c1\t12\t1 0\t1 0"}},
    };
    std::set<std::string_view> names;
    for (const MapFileFormat& format : MapFileFormats()) {
        names.insert(format.Name);
    }
    for (const Sample& sample : samples) {
        SCOPED_TRACE(sample.lines.front());
        ASSERT_TRUE(names.contains(sample.format)) << sample.format;
        const TextLines text = Text(sample.lines);
        std::string_view taken;
        for (const MapFileFormat& format : MapFileFormats()) {
            if (format.Sniff(text.lines())) {
                taken = format.Name;
                break;
            }
        }
        EXPECT_EQ(taken, sample.format);
    }
}

// The maps of one sex of a sex-specific file, described as Describe does.
std::vector<std::string> DescribeSex(const MapFile& file, MapSex sex) {
    MapFile shown;
    const SexMaps& maps = sex == MapSex::Female ? file.BySex->Female : file.BySex->Male;
    shown.Markers = maps.Markers;
    shown.Maps = maps.Maps;
    return Describe(shown);
}

// Lep-MAP3's OrderMarkers2 output names markers by number; the fixture's
// layout is the one OrderMarkers2 prints (its source prints each marker's
// index plus one, "#*** LG = n likelihood = x" and the "#marker_number
// male_position female_position ( 0.0 )[ phased data]" line), and its data
// file is ParentCall2's: a "#java" line, six pedigree lines starting with
// CHR and POS, then a marker a line, contig and position first.
MapFile ReadLepMap(const TextLines& order, const TextLines& data, std::size_t* handed = nullptr) {
    return ReadLepMapPair(
        order, "order.txt",
        [&](const LineFn& eachLine) {
            for (const std::string_view line : data.lines()) {
                if (handed != nullptr) {
                    ++*handed;
                }
                if (!eachLine(line)) {
                    return;
                }
            }
        },
        "data.call");
}

TEST(OtherMapFiles, LepMap3OutputTakesItsNamesFromTheDataFileAndGivesEachSex) {
    const std::string folder = std::string(KARVELLO_TEST_DATA_DIR) + "/mapfiles/lepmap3/";
    const TextLines order(ReadTextFile(folder + "order.txt"));
    const TextLines data(ReadTextFile(folder + "data.call"));
    std::size_t handed = 0;
    const MapFile file = ReadLepMap(order, data, &handed);
    EXPECT_EQ(file.Format, "Lep-MAP3 pair");
    // Marker 1 is the first line after the pedigree's; the average is the
    // mean of the male and the female position.
    EXPECT_EQ(Describe(file), (std::vector<std::string>{
                                  "1 @0: ctg2:88 3.641 ctg1:1043 2.1155 ctg2:40112",
                                  "2 @0: ctg4:777 6.4 ctg1:5521",
                              }));
    ASSERT_NE(file.BySex, nullptr);
    EXPECT_EQ(DescribeSex(file, MapSex::Male),
              (std::vector<std::string>{"1 @0: ctg2:88 2.412 ctg1:1043 0 ctg2:40112",
                                        "2 @0: ctg4:777 7.5 ctg1:5521"}));
    EXPECT_EQ(DescribeSex(file, MapSex::Female),
              (std::vector<std::string>{"1 @0: ctg2:88 4.87 ctg1:1043 4.231 ctg2:40112",
                                        "2 @0: ctg4:777 5.3 ctg1:5521"}));
    CheckRecords(file);
    // The data file is read only up to marker 6, the last the map names.
    EXPECT_EQ(handed, data.lines().size() - 1);

    // The contig and position columns cut from the data file ("cut -f 1,2
    // data.call | awk 'NR >= 7'", as Lep-MAP3's documentation names its
    // markers) number the markers alike.
    const TextLines cut(Text({"CHR\tPOS", "ctg1\t1043", "ctg1\t5521", "ctg2\t88", "ctg3\t9001",
                              "ctg2\t40112", "ctg4\t777"}));
    EXPECT_EQ(Describe(ReadLepMap(order, cut)), Describe(file));
}

TEST(OtherMapFiles, LepMap3FaultsNameTheFileLineFieldAndFormat) {
    const std::vector<std::string> data = {"#java ParentCall2", "CHR\tPOS\tF", "CHR\tPOS\tdad",
                                           "c1\t10\t1 0",       "c1\t20\t1 0", "c2\t5\t1 0"};
    struct Row {
        const char* rule;
        std::vector<std::string> order;
        std::vector<std::string> data;
        std::string message;
    };
    const std::string orderTaken = " \"order.txt\" was taken for Lep-MAP3's OrderMarkers2 output.";
    const std::string dataTaken = " \"data.call\" was taken for Lep-MAP3's data file.";
    const std::vector<Row> rows = {
        {"a row before any heading",
         {"#java OrderMarkers2", "1\t0.0\t0.0"},
         data,
         "Line 2 of \"order.txt\" gives marker \"1\" before any heading \"#*** LG = ...\" names "
         "its group." +
             orderTaken},
        {"a female position that is not a number",
         {"#*** LG = 1 likelihood = -1", "1\t0.0\tx"},
         data,
         "The female position \"x\" (field 3) on line 2 of \"order.txt\" is not a number." +
             orderTaken},
        {"a row of two fields",
         {"#*** LG = 1 likelihood = -1", "1\t0.0"},
         data,
         "Line 2 of \"order.txt\" has 2 fields, too few for a marker number, male and female "
         "position (field 3)." +
             orderTaken},
        {"marker number 0",
         {"#*** LG = 1 likelihood = -1", "0\t0.0\t0.0"},
         data,
         "The marker number \"0\" (field 1) on line 2 of \"order.txt\" is not a whole number "
         "from 1: OrderMarkers2 numbers the data file's markers from 1." +
             orderTaken},
        {"no markers",
         {"#*** LG = 1 likelihood = -1"},
         data,
         "\"order.txt\" holds no markers: OrderMarkers2 writes one row a marker under each "
         "heading \"#*** LG = ...\"." +
             orderTaken},
        {"a marker beyond the data file's",
         {"#*** LG = 7 likelihood = -1", "1\t0.0\t0.0", "4\t1.0\t1.0"},
         data,
         "Marker 4 on line 3 of \"order.txt\" is not in \"data.call\", which holds 3 markers: "
         "the map must be read with the data file OrderMarkers2 was given." +
             orderTaken},
        {"a data file without pedigree lines",
         {"#*** LG = 1 likelihood = -1", "1\t0.0\t0.0"},
         {"#java ParentCall2", "c1\t10\t1 0"},
         "Line 2 of \"data.call\" does not begin Lep-MAP3's data file: its first lines, after "
         "any \"#\" comment, are the pedigree's, each beginning with the fields CHR and POS, but "
         "it begins with \"c1\"." +
             dataTaken},
        {"a marker line of one field",
         {"#*** LG = 1 likelihood = -1", "2\t0.0\t0.0"},
         {"CHR\tPOS", "c1\t10", "c2"},
         "Line 3 of \"data.call\" has 1 field, too few for a marker's contig and position "
         "(field 2)." +
             dataTaken},
        {"a data file compressed with gzip",
         {"#*** LG = 1 likelihood = -1", "1\t0.0\t0.0"},
         {"\x1f\x8b\x08"},
         "\"data.call\" is compressed with gzip; unpack it first (gunzip), then give the file it "
         "holds." +
             dataTaken},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.rule);
        const TextLines order = Text(row.order);
        const TextLines dataText = Text(row.data);
        EXPECT_EQ(test::ThrownMessage([&] { ReadLepMap(order, dataText); }), row.message);
    }
    // Either file alone says which other file it needs.
    EXPECT_EQ(test::ThrownMessage([] {
                  Read({"#*** LG = 1 likelihood = -1", "1\t0\t0"});
              }),
              "\"map.csv\" is Lep-MAP3's OrderMarkers2 output, which names its markers by their "
              "number in the data file it was made from: give both files, the output and the "
              "data file (ParentCall2's or Filtering2's output, or its CHR and POS columns).");
    EXPECT_EQ(test::ThrownMessage([&] { Read(data); }),
              "\"map.csv\" is Lep-MAP3's data file, which holds no map: give it together with the "
              "output of OrderMarkers2 that was made from it.");
}

// R/qtl 1.60 writes a four-way cross's sex-specific map as two group files:
//   x <- pull.markers(subset(fake.4way, chr = 1:2), <4 markers of 1, 3 of 2>)
//   qtl:::write.cross.mq.map(x, "fw.map") -> fw_female.map, fw_male.map
// (write.cross(x, format = "mapqtl") writes them with its .loc and .qua).
// Read together they give the distances of R/qtl's pull.map(x), whose first
// row is the female's and second the male's.
TEST(OtherMapFiles, MapQtlFemaleAndMaleFilesGiveBothSexesOfRqtlsMap) {
    const std::string folder = std::string(KARVELLO_TEST_DATA_DIR) + "/mapfiles/rqtl_mapqtl/";
    const TextLines female(ReadTextFile(folder + "fw_female.map"));
    const TextLines male(ReadTextFile(folder + "fw_male.map"));
    const MapFile file = ReadSexGroupFiles(female, male, "fw_female.map", "fw_male.map");
    ASSERT_NE(file.BySex, nullptr);
    const auto distances = [](const SexMaps& maps) {
        std::vector<std::vector<double>> all;
        for (const LinkageMap& map : maps.Maps) {
            all.emplace_back();
            for (std::size_t i = 0; i + 1 < map.Markers.size(); ++i) {
                all.back().push_back(map.Markers[i].Distance);
            }
        }
        return all;
    };
    const std::vector<std::vector<double>> pullMapFemale = {
        {17.309109489, 9.632994419, 8.749328812}, {14.914513912, 3.050765065}};
    const std::vector<std::vector<double>> pullMapMale = {{13.847287592, 7.706395535, 6.999463050},
                                                          {11.931611130, 2.440612052}};
    const std::vector<std::vector<double>> female2 = distances(file.BySex->Female);
    const std::vector<std::vector<double>> male2 = distances(file.BySex->Male);
    const std::vector<std::vector<double>> average = distances(SexMaps{file.Markers, file.Maps});
    ASSERT_EQ(female2.size(), 2U);
    ASSERT_EQ(male2.size(), 2U);
    ASSERT_EQ(average.size(), 2U);
    for (std::size_t c = 0; c < 2; ++c) {
        ASSERT_EQ(female2[c].size(), pullMapFemale[c].size());
        ASSERT_EQ(male2[c].size(), pullMapMale[c].size());
        ASSERT_EQ(average[c].size(), pullMapMale[c].size());
        for (std::size_t i = 0; i < female2[c].size(); ++i) {
            EXPECT_NEAR(female2[c][i], pullMapFemale[c][i], 2e-6);
            EXPECT_NEAR(male2[c][i], pullMapMale[c][i], 2e-6);
            EXPECT_NEAR(average[c][i], (pullMapFemale[c][i] + pullMapMale[c][i]) / 2, 2e-6);
        }
    }
    EXPECT_EQ(Describe(file).front().substr(0, 10), "1 @0: D1M1");
    CheckRecords(file);
    EXPECT_TRUE(file.Warnings.empty());

    // A marker on one sex's map only is on that map and not on the average.
    const TextLines f = Text({"group 1", "a 0", "b 5", "c 9"});
    const TextLines m = Text({"group 1", "a 0", "c 4", "d 6"});
    const MapFile partial = ReadSexGroupFiles(f, m, "f.map", "m.map");
    EXPECT_EQ(Describe(partial), std::vector<std::string>{"1 @0: a 6.5 c"});
    EXPECT_EQ(DescribeSex(partial, MapSex::Female), std::vector<std::string>{"1 @0: a 5 b 4 c"});
    EXPECT_EQ(DescribeSex(partial, MapSex::Male), std::vector<std::string>{"1 @0: a 4 c 2 d"});
    EXPECT_EQ(partial.Warnings,
              std::vector<std::string>{"2 markers have a position on one sex's map only and are "
                                       "left out of the sex-averaged map; --sex female or --sex "
                                       "male draws that sex's map whole."});
}

} // namespace
} // namespace karvello
