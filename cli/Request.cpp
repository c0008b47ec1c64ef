#include "cli/Request.h"

#include <algorithm>
#include <array>
#include <initializer_list>
#include <optional>
#include <utility>

#include "base/Colour.h"
#include "base/Json.h"
#include "base/Numbers.h"
#include "cli/Text.h"
#include "drawing/DrawingFormats.h"
#include "drawing/FigureLayout.h"
#include "mapdata/DrawSettingsTable.h"
#include "mapdata/FigureSettingsTable.h"
#include "mapdata/Lengths.h"
#include "mapdata/MapFileFormats.h"
#include "mapdata/SettingsFile.h"
#include "mapdata/TextLines.h"

namespace karvello {

namespace {

using cli::QuoteArgument;

CliSetting ParseSetting(std::string_view text) {
    const auto equals = text.find('=');
    if (equals == std::string_view::npos) {
        throw UsageError("Cannot read --set " + QuoteArgument(text) + ": write it as Field=value.");
    }
    const std::string_view name = text.substr(0, equals);
    const DrawSettingField* field = FindDrawSetting(name);
    if (field == nullptr) {
        throw UsageError("Unknown setting " + QuoteArgument(name) + ". The settings are " +
                         DrawSettingNames(", ") + ".");
    }
    const auto value = ReadDrawSettingValue(*field, text.substr(equals + 1));
    if (!value || !DrawSettingAllows(*field, *value)) {
        throw UsageError("Cannot read the value of --set " + QuoteArgument(text) + ": it must be " +
                         DrawSettingValueRule(*field) + ".");
    }
    return {std::string(name), *value};
}

CliRange ParseRange(std::string_view text) {
    const auto equals = text.rfind('=');
    if (equals == std::string_view::npos || equals == 0) {
        throw UsageError("Cannot read --range " + QuoteArgument(text) +
                         ": write it as FROM-TO=#RRGGBB.");
    }
    return {std::string(text.substr(0, equals)), ParseColour(text.substr(equals + 1))};
}

std::int32_t ReadLength(std::string_view option, std::string_view text) {
    const auto length = ParseLength(text);
    if (!length) {
        throw UsageError("Cannot read the length " + QuoteArgument(text) + " of " +
                         std::string(option) +
                         ": write it like 175mm, 8.5cm, 1in, 7pt, or a whole number of 1/100 mm.");
    }
    return *length;
}

std::int32_t ReadCount(std::string_view option, std::string_view text, std::int32_t least) {
    const auto count = ParseDecimalInt32(text);
    if (!count || *count < least || text.front() == '+') {
        throw UsageError("Cannot read " + std::string(option) + " " + QuoteArgument(text) +
                         ": it must be a whole number from " + DecimalText(least) + ".");
    }
    return *count;
}

// A length of 1/100 mm as the usage text writes one: "1mm", "0.25mm".
std::string LengthText(std::int32_t hundredths) {
    std::string text = DecimalText(hundredths / 100);
    if (const std::int32_t rest = hundredths % 100; rest != 0) {
        text += '.';
        text += static_cast<char>('0' + rest / 10);
        if (rest % 10 != 0) {
            text += static_cast<char>('0' + rest % 10);
        }
    }
    return text + "mm";
}

// Reads the value of a figure setting's option, and refuses one outside the
// setting's range as its row gives it.
void ReadFigureOption(CliRequest& request, const FigureSettingField& field, std::string_view option,
                      std::string_view text) {
    const auto refuse = [&] {
        throw UsageError("Cannot read " + std::string(option) + " " + QuoteArgument(text) +
                         ": it must be " + FigureSettingRule(field, false) + ".");
    };
    switch (field.Kind) {
    case FigureSettingKind::WholeNumber: {
        if (field.Unit == SettingUnit::HundredthMillimetre) {
            const std::int32_t length = ReadLength(option, text);
            if (!InFigureSettingRange(field, length)) {
                // A length is never below 0: a least above 0 is the one end.
                if (field.Least > 1 && field.Greatest == kGreatestInt32) {
                    throw UsageError("The option " + std::string(option) + " " +
                                     QuoteArgument(text) + " is less than " +
                                     LengthText(field.Least) + ", the least it takes.");
                }
                if (field.Greatest != kGreatestInt32) {
                    throw UsageError("The option " + std::string(option) + " " +
                                     QuoteArgument(text) + " must be a length from " +
                                     LengthText(field.Least) + " to " + LengthText(field.Greatest) +
                                     ".");
                }
                throw UsageError("The option " + std::string(option) + " needs a size " +
                                 (field.Least > 0 && field.Greatest == kGreatestInt32
                                      ? "above " + DecimalText(field.Least - 1)
                                      : RangeText(field.Least, field.Greatest)) +
                                 ".");
            }
            request.Figure.*field.Number = length;
            break;
        }
        const auto number = ParseDecimalInt32(text);
        if (!number || text.front() == '+' || !InFigureSettingRange(field, *number)) {
            refuse();
        }
        request.Figure.*field.Number = *number;
        break;
    }
    case FigureSettingKind::Text:
        if (!InFigureSettingRange(field, text)) {
            refuse();
        }
        // The rows name maps by number in a form of their own, which the
        // figure layout reads; a list it cannot read is refused here too.
        if (field.Text == &FigureSettings::Rows) {
            try {
                if (ReadMapRows(text).empty()) {
                    throw UsageError("The option " + std::string(option) +
                                     " needs the maps of a row.");
                }
            } catch (const UsageError&) {
                throw;
            } catch (const KarvelloError& error) {
                throw UsageError(error.what());
            }
        }
        // A list takes one value an option, each added to those before.
        if (field.Form == FigureTextForm::DecimalList &&
            request.FigureGiven.contains(std::string(field.Name))) {
            request.Figure.*field.Text += "," + std::string(text);
        } else {
            request.Figure.*field.Text = text;
        }
        break;
    case FigureSettingKind::Flag:
        request.Figure.*field.Flag = true;
        break;
    }
    request.FigureGiven.insert(std::string(field.Name));
}

// A command: its name, what it is, and its lines of the usage text.
struct CommandSpec {
    std::string_view Name;
    CliCommand Command;
    std::string_view Usage;
};

constexpr auto kCommands = std::to_array<CommandSpec>({
    {"open", CliCommand::Open,
     "  karvello open [INPUT OUTPUT | MAPFILE]     open the window with the maps\n"
     "                                             loaded\n"},
    {"info", CliCommand::Info,
     "  karvello info INPUT OUTPUT | MAPFILE       the information text of a load\n"},
    {"maps", CliCommand::Maps,
     "  karvello maps INPUT OUTPUT | MAPFILE       one line per map: number, markers,\n"
     "                                             placed markers, length in cM\n"},
    {"draw", CliCommand::Draw, "  karvello draw INPUT OUTPUT | MAPFILE -o FILE [options]\n"},
    {"options", CliCommand::Options,
     "  karvello options --json                    every option of draw and drawing\n"
     "                                             setting, with its rules, as JSON\n"},
});

// What the value of an option is, as "karvello options --json" names it (see
// OptionsJson in cli/Request.h).
enum class OptionKind {
    Flag,
    Length,
    Number,
    Choice,
    Decimal,
    Decimals,
    Text,
    File,
    MapFiles,
    Output,
    Colour,
    ColourRange,
    Setting,
    Maps,
    Title,
    Markers,
};

// An option of draw: its names, how the usage text shows it, and what it
// does to the request.
struct OptionSpec {
    std::string_view Name;  // "--maps"
    std::string_view Alias; // a short name, or empty
    // What its value is, as the usage text shows it; empty for an option
    // that takes no value.
    std::string_view Value;
    OptionKind Kind = OptionKind::Flag;
    // The field of the settings file that keeps what it gives: its section,
    // and its name there unless it is the section as a whole; both empty
    // when the file does not keep it.
    std::string_view SettingsSection;
    std::string_view SettingsField;
    // What it does; an option with no help is shown in its command's usage
    // line instead.
    std::string_view Help;
    // What it does to the request; null for an option of a figure setting.
    void (*Apply)(CliRequest& request, std::string_view option, std::string_view value);
    // The help goes on with the names of all drawing settings.
    bool ListsSettings = false;
    // It may be given more than once, each adding to the last; any other
    // option given twice is refused rather than the last one silently kept.
    bool Repeatable = false;
    // The least a number takes.
    std::int32_t Least = 0;
    // The figure setting it gives, read and checked through its row; the
    // usage text lists these options apart.
    const FigureSettingField* Figure = nullptr;
};

// The least --collapse takes: a position shows at least one name.
constexpr std::int32_t kLeastCollapse = 1;

// Reads "MAP=TEXT" of --title.
CliTitle ParseTitle(std::string_view option, std::string_view value) {
    const auto equals = value.find('=');
    if (equals == std::string_view::npos || equals == 0) {
        throw UsageError("Cannot read " + QuoteArgument(value) + " of " + std::string(option) +
                         ": write it as MAP=TEXT, MAP the map's group name or number.");
    }
    return {std::string(value.substr(0, equals)), std::string(value.substr(equals + 1))};
}

// The options of draw but those of the figure settings, which their table
// gives.
using K = SettingsFileKey;

// The settings file's name of the figure setting that member keeps.
constexpr std::string_view FigureSettingName(std::string FigureSettings::*member) {
    for (const FigureSettingField& field : kFigureSettingFields) {
        if (field.Text == member) {
            return field.Name;
        }
    }
    return {};
}

constexpr auto kOtherDrawOptions = std::to_array<OptionSpec>({
    {"--output", "-o", "FILE", OptionKind::Output, "", "", "",
     [](CliRequest& r, std::string_view, std::string_view v) { r.DrawPath = v; }},
    {"--maps", "", "1,3-5", OptionKind::Maps, K::Figure,
     FigureSettingName(&FigureSettings::MapOrder),
     "the maps to draw, by group or number (default:\nall), in this order in the figure layout",
     [](CliRequest& r, std::string_view, std::string_view v) { r.MapList = std::string(v); }},
    {"--flip", "", "2,4", OptionKind::Maps, "", "", "maps to draw upside down",
     [](CliRequest& r, std::string_view, std::string_view v) { r.FlipLists.emplace_back(v); },
     false, true},
    {"--set", "", "Field=value", OptionKind::Setting, K::Draw, "",
     "a drawing setting in 1/100 mm; repeatable. Fields:",
     [](CliRequest& r, std::string_view, std::string_view v) {
         r.Settings.push_back(ParseSetting(v));
     },
     true, true},
    {"--default-colour", "", "#RRGGBB", OptionKind::Colour, K::DefaultColour, "",
     "the colour of every marker name",
     [](CliRequest& r, std::string_view, std::string_view v) { r.DefaultColour = ParseColour(v); }},
    {"--range", "", "FROM-TO=#RRGGBB", OptionKind::ColourRange, K::ColourRanges, "",
     "a colour for the markers FROM to TO, each a marker\n"
     "index counted from 0 or a marker name; repeatable,\n"
     "applied in order after the default colour",
     [](CliRequest& r, std::string_view, std::string_view v) { r.Ranges.push_back(ParseRange(v)); },
     false, true},
    {"--settings", "", "FILE", OptionKind::File, "", "",
     "read every setting from a settings file first; the\n"
     "other options change what it gives",
     [](CliRequest& r, std::string_view, std::string_view v) { r.SettingsPath = v; }},
    {"--save-settings", "", "FILE", OptionKind::Output, "", "",
     "write every setting, as drawn, into a settings file",
     [](CliRequest& r, std::string_view, std::string_view v) { r.SaveSettingsPath = v; }},
    {"--titles", "", "", OptionKind::Flag, K::Annotations, K::Titles,
     "a title above each map: its group, or Map N",
     [](CliRequest& r, std::string_view, std::string_view) { r.Annotations.Titles = true; }},
    {"--title", "", "MAP=TEXT", OptionKind::Title, K::Annotations, K::TitleTexts,
     "the title of a map; repeatable",
     [](CliRequest& r, std::string_view o,
        std::string_view v) { r.Titles.push_back(ParseTitle(o, v)); },
     false, true},
    {"--ruler", "", "", OptionKind::Flag, K::Annotations, K::Ruler,
     "a cM ruler left of each row of maps",
     [](CliRequest& r, std::string_view, std::string_view) { r.Annotations.Ruler = true; }},
    {"--links", "", "", OptionKind::Flag, K::Annotations, K::Links,
     "grey lines between the same marker on\nneighbouring maps",
     [](CliRequest& r, std::string_view, std::string_view) { r.Annotations.Links = true; }},
    {"--qtl", "", "FILE", OptionKind::File, K::Annotations, K::QtlFile,
     "QTL intervals from a table with the columns map,\nname, start, end (and inner start, inner "
     "end,\ncolour)",
     [](CliRequest& r, std::string_view o, std::string_view v) {
         if (v.empty()) {
             throw UsageError("The option " + std::string(o) + " needs a file.");
         }
         r.QtlPath = v;
     }},
    {"--show-only", "", "NAMES", OptionKind::Markers, K::Annotations, K::ShowOnly,
     "label only these markers: a,b,c or @FILE with\none name a line",
     [](CliRequest& r, std::string_view, std::string_view v) { r.ShowOnly = std::string(v); }},
    {"--collapse", "", "N", OptionKind::Number, K::Annotations, K::Collapse,
     "markers at one position with more than N names\nshow the first and (+K)",
     [](CliRequest& r, std::string_view o, std::string_view v) {
         r.Annotations.Collapse = ReadCount(o, v, kLeastCollapse);
     },
     false, false, kLeastCollapse},
});

constexpr std::size_t FigureOptionCount() {
    std::size_t count = 0;
    for (const FigureSettingField& field : kFigureSettingFields) {
        count += field.Option.empty() ? 0 : 1;
    }
    return count;
}

// What the value of a figure setting is, as its row gives it.
constexpr OptionKind FigureOptionKind(const FigureSettingField& field) {
    switch (field.Kind) {
    case FigureSettingKind::WholeNumber:
        return field.Unit == SettingUnit::HundredthMillimetre ? OptionKind::Length
                                                              : OptionKind::Number;
    case FigureSettingKind::Flag:
        return OptionKind::Flag;
    case FigureSettingKind::Text:
        break;
    }
    if (!field.Choices.empty()) {
        return OptionKind::Choice;
    }
    switch (field.Form) {
    case FigureTextForm::Decimal:
        return OptionKind::Decimal;
    case FigureTextForm::DecimalList:
        return OptionKind::Decimals;
    case FigureTextForm::File:
        return OptionKind::File;
    case FigureTextForm::MapFiles:
        return OptionKind::MapFiles;
    case FigureTextForm::Any:
        break;
    }
    return OptionKind::Text;
}

// The option of a figure setting, as its row gives it.
constexpr OptionSpec FigureOption(const FigureSettingField& field) {
    OptionSpec option{};
    option.Name = field.Option;
    option.Value = field.OptionValue;
    option.Help = field.OptionHelp;
    option.Figure = &field;
    option.Repeatable = field.Form == FigureTextForm::DecimalList;
    option.SettingsSection = SettingsFileKey::Figure;
    option.SettingsField = field.Name;
    option.Kind = FigureOptionKind(field);
    return option;
}

// Every option of draw: the others, then those of the figure settings in
// their table's order.
constexpr auto kDrawOptions = [] {
    std::array<OptionSpec, kOtherDrawOptions.size() + FigureOptionCount()> options{};
    std::size_t i = 0;
    for (const OptionSpec& option : kOtherDrawOptions) {
        options[i++] = option;
    }
    for (const FigureSettingField& field : kFigureSettingFields) {
        if (!field.Option.empty()) {
            options[i++] = FigureOption(field);
        }
    }
    return options;
}();

const CommandSpec* CommandNamed(std::string_view name) {
    for (const CommandSpec& command : kCommands) {
        if (command.Name == name) {
            return &command;
        }
    }
    return nullptr;
}

const OptionSpec* DrawOptionNamed(std::string_view name) {
    for (const OptionSpec& option : kDrawOptions) {
        if (option.Name == name || (!option.Alias.empty() && option.Alias == name)) {
            return &option;
        }
    }
    return nullptr;
}

// The usage text's column where the help of an option starts, and the width
// its lines stay within.
constexpr std::size_t kHelpColumn = 28;
constexpr std::size_t kLineWidth = 79;

// Appends one option's lines: the synopsis, then its help from kHelpColumn,
// each further line of help indented as far.
void AppendOptionHelp(std::string& text, const OptionSpec& option) {
    std::string line = "  " + std::string(option.Name);
    if (!option.Value.empty()) {
        line += " " + std::string(option.Value);
    }
    line.resize(std::max(line.size() + 1, kHelpColumn), ' ');
    std::string_view help = option.Help;
    while (true) {
        const auto end = help.find('\n');
        text += line;
        text += help.substr(0, end);
        text += '\n';
        if (end == std::string_view::npos) {
            break;
        }
        help.remove_prefix(end + 1);
        line.assign(kHelpColumn, ' ');
    }
}

// The usage text's column where the help of a command starts.
constexpr std::size_t kCommandHelpColumn = 45;

// Appends the words as lines that start at column and stay within
// kLineWidth; a word longer than a line stands alone.
void AppendWrapped(std::string& text, std::string_view words, std::size_t column) {
    std::string line;
    while (!words.empty()) {
        const auto blank = words.find(' ');
        const std::string_view word = words.substr(0, blank);
        words.remove_prefix(blank == std::string_view::npos ? words.size() : blank + 1);
        if (!line.empty() && column + line.size() + 1 + word.size() > kLineWidth) {
            text += std::string(column, ' ') + line + '\n';
            line.clear();
        }
        line += line.empty() ? "" : " ";
        line += word;
    }
    text += std::string(column, ' ') + line + '\n';
}

// Appends the settings' names as words filling lines from kHelpColumn.
void AppendSettingNames(std::string& text) {
    std::string line;
    for (const DrawSettingField& field : kDrawSettingFields) {
        if (!line.empty() && kHelpColumn + line.size() + 1 + field.Name.size() > kLineWidth) {
            text += std::string(kHelpColumn, ' ') + line + '\n';
            line.clear();
        }
        line += line.empty() ? "" : " ";
        line += field.Name;
    }
    text += std::string(kHelpColumn, ' ') + line + '\n';
}

// The name of an option's kind in "karvello options --json".
std::string_view OptionKindName(OptionKind kind) {
    switch (kind) {
    case OptionKind::Flag:
        return "flag";
    case OptionKind::Length:
        return "length";
    case OptionKind::Number:
        return "number";
    case OptionKind::Choice:
        return "choice";
    case OptionKind::Decimal:
        return "decimal";
    case OptionKind::Decimals:
        return "decimals";
    case OptionKind::Text:
        return "text";
    case OptionKind::File:
        return "file";
    case OptionKind::MapFiles:
        return "mapFiles";
    case OptionKind::Output:
        return "output";
    case OptionKind::Colour:
        return "colour";
    case OptionKind::ColourRange:
        return "colourRange";
    case OptionKind::Setting:
        return "setting";
    case OptionKind::Maps:
        return "maps";
    case OptionKind::Title:
        return "title";
    case OptionKind::Markers:
        return "markers";
    }
    return {};
}

// Writes the fields of one JSON object, each on the object's line.
class JsonFields {
  public:
    explicit JsonFields(std::string& out) : out_(out) { out_ += '{'; }
    ~JsonFields() { out_ += '}'; }
    JsonFields(const JsonFields&) = delete;
    JsonFields& operator=(const JsonFields&) = delete;

