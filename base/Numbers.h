#pragma once
// Numbers read from text and written as text, the same whatever the locale,
// and the one way a wide value is pinned into 32 bits.

#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <string_view>

namespace karvello {

// Returns the value when text is entirely a signed 32-bit whole number: an
// optional + or - sign, then decimal digits, or hexadecimal digits of either
// case after one of the prefixes "$", "x", "X", "0x", "0X". Returns nothing for
// anything else, an empty text and a value past 32 bits included.
std::optional<std::int32_t> ParseWholeNumber(std::string_view text);

// Returns the value when text is entirely a decimal number: an optional sign,
// digits with an optional "." and fraction (at least one digit in all), and an
// optional exponent (E or e, optional sign, digits). The separator is always
// ".", whatever the locale. Returns nothing for anything else, and for a value
// too large or too small for a double.
std::optional<double> ParseDecimalNumber(std::string_view text);
// As ParseDecimalNumber, but a comma may stand for the point, as spreadsheets
// write decimals in many languages ("12,5" is 12.5; a text with both a comma
// and a point is no number). For fields that a comma does not separate.
std::optional<double> ParseDecimalNumberWithComma(std::string_view text);

// Returns the value when text is entirely a signed 32-bit integer in decimal:
// an optional + or - sign and decimal digits, nothing else. Returns nothing
// for any other text: empty, a sign alone, blanks, a decimal separator, hex,
// a value outside 32 bits. This is how people type numbers into a box or on
// a command line, unlike ParseWholeNumber, which also reads Mapmaker's hex.
std::optional<std::int32_t> ParseDecimalInt32(std::string_view text);

// A double as std::to_chars writes it without a format: the fewest digits
// that read back as exactly the value, in fixed or scientific notation,
// whichever is shorter (fixed where both are as long): "0.1", "1e-05",
// "1e+21", "-0", "inf", "nan".
std::string ShortestDoubleText(double value);
// A double with decimals digits after the point, rounded to the nearest
// (halfway to even), as std::to_chars writes it in its fixed format: "2.5"
// for 2.45 with 1 (2.45 is a little above 2.45 as a double), "3" for 2.5
// with 0.
std::string FixedDoubleText(double value, int decimals);

// The conversions that stand in where the standard library lacks
// std::from_chars and std::to_chars for double (the C++ library of
// emscripten 3.1.6, say), through the C library's strtod and snprintf,
// whatever the locale, with the same results to the last bit and byte.
// Declared here so that the tests compare them with the standard
// library's where it has those.
namespace fallback {
// The value of text, which must be digits with an optional "." and
// fraction and an optional exponent (E or e, optional sign, digits), and
// no sign; nothing when it is too large or too small for a double (a text
// of digits that are not all 0 whose value rounds to 0).
std::optional<double> ReadUnsignedDecimal(std::string_view text);
std::string ShortestDoubleText(double value);
std::string FixedDoubleText(double value, int decimals);
} // namespace fallback

// The number in decimal digits, with a "-" when negative and no grouping,
// whatever the locale.
std::string DecimalText(std::int64_t value);
// The length of DecimalText(value).
std::size_t DecimalLength(std::int64_t value);
// Appends DecimalText(value) to text.
void AppendDecimal(std::string& text, std::int64_t value);

// A whole number as a 32-bit integer, pinned to the ends of its range; not a
// number gives 0, so that a wild value never becomes undefined arithmetic.
inline std::int32_t ClampToInt32(double whole) {
    if (std::isnan(whole)) {
        return 0;
    }
    if (whole <= static_cast<double>(std::numeric_limits<std::int32_t>::min())) {
        return std::numeric_limits<std::int32_t>::min();
    }
    if (whole >= static_cast<double>(std::numeric_limits<std::int32_t>::max())) {
        return std::numeric_limits<std::int32_t>::max();
    }
    return static_cast<std::int32_t>(whole);
}

// A 64-bit integer pinned to the ends of the 32-bit range.
inline std::int32_t ClampToInt32(std::int64_t value) {
    if (value < std::numeric_limits<std::int32_t>::min()) {
        return std::numeric_limits<std::int32_t>::min();
    }
    if (value > std::numeric_limits<std::int32_t>::max()) {
        return std::numeric_limits<std::int32_t>::max();
    }
    return static_cast<std::int32_t>(value);
}

} // namespace karvello
