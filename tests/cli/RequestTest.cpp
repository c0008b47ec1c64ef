/*
 * Checks the command-line parser: ParseCommandLine turns an argument vector into a CliRequest, and
 * each table row either compares the whole request with an expected one or compares the UsageError
 * message it raises. Further tests tie the parsed request to the code that uses it. They check
 * that SetDrawSetting applies each --set field to its PageLengths member, and that
 * WithFigureOptions lets only the fields recorded in FigureGiven override figure settings from a
 * file. They also check that UsageText names the settings, figure options and single-file map
 * formats in lines of at most 79 characters, and that ParseColour turns #RRGGBB into a number with
 * blue in the high byte.
 */
#include "cli/Request.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "mapdata/FigureSettingsTable.h"
#include "mapdata/MapFileFormats.h"
#include "tests/support/Exceptions.h"

namespace karvello {
namespace {

using Args = std::vector<std::string>;

// Builds the request that a minimal draw command gives: in.raw and out.txt as the two positional
// files, and the -o value as DrawPath. The default out.emf matches the rows that pass "-o
// out.emf".
CliRequest Draw(std::string output = "out.emf") {
    CliRequest request;
    request.Command = CliCommand::Draw;
    request.InputPath = "in.raw";
    // OutputPath is the second positional file; it is a separate field from DrawPath, which only
    // -o or --output fills.
    request.OutputPath = "out.txt";
    request.DrawPath = std::move(output);
    return request;
}

TEST(ParseCommandLineTest, CommandsAndOptionsBecomeTheRequest) {
    struct Row {
        const char* name;
        Args args;
        CliRequest expected;
    };
    CliRequest info;
    info.Command = CliCommand::Info;
    info.InputPath = "in.raw";
    info.OutputPath = "out.txt";
    // A lone map file is one positional argument, so the request is the info one with its
    // InputPath replaced and OutputPath left empty.
    CliRequest mapFile = info;
    mapFile.InputPath = "map.csv";
    mapFile.OutputPath.clear();
    CliRequest maps = info;
    maps.Command = CliCommand::Maps;
    CliRequest open = info;
    open.Command = CliCommand::Open;
    CliRequest openMapFile = mapFile;
    openMapFile.Command = CliCommand::Open;
    // open is the only command in these rows that is accepted with no file at all; both paths stay
    // empty.
    CliRequest openNothing;
    openNothing.Command = CliCommand::Open;
    // A default-built request is what the rows expect from --help or -h, even when a command and
    // files come before them.
    CliRequest help;
    CliRequest version;
    version.Command = CliCommand::Version;

    // Options may come in any order and in both the "--name value" and "--name=value" forms.
    // Repeated --flip values gather into one list, and --set pairs keep the order given.
    CliRequest everything = Draw("maps.svg");
    everything.MapList = "1,3-5";
    everything.FlipLists = {"2,4", "6"};
    everything.Settings = {{"TopMargin", 500}, {"LeftMargin", 20}};
    // From "#FF1234" the red byte FF lands lowest and blue 34 highest: FF, 12, 34 read back to
    // front give 0x3412FF.
    everything.DefaultColour = 0x3412FF;
    // The colour is split off at the last '=', so "A-1-B=2=#00FF00" keeps "A-1-B=2" as its range
    // and gives 0x00FF00 as its colour.
    everything.Ranges = {{"0-3", 0x0000FF}, {"A-1-B=2", 0x00FF00}};

    CliRequest figure = Draw();
    // Lengths are stored in 1/100 mm: 175mm gives 17500. 7pt is 7 × 25.4 / 72 ≈ 2.469 mm, which
    // gives 247. 0.5pt ≈ 0.176 mm, which gives 18.
    figure.Figure.RowWidth = 17500;
    figure.Figure.MapsPerRow = 3;
    figure.Figure.FontFace = "Liberation Sans";
    figure.Figure.FontHeight = 247;
    figure.Figure.LineWidth = 18;
    figure.Figure.Margin = 0;
    figure.Figure.GroupMaps = true;
    figure.Figure.Dpi = 600;
    // FigureGiven names each field set by an option, whatever its value, so Margin 0 still counts
    // as given.
    figure.FigureGiven = {"RowWidth",  "MapsPerRow", "FontFace",  "FontHeight",
                          "LineWidth", "Margin",     "GroupMaps", "Dpi"};

    CliRequest annotated = Draw();
    annotated.Annotations.Titles = true;
    // A title is split at its first '=', so the text may hold further '=' signs; "5=" gives an
    // empty title rather than an error.
    annotated.Titles = {{"2", "Chr 2 = long arm"}, {"5", ""}};
    annotated.Annotations.Ruler = true;
    annotated.Annotations.Links = true;
    annotated.Annotations.Collapse = 3;
    annotated.QtlPath = "qtl.csv";
    // The parser keeps the "@names.txt" value as written and does not read any file named in it.
    annotated.ShowOnly = "@names.txt";

    CliRequest emptyChoice = Draw();
    // As the row name says, an empty --maps value is a choice of no maps, so the expected request
    // sets MapList to the empty string explicitly.
    emptyChoice.MapList = "";
    CliRequest dashName = info;
    // After "--", an argument that starts with '-' is taken as a file name.
    dashName.InputPath = "-odd.raw";

    const std::vector<Row> rows = {
        {"info", {"info", "in.raw", "out.txt"}, info},
        {"info of a map file", {"info", "map.csv"}, mapFile},
        {"maps", {"maps", "in.raw", "out.txt"}, maps},
        {"open", {"open", "in.raw", "out.txt"}, open},
        {"open a map file", {"open", "map.csv"}, openMapFile},
        {"open without files", {"open"}, openNothing},
        {"help anywhere wins", {"draw", "--help", "x"}, help},
        {"short help", {"-h"}, help},
        {"version", {"--version"}, version},
        {"draw, options after the files", {"draw", "in.raw", "out.txt", "-o", "out.emf"}, Draw()},
        {"draw, options first", {"draw", "-o", "out.emf", "in.raw", "out.txt"}, Draw()},
        {"long output option with =", {"draw", "in.raw", "out.txt", "--output=out.emf"}, Draw()},
        {"every option, flips gathered, settings in order",
         {"draw", "in.raw", "out.txt", "-o", "maps.svg", "--maps", "1,3-5", "--flip", "2,4",
          "--set", "TopMargin=500", "--flip=6", "--set=LeftMargin=20", "--default-colour",
          "#FF1234", "--range", "0-3=#ff0000", "--range", "A-1-B=2=#00FF00"},
         everything},
        {"every figure option, with and without =",
         {"draw", "in.raw", "out.txt", "-o", "out.emf", "--width", "175mm", "--per-row=3", "--font",
          "Liberation Sans", "--font-size=7pt", "--line-width", "0.5pt", "--margin", "0",
          "--group-maps", "--dpi", "600"},
         figure},
        {"every annotation option",
         {"draw", "in.raw", "out.txt", "-o", "out.emf", "--titles", "--title", "2=Chr 2 = long arm",
          "--title=5=", "--ruler", "--links", "--collapse", "3", "--qtl", "qtl.csv", "--show-only",
          "@names.txt"},
         annotated},
        {"an empty map list is a choice of none",
         {"draw", "in.raw", "out.txt", "-o", "out.emf", "--maps", ""},
         emptyChoice},
        {"-- ends the options", {"info", "--", "-odd.raw", "out.txt"}, dashName},
    };
    // SCOPED_TRACE labels any failure with the row's name, and EXPECT_EQ lets the loop go on, so
    // every failing row is reported.
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(ParseCommandLine(row.args), row.expected);
    }
}

// Every rejection is a UsageError whose message names the command, option or value at fault and
// states the expected form.
TEST(ParseCommandLineTest, WhatIsNotACommandIsAUsageErrorThatSaysWhy) {
    struct Row {
        const char* name;
        Args args;
        std::string message;
    };
    // Row notes: -o and --output are one option, so giving both counts as a repeat, and "--help"
    // used as the value of -o is read as that value, not as a request for help. "--=x" is an
    // unknown option, not an end of the options. 2147483648 is 2^31, one past the largest int32.
    // BarWidth's least value is 1, while TopMargin's is 0. 35.28 mm is 100 pt. A long argument is
    // quoted by its first 100 characters followed by "...".
    const std::vector<Row> rows = {
        {"nothing", {}, "No command given."},
        {"unknown command", {"paint", "a", "b"}, "Unknown command \"paint\"."},
        {"no file",
         {"info"},
         "info needs a map file, or the Mapmaker input file and output file, and nothing else."},
        {"three files",
         {"maps", "a", "b", "c"},
         "maps needs a map file, or the Mapmaker input file and output file, and nothing else."},
        {"open with three files",
         {"open", "in.raw", "out.txt", "more.txt"},
         "open needs a map file, or the Mapmaker input file and output file, and nothing else."},
        {"draw options on info",
         {"info", "a", "b", "-o", "x.emf"},
         "Unknown option \"-o\" for info."},
        {"unknown option",
         {"draw", "a", "b", "-o", "x.emf", "--colour", "#000000"},
         "Unknown option \"--colour\" for draw."},
        {"an option without a name is no end of the options",
         {"info", "--=x", "a", "b"},
         "Unknown option \"--=x\" for info."},
        {"draw without -o", {"draw", "a", "b"}, "draw needs the file to write: -o FILE."},
        {"option without value", {"draw", "a", "b", "-o"}, "The option -o needs a value."},
        {"unknown setting",
         {"draw", "a", "b", "-o", "x.emf", "--set", "Margin=5"},
         "Unknown setting \"Margin\". The settings are LeftMargin, RightMargin, TopMargin, "
         "BottomMargin, PageHeight, PageWidth, TailLength, BarWidth, PreBendLength, "
         "SpacingLineLength, FrameworkLineLength, AncillaryLineLength, TextPadding, MapSpacing."},
        {"title without a map",
         {"draw", "a", "b", "-o", "x.emf", "--title", "Chr 2"},
         "Cannot read \"Chr 2\" of --title: write it as MAP=TEXT, MAP the map's group name or "
         "number."},
        {"title with an empty map",
         {"draw", "a", "b", "-o", "x.emf", "--title", "=Chr 2"},
         "Cannot read \"=Chr 2\" of --title: write it as MAP=TEXT, MAP the map's group name or "
         "number."},
        {"collapse of 0",
         {"draw", "a", "b", "-o", "x.emf", "--collapse", "0"},
         "Cannot read --collapse \"0\": it must be a whole number from 1."},
        {"setting without =",
         {"draw", "a", "b", "-o", "x.emf", "--set", "TopMargin"},
         "Cannot read --set \"TopMargin\": write it as Field=value."},
        {"setting past 32 bits",
         {"draw", "a", "b", "-o", "x.emf", "--set", "TopMargin=2147483648"},
         "Cannot read the value of --set \"TopMargin=2147483648\": it must be a whole number "
         "from 0."},
        {"setting not a whole number",
         {"draw", "a", "b", "-o", "x.emf", "--set", "TopMargin=5.5"},
         "Cannot read the value of --set \"TopMargin=5.5\": it must be a whole number from 0."},
        {"setting below its range",
         {"draw", "a", "b", "-o", "x.emf", "--set", "BarWidth=-500"},
         "Cannot read the value of --set \"BarWidth=-500\": it must be a whole number from 1."},
        {"range without colour",
         {"draw", "a", "b", "-o", "x.emf", "--range", "0-3"},
         "Cannot read --range \"0-3\": write it as FROM-TO=#RRGGBB."},
        {"range with a bad colour",
         {"draw", "a", "b", "-o", "x.emf", "--range", "0-3=red"},
         "Cannot read the colour \"red\": write it as #RRGGBB."},
        {"version with more", {"--version", "x"}, "--version takes no arguments."},
        {"figure options on info",
         {"info", "a", "b", "--width", "175mm"},
         "Unknown option \"--width\" for info."},
        {"width under a millimetre",
         {"draw", "a", "b", "-o", "x.emf", "--width", "0.004mm"},
         "The option --width \"0.004mm\" is less than 1mm, the least it takes."},
        {"width of none",
         {"draw", "a", "b", "-o", "x.emf", "--width", "0"},
         "The option --width \"0\" is less than 1mm, the least it takes."},
        {"a length with an unknown unit",
         {"draw", "a", "b", "-o", "x.emf", "--width", "17px"},
         "Cannot read the length \"17px\" of --width: write it like 175mm, 8.5cm, 1in, 7pt, or a "
         "whole number of 1/100 mm."},
        {"no maps per row",
         {"draw", "a", "b", "-o", "x.emf", "--per-row", "0"},
         "Cannot read --per-row \"0\": it must be a whole number from 1."},
        {"a font size of nothing",
         {"draw", "a", "b", "-o", "x.emf", "--font-size", "0pt"},
         "The option --font-size \"0pt\" must be a length from 0.01mm to 35.28mm."},
        {"a font size of 500 pt",
         {"draw", "a", "b", "-o", "x.emf", "--font-size", "500pt"},
         "The option --font-size \"500pt\" must be a length from 0.01mm to 35.28mm."},
        {"a line width of nothing",
         {"draw", "a", "b", "-o", "x.emf", "--line-width", "0"},
         "The option --line-width \"0\" must be a length from 0.01mm to 10mm."},
        {"a flag given a value",
         {"draw", "a", "b", "-o", "x.emf", "--group-maps=yes"},
         "The option --group-maps takes no value."},
        {"a figure option without value",
         {"draw", "a", "b", "-o", "x.emf", "--dpi"},
         "The option --dpi needs a value."},
        {"an output twice, once by its short name",
         {"draw", "a", "b", "-o", "x.emf", "--output=y.emf"},
         "The option --output is given more than once; give it once."},
        {"a huge argument, quoted only in part",
         {"draw", "a", "b", "-o", "x.emf", "--range", std::string(300, '-')},
         "Cannot read --range \"" + std::string(100, '-') + "...\": write it as FROM-TO=#RRGGBB."},
        {"help as a file name after --",
         {"info", "--", "-h", "out.txt", "extra"},
         "info needs a map file, or the Mapmaker input file and output file, and nothing else."},
        {"help as an option's value",
         {"draw", "a", "b", "-o", "--help", "-o", "x.emf"},
         "The option --output is given more than once; give it once."},
        {"a figure option twice",
         {"draw", "a", "b", "-o", "x.emf", "--dpi", "300", "--maps", "1", "--dpi", "600"},
         "The option --dpi is given more than once; give it once."},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        // ThrownMessage is given a lambda that runs the parse; its result is compared with the
        // row's text, so a parse that throws no UsageError fails the row.
        EXPECT_EQ(test::ThrownMessage<UsageError>([&] { ParseCommandLine(row.args); }),
                  row.message);
    }
}

// The names --set accepts must match the PageLengths members one for one, and each must appear in
// the help text.
TEST(ParseCommandLineTest, EverySettingIsSetByItsNameAndNamedInTheHelp) {
    // Pointers to members let one loop set the expected field of a fresh PageLengths for each
    // name.
    const std::vector<std::pair<const char*, std::int32_t PageLengths::*>> rows = {
        {"LeftMargin", &PageLengths::LeftMargin},
        {"RightMargin", &PageLengths::RightMargin},
        {"TopMargin", &PageLengths::TopMargin},
        {"BottomMargin", &PageLengths::BottomMargin},
        {"PageHeight", &PageLengths::PageHeight},
        {"PageWidth", &PageLengths::PageWidth},
        {"TailLength", &PageLengths::TailLength},
        {"BarWidth", &PageLengths::BarWidth},
        {"PreBendLength", &PageLengths::PreBendLength},
        {"SpacingLineLength", &PageLengths::SpacingLineLength},
        {"FrameworkLineLength", &PageLengths::FrameworkLineLength},
        {"AncillaryLineLength", &PageLengths::AncillaryLineLength},
        {"TextPadding", &PageLengths::TextPadding},
        {"MapSpacing", &PageLengths::MapSpacing},
    };
    const std::string usage = UsageText();
    for (const auto& [name, member] : rows) {
        SCOPED_TRACE(name);
        const CliRequest request =
            ParseCommandLine({"draw", "a", "b", "-o", "x.emf", "--set", std::string(name) + "=7"});
        // The parser only records the field name and value; SetDrawSetting applies them later and
        // returns true for a known field.
        ASSERT_EQ(request.Settings.size(), 1u);
        PageLengths settings;
        ASSERT_TRUE(SetDrawSetting(settings, request.Settings[0].Field, request.Settings[0].Value));
        // expected starts from defaults with only one member changed, so comparing whole structs
        // also proves no other field was touched.
        PageLengths expected;
        expected.*member = 7;
        EXPECT_EQ(settings, expected);
        // The leading blank means the name must appear in the help text with a space before it.
        EXPECT_NE(usage.find(std::string(" ") + name), std::string::npos);
    }
}

// The tested rule: any option that is given wins over the settings file, even when its value
// equals the default, and fields not given keep the file's values.
TEST(ParseCommandLineTest, AFigureOptionGivenWithItsDefaultStillGoesOverTheSettingsFile) {
    const CliRequest request =
        ParseCommandLine({"draw", "a", "b", "-o", "x.png", "--dpi", "300", "--margin", "1mm"});
    EXPECT_EQ(request.FigureGiven, (std::set<std::string>{"Dpi", "Margin"}));
    FigureSettings fromFile;
    fromFile.Dpi = 600;
    fromFile.Margin = 500;
    fromFile.FontHeight = 247;
    FigureSettings expected = fromFile;
    expected.Dpi = 300;
    // "--margin 1mm" gives 100 hundredths of a mm, which replaces the file's 500; FontHeight 247
    // is not given as an option, so it stays as the file set it.
    expected.Margin = 100;
    EXPECT_EQ(WithFigureOptions(fromFile, request), expected)
        << "the options given win, their default values too; the others stay as the file gave";
    // When no figure option is given, FigureGiven is empty and the file's settings come back
    // unchanged.
    EXPECT_EQ(WithFigureOptions(fromFile, ParseCommandLine({"draw", "a", "b", "-o", "x.png"})),
              fromFile);
}

// Figure option values are checked by the rules of their own settings row, so the messages give
// each field's limits.
TEST(ParseCommandLineTest, FigureOptionsAreCheckedByTheirSettingsRow) {
    struct Row {
        const char* name;
        Args options;
        std::string message;
    };
    const std::vector<Row> rows = {
        {"no resolution",
         {"--dpi", "0"},
         "Cannot read --dpi \"0\": it must be a whole number from 1."},
        {"a negative resolution",
         {"--dpi=-5"},
         "Cannot read --dpi \"-5\": it must be a whole number from 1."},
        {"a resolution with a sign",
         {"--dpi", "+300"},
         "Cannot read --dpi \"+300\": it must be a whole number from 1."},
        {"no face",
         {"--font", ""},
         "Cannot read --font \"\": it must be a text of 1 to 31 characters."},
        {"a face longer than a metafile holds",
         {"--font", std::string(32, 'F')},
         "Cannot read --font \"" + std::string(32, 'F') +
             "\": it must be a text of 1 to 31 characters."},
        {"a negative font size",
         {"--font-size", "-3pt"},
         "Cannot read the length \"-3pt\" of --font-size: write it like 175mm, 8.5cm, 1in, 7pt, "
         "or a whole number of 1/100 mm."},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // The base arguments form a valid draw command, so any error can come only from the
        // appended options.
        Args args{"draw", "a", "b", "-o", "x.png"};
        args.insert(args.end(), row.options.begin(), row.options.end());
        EXPECT_EQ(test::ThrownMessage<UsageError>([&] { ParseCommandLine(args); }), row.message);
    }
    // A face of 31 characters, each of two bytes, is as long as a metafile holds.
    std::string longest;
    // 31 two-byte sequences make 62 bytes; the expected acceptance shows the 31 limit counts
    // characters, not bytes.
    for (int i = 0; i < 31; ++i) {
        longest += "\xC3\xA9";
    }
    EXPECT_EQ(
        ParseCommandLine({"draw", "a", "b", "-o", "x.emf", "--font", longest}).Figure.FontFace,
        longest);
}

// Every field in kFigureSettingFields that has a command-line option must appear in the help text,
// with its text beside it.
TEST(ParseCommandLineTest, EveryFigureSettingWithAnOptionIsInTheHelpWithItsText) {
    const std::string usage = UsageText();
    for (const FigureSettingField& field : kFigureSettingFields) {
        SCOPED_TRACE(field.Name);
        if (field.Option.empty()) {
            continue; // set in a settings file or the window only
        }
        // The help line starts with two blanks, the option, and the value placeholder if the field
        // has one.
        std::string line = "  " + std::string(field.Option);
        if (!field.OptionValue.empty()) {
            line += " " + std::string(field.OptionValue);
        }
        // The line is padded with blanks to column 28, with at least one blank after the option: a
        // 9-character start gets 19 blanks, and a 30-character start gets one.
        line.resize(std::max(line.size() + 1, std::size_t{28}), ' ');
        // The first line of the help beside the option; further lines below.
        const std::string_view help = field.OptionHelp.substr(0, field.OptionHelp.find('\n'));
        // The trailing newline requires the first line of the help text to appear whole, not just
        // as the start of a longer line.
        EXPECT_NE(usage.find(line + std::string(help) + "\n"), std::string::npos);
    }
}

// The help names every map-file format read from one file and every drawing
// extension, from their tables, in lines of at most 79 characters.
TEST(UsageTextTest, NamesEveryFormatOfTheTablesInLinesThatFit) {
    // Line breaks and indents become single blanks, so a summary wrapped over several help lines
    // can still be found as one phrase.
    const std::string usage = UsageText();
    std::string words; // the text with its line breaks and indents as single blanks
    std::size_t lineStart = 0;
    // The loop runs one step past the end, so a last line with no newline is measured too.
    for (std::size_t i = 0; i <= usage.size(); ++i) {
        if (i == usage.size() || usage[i] == '\n') {
            EXPECT_LE(i - lineStart, 79u) << usage.substr(lineStart, i - lineStart);
            lineStart = i + 1;
        }
        const char c = i < usage.size() && usage[i] != '\n' ? usage[i] : ' ';
        // A blank is added only after a non-blank character, so runs of spaces and indents
        // collapse to one and leading blanks are dropped.
        if (c != ' ' || (!words.empty() && words.back() != ' ')) {
            words += c;
        }
    }
    for (const MapFileFormat& format : MapFileFormats()) {
        // Only formats read from a single file are checked; formats that take more than one file
        // are skipped here.
        if (format.FileCount == 1) {
            EXPECT_NE(words.find(format.Summary), std::string::npos) << format.Name;
        }
    }
    EXPECT_NE(words.find("draw maps into FILE (.emf, .svg, .pdf or .png, by its extension)"),
              std::string::npos)
        << words;
}

// A colour is written red first, but the result keeps blue in the high byte: #123456 gives red 12
// in the low byte, green 34 in the middle and blue 56 on top, which is 0x563412.
TEST(ParseColourTest, PeopleWriteRedFirstTheDrawingKeepsBlueHigh) {
    EXPECT_EQ(ParseColour("#FF0000"), 0x0000FFu);
    EXPECT_EQ(ParseColour("#00ff80"), 0x80FF00u);
    EXPECT_EQ(ParseColour("#123456"), 0x563412u);
    EXPECT_EQ(ParseColour("#000000"), 0u);
    // Each rejected form breaks one rule: the '#' is missing, there are too few or too many
    // digits, a digit is not hex, the text is empty, or it uses a 0x prefix.
    for (const char* bad : {"FF0000", "#FF00", "#FF00000", "#GG0000", "", "#", "0xFF0000"}) {
        SCOPED_TRACE(bad);
        EXPECT_THROW(ParseColour(bad), UsageError);
    }
}

} // namespace
} // namespace karvello
