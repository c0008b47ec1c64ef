/*
 * Reads a delimited table that gives chosen markers a label look (bold, italic, colour, size) and
 * then resolves each row's group against the maps being drawn. ReadMarkerStyleTable takes the
 * first line that is neither blank nor a comment as the header, fixing the separator and column
 * positions for every later line. It then parses each row into a MarkerStyleRow and throws
 * KarvelloError at the first bad value or at a marker repeated within a group. PlaceMarkerStyles
 * takes that result and turns each group into an index into the drawn maps, or kEveryMap. It also
 * collects one warning naming the markers that no drawn map holds.
 */
#include "mapdata/MarkerStyleTable.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <optional>
#include <string_view>
#include <unordered_set>
#include <utility>

#include "base/Error.h"
#include "base/Numbers.h"
#include "base/Text.h"
#include "mapdata/DelimitedText.h"
#include "mapdata/Lengths.h"
#include "mapdata/MapNames.h"

namespace karvello {

namespace {

// Indices into the vector FindNamedColumns returns, so their order must match the entries of
// StyleColumns; kColumnCount sizes that array.
enum Column { kMarker, kGroup, kBold, kItalic, kColour, kSize, kColumnCount };

// The header spellings accepted for each column, matched by FindNamedColumns; the first string of
// each entry is the column's name in messages (What). The array is built once, on the first call.
const std::array<ColumnNames, kColumnCount>& StyleColumns() {
    static const auto columns = std::to_array<ColumnNames>({
        {"marker", {"marker", "markers", "marker name", "locus", "name", "id"}},
        {"group",
         {"group", "map", "chr", "chrom", "chromosome", "lg", "linkage group", "linkage_group"}},
        {"bold", {"bold"}},
        {"italic", {"italic", "italics"}},
        {"colour", {"colour", "color", "col"}},
        {"size", {"size", "font size", "font_size", "cex"}},
    });
    return columns;
}

// Length limit handed to Quote wherever text from the file is repeated in a message.
constexpr std::size_t kMaxQuoted = 100;

[[noreturn]] void Fail(const std::string& message) {
    throw KarvelloError(message);
}

std::string Where(std::int64_t line, const std::string& fileName) {
    return LineOfFile(line, fileName);
}

// Case-insensitive match against the yes words first, then the no words: "TRUE" gives true, "N"
// gives false, "2" gives nullopt, which the caller turns into an error. The caller never passes
// empty text.
std::optional<bool> YesOrNo(std::string_view text) {
    for (std::string_view yes : {"yes", "y", "true", "t", "1"}) {
        if (EqualsIgnoringCase(text, yes)) {
            return true;
        }
    }
    for (std::string_view no : {"no", "n", "false", "f", "0"}) {
        if (EqualsIgnoringCase(text, no)) {
            return false;
        }
    }
    return std::nullopt;
}

// A size: a length with its unit, or a bare decimal, a factor.
void ReadSize(std::string_view text, MarkerLook& look, std::int64_t line,
              const std::string& fileName) {
    // Only digits and dots count as a factor: "1.5" or "12" is read as a factor, while "10pt",
    // "-1" or "1e2" go to ParseLength.
    const bool bare = std::all_of(text.begin(), text.end(),
                                  [](char c) { return (c >= '0' && c <= '9') || c == '.'; });
    const std::string what = "The size " + Quote(text, kMaxQuoted) + " on " + Where(line, fileName);
    if (!bare) {
        const std::optional<std::int32_t> height = ParseLength(text);
        if (!height) {
            Fail(what + " is neither a font size with its unit, such as 10pt or 3.5mm, nor a "
                        "factor of the figure's font size, such as 1.5.");
        }
        // The height is in 1/100 mm, so the bounds 1 and 100000 are the 0.01 mm and 1000 mm that
        // the message names.
        if (*height < kLeastStyleHeight || *height > kGreatestStyleHeight) {
            Fail(what + " is not a font size from 0.01 mm to 1000 mm.");
        }
        // Each size sets only one of Height and SizeFactor.
        look.Height = *height;
        return;
    }
    // Text such as "." or "1.2.3" passes the bare test but may fail here, and gets the same
    // message as an unreadable length.
    const std::optional<double> read = ParseDecimalNumber(text);
    if (!read || !std::isfinite(*read)) {
        Fail(what + " is neither a font size with its unit, such as 10pt or 3.5mm, nor a "
                    "factor of the figure's font size, such as 1.5.");
    }
    const double factor = *read;
    // Written as !(factor > 0.0) so that zero is refused; the accepted range is above 0 up to 100
    // inclusive.
    if (!(factor > 0.0) || factor > kGreatestSizeFactor) {
        Fail(what + " is a factor of the figure's font size beyond 0 to 100.");
    }
    look.SizeFactor = factor;
}

} // namespace

MarkerStyleFile ReadMarkerStyleTable(Lines lines, const std::string& fileName) {
    MarkerStyleFile table;
    table.FileName = fileName;
    std::vector<std::string_view> fields;
    std::string scratch;
    std::vector<std::int64_t> columns;
    // The separator and the column positions are fixed by the header and reused for every row.
    char separator = 0;
    bool haveHeader = false;
    // One past the highest column index the header names; a row with fewer fields is checked field
    // by field below.
    std::size_t needed = 0;
    // The first line of each marker of each group, to refuse it twice.
    std::map<std::pair<std::string, std::string>, std::int64_t> seen;

    for (std::size_t i = 0; i < lines.size(); ++i) {
        // A byte-order mark can only lead the first line, so only that line is stripped.
        const std::string_view line = i == 0 ? WithoutByteOrderMark(lines[i]) : lines[i];
        const std::string_view trimmed = TrimText(line);
        // Blank and comment lines are skipped both before and after the header; line numbers still
        // count them because they come from i.
        if (trimmed.empty() || IsCommentLine(trimmed)) {
            continue;
        }
        const auto lineNumber = static_cast<std::int64_t>(i) + 1;
        if (!haveHeader) {
            separator = SeparatorOf(trimmed);
            SplitFields(line, separator, fields, scratch);
            std::vector<ColumnChoice> choices;
            // Each entry is the field index of that column, or -1 where the header does not name
            // it.
            columns = FindNamedColumns(fields, StyleColumns(), &choices);
            for (const ColumnChoice& choice : choices) {
                table.Warnings.push_back(ColumnChoiceWarning(
                    choice, fields, StyleColumns(), columns[choice.Column], lineNumber, fileName));
            }
            // At least one style column is required; a table naming only markers would change
            // nothing.
            const bool styles = columns[kBold] != -1 || columns[kItalic] != -1 ||
                                columns[kColour] != -1 || columns[kSize] != -1;
            if (columns[kMarker] == -1 || !styles) {
                Fail("The header on " + Where(lineNumber, fileName) + " names no " +
                     (columns[kMarker] == -1 ? "marker column" : "style column") +
                     ". A marker style table's header names the marker column and one or more "
                     "of bold, italic, colour and size, and may name a group column.");
            }
            // The marker column exists by this point, so the maximum is at least 0. Example:
            // marker in field 0 and colour in field 3 give needed = 4.
            needed =
                static_cast<std::size_t>(*std::max_element(columns.begin(), columns.end())) + 1;
            haveHeader = true;
            continue;
        }

        SplitFields(line, separator, fields, scratch);
        // A short row is refused only if it lacks its marker or group field. Example: with header
        // marker,bold,colour, the row "M1,yes" has 2 fields, fewer than 3, but passes with an
        // empty colour; an absent group column (-1) never fails this test.
        if (fields.size() < needed) {
            // A row may leave out empty fields at its end.
            for (std::size_t c = 0; c < kColumnCount; ++c) {
                const std::int64_t at = columns[c];
                if (at >= static_cast<std::int64_t>(fields.size()) &&
                    (c == kMarker || c == kGroup)) {
                    Fail("Line " + DecimalText(lineNumber) + " of " + Quote(fileName, kMaxQuoted) +
                         " has " + DecimalText(static_cast<std::int64_t>(fields.size())) +
                         (fields.size() == 1 ? " field" : " fields") + "; its header puts the " +
                         std::string(StyleColumns()[c].What) + " in field " + DecimalText(at + 1) +
                         ".");
                }
            }
        }
        // Gives an empty view both for a column the header lacks and for a field past the end of a
        // short row, so each can be tested with empty().
        const auto field = [&](int c) {
            const std::int64_t at = columns[static_cast<std::size_t>(c)];
            return at < 0 || at >= static_cast<std::int64_t>(fields.size())
                       ? std::string_view()
                       : fields[static_cast<std::size_t>(at)];
        };
        MarkerStyleRow row;
        row.Line = lineNumber;
        row.Marker = field(kMarker);
        row.Group = field(kGroup);
        if (row.Marker.empty()) {
            Fail("The marker on " + Where(lineNumber, fileName) + " is empty.");
        }
        // An empty bold or italic field leaves the optional unset, so the marker keeps its own
        // drawing for that look.
        for (const int c : {kBold, kItalic}) {
            const std::string_view text = field(c);
            if (text.empty()) {
                continue;
            }
            const std::optional<bool> value = YesOrNo(text);
            if (!value) {
                Fail("The " + std::string(StyleColumns()[static_cast<std::size_t>(c)].What) + " " +
                     Quote(text, kMaxQuoted) + " on " + Where(lineNumber, fileName) +
                     " is neither yes nor no (true or false, 1 or 0).");
            }
            (c == kBold ? row.Look.Bold : row.Look.Italic) = *value;
        }
        // An empty colour field likewise leaves Colour unset; a non-empty one must parse, or the
        // table is refused.
        if (const std::string_view colour = field(kColour); !colour.empty()) {
            row.Look.Colour = ParseHexColour(colour);
            if (!row.Look.Colour) {
                Fail("The colour " + Quote(colour, kMaxQuoted) + " on " +
                     Where(lineNumber, fileName) + " is not written #RRGGBB.");
            }
        }
        if (const std::string_view size = field(kSize); !size.empty()) {
            ReadSize(size, row.Look, lineNumber, fileName);
        }
        // Keyed by the group as written and the marker. The same marker may appear under two
        // groups, and a row without a group is a separate key from one with a group. Groups "1"
        // and "chr1" count as different even if both name one map.
        const auto [first, added] = seen.try_emplace({row.Group, row.Marker}, lineNumber);
        if (!added) {
            Fail("The marker " + Quote(row.Marker, kMaxQuoted) + " on " +
                 Where(lineNumber, fileName) + " is styled on line " + DecimalText(first->second) +
                 " already" +
                 (row.Group.empty() ? "" : ", in the group " + Quote(row.Group, kMaxQuoted)) + ".");
        }
        table.Rows.push_back(std::move(row));
    }
    // A file of only blank and comment lines throws here, while a header with no rows gives a
    // table with no rows.
    if (!haveHeader) {
        Fail(Quote(fileName, kMaxQuoted) + " holds no marker style table: it has no header line.");
    }
    return table;
}

std::vector<PlacedMarkerStyle> PlaceMarkerStyles(const MarkerStyleFile& table,
                                                 const std::vector<LinkageMap>& maps,
                                                 const MarkerTable& markers,
                                                 const std::vector<LinkageMap>* loaded,
                                                 std::vector<std::string>* warnings) {
    std::vector<PlacedMarkerStyle> placed;
    // Group names are looked up in loaded when it is given, so a row may name a loaded map that
    // this drawing leaves out.
    const std::vector<LinkageMap>& named = loaded != nullptr ? *loaded : maps;
    // The names each map drawn holds, framework or placed.
    std::vector<std::unordered_set<std::string_view>> held(maps.size());
    std::unordered_set<std::string_view> any;
    // An index outside markers yields an empty name, so such an entry adds "" to the sets.
    const auto name = [&markers](std::int32_t index) -> std::string_view {
        return index >= 0 && static_cast<std::size_t>(index) < markers.size()
                   ? std::string_view(markers[static_cast<std::size_t>(index)].Name)
                   : std::string_view();
    };
    for (std::size_t m = 0; m < maps.size(); ++m) {
        for (const MapEntry& entry : maps[m].Markers) {
            held[m].insert(name(entry.MarkerIndex));
        }
        for (const PlacedMarker& marker : maps[m].Placed) {
            held[m].insert(name(marker.MarkerIndex));
        }
        // The union of all drawn maps' names, used for rows without a group.
        any.insert(held[m].begin(), held[m].end());
    }
    std::vector<std::string_view> missing;
    for (const MarkerStyleRow& row : table.Rows) {
        // A row without a group stays kEveryMap and applies on every map.
        std::size_t index = kEveryMap;
        if (!row.Group.empty()) {
            const std::string where = "on " + Where(row.Line, table.FileName);
            NamedMap found = FindNamedMap(row.Group, named, where);
            // FindNamedMap reports no match by returning named.size() as the index.
            if (found.Index == named.size()) {
                Fail("The group " + Quote(row.Group, kMaxQuoted) + " " + where +
                     " (its group column) names no map. " +
                     NoSuchMapMessage(row.Group, named, "data") +
                     " Is the marker style table made for other maps?");
            }
            if (warnings != nullptr && !found.Warning.empty()) {
                warnings->push_back(std::move(found.Warning));
            }
            // The match to a drawn map goes by MapNumber, not by position, because named and maps
            // may be different vectors.
            const std::int32_t number = named[found.Index].MapNumber;
            const auto drawn = std::find_if(maps.begin(), maps.end(), [number](const auto& map) {
                return map.MapNumber == number;
            });
            if (drawn == maps.end()) {
                // A skipped row is neither placed nor checked for missing markers.
                continue; // a map left out of the drawing
            }
            index = static_cast<std::size_t>(drawn - maps.begin());
        }
        // A marker not found is only recorded for the warning; the row is still placed.
        if (!(index == kEveryMap ? any : held[index]).contains(row.Marker)) {
            missing.push_back(row.Marker);
        }
        placed.push_back({index, row.Marker, row.Look});
    }
    if (warnings != nullptr && !missing.empty()) {
        std::string listed;
        // At most ten names are listed, and the rest are only counted: 13 missing markers give ten
        // quoted names and " and 3 more". A marker missing under two groups is listed twice.
        for (std::size_t k = 0; k < missing.size() && k < 10; ++k) {
            listed += (k == 0 ? "" : ", ") + Quote(missing[k], kMaxQuoted);
        }
        if (missing.size() > 10) {
            listed +=
                " and " + DecimalText(static_cast<std::int64_t>(missing.size() - 10)) + " more";
        }
        // The singular or plural wording follows the count, and only the plural adds the note
        // about a group's map.
        const bool one = missing.size() == 1;
        warnings->push_back(DecimalText(static_cast<std::int64_t>(missing.size())) +
                            (one ? " marker" : " markers") + " of the marker style table " +
                            Quote(table.FileName, kMaxQuoted) + (one ? " is" : " are") +
                            " on no map drawn" + (one ? "" : " (or not on its group's map)") +
                            ": " + listed + ".");
    }
    return placed;
}

} // namespace karvello