    void Text(std::string_view key, std::string_view text) {
        Key(key);
        AppendJsonText(out_, text);
    }
    void Number(std::string_view key, std::int64_t number) {
        Key(key);
        AppendDecimal(out_, number);
    }
    void Flag(std::string_view key, bool flag) {
        Key(key);
        out_ += flag ? "true" : "false";
    }
    void Null(std::string_view key) {
        Key(key);
        out_ += "null";
    }
    void Texts(std::string_view key, const std::vector<std::string_view>& texts) {
        Key(key);
        out_ += '[';
        for (std::size_t i = 0; i < texts.size(); ++i) {
            out_ += i == 0 ? "" : ", ";
            AppendJsonText(out_, texts[i]);
        }
        out_ += ']';
    }

  private:
    void Key(std::string_view key) {
        out_ += first_ ? "" : ", ";
        first_ = false;
        AppendJsonText(out_, key);
        out_ += ": ";
    }

    std::string& out_;
    bool first_ = true;
};

// A help text as one line: the usage text's line breaks become blanks.
std::string OneLine(std::string_view help) {
    std::string line(help);
    std::replace(line.begin(), line.end(), '\n', ' ');
    return line;
}

// The settings file's field as "section.field", or null.
void AppendSettingsKey(JsonFields& object, std::string_view section, std::string_view field) {
    if (section.empty()) {
        object.Null("settingsKey");
    } else if (field.empty()) {
        object.Text("settingsKey", section);
    } else {
        object.Text("settingsKey", std::string(section) + "." + std::string(field));
    }
}

// One option, or a figure setting that no option gives, named name.
void AppendOptionJson(std::string& out, const OptionSpec& option, std::string_view name) {
    JsonFields object(out);
    const FigureSettingField* field = option.Figure;
    object.Text("name", name);
    object.Text("alias", option.Alias);
    object.Text("value", option.Value);
    object.Text("kind", OptionKindName(option.Kind));
    object.Text("unit", field != nullptr ? DrawSettingUnitText(field->Unit) : "");
    static const FigureSettings defaults;
    if (field == nullptr) {
        // An option outside the figure settings: a flag is off unless given;
        // any other gives nothing unless given.
        if (option.Kind == OptionKind::Flag) {
            object.Flag("default", false);
        } else {
            object.Null("default");
        }
    } else if (field->Kind == FigureSettingKind::WholeNumber) {
        object.Number("default", defaults.*field->Number);
    } else if (field->Kind == FigureSettingKind::Text) {
        object.Text("default", defaults.*field->Text);
    } else {
        object.Flag("default", defaults.*field->Flag);
    }
    const bool counted = field != nullptr
                             ? field->Kind == FigureSettingKind::WholeNumber ||
                                   (field->Kind == FigureSettingKind::Text &&
                                    field->Choices.empty() && field->Unit == SettingUnit::Character)
                             : option.Kind == OptionKind::Number;
    if (counted) {
        object.Number("least", field != nullptr ? field->Least : option.Least);
        object.Number("greatest", field != nullptr ? field->Greatest : kGreatestInt32);
    } else {
        object.Null("least");
        object.Null("greatest");
    }
    object.Texts("choices",
                 field != nullptr ? FigureSettingChoices(*field) : std::vector<std::string_view>());
    object.Flag("repeatable", option.Repeatable);
    object.Text("help", OneLine(option.Help));
    if (field != nullptr) {
        object.Text("rule", FigureSettingRule(*field, false));
    } else if (option.Kind == OptionKind::Number) {
        object.Text("rule", "a whole number " + RangeText(option.Least, kGreatestInt32));
    } else {
        object.Text("rule", "");
    }
    AppendSettingsKey(object, option.SettingsSection, option.SettingsField);
    object.Text("label", field != nullptr ? field->Label : "");
    object.Text("hint", field != nullptr ? field->Hint : "");
    object.Text("defaultShown", field != nullptr ? field->DefaultShown : "");
    object.Flag("figure", field != nullptr);
}

} // namespace

FigureSettings WithFigureOptions(FigureSettings figure, const CliRequest& request) {
    for (const FigureSettingField& field : kFigureSettingFields) {
        if (request.FigureGiven.contains(std::string(field.Name))) {
            CopyFigureSetting(figure, request.Figure, field);
        }
    }
    return figure;
}

bool SetDrawSetting(PageLengths& settings, std::string_view name, std::int32_t value) {
    const DrawSettingField* field = FindDrawSetting(name);
    if (field == nullptr) {
        return false;
    }
    ApplyDrawSetting(settings, *field, value);
    return true;
}

RgbColour ParseColour(std::string_view text) {
    const std::optional<RgbColour> colour = ParseHexColour(text);
    if (!colour) {
        throw UsageError("Cannot read the colour " + QuoteArgument(text) +
                         ": write it as #RRGGBB.");
    }
    return *colour;
}

CliRequest ParseCommandLine(const std::vector<std::string>& args) {
    CliRequest request;
    // A help option anywhere asks for help, but not after "--" nor as the
    // value of an option (-o --help names a file).
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        if (arg == "--") {
            break;
        }
        if (arg == "--help" || arg == "-h") {
            request.Command = CliCommand::Help;
            return request;
        }
        if (const OptionSpec* known = DrawOptionNamed(arg);
            known != nullptr && !known->Value.empty()) {
            ++i;
        }
    }
    if (args.empty()) {
        throw UsageError("No command given.");
    }
    if (args.front() == "--version") {
        if (args.size() != 1) {
            throw UsageError("--version takes no arguments.");
        }
        request.Command = CliCommand::Version;
        return request;
    }
    const CommandSpec* command = CommandNamed(args.front());
    if (command == nullptr) {
        throw UsageError("Unknown command " + QuoteArgument(args.front()) + ".");
    }
    request.Command = command->Command;
    if (request.Command == CliCommand::Options) {
        if (args.size() != 2 || args[1] != "--json") {
            throw UsageError("options takes --json and nothing else: karvello options --json.");
        }
        return request;
    }

