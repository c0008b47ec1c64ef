/*
 * Reads tables of intervals on linkage maps, either QTLs or the coloured sections of a bar, and
 * places each interval on one of the maps drawn. ReadQtlTable is ReadIntervalTable for the Qtl
 * kind. The kind decides which columns are required, whether name or colour may be empty, and that
 * sections have no inner interval. Reading takes the first line that is neither blank nor a
 * comment as the header, then parses each row's map, name, positions in cM and colour, throwing
 * KarvelloError at the first bad row. It also warns once about rows with more fields than the
 * header. PlaceQtls resolves each row's map through FindMap and refuses an interval that lies
 * outside its map's span.
 */
#include "mapdata/QtlTable.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string_view>

#include "base/Error.h"
#include "base/Numbers.h"
#include "base/Text.h"
#include "mapdata/DelimitedText.h"
#include "mapdata/MapNames.h"

namespace karvello {

namespace {

// Indices into the vector FindNamedColumns returns; their order must match the entries of
// QtlColumns.
enum Column { kMap, kName, kStart, kEnd, kInnerStart, kInnerEnd, kColour, kColumnCount };

// The columns a table of the kind must have.
std::vector<int> RequiredColumns(IntervalTableKind kind) {
    // A QTL needs map, name, start and end. A section needs map, start, end and colour, and its
    // name is optional.
    return kind == IntervalTableKind::Qtl ? std::vector<int>{kMap, kName, kStart, kEnd}
                                          : std::vector<int>{kMap, kStart, kEnd, kColour};
}

// The header spellings accepted for each column; the first string of each entry is the column's
// name in messages. The array is built once, on the first call.
const std::array<ColumnNames, kColumnCount>& QtlColumns() {
    static const auto columns = std::to_array<ColumnNames>({
        {"map", {"map", "group", "chr", "chrom", "chromosome", "lg", "linkage group"}},
        {"name", {"name", "qtl", "trait", "label"}},
        {"start", {"start", "from", "left"}},
        {"end", {"end", "to", "right"}},
        {"inner start", {"inner start", "inner_start", "innerstart", "inner from"}},
        {"inner end", {"inner end", "inner_end", "innerend", "inner to"}},
        {"colour", {"colour", "color"}},
    });
    return columns;
}

// Far beyond any genome.
constexpr double kMaxPosition = 1e9;
// Room for rounding when an interval ends at its map's last marker.
constexpr double kEndSlack = 0.05;

// A whole line of noise is not worth repeating in a message.
constexpr std::size_t kMaxQuoted = 100;

std::string Where(std::int64_t line, const std::string& fileName) {
    return LineOfFile(line, fileName);
}

[[noreturn]] void Fail(const std::string& message) {
    throw KarvelloError(message);
}

double Position(std::string_view text, std::string_view what, std::int64_t line,
                const std::string& fileName, bool decimalComma) {
    // Reads a position in cM through FieldNumber, capped at kMaxPosition; the callers allow a
    // decimal comma only when the separator is not a comma.
    return FieldNumber(text, what, kMaxPosition, "cM", line, fileName, decimalComma);
}

// Drops trailing zeros and then a bare point: 12.500000 becomes "12.5 cM" and 3.000000 becomes "3
// cM".
std::string CmText(double value) {
    // Positions are read to a few decimals; six are plenty to name one.
    std::string text = FixedDoubleText(value, 6);
    while (!text.empty() && text.back() == '0') {
        text.pop_back();
    }
    if (!text.empty() && text.back() == '.') {
        text.pop_back();
    }
    return text + " cM";
}

std::string QtlName(const QtlInterval& qtl, const std::string& fileName,
                    IntervalTableKind kind = IntervalTableKind::Qtl) {
    // A section's name is optional, so the quoted name appears only when the row gives one.
    if (kind == IntervalTableKind::Sections) {
        return "The section " + (qtl.Name.empty() ? "" : Quote(qtl.Name, kMaxQuoted) + " ") +
               "on " + Where(qtl.Line, fileName);
    }
    return "The QTL " + Quote(qtl.Name, kMaxQuoted) + " on " + Where(qtl.Line, fileName);
}

} // namespace

QtlTableFile ReadQtlTable(Lines lines, const std::string& fileName) {
    return ReadIntervalTable(lines, fileName, IntervalTableKind::Qtl);
}

QtlTableFile ReadIntervalTable(Lines lines, const std::string& fileName, IntervalTableKind kind) {
    const bool sections = kind == IntervalTableKind::Sections;
    const std::vector<int> required = RequiredColumns(kind);
    QtlTableFile table;
    table.FileName = fileName;
    table.Kind = kind;
    std::vector<std::string_view> fields;
    std::string scratch;
    std::vector<std::int64_t> columns;
    char separator = 0;
    bool haveHeader = false;
    // Taken from the required columns only, so an optional column past a row's end simply reads
    // empty.
    std::int64_t needed = 0;
    // The field count of the header, used to spot rows that carry more fields.
    std::size_t headerFields = 0;
    std::vector<std::int64_t> longRows; // rows with fields past the header's

    for (std::size_t i = 0; i < lines.size(); ++i) {
        const std::string_view line = i == 0 ? WithoutByteOrderMark(lines[i]) : lines[i];
        const std::string_view trimmed = TrimText(line);
        // A row of a table whose first column is the colour starts with "#"
        // too: there, below the header, every line is a row.
        const bool colourFirst = haveHeader && columns[kColour] == 0;
        if (trimmed.empty() || (!colourFirst && IsCommentLine(trimmed))) {
            continue;
        }
        const auto lineNumber = static_cast<std::int64_t>(i) + 1;
        if (!haveHeader) {
            separator = SeparatorOf(trimmed);
            SplitFields(line, separator, fields, scratch);
            std::vector<ColumnChoice> choices;
            columns = FindNamedColumns(fields, QtlColumns(), &choices);
            for (const ColumnChoice& choice : choices) {
                table.Warnings.push_back(ColumnChoiceWarning(
                    choice, fields, QtlColumns(), columns[choice.Column], lineNumber, fileName));
            }
            std::string missing;
            // Every absent required column is collected, so one message names them all, for
            // example "start, end".
            for (const int c : required) {
                if (columns[c] == -1) {
                    missing += missing.empty() ? "" : ", ";
                    missing += QtlColumns()[c].What;
                }
            }
            if (!missing.empty()) {
                Fail("The header on " + Where(lineNumber, fileName) +
                     " lacks the columns: " + missing +
                     (sections ? ". A section table's header names the columns map, start, end "
                                 "and colour, and may name a name (its text in the legend)."
                               : ". A QTL table's header names the columns map, name, start and "
                                 "end, and may name inner start, inner end and colour."));
            }
            // Cleared even if the header names them, so a section table ignores inner columns
            // instead of reading them.
            if (sections) {
                // A bar section has no inner interval.
                columns[kInnerStart] = -1;
                columns[kInnerEnd] = -1;
            }
            // The header must name both inner columns or neither; a mismatch is refused.
            if ((columns[kInnerStart] == -1) != (columns[kInnerEnd] == -1)) {
                Fail("The header on " + Where(lineNumber, fileName) +
                     " names only one of the columns inner start and inner end; give both or "
                     "neither.");
            }
            for (const int c : required) {
                // Only the required columns set the minimum field count each row must reach.
                needed = std::max(needed, columns[c] + 1);
            }
            headerFields = fields.size();
            haveHeader = true;
            continue;
        }

        SplitFields(line, separator, fields, scratch);
        // Unlike the marker style table, any row short of the last required column fails.
        if (static_cast<std::int64_t>(fields.size()) < needed) {
            Fail("Line " + DecimalText(lineNumber) + " of " + Quote(fileName, kMaxQuoted) +
                 " has " + DecimalText(static_cast<std::int64_t>(fields.size())) +
                 (fields.size() == 1 ? " field" : " fields") + "; its header asks for at least " +
                 DecimalText(needed) + ".");
        }
        const auto field = [&](int c) -> std::string_view {
            const std::int64_t f = columns[c];
            return f >= 0 && f < static_cast<std::int64_t>(fields.size())
                       ? fields[static_cast<std::size_t>(f)]
                       : std::string_view();
        };

        QtlInterval qtl;
        qtl.Line = lineNumber;
        qtl.Map = field(kMap);
        qtl.Name = field(kName);
        if (qtl.Map.empty()) {
            Fail("The map on " + Where(lineNumber, fileName) + " is empty.");
        }
        if (qtl.Name.empty() && !sections) {
            Fail("The name on " + Where(lineNumber, fileName) + " is empty.");
        }
        // A comma inside a field can be a decimal comma only when the fields are not
        // comma-separated.
        qtl.Start = Position(field(kStart), "start", lineNumber, fileName, separator != ',');
        qtl.End = Position(field(kEnd), "end", lineNumber, fileName, separator != ',');
        // A start equal to the end is allowed, which gives an interval of zero length.
        if (qtl.Start > qtl.End) {
            Fail(QtlName(qtl, fileName, kind) + " starts at " + CmText(qtl.Start) +
                 ", after its end at " + CmText(qtl.End) + ".");
        }
        const std::string_view innerStart = field(kInnerStart);
        const std::string_view innerEnd = field(kInnerEnd);
        // A row must give both inner ends or neither; the rows of a section table always give
        // neither.
        if (innerStart.empty() != innerEnd.empty()) {
            Fail(QtlName(qtl, fileName) +
                 " gives only one end of its inner interval; give both or neither.");
        }
        if (!innerStart.empty()) {
            qtl.InnerStart =
                Position(innerStart, "inner start", lineNumber, fileName, separator != ',');
            qtl.InnerEnd = Position(innerEnd, "inner end", lineNumber, fileName, separator != ',');
            // The code requires Start ≤ InnerStart ≤ InnerEnd ≤ End. Example: with an interval of
            // 10 to 20, an inner interval of 9 to 15 is refused.
            if (*qtl.InnerStart > *qtl.InnerEnd || *qtl.InnerStart < qtl.Start ||
                *qtl.InnerEnd > qtl.End) {
                Fail(QtlName(qtl, fileName) + " has the inner interval " + CmText(*qtl.InnerStart) +
                     " to " + CmText(*qtl.InnerEnd) + ", which does not lie within its interval " +
                     CmText(qtl.Start) + " to " + CmText(qtl.End) + ".");
            }
        }
        const std::string_view colour = field(kColour);
        // A section is drawn only as its fill, so every section row needs a colour; a QTL's colour
        // stays optional.
        if (colour.empty() && sections) {
            Fail("The colour on " + Where(lineNumber, fileName) +
                 " is empty; a section is filled with its colour, written #RRGGBB.");
        }
        if (!colour.empty()) {
            qtl.Colour = ParseHexColour(colour);
            if (!qtl.Colour) {
                Fail("The colour " + Quote(colour, kMaxQuoted) + " on " +
                     Where(lineNumber, fileName) + " is not written #RRGGBB.");
            }
        }
        // Only non-empty extra fields count, so a trailing separator does not trigger the warning,
        // and each row is recorded at most once.
        for (std::size_t f = headerFields; f < fields.size(); ++f) {
            if (!fields[f].empty()) {
                longRows.push_back(lineNumber);
                break;
            }
        }
        table.Qtls.push_back(std::move(qtl));
    }
    if (!haveHeader) {
        Fail(Quote(fileName, kMaxQuoted) +
             (sections ? " holds no section table" : " holds no QTL table") +
             ": it has no header line.");
    }
    if (!longRows.empty()) {
        // Capitalises the first letter that LinesText gives, so the list can open the sentence.
        std::string listed = LinesText(longRows);
        listed.front() = static_cast<char>(listed.front() - 'a' + 'A');
        table.Warnings.push_back(
            listed + " of " + Quote(fileName, kMaxQuoted) +
            (longRows.size() == 1 ? " has" : " have") + " more fields than the header's " +
            DecimalText(static_cast<std::int64_t>(headerFields)) +
            "; the fields past them are left out." +
            (separator == ',' ? " Is a position written with a decimal comma? Separate the "
                                "fields by semicolons or tabs then, or write the point."
                              : ""));
    }
    return table;
}

namespace {

// The index of the map that qtl names among maps, or maps.size(); the map is
// found among named (the maps the names are read against) by FindNamedMap's
// rule, then among maps by its number.
std::size_t FindMap(const QtlInterval& qtl, const std::vector<LinkageMap>& maps,
                    const std::vector<LinkageMap>& named, const std::string& fileName,
                    std::vector<std::string>* warnings) {
    // The name is resolved against named. When it is not found, maps.size() is returned and no
    // warning is passed on.
    NamedMap found = FindNamedMap(qtl.Map, named, "on " + Where(qtl.Line, fileName));
    if (found.Index == named.size()) {
        return maps.size();
    }
    if (warnings != nullptr && !found.Warning.empty()) {
        warnings->push_back(std::move(found.Warning));
    }
    // The map found in named is matched to a drawn map by MapNumber; no match also gives
    // maps.size().
    const std::int32_t number = named[found.Index].MapNumber;
    for (std::size_t m = 0; m < maps.size(); ++m) {
        if (maps[m].MapNumber == number) {
            return m;
        }
    }
    return maps.size();
}

std::string MapList(const std::vector<LinkageMap>& maps) {
    std::string listed;
    // Lists at most twelve maps, each named by its group name or else its number, and adds ", ..."
    // when there are more.
    for (std::size_t m = 0; m < maps.size() && m < 12; ++m) {
        listed += m == 0 ? "" : ", ";
        listed += maps[m].GroupName.empty() ? DecimalText(maps[m].MapNumber)
                                            : Quote(maps[m].GroupName, kMaxQuoted);
    }
    if (maps.size() > 12) {
        listed += ", ...";
    }
    // An empty vector reads "no map" rather than an empty list.
    return maps.empty() ? std::string("no map") : "the maps " + listed;
}

} // namespace

std::vector<PlacedQtl> PlaceQtls(const QtlTableFile& table, const std::vector<LinkageMap>& maps,
                                 const std::vector<LinkageMap>* loaded,
                                 std::vector<std::string>* warnings) {
    std::vector<PlacedQtl> placed;
    placed.reserve(table.Qtls.size());
    // Map names are read against loaded when it is given, as FindMap's named argument.
    const std::vector<LinkageMap>& named = loaded != nullptr ? *loaded : maps;
    for (const QtlInterval& qtl : table.Qtls) {
        const std::size_t found = FindMap(qtl, maps, named, table.FileName, warnings);
        if (found == maps.size()) {
            // FindMap already looked in loaded, so finding the name there again means the map
            // exists but is not drawn. The row is then dropped instead of refused.
            if (loaded != nullptr && FindNamedMap(qtl.Map, *loaded, {}).Index < loaded->size()) {
                continue; // a map of the data that this drawing leaves out
            }
            Fail("The map " + Quote(qtl.Map, kMaxQuoted) + " on " +
                 Where(qtl.Line, table.FileName) +
                 (loaded != nullptr ? " is not a map of the loaded data, which holds "
                                    : " is not in the figure, which draws ") +
                 MapList(loaded != nullptr ? *loaded : maps) + ".");
        }
        const LinkageMap& map = maps[found];
        const double first = map.FirstPosition;
        // The span of the map runs from its first position over MapLength.
        const double last = first + MapLength(map);
        // kEndSlack allows 0.05 cM past either end. For a map from 0 to 100.02, an end of 100.05
        // is accepted and 100.1 is refused.
        if (qtl.Start < first - kEndSlack || qtl.End > last + kEndSlack) {
            Fail(QtlName(qtl, table.FileName, table.Kind) + " runs from " + CmText(qtl.Start) +
                 " to " + CmText(qtl.End) + ", outside its map " + Quote(qtl.Map, kMaxQuoted) +
                 ", which runs from " + CmText(first) + " to " + CmText(last) +
                 ". Is the table made for another map?");
        }
        // The index stored is into maps, the drawn maps, not into loaded.
        placed.push_back({found, qtl});
    }
    return placed;
}

} // namespace karvello
