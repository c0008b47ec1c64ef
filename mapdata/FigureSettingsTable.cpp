/*
 * Backs the figure settings table with lookups and checks. Defaults come from one shared
 * default-built FigureSettings, read through each row's member pointer. Texts are tested against
 * the row's choices, its decimal form or its character count. The Allows functions take a value in
 * range or the default, while InFigureSettingRange takes the range only. FigureSettingRule words
 * the same tests for messages, and the other functions pick the member pointer that Kind names.
 */
#include "mapdata/FigureSettingsTable.h"

#include <algorithm>
#include <cmath>

#include "base/Numbers.h"
#include "base/Text.h"

namespace karvello {

namespace {

const FigureSettings& Defaults() {
    // Built once on the first call and kept for the program's life, so the references DefaultText
    // returns stay valid.
    static const FigureSettings defaults;
    return defaults;
}

// The characters of UTF-8 text: every byte that does not continue one.
std::int64_t CharacterCount(std::string_view text) {
    // A UTF-8 continuation byte has the form 10xxxxxx. For "é" (bytes C3 A9), C3 & C0 is C0 and
    // counts, while A9 & C0 is 80 and does not, giving 1.
    return std::count_if(text.begin(), text.end(),
                         [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; });
}

} // namespace

std::optional<std::vector<double>> ReadDecimalList(std::string_view text) {
    std::vector<double> values;
    if (text.empty()) {
        return values;
    }
    // Each pass reads the trimmed part before the next comma. "2.7, 3.2" reads 2.7, drops "2.7,"
    // and reads 3.2, which has no comma after it, so the list [2.7, 3.2] is returned. Any part
    // that is unreadable or not finite rejects the whole text.
    while (true) {
        const std::size_t comma = text.find(',');
        const std::optional<double> value = ParseDecimalNumber(TrimText(text.substr(0, comma)));
        if (!value || !std::isfinite(*value)) {
            return std::nullopt;
        }
        values.push_back(*value);
        if (comma == std::string_view::npos) {
            return values;
        }
        text.remove_prefix(comma + 1);
    }
}

const FigureSettingField* FindFigureSetting(std::string_view name) {
    for (const FigureSettingField& field : kFigureSettingFields) {
        if (field.Name == name) {
            return &field;
        }
    }
    return nullptr;
}

std::int32_t DefaultNumber(const FigureSettingField& field) {
    return Defaults().*field.Number;
}

const std::string& DefaultText(const FigureSettingField& field) {
    return Defaults().*field.Text;
}

bool InFigureSettingRange(const FigureSettingField& field, std::int32_t number) {
    return number >= field.Least && number <= field.Greatest;
}

std::vector<std::string_view> FigureSettingChoices(const FigureSettingField& field) {
    std::vector<std::string_view> choices;
    std::string_view rest = field.Choices;
    // "figure|classic" yields "figure" and leaves "classic". With no bar left, rest becomes empty
    // and the loop ends.
    while (!rest.empty()) {
        const auto bar = rest.find('|');
        choices.push_back(rest.substr(0, bar));
        rest = bar == std::string_view::npos ? std::string_view() : rest.substr(bar + 1);
    }
    return choices;
}

bool InFigureSettingRange(const FigureSettingField& field, std::string_view text) {
    // Choices are tested before form, and form before length, so a row's Least and Greatest only
    // matter for a text with neither.
    if (!field.Choices.empty()) {
        const std::vector<std::string_view> choices = FigureSettingChoices(field);
        return std::find(choices.begin(), choices.end(), text) != choices.end();
    }
    if (field.Form == FigureTextForm::Decimal || field.Form == FigureTextForm::DecimalList) {
        const auto values = ReadDecimalList(text);
        if (!values) {
            return false;
        }
        if (field.Form == FigureTextForm::Decimal) {
            // Decimal needs exactly one value above 0. An empty text gives an empty list and fails
            // both forms.
            return values->size() == 1 && values->front() > 0;
        }
        return !values->empty();
    }
    // For FontFace (1 to 31), an empty text counts 0 and fails here, yet FigureSettingAllows still
    // takes it as the default.
    const std::int64_t characters = CharacterCount(text);
    return characters >= field.Least && characters <= field.Greatest;
}

bool FigureSettingAllows(const FigureSettingField& field, std::int32_t number) {
    // LineWidth's -1 lies outside 1 to 1000 but passes as its default.
    return InFigureSettingRange(field, number) || number == DefaultNumber(field);
}

bool FigureSettingAllows(const FigureSettingField& field, std::string_view text) {
    return InFigureSettingRange(field, text) || text == DefaultText(field);
}

std::string FigureSettingRule(const FigureSettingField& field, bool withDefault) {
    switch (field.Kind) {
    case FigureSettingKind::WholeNumber: {
        std::string rule = "a whole number";
        if (field.Unit == SettingUnit::HundredthMillimetre) {
            rule += " of 1/100 mm";
        }
        if (const std::string range = RangeText(field.Least, field.Greatest); !range.empty()) {
            rule += " " + range;
        }
        const std::int32_t byDefault = DefaultNumber(field);
        // The default is named only when the range leaves it out. MapsPerRow (Count, from 1,
        // default 0) gives "a whole number from 1, or 0 (the default)".
        if (withDefault && !InFigureSettingRange(field, byDefault)) {
            rule += ", or " + DecimalText(byDefault) + " (the default)";
        }
        return rule;
    }
    case FigureSettingKind::Text: {
        std::string rule = "a text";
        if (!field.Choices.empty()) {
            rule = "one of ";
            // Each '|' becomes ", ", so "zero|top" reads "one of zero, top".
            for (const char c : field.Choices) {
                rule += c == '|' ? std::string(", ") : std::string(1, c);
            }
        } else if (field.Form == FigureTextForm::Decimal) {
            rule = "a decimal number above 0, such as 1.5";
        } else if (field.Form == FigureTextForm::DecimalList) {
            rule = "decimal numbers parted by commas, such as 2.7,3.2";
        } else if (field.Least > 0) {
            rule += " of " + DecimalText(field.Least) + " to " + DecimalText(field.Greatest) +
                    " characters";
        } else if (field.Greatest != kGreatestInt32) {
            rule += " of up to " + DecimalText(field.Greatest) + " characters";
        }
        const std::string& byDefault = DefaultText(field);
        if (withDefault && !InFigureSettingRange(field, byDefault)) {
            rule += byDefault.empty() ? ", or empty (the default)"
                                      : ", or \"" + byDefault + "\" (the default)";
        }
        return rule;
    }
    case FigureSettingKind::Flag:
        return "true or false";
    }
    return {};
}

std::string FigureSettingValueText(const FigureSettings& figure, const FigureSettingField& field) {
    switch (field.Kind) {
    case FigureSettingKind::WholeNumber:
        return DecimalText(figure.*field.Number);
    case FigureSettingKind::Text:
        return "\"" + figure.*field.Text + "\"";
    case FigureSettingKind::Flag:
        return figure.*field.Flag ? "true" : "false";
    }
    return {};
}

bool FigureSettingAllows(const FigureSettingField& field, const FigureSettings& figure) {
    switch (field.Kind) {
    case FigureSettingKind::WholeNumber:
        return FigureSettingAllows(field, figure.*field.Number);
    case FigureSettingKind::Text:
        return FigureSettingAllows(field, figure.*field.Text);
    case FigureSettingKind::Flag:
        // A flag has no range, so either value passes.
        return true;
    }
    return false;
}

void CopyFigureSetting(FigureSettings& to, const FigureSettings& from,
                       const FigureSettingField& field) {
    // Only the pointer that Kind names is set on a row; the others are null, so the switch must
    // not touch them.
    switch (field.Kind) {
    case FigureSettingKind::WholeNumber:
        to.*field.Number = from.*field.Number;
        break;
    case FigureSettingKind::Text:
        to.*field.Text = from.*field.Text;
        break;
    case FigureSettingKind::Flag:
        to.*field.Flag = from.*field.Flag;
        break;
    }
}

} // namespace karvello