    std::vector<std::string> positional;
    std::vector<const OptionSpec*> given; // the single-valued options met so far
    for (std::size_t i = 1; i < args.size(); ++i) {
        std::string option = args[i];
        std::string value;
        bool hasValue = false;
        const auto equals = option.find('=');
        // --name=value; "--=value" names no option and stays whole, so that
        // it is refused rather than taken for the end of the options.
        if (option.starts_with("--") && equals != std::string::npos && equals > 2) {
            value = option.substr(equals + 1);
            option.resize(equals);
            hasValue = true;
        }
        if (option == "--") {
            positional.insert(positional.end(), args.begin() + static_cast<std::ptrdiff_t>(i) + 1,
                              args.end());
            break;
        }
        if (option.size() < 2 || option.front() != '-') {
            positional.push_back(option);
            continue;
        }
        const OptionSpec* known =
            request.Command == CliCommand::Draw ? DrawOptionNamed(option) : nullptr;
        if (known == nullptr) {
            throw UsageError("Unknown option " + QuoteArgument(option) + " for " + args.front() +
                             ".");
        }
        if (known->Value.empty()) {
            if (hasValue) {
                throw UsageError("The option " + option + " takes no value.");
            }
        } else if (!hasValue) {
            if (i + 1 >= args.size()) {
                throw UsageError("The option " + option + " needs a value.");
            }
            value = args[++i];
        }
        if (!known->Repeatable) {
            if (std::find(given.begin(), given.end(), known) != given.end()) {
                throw UsageError("The option " + std::string(known->Name) +
                                 " is given more than once; give it once.");
            }
            given.push_back(known);
        }
        if (known->Figure != nullptr) {
            ReadFigureOption(request, *known->Figure, option, value);
        } else {
            known->Apply(request, option, value);
        }
    }
    // "open" without files opens the empty window, as a desktop menu starts
    // it with no file chosen.
    if (request.Command == CliCommand::Open && positional.empty()) {
        return request;
    }
    // A map file of another program stands alone.
    const bool oneFile = positional.size() == 1;
    if (positional.size() != 2 && !oneFile) {
        throw UsageError(args.front() +
                         " needs a map file, or the Mapmaker input file and output file, and "
                         "nothing else.");
    }
    request.InputPath = positional[0];
    request.OutputPath = oneFile ? std::string() : positional[1];
    if (request.Command == CliCommand::Draw && request.DrawPath.empty()) {
        throw UsageError("draw needs the file to write: -o FILE.");
    }
    return request;
}

