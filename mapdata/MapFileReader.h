#pragma once
// Reads a linkage map written by another mapping program or a spreadsheet,
// in any format of the table in mapdata/MapFileFormats.h: a map table (one
// row a marker: group, name, position in cM), an R/qtl cross file in its
// "csv" form, or a group file as MapChart, JoinMap and MSTmap write it. The
// format is found from the content.

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "mapdata/MapRecords.h"
#include "mapdata/TextLines.h"

namespace karvello {

// The markers and maps of one sex of a sex-specific map.
struct SexMaps {
    MarkerTable Markers;
    std::vector<LinkageMap> Maps;

    bool operator==(const SexMaps&) const = default;
};

// Which positions of a sex-specific map are drawn: the mean of each marker's
// female and male positions, or those of one sex.
enum class MapSex { Average, Female, Male };

// The sex that --sex names ("average", "female", "male"); Average for any
// other text.
MapSex MapSexNamed(std::string_view name);

// What a map file gives: the same records as a Mapmaker load, plus the
// encoding of the names and the warnings for the user.
struct MapFile {
    // The Name of the format read, in the table of formats: "map table".
    std::string_view Format;
    // One marker per row of the file, in file order; every one is mapped
    // (Chromosome and Position as a Mapmaker map gives them), none dominant.
    MarkerTable Markers;
    // One map per group, in the order the groups first appear, numbered from
    // 1. Entries run by position, equal positions in file order; a distance is
    // the difference to the next position rounded to 6 decimals, and exactly 0
    // where two positions differ by less than 0.00005 cM. GroupName and
    // FirstPosition are set; nothing is placed.
    std::vector<LinkageMap> Maps;
    // Map files hold UTF-8 text.
    CharacterEncoding Encoding = CharacterEncoding::Utf8;
    // Complete sentences about what was read but looks wrong (a name twice in
    // one group); the load goes on.
    std::vector<std::string> Warnings;
    // For a file that gives its markers a female and a male position
    // (Lep-MAP3's two columns, MapQTL's _female and _male maps), the maps of
    // each sex; Markers and Maps are then those of the sex-averaged map, in
    // which each marker stands at the mean of its two positions. Null for a
    // file of one position a marker.
    struct BothSexes {
        SexMaps Female;
        SexMaps Male;
    };
    std::shared_ptr<const BothSexes> BySex;
};

// Reads the lines of a map file. fileName is how messages name the file.
// Throws KarvelloError, naming the file, the line and the field, for an empty
// file, a header without a group, marker or position column, a row with too
// few fields, an empty group or name, a position that is not a decimal number
// or lies beyond 1e9 cM, an R/qtl cross file without its position row, a
// group file line that is not "name position", one file of Mapmaker's pair
// given alone, or a NUL byte (naming its line, as for a text held whole).
MapFile ReadMapFile(Lines lines, const std::string& fileName);

// The same for the lines of a text held whole, as a file is read: quicker to
// tell whether it is UTF-8.
MapFile ReadMapFile(const TextLines& text, const std::string& fileName);

// Whether the lines are R/qtl's gary markerpos.txt ("name position" lines),
// which is read with chrid.dat, the chromosome of each marker.
bool IsGaryMarkerFile(Lines lines);

// Reads R/qtl's gary pair: markerpos.txt and chrid.dat. Throws KarvelloError
// as ReadMapFile does, and for files of different lengths.
MapFile ReadGaryPair(const TextLines& markerPositions, const TextLines& chromosomeIds,
                     const std::string& markerFileName, const std::string& chromosomeFileName);

// Whether the first line of a file that is not blank begins Lep-MAP3's
// OrderMarkers2 output ("#*** LG = ..." or "#java OrderMarkers2 ...").
bool BeginsLepMapOrderFile(std::string_view firstLine);

// Reads Lep-MAP3's OrderMarkers2 output with the data file its markers were
// numbered from (counting its marker lines from 1). readData hands the data
// file's lines in turn to the function it is given, until that returns false
// (the file may be large, and only its lines up to the last marker named are
// read). Each marker is named "contig:position" from the data file's first
// two fields; the maps are the sex-averaged ones, with the female's and the
// male's in BySex. Throws KarvelloError naming the file, the line and the
// field, and for a marker number beyond the data file's markers.
MapFile ReadLepMapPair(const TextLines& order, const std::string& orderFileName,
                       const std::function<void(const LineFn&)>& readData,
                       const std::string& dataFileName);

// Whether the first line of a file that is not blank begins a group file,
// as JoinMap and MapQTL write each sex's map of a sex-specific map.
bool BeginsGroupFile(std::string_view firstLine);

// Reads the female's and the male's map of one sex-specific map, each a
// group file, pairing the markers by group and name: the sex-averaged maps,
// with each sex's in BySex.
MapFile ReadSexGroupFiles(const TextLines& female, const TextLines& male,
                          const std::string& femaleFileName, const std::string& maleFileName);

} // namespace karvello
