#pragma once
// Settings of the figure beyond the fourteen page lengths: rows, font, line
// width, edge room, grouping and resolution, and the figure layout that fits
// a box. The drawing, the canvases, the command line, the options window and
// the settings file share this record;
// each member's initialiser is its default, and its row in
// mapdata/FigureSettingsTable.h gives its name, range, option and place.

#include <cstdint>
#include <string>

namespace karvello {

// The em size of the figure's text when FontHeight is 0: 8 pt in 1/100 mm,
// the metafile's own.
inline constexpr std::int32_t kFigureFontHeight = 282;

// Settings of the figure beyond the fourteen page lengths. Lengths are in
// 1/100 mm.
struct FigureSettings {
    // --width: the width of a row (classic layout) or of the figure's box
    // (figure layout); 0 = no width asked for.
    std::int32_t RowWidth = 0;
    // --per-row: at most this many maps in a row; 0 = any number.
    std::int32_t MapsPerRow = 0;
    // --font: empty = "Microsoft Sans Serif" (measured as Liberation Sans).
    std::string FontFace;
    // --font-size: 0 = the default (the metafile's 282, 8 pt).
    std::int32_t FontHeight = 0;
    // --line-width: -1 = the format's default (metafile 1 unit; SVG, PDF,
    // PNG 0.25 pt = 8.82 -> 9 units).
    std::int32_t LineWidth = -1;
    // --margin: -1 = the format's default (metafile 0; SVG, PDF, PNG 200 =
    // 2 mm; 200 in every format when rows or the figure layout are on).
    std::int32_t Margin = -1;
    // --group-maps: each map between metafile begin/end group comments.
    bool GroupMaps = false;
    // --dpi: PNG resolution.
    std::int32_t Dpi = 300;

    // --height: the height of the figure's box; 0 = no height asked for.
    std::int32_t Height = 0;
    // --layout: "figure", "classic", or empty for figure whenever a width or
    // a height is given and classic otherwise.
    std::string Layout;
    // The figure layout's own settings; the classic layout ignores them.
    // --names-per-line: names at one position written on one line, at most.
    std::int32_t NamesPerLine = 3;
    // --distances: "gaps" (between neighbours), "positions" (in cM), "none",
    // or empty for gaps with labels and none without.
    std::string Distances;
    // --labels: "all", "none" (bars and ticks only), "fit" (all where they
    // fit the box, else none), or empty for fit in a figure with LOD
    // profiles and all otherwise.
    std::string Labels;
    // From a bar to the labels beside it.
    std::int32_t LeaderLength = 300;
    // Between the maps of a row, and between rows.
    std::int32_t MapGap = 400;
    std::int32_t RowGap = 400;
    // --maps: the order of the maps drawn, by number, as "3,1,2" or "1,3-5";
    // maps it leaves out follow in the file's order. Empty: the file's order.
    std::string MapOrder;
    // --rows: the maps of each row, by number, rows parted by '/', as
    // "1-7/8-14/15-20"; empty: the rows are chosen to fit the box.
    std::string Rows;
    // --align: "zero" (the bars of a row at their 0 cM) or "top".
    std::string Align = "zero";
    // --density: a strip beside each bar coloured by markers per cM, with a
    // legend.
    bool Density = false;
    // --lod: a LOD table whose profiles stand in a panel right of each map;
    // empty: none.
    std::string LodFile;
    // --lod-threshold: LOD scores at which the panels draw a line, parted by
    // commas; the first is the threshold of QtlFromLod.
    std::string LodThresholds;
    // --lod-threshold-x: the same for the X chromosome; empty: LodThresholds.
    std::string LodThresholdsX;
    // --qtl-from-lod: the LOD drop of the support intervals marked as QTL,
    // as a decimal; empty: none.
    std::string QtlFromLod;
    // --lod-width: the width of a LOD panel.
    std::int32_t LodWidth = 1000;
    // --compare: two maps named as --maps names them, "A,B", drawn side by
    // side and joined at every marker both hold; empty: none.
    std::string Compare;
    // --compare-with: a second map file, or a Mapmaker pair "INPUT,OUTPUT",
    // whose maps each stand beside the map of the same group, joined at
    // every marker both hold; empty: none.
    std::string CompareWith;
    // --compare-shift: compared maps each start at 0 cM.
    bool CompareShift = false;
    // --sex: which positions of a map that gives each marker a female and a
    // male one are drawn: "average" (the mean of the two), "female" or
    // "male". Maps of one position a marker ignore it.
    std::string Sex = "average";
    // --sections: a table of sections of the bars (map, start, end, colour,
    // and a name for the legend), each filled with its colour in the figure
    // layout; empty: none.
    std::string SectionsFile;
    // --marker-style: a table of markers whose labels are drawn bold,
    // italic, in a colour or a size of their own; empty: none.
    std::string MarkerStyleFile;
    // --link-pairs: a table of map, marker, map, marker, each row a line
    // joining the two markers where their maps stand in one row; empty: none.
    std::string LinkPairsFile;

    bool operator==(const FigureSettings&) const = default;
};

// Whether the maps drawn are compared in pairs: the first with the second,
// the third with the fourth ...
inline bool ComparesMaps(const FigureSettings& figure) {
    return !figure.Compare.empty() || !figure.CompareWith.empty();
}

// Whether the maps are drawn in the figure layout that fits a box: with a
// box, LOD profiles, sections of the bars, compared maps, styled labels or
// pairs of markers joined, which only it draws, unless the classic layout is
// asked for.
inline bool UsesFigureLayout(const FigureSettings& figure) {
    if (figure.Layout.empty()) {
        return figure.RowWidth > 0 || figure.Height > 0 || !figure.LodFile.empty() ||
               !figure.SectionsFile.empty() || ComparesMaps(figure) ||
               !figure.MarkerStyleFile.empty() || !figure.LinkPairsFile.empty();
    }
    return figure.Layout == "figure";
}

} // namespace karvello
