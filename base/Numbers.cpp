#include "base/Numbers.h"

#include <charconv>
#include <clocale>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace karvello {

namespace {

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

// The C library's decimal point in the current locale: "." in the "C"
// locale, "," in many others.
std::string_view LocaleDecimalPoint() {
    const char* point = std::localeconv()->decimal_point;
    return point != nullptr && *point != '\0' ? std::string_view(point) : std::string_view(".");
}

// snprintf's text with its locale's decimal point written as ".".
std::string PrintedWithPoint(const char* format, int precision, double value) {
    const int size = std::snprintf(nullptr, 0, format, precision, value);
    std::string text(static_cast<std::size_t>(size) + 1, '\0');
    std::snprintf(text.data(), text.size(), format, precision, value);
    text.resize(static_cast<std::size_t>(size));
    const std::string_view point = LocaleDecimalPoint();
    if (point != ".") {
        if (const auto at = text.find(point); at != std::string::npos) {
            text.replace(at, point.size(), ".");
        }
    }
    return text;
}

// The shortest decimal digits that read back as value (finite, above 0),
// and the power of ten of the first: value is about 0.d1d2... * 10^(exponent + 1).
struct ShortestDigits {
    std::string Digits;
    int Exponent = 0;
};

// Reads "d.ddde+XX" as snprintf's %e writes it.
ShortestDigits SplitScientific(const std::string& text) {
    ShortestDigits split;
    const auto e = text.find('e');
    for (std::size_t i = 0; i < e; ++i) {
        if (IsDigit(text[i])) {
            split.Digits += text[i];
        }
    }
    split.Exponent = std::atoi(text.c_str() + e + 1);
    return split;
}

// The digits plus one in their last place, carried; "99" becomes "10" one
// power of ten up.
ShortestDigits NextUp(ShortestDigits digits) {
    std::size_t i = digits.Digits.size();
    while (i > 0 && digits.Digits[i - 1] == '9') {
        digits.Digits[--i] = '0';
    }
    if (i == 0) {
        digits.Digits.insert(digits.Digits.begin(), '1');
        digits.Digits.pop_back();
        ++digits.Exponent;
    } else {
        ++digits.Digits[i - 1];
    }
    return digits;
}

double ValueOf(const ShortestDigits& digits) {
    std::string text = digits.Digits.substr(0, 1) + "." + digits.Digits.substr(1) + "e" +
                       std::to_string(digits.Exponent);
    return *fallback::ReadUnsignedDecimal(text);
}

// The fewest digits that read back as value, and of those the nearest to
// it, as the shortest form of std::to_chars chooses them.
ShortestDigits Shortest(double value) {
    for (int precision = 0; precision < 17; ++precision) {
        const ShortestDigits nearest = SplitScientific(PrintedWithPoint("%.*e", precision, value));
        if (ValueOf(nearest) == value) {
            return nearest;
        }
        // Just above a power of two the doubles below lie half as far apart
        // as those above, so a text above the value may read back where the
        // nearer one below does not.
        int exponent = 0;
        if (std::frexp(value, &exponent) == 0.5 && ValueOf(nearest) < value) {
            const ShortestDigits above = NextUp(nearest);
            if (ValueOf(above) == value) {
                return above;
            }
        }
    }
    return SplitScientific(PrintedWithPoint("%.*e", 16, value));
}

} // namespace

std::optional<std::int32_t> ParseWholeNumber(std::string_view text) {
    bool negative = false;
    if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    int base = 10;
    if (text.starts_with("0x") || text.starts_with("0X")) {
        base = 16;
        text.remove_prefix(2);
    } else if (text.starts_with('$') || text.starts_with('x') || text.starts_with('X')) {
        base = 16;
        text.remove_prefix(1);
    }
    // from_chars would take a sign of its own here; the sign was handled above.
    if (text.empty() || text.front() == '-' || text.front() == '+') {
        return std::nullopt;
    }
    // The magnitude is read unsigned so that -2147483648 fits and
    // 2147483648 does not.
    std::uint64_t magnitude = 0;
    const char* end = text.data() + text.size();
    const auto [ptr, ec] = std::from_chars(text.data(), end, magnitude, base);
    if (ec != std::errc() || ptr != end) {
        return std::nullopt;
    }
    const std::uint64_t limit = negative ? 2147483648ULL : 2147483647ULL;
    if (magnitude > limit) {
        return std::nullopt;
    }
    const std::int64_t value =
        negative ? -static_cast<std::int64_t>(magnitude) : static_cast<std::int64_t>(magnitude);
    return static_cast<std::int32_t>(value);
}

