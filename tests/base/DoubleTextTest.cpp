// The stand-ins for std::from_chars and std::to_chars on doubles (used where
// the C++ library lacks them, as emscripten's does) against the library's
// own, to the last bit and byte: the drawings of the web build must be those
// of the native one.

#include <gtest/gtest.h>

#include <bit>
#include <charconv>
#include <clocale>
#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "base/Numbers.h"

namespace karvello {
namespace {

// The written stand-in checks each shortest text by reading it back with the
// C library's strtod. Windows' C runtime reads some long decimals a last bit
// off, so there the stand-in writes a digit more than it must; it is never
// used there, as Windows' C++ library has std::to_chars for doubles.
constexpr const char* kWindowsStrtod =
    "the C runtime's strtod is not exact here, and the library's own to_chars is used";

std::optional<double> LibraryRead(const std::string& text) {
    double value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size()) {
        return std::nullopt;
    }
    return value;
}

std::string LibraryShortest(double value) {
    char buffer[64];
    return std::string(buffer, std::to_chars(buffer, buffer + sizeof buffer, value).ptr);
}

std::string LibraryFixed(double value, int decimals) {
    std::string buffer(400, '\0');
    const auto end = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value,
                                   std::chars_format::fixed, decimals)
                         .ptr;
    return buffer.substr(0, static_cast<std::size_t>(end - buffer.data()));
}

void ExpectSameRead(const std::string& text) {
    const std::optional<double> library = LibraryRead(text);
    const std::optional<double> stand = fallback::ReadUnsignedDecimal(text);
    ASSERT_EQ(stand.has_value(), library.has_value()) << text;
    if (library) {
        EXPECT_EQ(std::bit_cast<std::uint64_t>(*stand), std::bit_cast<std::uint64_t>(*library))
            << text;
    }
}

void ExpectSameText(double value) {
    EXPECT_EQ(fallback::ShortestDoubleText(value), LibraryShortest(value))
        << std::hexfloat << value;
    for (const int decimals : {0, 1, 2, 6, 17}) {
        EXPECT_EQ(fallback::FixedDoubleText(value, decimals), LibraryFixed(value, decimals))
            << std::hexfloat << value << " " << decimals;
    }
}

// Decimal texts at the edges: the ends of the doubles and of the
// subnormals, halfway points that round to even, long mantissas, exponents
// far out, zeros written long.
TEST(DoubleTextTest, ReadsEdgeCasesAsTheLibraryDoes) {
    const std::vector<std::string> texts = {
        "0",
        "0.0",
        "000.000e99999",
        "0e-99999",
        "1",
        "1.",
        ".5",
        "0.1",
        "0.3",
        "2.5",
        "9007199254740993",                        // halfway between two doubles: to even
        "9007199254740995",                        // halfway: up to even
        "9007199254740993.0000000000000000000001", // just above halfway
        "1.7976931348623157e308",
        "1.7976931348623158e308",
        "1.7976931348623159e308",
        "1e309",
        "2.2250738585072014e-308",
        "2.2250738585072011e-308",
        "4.9406564584124654e-324",
        "2.4703282292062328e-324",
        "2.4703282292062327e-324",
        "1e-324",
        "1e-400",
        "123456789012345678901234567890",
        "0.000000000000000000000000000123456789",
        "3.14159265358979323846264338327950288419716939937510",
        "1e23",
        "8.98846567431158e307",
        "5e-324",
        "1E+10",
        "1e-05",
        "12.5e-1",
        "179769313486231570814527423731704356798070567525844996598917476803157260780028538760589558"
        "632766878171540458953514382464234321326889464182768467546703537516986049910576551282076245"
        "490090389328944075868508455133942304583236903222948165808559332123348274797826204144723168"
        "738177180919299881250404026184124858368",
    };
    for (const std::string& text : texts) {
        ExpectSameRead(text);
    }
}

