// Lep-MAP3's OrderMarkers2 output, read with the data file its markers were
// numbered from. The output gives each linkage group under a heading
// "#*** LG = 1 likelihood = -1234.5" (a group that OrderMarkers2 splits where
// its distances run out goes on under "#*** LG = 1.1"), a "#marker_number
// male_position female_position ..." line, then one row a marker: its
// number, its male and its female position in cM, and what else was asked
// for (phased data, recombination counts). Other "#" lines are comments.
// The numbers count the data file's marker lines from 1, as OrderMarkers2
// prints each marker's index plus one: the data file (ParentCall2's or
// Filtering2's output, or the contig and position columns cut from it)
// begins with comment lines and pedigree lines whose first two fields are
// "CHR" and "POS", and every line after them is a marker, named here by its
// first two fields, its contig and position, as "contig:position".

#include <algorithm>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "base/Numbers.h"
#include "base/Text.h"
#include "mapdata/DelimitedText.h"
#include "mapdata/formats/FormatReaders.h"
#include "mapdata/formats/MapBuilder.h"

namespace karvello::formats {

namespace {

constexpr std::string_view kHeading = "#*** LG =";

// The fields of a line split at tabs, as Lep-MAP3 writes them, or at runs of
// blanks in a line without a tab.
void SplitLepMapFields(std::string_view line, std::vector<std::string_view>& fields,
                       std::string& scratch) {
    SplitFields(line, line.find('\t') == std::string_view::npos ? '\0' : '\t', fields, scratch);
}

// The group of a heading "#*** LG = NAME likelihood = ...".
std::string_view HeadingGroup(std::string_view trimmed) {
    std::string_view rest = TrimText(trimmed.substr(kHeading.size()));
    std::size_t end = 0;
    while (end < rest.size() && !IsBlank(rest[end])) {
        ++end;
    }
    return rest.substr(0, end);
}

bool StartsOrderFile(std::string_view trimmed) {
    return trimmed.starts_with(kHeading) || trimmed.starts_with("#java OrderMarkers2");
}

bool StartsDataFile(std::string_view trimmed) {
    return trimmed.starts_with("#java ParentCall2") || trimmed.starts_with("#java Filtering2");
}

// Whether the fields are those of a pedigree line: "CHR", "POS", ...
bool IsPedigreeLine(const std::vector<std::string_view>& fields) {
    return fields.size() >= 2 && fields[0] == "CHR" && fields[1] == "POS";
}

// One marker row of the output.
struct OrderRow {
    std::string_view Group;
    std::uint32_t Number = 0;
    double Male = 0.0;
    double Female = 0.0;
    std::int64_t Line = 0;
};

double RowPosition(std::string_view text, std::string_view what, std::int64_t field,
                   std::int64_t line, const std::string& fileName) {
    const auto value = ParseDecimalNumber(text);
    if (!value) {
        Fail("The " + std::string(what) + " " + Quote(text) + " (field " + DecimalText(field) +
             ") on " + LineText(line) + " of " + Quote(fileName) + " is not a number.");
    }
    return *value;
}

std::vector<OrderRow> ReadOrderRows(Lines lines, const std::string& fileName) {
    std::vector<OrderRow> rows;
    std::string_view group;
    std::vector<std::string_view> fields;
    std::string scratch;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const std::string_view trimmed = TrimText(LineAt(lines, i));
        const auto line = static_cast<std::int64_t>(i) + 1;
        if (trimmed.starts_with(kHeading)) {
            group = HeadingGroup(trimmed);
            if (group.empty()) {
                Fail("The heading on " + LineText(line) + " of " + Quote(fileName) +
                     " names no linkage group after \"LG =\".");
            }
            continue;
        }
        if (trimmed.empty() || IsComment(trimmed)) {
            continue;
        }
        SplitLepMapFields(trimmed, fields, scratch);
        if (fields.size() < 3) {
            Fail(TooFewFields(i, fields.size(), "a marker number, male and female position", 2,
                              fileName));
        }
        if (group.empty()) {
            Fail("Line " + DecimalText(line) + " of " + Quote(fileName) + " gives marker " +
                 Quote(fields[0]) + " before any heading \"#*** LG = ...\" names its group.");
        }
        const auto number = ParseWholeNumber(fields[0]);
        if (!number || *number < 1) {
            Fail("The marker number " + Quote(fields[0]) + " (field 1) on " + LineText(line) +
                 " of " + Quote(fileName) +
                 " is not a whole number from 1: OrderMarkers2 numbers the data file's markers "
                 "from 1.");
        }
        rows.push_back(OrderRow{group, static_cast<std::uint32_t>(*number),
                                RowPosition(fields[1], "male position", 2, line, fileName),
                                RowPosition(fields[2], "female position", 3, line, fileName),
                                line});
    }
    if (rows.empty()) {
        Fail(Quote(fileName) + " holds no markers: OrderMarkers2 writes one row a marker under "
                               "each heading \"#*** LG = ...\".");
    }
    return rows;
}

// Takes the data file's lines in turn and keeps the names of the markers
// the output names by number.
class DataNames {
  public:
    DataNames(const std::vector<OrderRow>& rows, const std::string& fileName)
        : fileName_(fileName) {
        for (const OrderRow& row : rows) {
            wanted_.push_back(row.Number);
        }
        std::sort(wanted_.begin(), wanted_.end());
        wanted_.erase(std::unique(wanted_.begin(), wanted_.end()), wanted_.end());
        last_ = wanted_.back();
        names_.resize(wanted_.size());
    }

