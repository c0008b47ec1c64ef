#pragma once
// Every figure setting, declared once with its rules: its name in a settings
// file, the member of FigureSettings that keeps it (whose initialiser is its
// default), its unit and range, its command-line option, and its place in
// the options window. The settings file, the command line and its --help,
// and the options window read and check values through these rows only.
//
// A new figure setting is a member of FigureSettings with its default, a row
// here, and the code that uses it (a canvas, the drawing); the settings file,
// the command line and the window take it from the row.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "mapdata/DrawSettingsTable.h"
#include "mapdata/FigureSettings.h"

namespace karvello {

enum class FigureSettingKind {
    WholeNumber, // a signed 32-bit whole number
    Text,        // a text, UTF-8
    Flag,        // true or false
};

// What a text setting holds besides its characters.
enum class FigureTextForm {
    Any,
    Decimal,     // a decimal number above 0, as 1.5
    DecimalList, // decimal numbers parted by commas, as 2.7,3.2; its option adds one a time
    File,        // the path of a file that the drawing reads
    MapFiles,    // the maps of a map file, or of a pair's two files, that the
                 // drawing reads: one path, or the two parted by a comma
                 // ("IN.raw,OUT.out", Mapmaker's input file first)
};

// How the options window shows a figure setting.
enum class FigureControl {
    WrapRows,   // a tick box: rows as wide as the page width less the right margin
    Spin,       // a whole number in a spin box
    LengthText, // a length as text, empty for the default
    Text,       // a line of text
    Tick,       // a tick box
    Choice,     // a list of the row's choices, led by DefaultShown where the
                // default is none of them
    Files,      // the paths of a MapFiles setting as a line of text, with a
                // "Choose..." button beside it that picks one map file or the
                // two files of a pair
};

struct FigureSettingField {
    // The name in a settings file's "figure".
    std::string_view Name = {};
    FigureSettingKind Kind = FigureSettingKind::WholeNumber;
    // The member for the field's kind; the others are null.
    std::int32_t FigureSettings::*Number = nullptr;
    std::string FigureSettings::*Text = nullptr;
    bool FigureSettings::*Flag = nullptr;

    // What one step of a number measures (a length on the command line reads
    // with a unit such as 7pt); what a text's length counts.
    SettingUnit Unit = SettingUnit::None;
    // The numbers it takes, or the characters a text may have, both
    // included. The default is taken besides, in a settings file and in the
    // window, where it may mean "off" or "the format's own" outside this
    // range; the command line gives values of the range only.
    std::int32_t Least = 0;
    std::int32_t Greatest = kGreatestInt32;
    // The values a text takes, "|" between them ("figure|classic"); empty
    // for any text of the characters the range allows.
    std::string_view Choices = {};
    FigureTextForm Form = FigureTextForm::Any;

    // The command-line option of draw, what its value is in the help ("N";
    // empty for a flag, which takes none) and its help text.
    std::string_view Option = {};
    std::string_view OptionValue = {};
    std::string_view OptionHelp = {};

