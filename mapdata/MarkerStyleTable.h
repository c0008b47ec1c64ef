#pragma once
// How chosen markers' labels are drawn, read from a table: a row a marker,
// naming it and any of bold, italic, colour and size, and the group of the
// map it stands on where a name repeats across maps.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "base/Colour.h"
#include "mapdata/MapRecords.h"
#include "mapdata/TextLines.h"

namespace karvello {

// What a row asks for; a field left empty leaves that of the marker's own
// drawing (a dominant marker stays italic, a coloured one keeps its colour).
struct MarkerLook {
    std::optional<bool> Bold;
    std::optional<bool> Italic;
    std::optional<RgbColour> Colour;
    // The font's em size in 1/100 mm, or a factor of the figure's own size.
    std::optional<std::int32_t> Height;
    std::optional<double> SizeFactor;

    bool operator==(const MarkerLook&) const = default;
};

struct MarkerStyleRow {
    std::string Marker;
    std::string Group;     // as written; empty: the marker on every map
    std::int64_t Line = 0; // counted from 1
    MarkerLook Look;

    bool operator==(const MarkerStyleRow&) const = default;
};

struct MarkerStyleFile {
    std::string FileName; // how messages name the file
    std::vector<MarkerStyleRow> Rows;
    // What was odd but could be read, each naming the lines.
    std::vector<std::string> Warnings;

    bool operator==(const MarkerStyleFile&) const = default;
};

// The sizes a row may give: a font of 0.01 mm to 1 m, a factor above 0 and
// at most 100.
inline constexpr std::int32_t kLeastStyleHeight = 1;
inline constexpr std::int32_t kGreatestStyleHeight = 100000;
inline constexpr double kGreatestSizeFactor = 100.0;

// Reads the lines of a marker style table (comma-, semicolon-, tab- or
// blank-separated). The header names the marker column (marker, name,
// locus, ...) and one or more of bold, italic, colour (color) and size, and
// may name a group column (group, map, chr, lg, ...). Bold and italic are
// yes or no (true/false, 1/0); a colour is #RRGGBB; a size is a length with
// its unit (10pt, 3.5mm) or a bare number, a factor of the figure's font
// size as R's cex (1.5). An empty field leaves that look as it is. Blank
// lines and comments (IsCommentLine) are skipped. Throws KarvelloError naming
// the file, the line and the field: no header, no marker or style column,
// too few fields, an empty marker, a value that is none of those, a marker
// styled twice on one group.
MarkerStyleFile ReadMarkerStyleTable(Lines lines, const std::string& fileName);

// A row's look on the maps drawn.
struct PlacedMarkerStyle {
    // Into the maps given to PlaceMarkerStyles; kEveryMap for a row without
    // a group.
    std::size_t MapIndex = 0;
    std::string Marker;
    MarkerLook Look;

    bool operator==(const PlacedMarkerStyle&) const = default;
};
inline constexpr std::size_t kEveryMap = static_cast<std::size_t>(-1);

// Finds each row's group by FindNamedMap's rule (mapdata/MapNames.h), read
// against loaded where given, else against maps, as PlaceQtls does: a row of
// a loaded map that is not drawn is left out; a group that no map holds
// throws KarvelloError naming the file, the line and the group. Into
// warnings (where given) go the warnings of a number taken as a place and
// one that lists the markers of rows left in that no map of maps holds
// (framework or placed; the group's map for a row with a group).
std::vector<PlacedMarkerStyle> PlaceMarkerStyles(const MarkerStyleFile& table,
                                                 const std::vector<LinkageMap>& maps,
                                                 const MarkerTable& markers,
                                                 const std::vector<LinkageMap>* loaded = nullptr,
                                                 std::vector<std::string>* warnings = nullptr);

} // namespace karvello