std::optional<double> ParseDecimalNumber(std::string_view text) {
    // The grammar is checked here; from_chars alone would also take "inf",
    // "nan" and hexadecimal floating point.
    std::size_t i = 0;
    const std::size_t size = text.size();
    if (i < size && (text[i] == '+' || text[i] == '-')) {
        ++i;
    }
    const std::size_t numberStart = i;
    std::size_t digits = 0;
    // The digits as a whole number, while it stays exact in a double.
    std::uint64_t mantissa = 0;
    int decimals = 0;
    while (i < size && IsDigit(text[i])) {
        mantissa = mantissa * 10 + static_cast<std::uint64_t>(text[i] - '0');
        ++i;
        ++digits;
    }
    if (i < size && text[i] == '.') {
        ++i;
        while (i < size && IsDigit(text[i])) {
            mantissa = mantissa * 10 + static_cast<std::uint64_t>(text[i] - '0');
            ++i;
            ++digits;
            ++decimals;
        }
    }
    if (digits == 0) {
        return std::nullopt;
    }
    // Up to 15 digits and no exponent: the whole number and the power of ten
    // are exact doubles, so one division rounds as from_chars does.
    if (i == size && digits <= 15) {
        static constexpr double kPowers[] = {1e0, 1e1, 1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                             1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
        const double value = static_cast<double>(mantissa) / kPowers[decimals];
        return numberStart > 0 && text[0] == '-' ? -value : value;
    }
    if (i < size && (text[i] == 'e' || text[i] == 'E')) {
        ++i;
        if (i < size && (text[i] == '+' || text[i] == '-')) {
            ++i;
        }
        std::size_t exponentDigits = 0;
        while (i < size && IsDigit(text[i])) {
            ++i;
            ++exponentDigits;
        }
        if (exponentDigits == 0) {
            return std::nullopt;
        }
    }
    if (i != size) {
        return std::nullopt;
    }
    // from_chars takes no leading "+", so it reads from after the sign and the
    // sign is put back afterwards.
#if KARVELLO_FLOAT_FROM_CHARS
    double value = 0.0;
    const char* end = text.data() + size;
    const auto [ptr, ec] = std::from_chars(text.data() + numberStart, end, value);
    if (ec != std::errc() || ptr != end) {
        return std::nullopt;
    }
#else
    const std::optional<double> read = fallback::ReadUnsignedDecimal(text.substr(numberStart));
    if (!read) {
        return std::nullopt;
    }
    const double value = *read;
#endif
    return numberStart > 0 && text[0] == '-' ? -value : value;
}

std::optional<double> ParseDecimalNumberWithComma(std::string_view text) {
    const std::size_t comma = text.find(',');
    if (comma == std::string_view::npos) {
        return ParseDecimalNumber(text);
    }
    if (text.find('.') != std::string_view::npos ||
        text.find(',', comma + 1) != std::string_view::npos) {
        return std::nullopt;
    }
    std::string pointed(text);
    pointed[comma] = '.';
    return ParseDecimalNumber(pointed);
}

std::optional<std::int32_t> ParseDecimalInt32(std::string_view text) {
    // from_chars takes a leading "-" but no "+", so a "+" is stepped over
    // here; a sign on its own, or a second sign, is no number.
    if (!text.empty() && text.front() == '+') {
        text.remove_prefix(1);
        if (!text.empty() && text.front() == '-') {
            return std::nullopt;
        }
    }
    if (text.empty()) {
        return std::nullopt;
    }
    std::int32_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size()) {
        return std::nullopt;
    }
    return value;
}

