// A group file as MapChart, JoinMap and MSTmap write it: a "group NAME" line
// before each group's markers, then one "name position" line a marker.
// Lines starting with ";" are comments; what follows a "{" is formatting.
// JoinMap and MapQTL keep a sex-specific map as two such files, the female's
// and the male's (R/qtl's write.cross(x, format = "mapqtl") of a four-way
// cross writes them as _female.map and _male.map); read together, each
// marker is paired with the one of its group and name in the other file.

#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "base/Numbers.h"
#include "base/Text.h"
#include "mapdata/DelimitedText.h"
#include "mapdata/formats/FormatReaders.h"
#include "mapdata/formats/MapBuilder.h"

namespace karvello::formats {

namespace {

// "group NAME" (any case) gives NAME, without what follows a "{".
std::optional<std::string_view> GroupLineName(std::string_view trimmed) {
    constexpr std::string_view kGroup = "group";
    if (trimmed.size() < kGroup.size() || !EqualsIgnoringCase(trimmed.substr(0, 5), kGroup) ||
        (trimmed.size() > kGroup.size() && !IsBlank(trimmed[kGroup.size()]))) {
        return std::nullopt;
    }
    std::string_view name = trimmed.substr(kGroup.size());
    name = TrimText(name.substr(0, name.find('{')));
    return name;
}

} // namespace

bool SniffGroupFile(Lines lines) {
    const std::vector<std::size_t> first = FirstContentLines(lines, 1, false);
    if (first.empty()) {
        return false;
    }
    const std::string_view trimmed = TrimText(LineAt(lines, first.front()));
    return trimmed.starts_with(';') || GroupLineName(trimmed).has_value();
}

namespace {

// Hands each marker line of a group file to take(group, name, position text,
// line), in file order.
template <class Take> void ReadGroupRows(Lines lines, const std::string& fileName, Take take) {
    std::optional<std::string_view> group;
    std::vector<std::string_view> fields;
    std::string scratch;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const std::string_view trimmed = TrimText(LineAt(lines, i));
        const auto line = static_cast<std::int64_t>(i) + 1;
        if (trimmed.empty() || trimmed.starts_with(';')) {
            continue;
        }
        if (auto name = GroupLineName(trimmed)) {
            if (name->empty()) {
                Fail("The group on " + LineText(line) + " of " + Quote(fileName) + " has no name.");
            }
            group = name;
            continue;
        }
        // Formatting in braces after the name and position is not ours.
        SplitFields(trimmed.substr(0, trimmed.find('{')), 0, fields, scratch);
        if (fields.size() != 2) {
            Fail("Line " + DecimalText(line) + " of " + Quote(fileName) +
                 " is not a marker name and its position: it has " +
                 DecimalText(static_cast<std::int64_t>(fields.size())) +
                 (fields.size() == 1 ? " field." : " fields."));
        }
        if (!group) {
            Fail("Line " + DecimalText(line) + " of " + Quote(fileName) +
                 " names a marker before any \"group\" line.");
        }
        take(*group, fields[0], fields[1], line);
    }
}

// A marker row of one sex's group file.
struct SexRow {
    std::string Group;
    std::string Name;
    double Position = 0.0;
    std::int64_t Line = 0;
};

std::vector<SexRow> ReadSexRows(Lines lines, const std::string& fileName) {
    std::vector<SexRow> rows;
    ReadGroupRows(
        lines, fileName,
        [&](std::string_view group, std::string_view name, std::string_view text,
            std::int64_t line) {
            const auto position = ParseDecimalNumberWithComma(text);
            if (!position) {
                Fail("Position " + Quote(text) + " on " + LineText(line) + " of " +
                     Quote(fileName) + " is not a number.");
            }
            rows.push_back(SexRow{std::string(group), std::string(name), *position, line});
        });
    return rows;
}

} // namespace

MapFile ReadGroupFile(Lines lines, const std::string& fileName) {
    MapBuilder builder(fileName, true);
    ReadGroupRows(lines, fileName,
                  [&builder](std::string_view group, std::string_view name, std::string_view text,
                             std::int64_t line) { builder.Add(group, name, text, line); });
    return builder.Finish();
}

MapFile ReadSexGroupFiles(Lines female, Lines male, const std::string& femaleFileName,
                          const std::string& maleFileName) {
    const std::vector<SexRow> femaleRows =
        ReadTakenFor("the female map, a group file", femaleFileName,
                     [&] { return ReadSexRows(female, femaleFileName); });
    const std::vector<SexRow> maleRows =
        ReadTakenFor("the male map, a group file", maleFileName,
                     [&] { return ReadSexRows(male, maleFileName); });
    // Each marker of the male map by its group and name; a name twice in a
    // group pairs in turn.
    std::unordered_map<std::string, std::vector<std::size_t>> maleOf;
    for (std::size_t i = 0; i < maleRows.size(); ++i) {
        maleOf[maleRows[i].Group + '\n' + maleRows[i].Name].push_back(i);
    }
    std::vector<bool> paired(maleRows.size(), false);
    return ReadTakenFor("the female map, a group file", femaleFileName, [&] {
        SexMapBuilder builder(femaleFileName);
        builder.Reserve(femaleRows.size() + maleRows.size());
        for (const SexRow& row : femaleRows) {
            const double* malePosition = nullptr;
            if (auto found = maleOf.find(row.Group + '\n' + row.Name); found != maleOf.end()) {
                for (const std::size_t i : found->second) {
                    if (!paired[i]) {
                        paired[i] = true;
                        malePosition = &maleRows[i].Position;
                        break;
                    }
                }
            }
            builder.Add(row.Group, row.Name, &row.Position, malePosition, row.Line);
        }
        for (std::size_t i = 0; i < maleRows.size(); ++i) {
            if (!paired[i]) {
                builder.Add(maleRows[i].Group, maleRows[i].Name, nullptr, &maleRows[i].Position,
                            maleRows[i].Line);
            }
        }
        return builder.Finish();
    });
}

} // namespace karvello::formats
