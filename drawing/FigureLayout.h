#pragma once
// The figure layout: maps fitted into a box of a given width and height at
// the font size and line width asked for, with labels spread about their
// markers and compact gaps.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "base/Error.h"
#include "drawing/Canvas.h"
#include "drawing/DrawMaps.h"
#include "drawing/Surface.h"
#include "mapdata/Annotations.h"
#include "mapdata/FigureSettings.h"
#include "mapdata/MapRecords.h"

namespace karvello {

// Where the figure layout put the maps: the rows, by index into the maps
// handed to it, and the one scale in 1/100 mm per cM.
struct FigurePlan {
    std::vector<std::vector<std::size_t>> Rows;
    double Scale = 0.0;
    // The size of what is drawn, without the edge room.
    double Width = 0.0;
    double Height = 0.0;
    // Where each LOD panel stands, in page units from the top-left corner
    // of what is drawn, y downward: LOD 0 at ZeroX, AxisMax at ZeroX plus
    // Width; the map's first entry at TopY, each cM Scale further down.
    struct LodPanel {
        std::size_t MapIndex = 0;
        double ZeroX = 0.0;
        double Width = 0.0;
        double AxisMax = 0.0;
        double TopY = 0.0;
    };
    std::vector<LodPanel> LodPanels;
};

// How a refusal names what would make a figure fit, each a phrase of the
// list that ends "... would make it fit": the command line's options, or the
// window's controls.
struct FitRemedyWords {
    std::string WiderBox;       // "a wider box"
    std::string TallerBox;      // "a taller box"
    std::string SmallerFont;    // "a smaller --font-size"
    std::string OneNamePerLine; // "--names-per-line 1"
    std::string ShowOnly;       // "--show-only"
    std::string Collapse;       // "--collapse N"
    std::string NoLabels;       // "--labels none"
    std::string Rows;           // "--rows", as in "fewer maps in that row of --rows"
};

// The command line's words, its options named as the settings' table gives
// them.
FitRemedyWords CommandLineRemedyWords();

// Why the maps do not fit their box, as facts that a message words.
struct FigureMisfit {
    enum class Kind {
        RowTooWide,  // a row that --rows gives is wider than the box
        PairTooWide, // two compared maps side by side are wider than the box
        MapTooWide,  // a map alone is wider than the box
        TooTall,     // the figure at its least scale is taller than the box
    };
    Kind What = Kind::TooTall;
    // The box in 1/100 mm; 0: no width (or height) asked for.
    std::int32_t BoxWidth = 0;
    std::int32_t BoxHeight = 0;
    // The width or height that would fit, edge room included, in 1/100 mm.
    double Needed = 0.0;
    // The maps of the row too wide, the pair or the map too wide, by number.
    std::vector<std::int32_t> Maps;
    // PairTooWide: the two maps as a message names them, by group name or
    // else number.
    std::vector<std::string> MapNames;
    // MapTooWide: whether its labels need the room (else its bar and
    // numbers).
    bool ForLabels = true;
    // TooTall: the rows it takes at its least scale, and the map whose
    // labels stack tallest with that stack in 1/100 mm (map 0: none worth
    // naming).
    std::int64_t Rows = 0;
    std::int32_t TallestMap = 0;
    double TallestStack = 0.0;
};

// The message of a misfit, naming the remedies in words.
std::string MisfitText(const FigureMisfit& misfit, const FitRemedyWords& words);

// The refusal of a figure that does not fit: its message in the command
// line's words, and the facts for another wording.
class FigureDoesNotFit : public KarvelloError {
  public:
    explicit FigureDoesNotFit(FigureMisfit misfit);
    const FigureMisfit& Misfit() const { return misfit_; }

  private:
    FigureMisfit misfit_;
};

// Map numbers as --maps and --rows write them: "3,1,2" or "1-7/8-14/15-20",
// each item a number or a run A-B counted from A up to B, rows parted by
// '/'. Throws KarvelloError naming the text when it is none of these.
std::vector<std::vector<std::int32_t>> ReadMapRows(std::string_view text);

// Draws the maps in the figure layout. Every map gets its rows and the
// scale chosen so that the bars are as long as the box (figure.RowWidth by
// figure.Height, each less the edge room on both sides, which the canvases
// add around what is drawn: figure.Margin, else kDefaultEdgeRoom; 0 =
// unbounded)
// allows. The maps stand in figure.MapOrder's order, in figure.Rows's rows
// when given, aligned as figure.Align says. Throws FigureDoesNotFit, before
// anything is drawn, when nothing fits, saying what would; KarvelloError for
// settings it cannot read. The maps must have passed DrawMaps's checks.
DrawReport DrawFigure(const std::vector<LinkageMap>& maps, Surface& surface,
                      const PageLengths& settings, const MarkerTable& markers,
                      const FigureSettings& figure, const FigureAnnotations& annotations,
                      FigurePlan* plan = nullptr);

} // namespace karvello