std::optional<double> fallback::ReadUnsignedDecimal(std::string_view text) {
    std::string copy(text);
    const std::string_view point = LocaleDecimalPoint();
    if (const auto at = copy.find('.'); at != std::string::npos && point != ".") {
        copy.replace(at, 1, point);
    }
    char* end = nullptr;
    const double value = std::strtod(copy.c_str(), &end);
    if (end != copy.c_str() + copy.size()) {
        return std::nullopt;
    }
    // Out of range as from_chars has it: past the largest double, or a
    // value that is not 0 read as 0. A value among the subnormals is read,
    // although strtod may call it out of range.
    if (std::isinf(value)) {
        return std::nullopt;
    }
    if (value == 0.0) {
        const std::string_view mantissa = text.substr(0, text.find_first_of("eE"));
        if (mantissa.find_first_of("123456789") != std::string_view::npos) {
            return std::nullopt;
        }
    }
    return value;
}

std::string fallback::ShortestDoubleText(double value) {
    if (std::isnan(value)) {
        return std::signbit(value) ? "-nan" : "nan";
    }
    std::string sign = std::signbit(value) ? "-" : "";
    if (std::isinf(value)) {
        return sign + "inf";
    }
    if (value == 0.0) {
        return sign + "0";
    }
    const ShortestDigits shortest = Shortest(std::fabs(value));
    const std::string& digits = shortest.Digits;
    const int count = static_cast<int>(digits.size());
    const int exponent = shortest.Exponent;

    std::string scientific = digits.substr(0, 1);
    if (count > 1) {
        scientific += "." + digits.substr(1);
    }
    const int magnitude = exponent < 0 ? -exponent : exponent;
    scientific += exponent < 0 ? "e-" : "e+";
    scientific += magnitude < 10 ? "0" + std::to_string(magnitude) : std::to_string(magnitude);

    // The fixed form's length: the digits, the point, and the zeros that
    // stand before the digits or after them.
    const int fixedLength = exponent >= count - 1 ? exponent + 1
                            : exponent >= 0       ? count + 1
                                                  : count + 1 - exponent;
    if (fixedLength > static_cast<int>(scientific.size())) {
        return sign + scientific;
    }
    if (exponent >= count - 1) {
        // A whole number: its every digit, as printf writes it.
        return sign + PrintedWithPoint("%.*f", 0, std::fabs(value));
    }
    if (exponent >= 0) {
        return sign + digits.substr(0, static_cast<std::size_t>(exponent) + 1) + "." +
               digits.substr(static_cast<std::size_t>(exponent) + 1);
    }
    return sign + "0." + std::string(static_cast<std::size_t>(-exponent - 1), '0') + digits;
}

std::string fallback::FixedDoubleText(double value, int decimals) {
    if (std::isnan(value)) {
        return std::signbit(value) ? "-nan" : "nan";
    }
    if (std::isinf(value)) {
        return value < 0 ? "-inf" : "inf";
    }
    return PrintedWithPoint("%.*f", decimals, value);
}

std::string ShortestDoubleText(double value) {
#if KARVELLO_FLOAT_TO_CHARS
    char buffer[32];
    const auto end = std::to_chars(buffer, buffer + sizeof buffer, value).ptr;
    return std::string(buffer, end);
#else
    return fallback::ShortestDoubleText(value);
#endif
}

std::string FixedDoubleText(double value, int decimals) {
#if KARVELLO_FLOAT_TO_CHARS
    // The whole digits of the largest double, the point and the decimals.
    std::string text(static_cast<std::size_t>(decimals) + 330, '\0');
    const auto end = std::to_chars(text.data(), text.data() + text.size(), value,
                                   std::chars_format::fixed, decimals)
                         .ptr;
    text.resize(static_cast<std::size_t>(end - text.data()));
    return text;
#else
    return fallback::FixedDoubleText(value, decimals);
#endif
}

void AppendDecimal(std::string& text, std::int64_t value) {
    char buffer[24];
    const auto end = std::to_chars(buffer, buffer + sizeof buffer, value).ptr;
    text.append(buffer, end);
}

std::size_t DecimalLength(std::int64_t value) {
    std::size_t length = value < 0 ? 2 : 1;
    // Counted on the magnitude as unsigned, which holds that of INT64_MIN.
    for (std::uint64_t rest = value < 0 ? 0 - static_cast<std::uint64_t>(value)
                                        : static_cast<std::uint64_t>(value);
         rest >= 10; rest /= 10) {
        ++length;
    }
    return length;
}

std::string DecimalText(std::int64_t value) {
    std::string text;
    AppendDecimal(text, value);
    return text;
}

} // namespace karvello
