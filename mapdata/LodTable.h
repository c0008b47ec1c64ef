#pragma once
// LOD profiles to draw beside the maps, read from a table: R/qtl's scanone
// result as write.csv writes it (a first column without a name holding the
// marker and pseudo-marker names, then chr, pos and one LOD column a
// phenotype), or any table with a group column, a position column in cM and
// one or more LOD columns; or R/qtl2's scan1 result as write.csv writes it
// (the names' column and the LOD columns, without chr and pos), whose rows
// take their places from their markers on a map.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "mapdata/MapRecords.h"
#include "mapdata/QtlTable.h"
#include "mapdata/TextLines.h"

namespace karvello {

// The rows of one group, by position (rows of one position in the table's
// order).
struct LodProfile {
    std::string Group;     // as written: a group's name, a map's number or #N
    std::int64_t Line = 0; // the line of its first row, counted from 1
    std::vector<double> Positions;
    // Lods[c][r]: curve c at Positions[r]; NaN where the table has NA.
    std::vector<std::vector<double>> Lods;

    bool operator==(const LodProfile&) const = default;
};

// A row of a table without group and position columns (R/qtl2's scan1):
// its marker and its scores, waiting for the marker's place on a map.
struct LodMarkerRow {
    std::string Marker;
    std::int64_t Line = 0;    // counted from 1
    std::vector<double> Lods; // one a curve; NaN where the table has NA

    bool operator==(const LodMarkerRow&) const = default;
};

struct LodTableFile {
    std::string FileName; // how messages name the file
    // The LOD columns' names, one a curve (a phenotype), in the table's order.
    std::vector<std::string> Curves;
    // One a group, in the order the groups are first met. Empty while the
    // rows are MarkerRows.
    std::vector<LodProfile> Profiles;
    // The rows of a table without group and position columns, in the
    // table's order, until PositionedLodTable places them.
    std::vector<LodMarkerRow> MarkerRows;
    // What was odd but could be read, each naming the lines.
    std::vector<std::string> Warnings;

    bool operator==(const LodTableFile&) const = default;
};

// Reads the lines of a LOD table (comma-, semicolon-, tab- or
// blank-separated). The header names the group column (chr, group, lg, ...)
// and the position column (pos, position, cM, ...); a column with no name or
// named marker, locus, name or id holds names and is skipped; every other
// column is a curve of LOD scores, named by its header. A header with
// neither group nor position column whose first field is such a names'
// column (R/qtl2's scan1) gives MarkerRows instead of Profiles, the names
// read from that column. Blank lines and comments (IsCommentLine) are
// skipped. A LOD of NA (or empty) is missing: the curve breaks there. Throws
// KarvelloError naming the file, the line and the field: no header, a
// missing group or position column, no LOD column, too few fields, an empty
// group or marker, a position or LOD that is not a number.
LodTableFile ReadLodTable(Lines lines, const std::string& fileName);

// The table with its MarkerRows placed as profiles: each row at the
// position of its marker's framework entry on maps (the first that holds
// the name; entries name markers of markers), in the group of that map (its
// group name, else #N). A table with profiles comes back as it is. mapFile
// names the file the maps were read from, for messages; nullptr for the
// maps loaded to draw. A marker that no map holds throws KarvelloError
// naming the table, the line, the marker and where it was looked for.
LodTableFile PositionedLodTable(const LodTableFile& table, const std::vector<LinkageMap>& maps,
                                const MarkerTable& markers, const std::string* mapFile);

// A profile found on one of the figure's maps.
struct PlacedLodProfile {
    std::size_t MapIndex = 0; // into the maps given to PlaceLodProfiles
    LodProfile Profile;
    // The map is the X chromosome (named X or chrX, either case), whose
    // thresholds may be its own.
    bool IsX = false;

    bool operator==(const PlacedLodProfile&) const = default;
};

// Finds each profile's map by FindNamedMap's rule (mapdata/MapNames.h), read
// against loaded where given, else against maps, as PlaceQtls does: a group
// of a loaded map that is not drawn is left out; a group that no map holds
// throws KarvelloError naming the file, the line and the group. Warnings of
// a number taken as a place go into warnings.
std::vector<PlacedLodProfile> PlaceLodProfiles(const LodTableFile& table,
                                               const std::vector<LinkageMap>& maps,
                                               const std::vector<LinkageMap>* loaded = nullptr,
                                               std::vector<std::string>* warnings = nullptr);

// The peak of a curve and its LOD-drop support interval as R/qtl's
// lodint(..., drop, expandtomarkers = FALSE) finds it: the first and last
// rows whose LOD exceeds the peak's less drop, each widened by one row where
// there is one. The first row of the greatest LOD is the peak.
struct LodInterval {
    double Start = 0.0;
    double Peak = 0.0;
    double End = 0.0;
    double PeakLod = 0.0;

    bool operator==(const LodInterval&) const = default;
};
// Nothing for a curve without a LOD.
std::optional<LodInterval> LodSupportInterval(const std::vector<double>& positions,
                                              const std::vector<double>& lods, double drop);

// The QTL that --qtl-from-lod marks: for each placed profile and curve whose
// peak is above threshold (thresholdX on the X chromosome), its support
// interval at drop, named after the curve and its peak's LOD, with the
// colour given for its curve.
std::vector<PlacedQtl> QtlsFromLod(const LodTableFile& table,
                                   const std::vector<PlacedLodProfile>& placed, double drop,
                                   double threshold, double thresholdX,
                                   const std::vector<RgbColour>& curveColours);

} // namespace karvello
