/*
 * Splits lines of delimited tables into fields and builds the messages that point at them.
 * SplitFields is the full reader: it handles quotes by copying unquoted text into a scratch
 * string. SplitWantedFields is a quicker path that picks out a few columns. It returns false for
 * any line whose quoting it would have to interpret, and on every line it accepts it must give the
 * fields SplitFields gives. SeparatorOf and FindNamedColumns read a header, and FieldNumber,
 * LinesText and the warnings name a line of a file.
 */
#include "mapdata/DelimitedText.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>

#include "base/Error.h"
#include "base/Numbers.h"
#include "base/Text.h"

namespace karvello {

// Only space and tab count; other whitespace such as a carriage return stays inside a field.
bool IsBlank(char c) {
    return c == ' ' || c == '\t';
}

void SplitFields(std::string_view line, char separator, std::vector<std::string_view>& fields,
                 std::string& scratch) {
    fields.clear();
    scratch.clear();
    // A quoted field never adds more bytes than the line holds, because "" collapses to one quote.
    // So after this reserve, scratch never reallocates, and views taken into it stay valid.
    scratch.reserve(line.size());
    const std::size_t size = line.size();
    auto skipBlanks = [&](std::size_t i) {
        // A tab separator is never skipped as a blank, so an empty field between two tabs
        // survives.
        while (i < size && IsBlank(line[i]) && line[i] != separator) {
            ++i;
        }
        return i;
    };
    std::size_t i = skipBlanks(0);
    // A blank-separated line with nothing on it gives no fields. With a real separator, an empty
    // line still gives one empty field.
    if (separator == 0 && i == size) {
        return;
    }
    for (;;) {
        if (i < size && line[i] == '"') {
            const std::size_t start = scratch.size();
            ++i;
            // An opening quote that is never closed takes the rest of the line as the field.
            while (i < size) {
                if (line[i] == '"') {
                    if (i + 1 < size && line[i + 1] == '"') {
                        scratch += '"';
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                scratch += line[i++];
            }
            // Anything between the closing quote and the separator belongs to
            // the field too, as spreadsheets read it.
            const std::size_t tailStart = i;
            // Text after the closing quote is appended with no blank kept between, so with ',' the
            // line "a""b"x,d gives a"bx and d.
            while (i < size && (separator == 0 ? !IsBlank(line[i]) : line[i] != separator)) {
                ++i;
            }
            scratch += TrimText(line.substr(tailStart, i - tailStart));
            fields.push_back(std::string_view(scratch).substr(start));
        } else {
            const std::size_t start = i;
            if (separator == 0) {
                while (i < size && !IsBlank(line[i])) {
                    ++i;
                }
            } else {
                // Fields are short: a plain loop beats a library search here.
                while (i < size && line[i] != separator) {
                    ++i;
                }
            }
            fields.push_back(TrimText(line.substr(start, i - start)));
        }
        if (separator == 0) {
            i = skipBlanks(i);
            if (i == size) {
                return;
            }
            continue;
        }
        // A trailing separator gives a last empty field: "a," splits into "a" and "".
        if (i >= size) {
            return;
        }
        i = skipBlanks(i + 1); // past the separator
    }
}

namespace {

// The first of at..end that is separator or a quote, or end. Eight bytes are
// compared at a time where the machine stores words lowest byte first: a byte
// equal to c makes the word XOR c-in-every-byte hold a zero byte, and the
// lowest zero byte is the lowest set top bit of (v - 0x01..) & ~v & 0x80..
// (higher ones may be false, the lowest never is).
const char* FindSeparatorOrQuote(const char* at, const char* end, char separator) {
    constexpr std::uint64_t kOnes = 0x0101010101010101ULL;
    constexpr std::uint64_t kTops = 0x8080808080808080ULL;
    if constexpr (std::endian::native == std::endian::little) {
        const std::uint64_t separators = kOnes * static_cast<unsigned char>(separator);
        const std::uint64_t quotes = kOnes * static_cast<unsigned char>('"');
        while (end - at >= 8) {
            std::uint64_t word = 0;
            // memcpy reads the eight bytes whatever their alignment.
            std::memcpy(&word, at, sizeof word);
            const std::uint64_t a = word ^ separators;
            const std::uint64_t b = word ^ quotes;
            const std::uint64_t found = (((a - kOnes) & ~a) | ((b - kOnes) & ~b)) & kTops;
            if (found != 0) {
                // The lowest flagged top bit marks the first match. A quote in the third byte sets
                // bit 23, and 23 / 8 = 2.
                return at + std::countr_zero(found) / 8;
            }
            at += 8;
        }
    }
    // This finishes the last fewer-than-eight bytes, or does the whole search on a machine that is
    // not little-endian.
    while (at != end && *at != separator && *at != '"') {
        ++at;
    }
    return at;
}

} // namespace

bool SplitWantedFields(std::string_view line, char separator, std::span<const std::int64_t> columns,
                       std::span<std::string_view> wanted) {
    // A wanted span shorter than columns would leave some wanted[k] with no slot, so such a call
    // is refused.
    if (separator == 0 || wanted.size() < columns.size()) {
        return false;
    }
    // The line only needs to be walked as far as field max(columns): columns {4, 1} need fields 0
    // to 4.
    std::int64_t needed = 0;
    for (const std::int64_t column : columns) {
        if (column < 0) {
            return false;
        }
        needed = std::max(needed, column + 1);
    }
    const char* at = line.data();
    const char* const end = at + line.size();
    for (std::int64_t f = 0; f < needed; ++f) {
        const char* const start = at;
        at = FindSeparatorOrQuote(at, end, separator);
        // SplitFields treats a quote specially, so any quote met before the last wanted field ends
        // sends the line back to it. A quote after that point is never looked at.
        if (at != end && *at == '"') {
            return false;
        }
        for (std::size_t k = 0; k < columns.size(); ++k) {
            // Two entries of columns may name one field; each gets it.
            if (columns[k] == f) {
                // TrimText also takes the blanks SplitFields steps over
                // before a field.
                wanted[k] = TrimText(std::string_view(start, static_cast<std::size_t>(at - start)));
            }
        }
        if (at == end) {
            // Reaching the line's end early means too few fields. With columns {0, 2}, the line
            // "a,b" ends at field 1, and 1 + 1 != 3 gives false.
            return f + 1 == needed;
        }
        ++at; // past the separator
    }
    return true;
}

bool IsCommentLine(std::string_view trimmed) {
    if (!trimmed.starts_with('#')) {
        return false;
    }
    std::size_t end = 1;
    while (end < trimmed.size() && trimmed[end] >= '0' && trimmed[end] <= '9') {
        ++end;
    }
    // "#" alone or "#x" is a comment. "#12" and "#12,Chr" are map references. "#12abc" is a
    // comment again, since its digits do not end the field.
    if (end == 1) {
        return true;
    }
    // The digits end the field: the line ends, or a separator or blank follows.
    const bool fieldEnds = end == trimmed.size() || IsBlank(trimmed[end]) || trimmed[end] == ',' ||
                           trimmed[end] == ';';
    return !fieldEnds;
}

char SeparatorOf(std::string_view header) {
    // Tab is tried before semicolon, and semicolon before comma, so a header "a;b,c" is
    // semicolon-separated.
    for (char candidate : {'\t', ';', ','}) {
        if (header.find(candidate) != std::string_view::npos) {
            return candidate;
        }
    }
    return 0;
}

std::vector<std::int64_t> FindNamedColumns(const std::vector<std::string_view>& header,
                                           std::span<const ColumnNames> columns,
                                           std::vector<ColumnChoice>* choices) {
    std::vector<std::int64_t> found(columns.size(), -1);
    for (std::size_t c = 0; c < columns.size(); ++c) {
        // Starting the best rank at Names.size() lets any match beat it. The strict < below keeps
        // the first field when two fields match the same name.
        std::size_t bestRank = columns[c].Names.size();
        std::vector<std::int64_t> fields;
        for (std::size_t f = 0; f < header.size(); ++f) {
            for (std::size_t n = 0; n < columns[c].Names.size(); ++n) {
                // Each field is compared with the names in order and stops at its first match.
                // With Names {"Marker", "ID"} and the header ID,Marker, field 0 is found first and
                // is then replaced by field 1. Both fields go into choices.
                if (EqualsIgnoringCase(header[f], columns[c].Names[n])) {
                    fields.push_back(static_cast<std::int64_t>(f));
                    if (n < bestRank) {
                        bestRank = n;
                        found[c] = static_cast<std::int64_t>(f);
                    }
                    break;
                }
            }
        }
        if (fields.size() > 1 && choices != nullptr) {
            choices->push_back({c, std::move(fields)});
        }
    }
    return found;
}

std::string ColumnChoiceWarning(const ColumnChoice& choice,
                                const std::vector<std::string_view>& header,
                                std::span<const ColumnNames> columns, std::int64_t taken,
                                std::int64_t line, std::string_view fileName) {
    std::string listed;
    for (std::size_t k = 0; k < choice.Fields.size(); ++k) {
        // Three fields list as "A", "B" and "C".
        listed += k == 0 ? "" : (k + 1 == choice.Fields.size() ? " and " : ", ");
        listed += Quote(header[static_cast<std::size_t>(choice.Fields[k])]);
    }
    return "The header on line " + DecimalText(line) + " of " + Quote(fileName) + " has " +
           DecimalText(static_cast<std::int64_t>(choice.Fields.size())) +
           " fields that could be the " + std::string(columns[choice.Column].What) + " column, " +
           listed + "; " + Quote(header[static_cast<std::size_t>(taken)]) + " is taken.";
}

std::string LinesText(const std::vector<std::int64_t>& lines) {
    constexpr std::size_t kListed = 10;
    std::string text = lines.size() == 1 ? "line " : "lines ";
    const std::size_t listed = std::min(lines.size(), kListed);
    for (std::size_t k = 0; k < listed; ++k) {
        text += k == 0 ? "" : (k + 1 == listed && lines.size() <= kListed ? " and " : ", ");
        text += DecimalText(lines[k]);
    }
    if (lines.size() > kListed) {
        text += " and " + DecimalText(static_cast<std::int64_t>(lines.size() - kListed)) + " more";
    }
    return text;
}

namespace {
// A whole line of noise is not worth repeating in a message.
constexpr std::size_t kMaxFieldQuoted = 100;
} // namespace

std::string LineOfFile(std::int64_t line, std::string_view fileName) {
    return "line " + DecimalText(line) + " of " + Quote(fileName, kMaxFieldQuoted);
}

double FieldNumber(std::string_view text, std::string_view what, double limit,
                   std::string_view unit, std::int64_t line, std::string_view fileName,
                   bool decimalComma) {
    const std::optional<double> value =
        decimalComma ? ParseDecimalNumberWithComma(text) : ParseDecimalNumber(text);
    const std::string named = "The " + std::string(what) + " " + Quote(text, kMaxFieldQuoted) +
                              " on " + LineOfFile(line, fileName);
    if (!value) {
        throw KarvelloError(named + " is not a number.");
    }
    // NaN and infinities are rejected together with values past the limit. The message shows the
    // limit cut to a whole number.
    if (!std::isfinite(*value) || std::fabs(*value) > limit) {
        throw KarvelloError(named + " lies beyond " +
                            DecimalText(static_cast<std::int64_t>(limit)) +
                            (unit.empty() ? "" : " ") + std::string(unit) + ".");
    }
    return *value;
}

} // namespace karvello
