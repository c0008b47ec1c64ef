/*
 * Reads LOD score tables in two layouts, by group and position or by marker name, and turns them
 * into per-map profiles from which QTL intervals are derived. ReadLodTable fills either Profiles
 * (one per group, sorted by position) or MarkerRows. PositionedLodTable converts MarkerRows into
 * Profiles by looking up each marker's position on the maps. PlaceLodProfiles matches each
 * profile's group to a drawn map. QtlsFromLod then runs LodSupportInterval over each curve and
 * keeps the intervals whose peak exceeds the threshold. Malformed input raises KarvelloError
 * through Fail.
 */
#include "mapdata/LodTable.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <numeric>
#include <unordered_map>

#include "base/Error.h"
#include "base/Numbers.h"
#include "base/Text.h"
#include "mapdata/DelimitedText.h"
#include "mapdata/MapNames.h"

namespace karvello {

namespace {

// The order matches LodColumns, so one Column value indexes both it and the columns found in the
// header.
enum Column { kGroup, kPosition, kName, kColumnCount };

const std::array<ColumnNames, kColumnCount>& LodColumns() {
    static const auto columns = std::to_array<ColumnNames>({
        {"group", {"chr", "chrom", "chromosome", "group", "lg", "linkage group", "linkage_group"}},
        {"position",
         {"pos", "cm", "position (cM)", "pos (cM)", "map position (cM)", "position",
          "map position"}},
        {"name", {"marker", "marker name", "locus", "name", "id"}},
    });
    return columns;
}

// Far beyond any genome, and any LOD score.
constexpr double kMaxPosition = 1e9;
constexpr double kMaxLod = 1e6;
constexpr std::size_t kMaxQuoted = 100;

std::string Where(std::int64_t line, const std::string& fileName) {
    return LineOfFile(line, fileName);
}

[[noreturn]] void Fail(const std::string& message) {
    throw KarvelloError(message);
}

// Any of these tokens reads as a missing score. It is stored as NaN so the row still keeps one
// value per curve.
bool IsMissing(std::string_view text) {
    return text.empty() || text == "NA" || text == "NaN" || text == "nan" || text == "-";
}

// Whether a header field names a column of the group, the position or the
// names (the one taken, or one beside it).
bool IsNamedColumn(std::string_view field) {
    for (const ColumnNames& column : LodColumns()) {
        for (std::string_view name : column.Names) {
            if (EqualsIgnoringCase(field, name)) {
                return true;
            }
        }
    }
    return false;
}

// A group's rows by position, rows of one position as written.
void SortByPosition(LodProfile& profile) {
    // A profile that is already sorted is left as it is, which skips the copies below.
    if (std::is_sorted(profile.Positions.begin(), profile.Positions.end())) {
        return;
    }
    // Builds the permutation of row indices by position: positions {5, 2, 5} give {1, 0, 2}. Every
    // LOD curve is reordered by the same permutation so scores stay beside their positions.
    std::vector<std::size_t> order(profile.Positions.size());
    std::iota(order.begin(), order.end(), std::size_t{0});
    std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
        return profile.Positions[a] < profile.Positions[b];
    });
    const auto reorder = [&order](std::vector<double>& values) {
        std::vector<double> sorted;
        sorted.reserve(values.size());
        for (std::size_t k : order) {
            sorted.push_back(values[k]);
        }
        values = std::move(sorted);
    };
    reorder(profile.Positions);
    for (auto& lods : profile.Lods) {
        reorder(lods);
    }
}

// A LOD to one decimal, as a QTL's name gives it.
std::string LodText(double lod) {
    return FixedDoubleText(lod, 1);
}

} // namespace