TEST(DoubleTextTest, ReadsManyDecimalTextsAsTheLibraryDoes) {
    std::mt19937_64 random(20260213);
    std::uniform_int_distribution<int> length(1, 25);
    std::uniform_int_distribution<int> digit(0, 9);
    std::uniform_int_distribution<int> exponent(-340, 320);
    for (int i = 0; i < 100000; ++i) {
        std::string text;
        const int digits = length(random);
        const int point = std::uniform_int_distribution<int>(0, digits)(random);
        for (int d = 0; d < digits; ++d) {
            if (d == point && d > 0) {
                text += '.';
            }
            text += static_cast<char>('0' + digit(random));
        }
        if (i % 2 == 0) {
            text += 'e' + std::to_string(exponent(random));
        }
        ExpectSameRead(text);
    }
    // The shortest text of a double and its 17 digits read back as it.
    for (int i = 0; i < 20000; ++i) {
        const double value = std::bit_cast<double>(random() & 0x7FFFFFFFFFFFFFFFULL);
        if (!std::isfinite(value)) {
            continue;
        }
        char buffer[64];
        const auto end =
            std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::scientific, 16)
                .ptr;
        ExpectSameRead(std::string(buffer, end));
        const std::string shortest = LibraryShortest(value);
        ExpectSameRead(shortest);
    }
}

// Values whose texts turn on the choice between fixed and scientific, on
// the powers of two (whose lower neighbours lie closer than the upper), on
// rounding halfway, and on large whole numbers printed digit by digit.
TEST(DoubleTextTest, WritesEdgeCasesAsTheLibraryDoes) {
#ifdef _WIN32
    GTEST_SKIP() << kWindowsStrtod;
#endif
    const std::vector<double> values = {
        0.0,
        -0.0,
        1.0,
        -1.0,
        0.1,
        0.2,
        0.3,
        1.0 / 3.0,
        2.5,
        0.125,
        0.45,
        2.45,
        1.005,
        100,
        1000,
        10000,
        123456,
        1e15,
        1e16,
        1e17,
        1e20,
        1e21,
        1e22,
        1e23,
        1e-4,
        1e-5,
        1.5e-4,
        0.001,
        12345.678,
        9007199254740992.0,
        9007199254740993.0,
        1.2345678901234567e21,
        123456789012345678.0,
        5e-324,
        2.2250738585072014e-308,
        std::numeric_limits<double>::max(),
        std::numeric_limits<double>::min(),
        std::numeric_limits<double>::denorm_min(),
        std::numeric_limits<double>::epsilon(),
        std::numeric_limits<double>::infinity(),
        -std::numeric_limits<double>::infinity(),
        std::numeric_limits<double>::quiet_NaN(),
        74.3,
        93.8,
        1238.0,
        0.05,
        12.5,
    };
    for (const double value : values) {
        ExpectSameText(value);
    }
    for (int power = -1074; power <= 1023; ++power) {
        const double two = std::ldexp(1.0, power);
        ExpectSameText(two);
        ExpectSameText(std::nextafter(two, 0.0));
        ExpectSameText(std::nextafter(two, 2 * two));
    }
}

TEST(DoubleTextTest, WritesManyValuesAsTheLibraryDoes) {
#ifdef _WIN32
    GTEST_SKIP() << kWindowsStrtod;
#endif
    std::mt19937_64 random(20261213);
    for (int i = 0; i < 30000; ++i) {
        const double value = std::bit_cast<double>(random());
        EXPECT_EQ(fallback::ShortestDoubleText(value), LibraryShortest(value))
            << std::hexfloat << value;
    }
    // Positions as map files give them: a few decimals, rounded to 1e-6.
    std::uniform_real_distribution<double> position(-50.0, 400.0);
    for (int i = 0; i < 30000; ++i) {
        const double value = std::round(position(random) * 1e6) / 1e6;
        ExpectSameText(value);
    }
}

// A locale that writes "," for the point changes neither (where one is
// installed).
TEST(DoubleTextTest, IsTheSameUnderALocaleWithADecimalComma) {
    const std::string before = std::setlocale(LC_ALL, nullptr);
    bool comma = false;
    for (const char* name : {"de_DE.UTF-8", "fr_FR.UTF-8", "nl_NL.UTF-8", "es_ES.UTF-8"}) {
        if (std::setlocale(LC_ALL, name) != nullptr &&
            std::string(std::localeconv()->decimal_point) == ",") {
            comma = true;
            break;
        }
    }
    if (!comma) {
        std::setlocale(LC_ALL, before.c_str());
        GTEST_SKIP() << "no locale with a decimal comma is installed";
    }
    EXPECT_EQ(fallback::ReadUnsignedDecimal("12.5"), 12.5);
    EXPECT_EQ(fallback::ShortestDoubleText(0.25), "0.25");
    EXPECT_EQ(fallback::FixedDoubleText(2.25, 1), "2.2");
    std::setlocale(LC_ALL, before.c_str());
}

} // namespace
} // namespace karvello
