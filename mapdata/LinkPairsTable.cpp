/*
 * Reads a delimited table of marker pairs and resolves its rows against loaded linkage maps for
 * drawing. Each row names two maps and a marker on each. ReadLinkPairsTable takes the first
 * non-blank, non-comment line as the header, locates the four columns by their accepted names, and
 * turns every later row into a LinkPairRow. PlaceLinkPairs then finds each end's map, checks that
 * the marker lies on it, and converts both ends to indices into the drawn maps. Malformed input
 * raises KarvelloError through Fail, naming the file and line.
 */
#include "mapdata/LinkPairsTable.h"

#include <algorithm>
#include <array>
#include <string_view>
#include <unordered_set>

#include "base/Error.h"
#include "base/Numbers.h"
#include "base/Text.h"
#include "mapdata/DelimitedText.h"
#include "mapdata/MapNames.h"

namespace karvello {

namespace {

// The order matches PairColumns and the targets array in ReadLinkPairsTable, so one Column value
// indexes all three.
enum Column { kFromMap, kFromMarker, kToMap, kToMarker, kColumnCount };

// Holds each column's accepted header names, built once on first call and handed to
// FindNamedColumns along with the header fields.
const std::array<ColumnNames, kColumnCount>& PairColumns() {
    static const auto columns = std::to_array<ColumnNames>({
        {"first map",
         {"fromchr", "from map", "from_map", "map1", "chr1", "group1", "from chr", "from group",
          "from"}},
        {"first marker", {"frommarker", "from marker", "from_marker", "marker1"}},
        {"second map",
         {"tochr", "to map", "to_map", "map2", "chr2", "group2", "to chr", "to group", "to"}},
        {"second marker", {"tomarker", "to marker", "to_marker", "marker2"}},
    });
    return columns;
}

constexpr std::size_t kMaxQuoted = 100;

[[noreturn]] void Fail(const std::string& message) {
    throw KarvelloError(message);
}

std::string Where(std::int64_t line, const std::string& fileName) {
    return LineOfFile(line, fileName);
}

} // namespace

LinkPairsFile ReadLinkPairsTable(Lines lines, const std::string& fileName) {
    LinkPairsFile table;
    table.FileName = fileName;
    std::vector<std::string_view> fields;
    std::string scratch;
    std::vector<std::int64_t> columns;
    char separator = 0;
    bool haveHeader = false;
    std::size_t needed = 0;

    for (std::size_t i = 0; i < lines.size(); ++i) {
        // Only the first line can carry a byte order mark.
        const std::string_view line = i == 0 ? WithoutByteOrderMark(lines[i]) : lines[i];
        const std::string_view trimmed = TrimText(line);
        if (trimmed.empty() || IsCommentLine(trimmed)) {
            continue;
        }
        const auto lineNumber = static_cast<std::int64_t>(i) + 1;
        if (!haveHeader) {
            // The separator is decided from the header alone and reused for every row.
            separator = SeparatorOf(trimmed);
            SplitFields(line, separator, fields, scratch);
            std::vector<ColumnChoice> choices;
            // A column with no matching header field comes back as -1, and each recorded choice
            // becomes a warning naming the header line.
            columns = FindNamedColumns(fields, PairColumns(), &choices);
            for (const ColumnChoice& choice : choices) {
                table.Warnings.push_back(ColumnChoiceWarning(
                    choice, fields, PairColumns(), columns[choice.Column], lineNumber, fileName));
            }
            std::string missing;
            for (std::size_t c = 0; c < kColumnCount; ++c) {
                if (columns[c] == -1) {
                    missing += missing.empty() ? "" : ", ";
                    missing += PairColumns()[c].What;
                }
            }
            if (!missing.empty()) {
                Fail("The header on " + Where(lineNumber, fileName) +
                     " lacks the columns: " + missing +
                     ". A table of marker pairs names the columns map1, marker1, map2 and marker2 "
                     "(or fromchr, frommarker, tochr and tomarker).");
            }
            // Rows must reach the rightmost chosen column: with columns at 0, 1, 3 and 4, a row
            // needs 5 fields. Extra fields are ignored.
            needed =
                static_cast<std::size_t>(*std::max_element(columns.begin(), columns.end())) + 1;
            haveHeader = true;
            continue;
        }
        SplitFields(line, separator, fields, scratch);
        // A short row is an error; it is not padded.
        if (fields.size() < needed) {
            Fail("Line " + DecimalText(lineNumber) + " of " + Quote(fileName, kMaxQuoted) +
                 " has " + DecimalText(static_cast<std::int64_t>(fields.size())) +
                 (fields.size() == 1 ? " field" : " fields") + "; its header asks for " +
                 DecimalText(static_cast<std::int64_t>(needed)) + ".");
        }
        LinkPairRow row;
        row.Line = lineNumber;
        // Destinations are listed in Column order, so columns[c] fills *targets[c].
        std::string* const targets[kColumnCount] = {&row.FromMap, &row.FromMarker, &row.ToMap,
                                                    &row.ToMarker};
        for (std::size_t c = 0; c < kColumnCount; ++c) {
            const std::string_view field = fields[static_cast<std::size_t>(columns[c])];
            if (field.empty()) {
                Fail("The " + std::string(PairColumns()[c].What) + " on " +
                     Where(lineNumber, fileName) + " is empty.");
            }
            *targets[c] = field;
        }
        table.Rows.push_back(std::move(row));
    }
    // This is reached when the input is empty or holds only blank and comment lines.
    if (!haveHeader) {
        Fail(Quote(fileName, kMaxQuoted) +
             " holds no table of marker pairs: it has no header line.");
    }
    return table;
}

// Rows are checked in file order, so the first bad row throws and no vector is returned.
std::vector<PlacedLinkPair> PlaceLinkPairs(const LinkPairsFile& table,
                                           const std::vector<LinkageMap>& maps,
                                           const MarkerTable& markers,
                                           const std::vector<LinkageMap>* loaded,
                                           std::vector<std::string>* warnings) {
    // Names resolve against the loaded maps when they are given, so a pair may name a map that is
    // not drawn; drawing indices still come from maps.
    const std::vector<LinkageMap>& named = loaded != nullptr ? *loaded : maps;
    // A marker counts as on a map if either the map's framework entries or its placed markers
    // refer to it by index. Indices outside the marker table never match.
    const auto holds = [&markers](const LinkageMap& map, std::string_view name) {
        const auto is = [&](std::int32_t index) {
            return index >= 0 && static_cast<std::size_t>(index) < markers.size() &&
                   markers[static_cast<std::size_t>(index)].Name == name;
        };
        return std::any_of(map.Markers.begin(), map.Markers.end(),
                           [&](const MapEntry& entry) { return is(entry.MarkerIndex); }) ||
               std::any_of(map.Placed.begin(), map.Placed.end(),
                           [&](const PlacedMarker& placed) { return is(placed.MarkerIndex); });
    };
    // The end of a pair: its map among those named, checked to hold the
    // marker.
    const auto end = [&](const LinkPairRow& row, const std::string& mapText,
                         const std::string& marker, const char* which) {
        const std::string where = "on " + Where(row.Line, table.FileName);
        NamedMap found = FindNamedMap(mapText, named, where);
        // FindNamedMap signals no match with an index equal to named.size().
        if (found.Index == named.size()) {
            Fail("The " + std::string(which) + " map " + Quote(mapText, kMaxQuoted) + " " + where +
                 " names no map. " + NoSuchMapMessage(mapText, named, "data") +
                 " Is the table of marker pairs made for other maps?");
        }
        if (warnings != nullptr && !found.Warning.empty()) {
            warnings->push_back(std::move(found.Warning));
        }
        const LinkageMap& map = named[found.Index];
        if (!holds(map, marker)) {
            Fail("The " + std::string(which) + " marker " + Quote(marker, kMaxQuoted) + " " +
                 where + " is not on its map, " + MapLabel(map) + ".");
        }
        // The map number is returned rather than an index, because indices into named and into
        // maps differ when loaded is given.
        return map.MapNumber;
    };
    // Gives maps.size() when no drawn map has this number.
    const auto drawnIndex = [&maps](std::int32_t number) {
        const auto found = std::find_if(maps.begin(), maps.end(), [number](const LinkageMap& map) {
            return map.MapNumber == number;
        });
        return static_cast<std::size_t>(found - maps.begin());
    };
    std::vector<PlacedLinkPair> placed;
    for (const LinkPairRow& row : table.Rows) {
        const std::int32_t from = end(row, row.FromMap, row.FromMarker, "first");
        const std::int32_t to = end(row, row.ToMap, row.ToMarker, "second");
        // This test comes before the drawn check, so a same-map pair fails even when its map is
        // not drawn.
        if (from == to) {
            Fail("The pair on " + Where(row.Line, table.FileName) +
                 " joins two markers of one map; a pair joins markers of two maps.");
        }
        const std::size_t fromIndex = drawnIndex(from);
        const std::size_t toIndex = drawnIndex(to);
        if (fromIndex == maps.size() || toIndex == maps.size()) {
            continue; // a map left out of the drawing
        }
        placed.push_back({fromIndex, row.FromMarker, toIndex, row.ToMarker, row.Line});
    }
    return placed;
}

} // namespace karvello