// The header decides the layout. With group and position columns, each row joins the profile of
// its group. With neither, and a first column that is unnamed or is the chosen name column, rows
// are kept by marker for PositionedLodTable.
LodTableFile ReadLodTable(Lines lines, const std::string& fileName) {
    LodTableFile table;
    table.FileName = fileName;
    std::vector<std::string_view> fields;
    std::string scratch;
    std::vector<std::int64_t> columns;
    std::vector<std::size_t> curveFields; // the field of each curve
    char separator = 0;
    bool haveHeader = false;
    bool byMarker = false; // R/qtl2's scan1: names first, no group or position
    std::size_t needed = 0;
    // Maps group text to its index in Profiles; groups keep the order of their first row.
    std::unordered_map<std::string, std::size_t> byGroup;

    for (std::size_t i = 0; i < lines.size(); ++i) {
        const std::string_view line = i == 0 ? WithoutByteOrderMark(lines[i]) : lines[i];
        const std::string_view trimmed = TrimText(line);
        if (trimmed.empty() || IsCommentLine(trimmed)) {
            continue;
        }
        const auto lineNumber = static_cast<std::int64_t>(i) + 1;
        if (!haveHeader) {
            separator = SeparatorOf(trimmed);
            SplitFields(line, separator, fields, scratch);
            std::vector<ColumnChoice> choices;
            columns = FindNamedColumns(fields, LodColumns(), &choices);
            for (const ColumnChoice& choice : choices) {
                table.Warnings.push_back(ColumnChoiceWarning(
                    choice, fields, LodColumns(), columns[choice.Column], lineNumber, fileName));
            }
            // scan1 writes the names first, in a column without a name.
            byMarker = columns[kGroup] == -1 && columns[kPosition] == -1 && !fields.empty() &&
                       (fields[0].empty() || columns[kName] == 0);
            // Having only one of the group and position columns is an error in either layout;
            // having neither is allowed only for the scan1 layout.
            if (!byMarker && (columns[kGroup] == -1 || columns[kPosition] == -1)) {
                Fail("The header on " + Where(lineNumber, fileName) + " lacks the " +
                     (columns[kGroup] == -1 && columns[kPosition] == -1 ? "group and position "
                                                                        : "") +
                     (columns[kGroup] == -1 && columns[kPosition] != -1 ? "group " : "") +
                     (columns[kGroup] != -1 && columns[kPosition] == -1 ? "position " : "") +
                     "column. A LOD table's header names the group (chr), the position in cM "
                     "(pos) and one or more LOD columns, as R/qtl's scanone writes it, or "
                     "names the markers first and then the LOD columns, as R/qtl2's scan1 "
                     "writes it.");
            }
            // In the scan1 layout an empty first field is skipped here, so the marker names never
            // become a curve.
            for (std::size_t f = 0; f < fields.size(); ++f) {
                // Every other named column holds LOD scores; what the
                // others may hold (a marker's name) is not drawn.
                if (fields[f].empty() || IsNamedColumn(fields[f])) {
                    continue;
                }
                curveFields.push_back(f);
                table.Curves.emplace_back(fields[f]);
            }
            if (curveFields.empty()) {
                Fail("The header on " + Where(lineNumber, fileName) +
                     " names no LOD column beside the group and position columns.");
            }
            // Rows must reach the rightmost needed column, and since curveFields ascends, its last
            // entry is the rightmost curve. With group at 0, position at 1 and curves at 2 and 3,
            // each row needs 4 fields.
            needed = byMarker ? curveFields.back() + 1
                              : std::max({static_cast<std::size_t>(
                                              std::max(columns[kGroup], columns[kPosition])),
                                          curveFields.back()}) +
                                    1;
            haveHeader = true;
            continue;
        }

        SplitFields(line, separator, fields, scratch);
        if (fields.size() < needed) {
            Fail("Line " + DecimalText(lineNumber) + " of " + Quote(fileName, kMaxQuoted) +
                 " has " + DecimalText(static_cast<std::int64_t>(fields.size())) +
                 (fields.size() == 1 ? " field" : " fields") + "; its header asks for " +
                 DecimalText(static_cast<std::int64_t>(needed)) + ".");
        }
        // FieldNumber is told to allow decimal commas unless the separator is itself a comma.
        const bool decimalComma = separator != ',';
        // Appends curve c's score from this row: NaN for a missing token, otherwise a number
        // capped at kMaxLod and labelled with the curve's name for errors.
        const auto lodsOf = [&](std::vector<double>& lods, std::size_t c) {
            const std::string_view text = fields[curveFields[c]];
            lods.push_back(IsMissing(text)
                               ? std::numeric_limits<double>::quiet_NaN()
                               : FieldNumber(text, "LOD " + Quote(table.Curves[c], kMaxQuoted),
                                             kMaxLod, "", lineNumber, fileName, decimalComma));
        };
        if (byMarker) {
            LodMarkerRow& row = table.MarkerRows.emplace_back();
            row.Marker = fields[0];
            row.Line = lineNumber;
            if (row.Marker.empty()) {
                Fail("The marker on " + Where(lineNumber, fileName) +
                     " (its first field) is empty.");
            }
            for (std::size_t c = 0; c < curveFields.size(); ++c) {
                lodsOf(row.Lods, c);
            }
            continue;
        }
        const std::string_view group = fields[static_cast<std::size_t>(columns[kGroup])];
        if (group.empty()) {
            Fail("The group on " + Where(lineNumber, fileName) + " is empty.");
        }
        const double position =
            FieldNumber(fields[static_cast<std::size_t>(columns[kPosition])], "position",
                        kMaxPosition, "cM", lineNumber, fileName, decimalComma);
        // The first row of a group creates its profile, recording that row's line for later
        // messages and one LOD vector per curve.
        const auto [found, added] = byGroup.try_emplace(std::string(group), table.Profiles.size());
        if (added) {
            LodProfile& profile = table.Profiles.emplace_back();
            profile.Group = group;
            profile.Line = lineNumber;
            profile.Lods.resize(curveFields.size());
        }
        LodProfile& profile = table.Profiles[found->second];
        profile.Positions.push_back(position);
        for (std::size_t c = 0; c < curveFields.size(); ++c) {
            lodsOf(profile.Lods[c], c);
        }
    }
    if (!haveHeader) {
        Fail(Quote(fileName, kMaxQuoted) + " holds no LOD table: it has no header line.");
    }
    // A header with no data rows is an error in both layouts.
    if (table.Profiles.empty() && table.MarkerRows.empty()) {
        Fail(Quote(fileName, kMaxQuoted) + " holds no LOD scores: it has a header and no rows.");
    }
    // Profiles are sorted only after all rows are read, because a group's rows need not be
    // adjacent or ordered in the file.
    for (LodProfile& profile : table.Profiles) {
        SortByPosition(profile);
    }
    return table;
}

