#pragma once
// Chosen pairs of markers to join by a line, each marker on a map of its
// own, read from a table of map, marker, map, marker a row.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "mapdata/MapRecords.h"
#include "mapdata/TextLines.h"

namespace karvello {

struct LinkPairRow {
    // The maps as written (a group's name, a map's number or #N) and the
    // markers' names.
    std::string FromMap;
    std::string FromMarker;
    std::string ToMap;
    std::string ToMarker;
    std::int64_t Line = 0; // counted from 1

    bool operator==(const LinkPairRow&) const = default;
};

struct LinkPairsFile {
    std::string FileName; // how messages name the file
    std::vector<LinkPairRow> Rows;
    // What was odd but could be read, each naming the lines.
    std::vector<std::string> Warnings;

    bool operator==(const LinkPairsFile&) const = default;
};

// Reads the lines of a table of marker pairs (comma-, semicolon-, tab- or
// blank-separated) whose header names four columns: the first map
// (fromchr, map1, chr1, group1, from map), the first marker (frommarker,
// marker1, from marker), the second map (tochr, map2, ...) and the second
// marker (tomarker, marker2, ...), as LinkageMapView's conndf names them
// or with 1 and 2. Blank lines and comments (IsCommentLine) are skipped.
// Throws KarvelloError naming the file, the line and the field: no header,
// a column missing, too few fields, an empty field.
LinkPairsFile ReadLinkPairsTable(Lines lines, const std::string& fileName);

// A pair on the maps drawn, its ends by index into those maps.
struct PlacedLinkPair {
    std::size_t FromMap = 0;
    std::string FromMarker;
    std::size_t ToMap = 0;
    std::string ToMarker;
    std::int64_t Line = 0;

    bool operator==(const PlacedLinkPair&) const = default;
};

// Finds each pair's maps by FindNamedMap's rule (mapdata/MapNames.h), read
// against loaded where given, else against maps, as PlaceQtls does; a pair
// with a map that is loaded but not drawn is left out. Throws KarvelloError
// naming the file, the line and the field for a map that no map holds, a
// marker that its map does not hold (framework or placed), and both ends
// on one map. Warnings of a number taken as a place go into warnings.
std::vector<PlacedLinkPair> PlaceLinkPairs(const LinkPairsFile& table,
                                           const std::vector<LinkageMap>& maps,
                                           const MarkerTable& markers,
                                           const std::vector<LinkageMap>* loaded = nullptr,
                                           std::vector<std::string>* warnings = nullptr);

} // namespace karvello