    bool Take(std::string_view text) {
        ++line_;
        if (line_ == 1 && text.size() >= 2 && static_cast<unsigned char>(text[0]) == 0x1F &&
            static_cast<unsigned char>(text[1]) == 0x8B) {
            Fail(Quote(fileName_) +
                 " is compressed with gzip; unpack it first (gunzip), then give the file it "
                 "holds.");
        }
        const std::string_view trimmed = TrimText(line_ == 1 ? WithoutByteOrderMark(text) : text);
        if (trimmed.empty() || IsComment(trimmed)) {
            return true;
        }
        SplitLepMapFields(trimmed, fields_, scratch_);
        if (count_ == 0) {
            if (IsPedigreeLine(fields_)) {
                pedigree_ = true;
                return true;
            }
            if (!pedigree_) {
                Fail("Line " + DecimalText(line_) + " of " + Quote(fileName_) +
                     " does not begin Lep-MAP3's data file: its first lines, after any \"#\" "
                     "comment, are the pedigree's, each beginning with the fields CHR and POS, "
                     "but it begins with " +
                     Quote(fields_.empty() ? trimmed : fields_[0]) + ".");
            }
        }
        ++count_;
        if (fields_.size() < 2 || fields_[0].empty() || fields_[1].empty()) {
            Fail(TooFewFields(static_cast<std::size_t>(line_ - 1), fields_.size(),
                              "a marker's contig and position", 1, fileName_));
        }
        // The numbers wanted come in order, as the lines do.
        if (next_ < wanted_.size() && wanted_[next_] == count_) {
            names_[next_++] = std::string(fields_[0]) + ":" + std::string(fields_[1]);
        }
        return count_ < last_;
    }

    // The name of the marker numbered number; throws for a number beyond
    // the data file's markers.
    const std::string& Name(const OrderRow& row, const std::string& orderFileName) const {
        if (row.Number > count_) {
            Fail("Marker " + DecimalText(row.Number) + " on " + LineText(row.Line) + " of " +
                 Quote(orderFileName) + " is not in " + Quote(fileName_) + ", which holds " +
                 DecimalText(static_cast<std::int64_t>(count_)) +
                 (count_ == 1 ? " marker" : " markers") +
                 ": the map must be read with the data file OrderMarkers2 was given.");
        }
        const auto at = std::lower_bound(wanted_.begin(), wanted_.end(), row.Number);
        return names_[static_cast<std::size_t>(at - wanted_.begin())];
    }

  private:
    const std::string& fileName_;
    // The numbers the output names, ascending, and the name of each.
    std::vector<std::uint32_t> wanted_;
    std::vector<std::string> names_;
    std::size_t next_ = 0;
    std::uint32_t last_ = 0;
    std::vector<std::string_view> fields_;
    std::string scratch_;
    std::int64_t line_ = 0;
    std::uint32_t count_ = 0;
    bool pedigree_ = false;
};

} // namespace

bool SniffLepMapFile(Lines lines) {
    const std::vector<std::size_t> first = FirstContentLines(lines, 1, false);
    if (first.empty()) {
        return false;
    }
    const std::string_view trimmed = TrimText(LineAt(lines, first.front()));
    if (StartsOrderFile(trimmed) || StartsDataFile(trimmed)) {
        return true;
    }
    std::vector<std::string_view> fields;
    std::string scratch;
    SplitLepMapFields(trimmed, fields, scratch);
    return IsPedigreeLine(fields);
}

bool IsLepMapOrderStart(std::string_view firstLine) {
    return StartsOrderFile(TrimText(WithoutByteOrderMark(firstLine)));
}

MapFile ReadLepMapFileAlone(Lines lines, const std::string& fileName) {
    const std::vector<std::size_t> first = FirstContentLines(lines, 1, false);
    if (StartsOrderFile(TrimText(LineAt(lines, first.front())))) {
        Fail(Quote(fileName) +
             " is Lep-MAP3's OrderMarkers2 output, which names its markers by their number in "
             "the data file it was made from: give both files, the output and the data file "
             "(ParentCall2's or Filtering2's output, or its CHR and POS columns).");
    }
    Fail(Quote(fileName) +
         " is Lep-MAP3's data file, which holds no map: give it together with the output of "
         "OrderMarkers2 that was made from it.");
}

MapFile ReadLepMapPair(Lines order, const std::string& orderFileName,
                       const std::function<void(const LineFn&)>& readData,
                       const std::string& dataFileName) {
    const std::vector<OrderRow> rows =
        ReadTakenFor("Lep-MAP3's OrderMarkers2 output", orderFileName,
                     [&] { return ReadOrderRows(order, orderFileName); });
    DataNames names(rows, dataFileName);
    ReadTakenFor("Lep-MAP3's data file", dataFileName,
                 [&] { readData([&names](std::string_view line) { return names.Take(line); }); });
    return ReadTakenFor("Lep-MAP3's OrderMarkers2 output", orderFileName, [&] {
        SexMapBuilder builder(orderFileName);
        builder.Reserve(rows.size());
        for (const OrderRow& row : rows) {
            builder.Add(row.Group, names.Name(row, orderFileName), &row.Female, &row.Male,
                        row.Line);
        }
        return builder.Finish();
    });
}

} // namespace karvello::formats