    // The options window shows the settings from the top in table order:
    // the control, its label and its tooltip, and what a spin box shows for
    // a default below the range, or a list for a default none of its choices.
    // Its object name is the control's kind and the setting's name:
    // "SpinDpi", "EditFontFace", "CheckGroupMaps", "ComboLayout".
    FigureControl Control = FigureControl::Text;
    std::string_view Label = {};
    std::string_view Hint = {};
    std::string_view DefaultShown = {};
};

inline constexpr std::array kFigureSettingFields{
    FigureSettingField{
        .Name = "RowWidth",
        .Number = &FigureSettings::RowWidth,
        .Unit = SettingUnit::HundredthMillimetre,
        .Least = 100,
        .Option = "--width",
        .OptionValue = "LENGTH",
        .OptionHelp = "fit the figure into this width, edges included",
        .Control = FigureControl::WrapRows,
        .Label = "Wrap rows at the page width",
        .Hint = "Maps wrap into rows as wide as the page width less the right margin",
    },
    FigureSettingField{
        .Name = "MapsPerRow",
        .Number = &FigureSettings::MapsPerRow,
        .Unit = SettingUnit::Count,
        .Least = 1,
        .Option = "--per-row",
        .OptionValue = "N",
        .OptionHelp = "at most N maps in a row",
        .Control = FigureControl::Spin,
        .Label = "Maps per row",
        .Hint = "At most this many maps in a row",
        .DefaultShown = "any",
    },
    FigureSettingField{
        .Name = "FontFace",
        .Kind = FigureSettingKind::Text,
        .Text = &FigureSettings::FontFace,
        .Unit = SettingUnit::Character,
        // A metafile holds a face name in 32 UTF-16 units, the last a NUL.
        .Least = 1,
        .Greatest = 31,
        .Option = "--font",
        .OptionValue = "FACE",
        .OptionHelp = "the face of every text",
        .Control = FigureControl::Text,
        .Label = "Font",
        .Hint = "The face of every text",
    },
    FigureSettingField{
        .Name = "FontHeight",
        .Number = &FigureSettings::FontHeight,
        .Unit = SettingUnit::HundredthMillimetre,
        // Up to 100 pt: larger letters than a poster's heading are a slip.
        .Least = 1,
        .Greatest = 3528,
        .Option = "--font-size",
        .OptionValue = "LENGTH",
        .OptionHelp = "the height of every text, as 7pt",
        .Control = FigureControl::LengthText,
        .Label = "Font size",
        .Hint = "The height of every text, such as 7pt",
    },
    FigureSettingField{
        .Name = "LineWidth",
        .Number = &FigureSettings::LineWidth,
        .Unit = SettingUnit::HundredthMillimetre,
        // A line of no width is drawn by no program alike; 10 mm is far
        // beyond any line of a figure.
        .Least = 1,
        .Greatest = 1000,
        .Option = "--line-width",
        .OptionValue = "LENGTH",
        .OptionHelp = "the width of every line, as 0.5pt",
        .Control = FigureControl::LengthText,
        .Label = "Line width",
        .Hint = "The width of every line, such as 0.5pt; empty: 1/100 mm in a metafile, 0.25 pt "
                "in the other formats",
    },
    FigureSettingField{
        .Name = "Margin",
        .Number = &FigureSettings::Margin,
        .Unit = SettingUnit::HundredthMillimetre,
        .Least = 0,
        .Option = "--margin",
        .OptionValue = "LENGTH",
        .OptionHelp = "white room on every side of the drawing",
        .Control = FigureControl::LengthText,
        .Label = "Edge room",
        .Hint = "White room around the drawing, such as 2mm; empty: none in a metafile, 2 mm in "
                "the other formats and whenever rows are on",
    },
    FigureSettingField{
        .Name = "GroupMaps",
        .Kind = FigureSettingKind::Flag,
        .Flag = &FigureSettings::GroupMaps,
        .Option = "--group-maps",
        .OptionHelp = "each map as one group in the metafile",
        .Control = FigureControl::Tick,
        .Label = "Group each map in the metafile",
        .Hint = "Each map's records between a begin-group and an end-group comment",
    },
    FigureSettingField{
        .Name = "Dpi",
        .Number = &FigureSettings::Dpi,
        .Unit = SettingUnit::DotsPerInch,
        .Least = 1,
        .Option = "--dpi",
        .OptionValue = "N",
        .OptionHelp = "the resolution of a PNG file (default 300)",
        .Control = FigureControl::Spin,
        .Label = "PNG resolution (dpi)",
        .Hint = "Pixels an inch of a PNG drawing",
    },
    FigureSettingField{
        .Name = "Height",
        .Number = &FigureSettings::Height,
        .Unit = SettingUnit::HundredthMillimetre,
        .Least = 100,
        .Option = "--height",
        .OptionValue = "LENGTH",
        .OptionHelp = "fit the whole figure into this height",
        .Control = FigureControl::LengthText,
        .Label = "Figure height",
        .Hint = "Fit the whole figure into this height, such as 230mm; empty: no height",
    },
    FigureSettingField{
        .Name = "Layout",
        .Kind = FigureSettingKind::Text,
        .Text = &FigureSettings::Layout,
        .Choices = "figure|classic",
        .Option = "--layout",
        .OptionValue = "figure|classic",
        .OptionHelp = "figure: fitted to --width and --height, labels\nspread about their markers "
                      "(the default with\n--width or --height); classic: the page lengths",
        .Control = FigureControl::Choice,
        .Label = "Layout",
        .Hint = "figure: fitted to the width and height, labels spread about their markers; "
                "classic: the page lengths; automatic: figure whenever a width or height is "
                "given",
        .DefaultShown = "automatic",
    },
    FigureSettingField{
        .Name = "NamesPerLine",
        .Number = &FigureSettings::NamesPerLine,
        .Unit = SettingUnit::Count,
        .Least = 1,
        .Option = "--names-per-line",
        .OptionValue = "N",
        .OptionHelp = "figure layout: names at one position on one line,\nat most (default 3)",
        .Control = FigureControl::Spin,
        .Label = "Names per line",
        .Hint = "Figure layout: names at one position written on one line, at most",
    },
    FigureSettingField{
        .Name = "Distances",
        .Kind = FigureSettingKind::Text,
        .Text = &FigureSettings::Distances,
        .Choices = "gaps|positions|none",
        .Option = "--distances",
        .OptionValue = "gaps|positions|none",
        .OptionHelp = "figure layout: the numbers left of a bar:\ngaps between neighbours or "
                      "positions in cM",
        .Control = FigureControl::Choice,
        .Label = "Distances",
        .Hint = "Figure layout: gaps, positions or none left of each bar; automatic: gaps "
                "with labels, none without",
        .DefaultShown = "automatic",
    },
    FigureSettingField{
        .Name = "Labels",
        .Kind = FigureSettingKind::Text,
        .Text = &FigureSettings::Labels,
        .Choices = "all|none|fit",
        .Option = "--labels",
        .OptionValue = "all|none|fit",
        .OptionHelp = "figure layout: none draws bars and ticks only;\nfit names the "
                      "markers where the names fit the box,\nelse none, with a warning "
                      "(the default\nwith --lod; all otherwise)",
        .Control = FigureControl::Choice,
        .Label = "Labels",
        .Hint = "Figure layout: all, none for bars and ticks only, or fit for all where they "
                "fit the box and else none; automatic: fit with LOD profiles, all otherwise",
        .DefaultShown = "automatic",
    },
    FigureSettingField{
        .Name = "LeaderLength",
        .Number = &FigureSettings::LeaderLength,
        .Unit = SettingUnit::HundredthMillimetre,
        .Least = 0,
        .Control = FigureControl::LengthText,
        .Label = "Leader length",
        .Hint = "Figure layout: from a bar to its labels, such as 3mm",
    },
    FigureSettingField{
        .Name = "MapGap",
        .Number = &FigureSettings::MapGap,
        .Unit = SettingUnit::HundredthMillimetre,
        .Least = 0,
        .Control = FigureControl::LengthText,
        .Label = "Gap between maps",
        .Hint = "Figure layout: between the maps of a row, such as 4mm",
    },
    FigureSettingField{
        .Name = "RowGap",
        .Number = &FigureSettings::RowGap,
        .Unit = SettingUnit::HundredthMillimetre,
        .Least = 0,
        .Control = FigureControl::LengthText,
        .Label = "Gap between rows",
        .Hint = "Figure layout: between rows, such as 4mm",
    },
    FigureSettingField{
        .Name = "MapOrder",
        .Kind = FigureSettingKind::Text,
        .Text = &FigureSettings::MapOrder,
        .Control = FigureControl::Text,
        .Label = "Map order",
        .Hint = "Figure layout: the order of the maps by number, such as 3,1,2; empty: the file's",
    },
    FigureSettingField{
        .Name = "Rows",
        .Kind = FigureSettingKind::Text,
        .Text = &FigureSettings::Rows,
        .Option = "--rows",
        .OptionValue = "1-7/8-14",
        .OptionHelp = "figure layout: the maps of each row, by number,\nrows parted by /",
        .Control = FigureControl::Text,
        .Label = "Rows",
        .Hint = "Figure layout: the maps of each row, such as 1-7/8-14/15-20; empty: chosen to fit",
    },
    FigureSettingField{
        .Name = "Align",
        .Kind = FigureSettingKind::Text,
        .Text = &FigureSettings::Align,
        .Choices = "zero|top",
        .Option = "--align",
        .OptionValue = "zero|top",
        .OptionHelp = "figure layout: the bars of a row aligned at their\n0 cM (the default) or at "
                      "their tops",
        .Control = FigureControl::Choice,
        .Label = "Align bars",
        .Hint = "Figure layout: zero (the bars of a row at their 0 cM) or top",
    },
    FigureSettingField{
        .Name = "Density",
        .Kind = FigureSettingKind::Flag,
        .Flag = &FigureSettings::Density,
        .Option = "--density",
        .OptionHelp = "figure layout: a strip beside each bar coloured\nby markers per cM, with a "
                      "legend",
        .Control = FigureControl::Tick,
        .Label = "Marker density beside each bar",
        .Hint = "Figure layout: a strip coloured by markers per cM beside each bar, with a legend",
    },
    FigureSettingField{
        .Name = "LodFile",
        .Kind = FigureSettingKind::Text,
        .Text = &FigureSettings::LodFile,
        .Unit = SettingUnit::Character,
        .Least = 1,
        .Greatest = 4096,
        .Form = FigureTextForm::File,
        .Option = "--lod",
        .OptionValue = "FILE",
        .OptionHelp = "figure layout: LOD profiles beside the maps, from a\ntable of group, "
                      "position and LOD columns (R/qtl's\nscanone), or of marker and LOD "
                      "columns (R/qtl2's\nscan1) placed by the maps or by MAP: FILE,MAP",
        .Control = FigureControl::Text,
        .Label = "LOD table",
        .Hint = "Figure layout: a table of LOD scores (chr, pos, one column a phenotype) drawn "
                "beside each map, or R/qtl2's scan1 (markers, no chr and pos) placed by the "
                "maps, or by its map given after a comma (scan1.csv,pmap.csv); empty: none",
    },
    FigureSettingField{
        .Name = "LodThresholds",
        .Kind = FigureSettingKind::Text,
        .Text = &FigureSettings::LodThresholds,
        .Form = FigureTextForm::DecimalList,
        .Option = "--lod-threshold",
        .OptionValue = "X",
        .OptionHelp = "a line at LOD X in every LOD panel; repeatable",
        .Control = FigureControl::Text,
        .Label = "LOD thresholds",
        .Hint = "Figure layout: LOD scores to draw a line at, such as 3.2,4.1; the first also "
                "decides which peaks are QTL",
    },
    FigureSettingField{
        .Name = "LodThresholdsX",
        .Kind = FigureSettingKind::Text,
        .Text = &FigureSettings::LodThresholdsX,
        .Form = FigureTextForm::DecimalList,
        .Option = "--lod-threshold-x",
        .OptionValue = "X",
        .OptionHelp = "the same on the X chromosome; repeatable",
        .Control = FigureControl::Text,
        .Label = "LOD thresholds, X",
        .Hint = "Figure layout: the thresholds of the X chromosome; empty: those above",
    },
    FigureSettingField{
        .Name = "QtlFromLod",
        .Kind = FigureSettingKind::Text,
        .Text = &FigureSettings::QtlFromLod,
        .Form = FigureTextForm::Decimal,
        .Option = "--qtl-from-lod",
        .OptionValue = "DROP",
        .OptionHelp = "mark each LOD peak above the first threshold as a\nQTL with its "
                      "DROP-LOD support interval",
        .Control = FigureControl::Text,
        .Label = "QTL from LOD drop",
        .Hint = "Figure layout: each peak above the first threshold marked as a QTL over its "
                "LOD-drop support interval, such as 1.5; empty: none",
    },
    FigureSettingField{
        .Name = "LodWidth",
        .Number = &FigureSettings::LodWidth,
        .Unit = SettingUnit::HundredthMillimetre,
        .Least = 300,
        .Option = "--lod-width",
        .OptionValue = "LENGTH",
        .OptionHelp = "the width of a LOD panel (default 10mm)",
        .Control = FigureControl::LengthText,
        .Label = "LOD panel width",
        .Hint = "Figure layout: the width of each LOD panel, such as 10mm",
    },
    FigureSettingField{
        .Name = "Compare",
        .Kind = FigureSettingKind::Text,
        .Text = &FigureSettings::Compare,
        .Unit = SettingUnit::Character,
        .Least = 1,
        .Greatest = 4096,
        .Option = "--compare",
        .OptionValue = "A,B",
        .OptionHelp = "figure layout: maps A and B side by side, every\nmarker both hold joined, "
                      "those only one holds\nmarked",
        .Control = FigureControl::Text,
        .Label = "Compare two maps",
        .Hint = "Figure layout: two maps such as 1,2 or 4,X drawn side by side, joined at every "
                "marker both hold; empty: none",
    },
    FigureSettingField{
        .Name = "CompareWith",
        .Kind = FigureSettingKind::Text,
        .Text = &FigureSettings::CompareWith,
        .Unit = SettingUnit::Character,
        .Least = 1,
        .Greatest = 8192,
        .Form = FigureTextForm::MapFiles,
        .Option = "--compare-with",
        .OptionValue = "FILE",
        .OptionHelp = "figure layout: each map beside the map of its group\nin FILE (INPUT,OUTPUT "
                      "for a Mapmaker pair), every\nmarker both hold joined",
        .Control = FigureControl::Files,
        .Label = "Compare with the maps of",
        .Hint = "Figure layout: a second map file (INPUT,OUTPUT for a Mapmaker pair) whose maps "
                "stand beside the maps of the same group, joined at every marker both hold; "
                "empty: none",
    },
    FigureSettingField{
        .Name = "CompareShift",
        .Kind = FigureSettingKind::Flag,
        .Flag = &FigureSettings::CompareShift,
        .Option = "--compare-shift",
        .OptionHelp = "compared maps each start at 0 cM",
        .Control = FigureControl::Tick,
        .Label = "Compared maps start at 0",
        .Hint = "Figure layout: each compared map shifted to start at 0 cM",
    },
    FigureSettingField{
        .Name = "Sex",
        .Kind = FigureSettingKind::Text,
        .Text = &FigureSettings::Sex,
        .Choices = "average|female|male",
        .Option = "--sex",
        .OptionValue = "average|female|male",
        .OptionHelp = "of a map with female and male positions (Lep-MAP3,\nMapQTL's _female and "
                      "_male maps), draw the mean of\neach marker's two (the default) or one "
                      "sex's",
        .Control = FigureControl::Choice,
        .Label = "Sex-specific maps",
        .Hint = "Of a map with female and male positions: average (the mean of each marker's two), "
                "female or male",
    },
    FigureSettingField{
        .Name = "SectionsFile",
        .Kind = FigureSettingKind::Text,
        .Text = &FigureSettings::SectionsFile,
        .Unit = SettingUnit::Character,
        .Least = 1,
        .Greatest = 4096,
        .Form = FigureTextForm::File,
        .Option = "--sections",
        .OptionValue = "FILE",
        .OptionHelp =
            "figure layout: parts of the bars filled with\na colour, from a table of map, "
            "start, end,\ncolour (and a name for the legend)",
        .Control = FigureControl::Text,
        .Label = "Bar sections table",
        .Hint = "Figure layout: a table of map, start, end and colour (and a name for the legend), "
                "each filled on its bar; empty: none",
    },
    FigureSettingField{
        .Name = "MarkerStyleFile",
        .Kind = FigureSettingKind::Text,
        .Text = &FigureSettings::MarkerStyleFile,
        .Unit = SettingUnit::Character,
        .Least = 1,
        .Greatest = 4096,
        .Form = FigureTextForm::File,
        .Option = "--marker-style",
        .OptionValue = "FILE",
        .OptionHelp = "figure layout: chosen markers' labels bold,\nitalic, coloured or sized, "
                      "from a table of\nmarker and any of bold, italic, colour, size\n(and a "
                      "group where names repeat)",
        .Control = FigureControl::Text,
        .Label = "Marker style table",
        .Hint = "Figure layout: a table of marker and any of bold, italic, colour and size (and a "
                "group), each styling that marker's label; empty: none",
    },
    FigureSettingField{
        .Name = "LinkPairsFile",
        .Kind = FigureSettingKind::Text,
        .Text = &FigureSettings::LinkPairsFile,
        .Unit = SettingUnit::Character,
        .Least = 1,
        .Greatest = 4096,
        .Form = FigureTextForm::File,
        .Option = "--link-pairs",
        .OptionValue = "FILE",
        .OptionHelp = "figure layout: a line joining each pair of\nmarkers of a table of map1, "
                      "marker1, map2,\nmarker2 whose maps stand in one row",
        .Control = FigureControl::Text,
        .Label = "Marker pairs table",
        .Hint = "Figure layout: a table of map1, marker1, map2 and marker2, each pair joined by a "
                "line where its maps stand in one row; empty: none",
    },
};

// Reads a list of decimal numbers parted by commas ("3", "2.7,3.2"), as the
// settings of a decimal form hold them; nothing for any other text. An
// empty text is an empty list.
std::optional<std::vector<double>> ReadDecimalList(std::string_view text);

// The setting of that name in a settings file (compared exactly), or null.
const FigureSettingField* FindFigureSetting(std::string_view name);

// The values of the setting's Choices in their order; empty when it has
// none.
std::vector<std::string_view> FigureSettingChoices(const FigureSettingField& field);

// The setting's value in a fresh FigureSettings.
std::int32_t DefaultNumber(const FigureSettingField& field);
const std::string& DefaultText(const FigureSettingField& field);

// Whether the setting takes the value: one in its range, or its default.
// A text is measured in characters, each byte that does not continue a
// UTF-8 sequence counting one. A flag takes either value.
bool FigureSettingAllows(const FigureSettingField& field, std::int32_t number);
bool FigureSettingAllows(const FigureSettingField& field, std::string_view text);
// Whether the setting takes the value it has in figure.
bool FigureSettingAllows(const FigureSettingField& field, const FigureSettings& figure);
// Whether the value lies in the setting's range, as the command line asks.
bool InFigureSettingRange(const FigureSettingField& field, std::int32_t number);
bool InFigureSettingRange(const FigureSettingField& field, std::string_view text);

// What a value of the setting must be, for a message that completes "must
// be ...": "a whole number from 1", "a whole number of 1/100 mm from 1, or 0
// (the default)", "a text of 1 to 31 characters, or empty (the default)",
// "true or false". Without the default when withDefault is false, as the
// command line words it.
std::string FigureSettingRule(const FigureSettingField& field, bool withDefault = true);

// The value as a message shows it: a number in decimal, a text quoted.
std::string FigureSettingValueText(const FigureSettings& figure, const FigureSettingField& field);

// Gives the setting of to the value it has in from.
void CopyFigureSetting(FigureSettings& to, const FigureSettings& from,
                       const FigureSettingField& field);

} // namespace karvello