std::string UsageText() {
    std::string text = "Usage:\n"
                       "  karvello                                   open the window\n";
    for (const CommandSpec& command : kCommands) {
        text += command.Usage;
        if (command.Command == CliCommand::Draw) {
            AppendWrapped(text,
                          "draw maps into FILE (" + DrawingExtensionList() + ", by its extension)",
                          kCommandHelpColumn);
        }
    }
    text += "  karvello --help | --version\n\n";
    AppendWrapped(text,
                  "INPUT is the Mapmaker input file (the marker names), OUTPUT the file that "
                  "Mapmaker wrote (the maps). In their place every command takes one map file "
                  "(MAPFILE) of another program: " +
                      OneFileFormatList() + ".",
                  0);
    text += "\nOptions of draw:\n";
    for (const bool figure : {false, true}) {
        if (figure) {
            text += "\nOptions of draw for the figure (LENGTH as 175mm, 8.5cm, 1in, 7pt, or a\n"
                    "whole number of 1/100 mm):\n";
        }
        for (const OptionSpec& option : kDrawOptions) {
            if (option.Help.empty() || (option.Figure != nullptr) != figure) {
                continue;
            }
            AppendOptionHelp(text, option);
            if (option.ListsSettings) {
                AppendSettingNames(text);
            }
        }
    }
    text += "\nExit status: 0 done, 1 error, 2 the arguments are not a command.\n";
    return text;
}