// Converts scan1-style marker rows into group profiles. A table without marker rows is returned as
// a copy.
LodTableFile PositionedLodTable(const LodTableFile& table, const std::vector<LinkageMap>& maps,
                                const MarkerTable& markers, const std::string* mapFile) {
    if (table.MarkerRows.empty()) {
        return table;
    }
    // Where each marker stands: the first map and entry that hold it.
    struct Place {
        std::size_t Map = 0;
        double Position = 0.0;
    };
    // Keys are views into the names held by markers, so no names are copied.
    std::unordered_map<std::string_view, Place> places;
    for (std::size_t m = 0; m < maps.size(); ++m) {
        // Only framework entries are searched, not Placed markers. Positions accumulate from the
        // map's FirstPosition, with each entry's Distance added after the entry is placed. With
        // FirstPosition 2 and Distances 10 and 5, the entries stand at 2 and 12, and a third would
        // stand at 17.
        double position = maps[m].FirstPosition;
        for (const MapEntry& entry : maps[m].Markers) {
            if (entry.MarkerIndex >= 0 &&
                static_cast<std::size_t>(entry.MarkerIndex) < markers.size()) {
                places.try_emplace(markers[static_cast<std::size_t>(entry.MarkerIndex)].Name,
                                   Place{m, position});
            }
            position += entry.Distance;
        }
    }
    LodTableFile positioned;
    positioned.FileName = table.FileName;
    positioned.Curves = table.Curves;
    positioned.Warnings = table.Warnings;
    // Holds the index into positioned.Profiles for each map, with maps.size() meaning no profile
    // yet. Profiles appear in the order their first row is met.
    std::vector<std::size_t> byMap(maps.size(), maps.size()); // into Profiles
    for (const LodMarkerRow& row : table.MarkerRows) {
        const auto found = places.find(row.Marker);
        if (found == places.end()) {
            Fail("The marker " + Quote(row.Marker, kMaxQuoted) + " on " +
                 Where(row.Line, table.FileName) + " is on no map " +
                 (mapFile != nullptr ? "of " + Quote(*mapFile, kMaxQuoted) + "." : "loaded.") +
                 " A LOD table without chr and pos columns (R/qtl2's scan1) stands each row "
                 "where its marker stands on the map " +
                 (mapFile != nullptr ? "given with it"
                                     : "of the data, or on the map given after it and a comma "
                                       "(--lod scan1.csv,pmap.csv), which may hold the "
                                       "pseudo-markers") +
                 ".");
        }
        const Place& place = found->second;
        if (byMap[place.Map] == maps.size()) {
            byMap[place.Map] = positioned.Profiles.size();
            LodProfile& profile = positioned.Profiles.emplace_back();
            const LinkageMap& map = maps[place.Map];
            // A map without a group name is named by "#" and its number, for example "#3".
            profile.Group =
                map.GroupName.empty() ? "#" + DecimalText(map.MapNumber) : map.GroupName;
            profile.Line = row.Line;
            profile.Lods.resize(table.Curves.size());
        }
        LodProfile& profile = positioned.Profiles[byMap[place.Map]];
        profile.Positions.push_back(place.Position);
        // The loop is bounded by both counts, so neither vector is read past its end.
        for (std::size_t c = 0; c < profile.Lods.size() && c < row.Lods.size(); ++c) {
            profile.Lods[c].push_back(row.Lods[c]);
        }
    }
    for (LodProfile& profile : positioned.Profiles) {
        SortByPosition(profile);
    }
    return positioned;
}

