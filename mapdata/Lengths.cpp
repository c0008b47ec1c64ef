/*
 * Turns a length written with a unit suffix (mm, cm, in, pt) or as a bare whole number into an
 * int32 count of hundredths of a millimetre. It gives nothing when the text does not parse. A
 * suffixed number is scaled by its unit's table entry and rounded, while a bare number is returned
 * unscaled.
 */
#include "mapdata/Lengths.h"

#include <array>
#include <cmath>

#include "base/Numbers.h"
#include "base/Units.h"

namespace karvello {

namespace {

struct Unit {
    std::string_view Name;
    double Hundredths; // 1/100 mm in one of it
};

constexpr auto kUnits = std::to_array<Unit>({
    {"mm", 100.0},
    {"cm", 1000.0},
    {"in", kUnitsPerInch},
    {"pt", kUnitsPerPoint},
});

} // namespace

std::optional<std::int32_t> ParseLength(std::string_view text) {
    for (const auto& unit : kUnits) {
        // Text that is only a unit name is skipped here and can fall through to the bare-number
        // parse below.
        if (text.size() <= unit.Name.size() || !text.ends_with(unit.Name)) {
            continue;
        }
        const std::string_view number = text.substr(0, text.size() - unit.Name.size());
        // A length is digits with at most one point: no sign, no exponent.
        if (number.find_first_not_of("0123456789.") != std::string_view::npos ||
            number.find_first_of("0123456789") == std::string_view::npos) {
            return std::nullopt;
        }
        const std::optional<double> value = ParseDecimalNumber(number);
        if (!value) {
            return std::nullopt;
        }
        // The product is rounded to the nearest hundredth, so "2.5mm" gives 2.5 × 100 = 250 and
        // "1.234cm" gives 1234.
        const double hundredths = std::round(*value * unit.Hundredths);
        // The test is written negated so that a NaN product also fails.
        if (!(hundredths <= 2147483647.0)) {
            return std::nullopt;
        }
        return static_cast<std::int32_t>(hundredths);
    }
    const auto whole = ParseDecimalInt32(text);
    if (!whole || *whole < 0 || text.front() == '+') {
        return std::nullopt;
    }
    return whole;
}

} // namespace karvello