std::string OptionsJson() {
    std::string out = "{\"program\": \"karvello\", \"version\": \"" KARVELLO_VERSION "\",\n";
    out += "\"options\": [";
    for (std::size_t i = 0; i < kDrawOptions.size(); ++i) {
        out += i == 0 ? "\n" : ",\n";
        AppendOptionJson(out, kDrawOptions[i], kDrawOptions[i].Name);
    }
    out += "],\n\"drawSettings\": [";
    for (std::size_t i = 0; i < kDrawSettingFields.size(); ++i) {
        const DrawSettingField& field = kDrawSettingFields[i];
        out += i == 0 ? "\n" : ",\n";
        JsonFields object(out);
        object.Text("name", field.Name);
        object.Text("label", field.Label);
        object.Text("kind", "number");
        object.Text("unit", DrawSettingUnitText(field.Unit));
        object.Number("default", field.Default());
        object.Number("least", field.Least);
        object.Number("greatest", field.Greatest);
        object.Text("rule", DrawSettingValueRule(field));
        AppendSettingsKey(object, SettingsFileKey::Draw, field.Name);
    }
    out += "],\n\"figureSettings\": [";
    const char* separator = "\n";
    for (const FigureSettingField& field : kFigureSettingFields) {
        if (field.Option.empty()) {
            out += separator;
            AppendOptionJson(out, FigureOption(field), field.Name);
            separator = ",\n";
        }
    }
    out += "]}\n";
    return out;
}

} // namespace karvello