// Each profile's group is resolved against loaded if given, otherwise against maps, then matched
// by map number to a drawn map. A profile whose map is not drawn gets no entry.
std::vector<PlacedLodProfile> PlaceLodProfiles(const LodTableFile& table,
                                               const std::vector<LinkageMap>& maps,
                                               const std::vector<LinkageMap>* loaded,
                                               std::vector<std::string>* warnings) {
    std::vector<PlacedLodProfile> placed;
    const std::vector<LinkageMap>& named = loaded != nullptr ? *loaded : maps;
    for (const LodProfile& profile : table.Profiles) {
        const std::string where = "on " + Where(profile.Line, table.FileName);
        NamedMap found = FindNamedMap(profile.Group, named, where);
        if (found.Index == named.size()) {
            Fail("The group " + Quote(profile.Group, kMaxQuoted) + " " + where +
                 " (its group column) names no map. " +
                 NoSuchMapMessage(profile.Group, named, "data") +
                 " Is the LOD table made for other maps?");
        }
        if (warnings != nullptr && !found.Warning.empty()) {
            warnings->push_back(std::move(found.Warning));
        }
        const std::int32_t number = named[found.Index].MapNumber;
        for (std::size_t m = 0; m < maps.size(); ++m) {
            if (maps[m].MapNumber == number) {
                // X is judged from the drawn map's group name, with any case-insensitive "chr"
                // prefix removed. "chrX" and "X" count, while "chr" alone, being only 3
                // characters, keeps its prefix and does not.
                std::string_view name = maps[m].GroupName;
                if (name.size() > 3 && EqualsIgnoringCase(name.substr(0, 3), "chr")) {
                    name.remove_prefix(3);
                }
                placed.push_back({m, profile, EqualsIgnoringCase(name, "x")});
                break;
            }
        }
    }
    return placed;
}

std::optional<LodInterval> LodSupportInterval(const std::vector<double>& positions,
                                              const std::vector<double>& lods, double drop) {
    // Only rows present in both vectors count. With no non-NaN score the result is empty.
    const std::size_t n = std::min(positions.size(), lods.size());
    std::size_t peak = n;
    for (std::size_t r = 0; r < n; ++r) {
        // The strict comparison keeps the earliest of tied peaks.
        if (!std::isnan(lods[r]) && (peak == n || lods[r] > lods[peak])) {
            peak = r;
        }
    }
    if (peak == n) {
        return std::nullopt;
    }
    const double least = lods[peak] - drop;
    std::size_t first = peak;
    std::size_t last = peak;
    // The bounds are the outermost rows above the cut-off anywhere on the curve, even across dips
    // below it.
    for (std::size_t r = 0; r < n; ++r) {
        if (!std::isnan(lods[r]) && lods[r] > least) {
            first = std::min(first, r);
            last = std::max(last, r);
        }
    }
    // Each bound is then widened by one row where a row exists, but only when drop is positive.
    // Example: positions 0, 10, 20, 30, 40 with LODs 1, 3, 6, 4, 1 and drop 1.5. The peak is row 2
    // and the cut-off is 4.5. Only row 2 exceeds it, so the interval widens to 10 through 30 with
    // its peak at 20.
    if (drop > 0) {
        first -= first > 0 ? 1 : 0;
        last += last + 1 < n ? 1 : 0;
    }
    return LodInterval{positions[first], positions[peak], positions[last], lods[peak]};
}

// Each placed profile's curves yield at most one QTL per curve. A QTL is kept only when its peak
// LOD exceeds the threshold, using thresholdX for X maps.
std::vector<PlacedQtl> QtlsFromLod(const LodTableFile& table,
                                   const std::vector<PlacedLodProfile>& placed, double drop,
                                   double threshold, double thresholdX,
                                   const std::vector<RgbColour>& curveColours) {
    std::vector<PlacedQtl> qtls;
    for (const PlacedLodProfile& profile : placed) {
        for (std::size_t c = 0; c < profile.Profile.Lods.size() && c < table.Curves.size(); ++c) {
            const std::optional<LodInterval> interval =
                LodSupportInterval(profile.Profile.Positions, profile.Profile.Lods[c], drop);
            if (!interval || interval->PeakLod <= (profile.IsX ? thresholdX : threshold)) {
                continue;
            }
            QtlInterval qtl;
            qtl.Map = profile.Profile.Group;
            const std::string& curve = table.Curves[c];
            // A curve named lod in any case is shown as "LOD", and the name ends with the peak
            // written to one decimal.
            qtl.Name = (EqualsIgnoringCase(curve, "lod") ? std::string("LOD") : curve) + " " +
                       LodText(interval->PeakLod);
            qtl.Start = interval->Start;
            qtl.End = interval->End;
            qtl.Peak = interval->Peak;
            if (!curveColours.empty()) {
                // Colours cycle by curve index, so with 3 colours curve 4 takes colour 1. With no
                // colours the QTL keeps the Colour it was built with.
                qtl.Colour = curveColours[c % curveColours.size()];
            }
            qtl.Line = profile.Profile.Line;
            qtls.push_back({profile.MapIndex, std::move(qtl)});
        }
    }
    return qtls;
}

} // namespace karvello
