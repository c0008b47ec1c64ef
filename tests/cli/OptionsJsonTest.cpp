// "karvello options --json": the list a web page builds its controls from.
// Each entry's rules are tried on the parser (a value at each end of the
// range is taken, one past it refused, each choice taken) and its field on
// the settings file, so that the list cannot drift from what the command
// line and the settings file do.

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "base/Json.h"
#include "base/Numbers.h"
#include "cli/CommandLine.h"
#include "cli/Request.h"
#include "mapdata/DrawSettingsTable.h"
#include "mapdata/FigureSettingsTable.h"
#include "mapdata/SettingsFile.h"
#include "tests/support/Exceptions.h"

namespace karvello {
namespace {

using Args = std::vector<std::string>;

const JsonValue& Field(const JsonValue& object, std::string_view key) {
    for (const JsonValue& item : object.Items) {
        if (item.Key == key) {
            return item;
        }
    }
    ADD_FAILURE() << "no field " << key;
    static const JsonValue none;
    return none;
}

std::string TextOf(const JsonValue& object, std::string_view key) {
    const JsonValue& value = Field(object, key);
    EXPECT_EQ(value.Kind, JsonValue::Type::Text) << key;
    return value.Text;
}

std::optional<std::int64_t> NumberOf(const JsonValue& object, std::string_view key) {
    const JsonValue& value = Field(object, key);
    if (value.Kind == JsonValue::Type::Null) {
        return std::nullopt;
    }
    EXPECT_TRUE(value.Kind == JsonValue::Type::Number && value.Whole) << key;
    return std::stoll(value.Text);
}

JsonValue Listing() {
    return ParseJson(OptionsJson());
}

// The request of a draw with the option, and its value unless empty.
CliRequest DrawWith(const std::vector<std::string>& option) {
    Args args{"draw", "in.csv"};
    if (option.empty() || option.front() != "--output") {
        args.insert(args.end(), {"-o", "out.svg"});
    }
    args.insert(args.end(), option.begin(), option.end());
    return ParseCommandLine(args);
}

bool Refused(const std::vector<std::string>& option) {
    return test::Thrown<UsageError>([&] { DrawWith(option); }).has_value();
}

// The settings read from a file that gives only the field at key the value
// (JSON), over the defaults.
AllSettings ReadSetting(const std::string& key, const std::string& value) {
    const auto dot = key.find('.');
    const std::string text =
        dot == std::string::npos
            ? "{\"" + key + "\": " + value + "}"
            : "{\"" + key.substr(0, dot) + "\": {\"" + key.substr(dot + 1) + "\": " + value + "}}";
    return ReadSettingsText(text, "s.json", AllSettings{}, MarkerTable{});
}

// The value as a JSON text.
std::string Json(std::string_view text) {
    std::string out;
    AppendJsonText(out, text);
    return out;
}

TEST(OptionsJsonTest, TheCommandWritesTheListAndTakesNothingElse) {
    std::ostringstream out;
    std::ostringstream err;
    EXPECT_EQ(RunCommandLine({"options", "--json"}, out, err, {}), 0);
    EXPECT_EQ(out.str(), OptionsJson());
    EXPECT_EQ(err.str(), "");
    for (const Args& args :
         {Args{"options"}, Args{"options", "--json", "x"}, Args{"options", "-j"}}) {
        std::ostringstream none;
        std::ostringstream error;
        EXPECT_EQ(RunCommandLine(args, none, error, {}), 2);
        EXPECT_EQ(none.str(), "");
        EXPECT_EQ(error.str(), "karvello: options takes --json and nothing else: karvello options "
                               "--json.\nTry \"karvello --help\".\n");
    }
    EXPECT_TRUE(CommandNeedsNoCanvas({"options", "--json"}));
    const JsonValue listing = Listing();
    EXPECT_EQ(TextOf(listing, "program"), "karvello");
    EXPECT_EQ(TextOf(listing, "version"), KARVELLO_VERSION);
}

// Every option of the help text is listed, every figure setting is listed
// once (by its option, or among the settings without one), and every
// drawing setting of --set.
TEST(OptionsJsonTest, ListsEveryOptionAndSetting) {
    const JsonValue listing = Listing();
    std::set<std::string> names;
    for (const JsonValue& option : Field(listing, "options").Items) {
        EXPECT_TRUE(names.insert(TextOf(option, "name")).second) << TextOf(option, "name");
        if (const std::string alias = TextOf(option, "alias"); !alias.empty()) {
            names.insert(alias);
        }
    }
    const std::string usage = UsageText();
    std::set<std::string> inUsage;
    for (std::size_t at = usage.find(" -"); at != std::string::npos;
         at = usage.find(" -", at + 1)) {
        const std::size_t end = usage.find_first_not_of("abcdefghijklmnopqrstuvwxyz-", at + 2);
        inUsage.insert(usage.substr(at + 1, end - at - 1));
    }
    inUsage.erase("--help");
    inUsage.erase("--version");
    inUsage.erase("--json");
    for (const std::string& option : inUsage) {
        EXPECT_TRUE(names.contains(option)) << option;
    }
    EXPECT_TRUE(names.contains("--output"));

    std::set<std::string> figureKeys;
    for (const char* list : {"options", "figureSettings"}) {
        for (const JsonValue& entry : Field(listing, list).Items) {
            const JsonValue& key = Field(entry, "settingsKey");
            if (Field(entry, "figure").Flag) {
                EXPECT_TRUE(figureKeys.insert(key.Text).second) << key.Text;
            }
        }
    }
    std::set<std::string> expectedFigure;
    for (const FigureSettingField& field : kFigureSettingFields) {
        expectedFigure.insert("figure." + std::string(field.Name));
    }
    EXPECT_EQ(figureKeys, expectedFigure);

    std::vector<std::string> drawNames;
    for (const JsonValue& setting : Field(listing, "drawSettings").Items) {
        drawNames.push_back(TextOf(setting, "name"));
        EXPECT_EQ(TextOf(setting, "settingsKey"), "settings." + drawNames.back());
    }
    std::vector<std::string> expectedDraw;
    for (const DrawSettingField& field : kDrawSettingFields) {
        expectedDraw.push_back(std::string(field.Name));
    }
    EXPECT_EQ(drawNames, expectedDraw);
}

// A value of the option's kind that the parser takes, for the options whose
// kind says nothing of a range.
std::string TakenValue(const std::string& kind) {
    static const std::map<std::string, std::string> values = {
        {"decimal", "1.5"},
        {"decimals", "2.5"},
        {"text", "1-2"},
        {"file", "f.csv"},
        {"output", "o.svg"},
        {"colour", "#1A2B3C"},
        {"colourRange", "0-3=#FF0000"},
        {"setting", "TopMargin=5"},
        {"maps", "1,3-4"},
        {"title", "2=Chr 2"},
        {"markers", "a,b"},
    };
    return values.at(kind);
}

// A value of the kind that the parser refuses, where there is one.
std::optional<std::string> RefusedValue(const std::string& kind) {
    static const std::map<std::string, std::string> values = {
        {"decimal", "0"},        {"decimals", "x"},  {"colour", "red"},     {"colourRange", "0-3"},
        {"setting", "NoSuch=1"}, {"title", "Chr 2"}, {"choice", "no-such"},
    };
    const auto found = values.find(kind);
    return found == values.end() ? std::nullopt : std::optional(found->second);
}

// Each option's rules hold on the parser: the ends of its range are taken,
// a value past either end is refused, each choice is taken and another
// refused, a flag takes no value, and only a repeatable option is taken
// twice. A figure setting's option sets what the settings file's field
// sets, and its default is what the file takes back unchanged.
TEST(OptionsJsonTest, EachOptionsRulesHoldOnTheParserAndTheSettingsFile) {
    const JsonValue listing = Listing();
    for (const JsonValue& option : Field(listing, "options").Items) {
        const std::string name = TextOf(option, "name");
        const std::string kind = TextOf(option, "kind");
        SCOPED_TRACE(name + " (" + kind + ")");
        const std::optional<std::int64_t> least = NumberOf(option, "least");
        const std::optional<std::int64_t> greatest = NumberOf(option, "greatest");
        std::vector<std::string> taken;
        std::vector<std::string> refused;
        if (kind == "flag") {
            EXPECT_TRUE(TextOf(option, "value").empty());
            EXPECT_FALSE(Refused({name}));
            EXPECT_TRUE(Refused({name + "=1"}));
        } else if (kind == "length" || kind == "number") {
            ASSERT_TRUE(least && greatest);
            taken.push_back(DecimalText(*least));
            if (*least > 0) {
                refused.push_back(DecimalText(*least - 1));
            }
            if (*greatest < kGreatestInt32) {
                taken.push_back(DecimalText(*greatest));
                refused.push_back(DecimalText(*greatest + 1));
            }
            refused.push_back("x");
        } else if (kind == "choice") {
            for (const JsonValue& choice : Field(option, "choices").Items) {
                taken.push_back(choice.Text);
            }
            EXPECT_GE(taken.size(), 2U);
        } else if (least) {
            // A text counted in characters.
            ASSERT_TRUE(greatest);
            taken.push_back(std::string(static_cast<std::size_t>(*least), 'a'));
            if (*least > 0) {
                refused.push_back(std::string(static_cast<std::size_t>(*least - 1), 'a'));
            }
            refused.push_back(std::string(static_cast<std::size_t>(*greatest + 1), 'a'));
        } else {
            taken.push_back(TakenValue(kind));
        }
        if (const auto bad = RefusedValue(kind)) {
            refused.push_back(*bad);
        }
        for (const std::string& value : taken) {
            SCOPED_TRACE("taken: " + value.substr(0, 40));
            EXPECT_FALSE(Refused({name, value}));
        }
        for (const std::string& value : refused) {
            SCOPED_TRACE("refused: " + value.substr(0, 40));
            EXPECT_TRUE(Refused({name, value}));
        }
        if (kind != "flag") {
            const std::string value = taken.front();
            EXPECT_EQ(Refused({name, value, name, value}), !Field(option, "repeatable").Flag);
        }

        const JsonValue& key = Field(option, "settingsKey");
        if (!Field(option, "figure").Flag) {
            continue;
        }
        // The option and the settings file's field give the same settings.
        ASSERT_EQ(key.Kind, JsonValue::Type::Text);
        const JsonValue& byDefault = Field(option, "default");
        std::string defaultJson = byDefault.Kind == JsonValue::Type::Text ? Json(byDefault.Text)
                                  : byDefault.Kind == JsonValue::Type::Flag
                                      ? (byDefault.Flag ? "true" : "false")
                                      : byDefault.Text;
        EXPECT_EQ(ReadSetting(key.Text, defaultJson), AllSettings{}) << defaultJson;
        const std::string value = kind == "flag" ? "" : taken.front();
        const CliRequest request = kind == "flag" ? DrawWith({name}) : DrawWith({name, value});
        const std::string valueJson = kind == "flag"                         ? "true"
                                      : kind == "length" || kind == "number" ? value
                                                                             : Json(value);
        EXPECT_EQ(WithFigureOptions(FigureSettings{}, request),
                  ReadSetting(key.Text, valueJson).Figure);
    }
}

// Every other field the options name is one the settings file reads, and
// the settings without an option are read there with their defaults.
TEST(OptionsJsonTest, TheSettingsFileKnowsEveryKeyListed) {
    const JsonValue listing = Listing();
    const std::map<std::string, std::string> valueOfKind = {
        {"flag", "true"},
        {"number", "2"},
        {"colour", "\"#1A2B3C\""},
        {"colourRange", "[{\"first\": 0, \"last\": 0, \"colour\": \"#FF0000\"}]"},
        {"setting", "{\"TopMargin\": 5}"},
        {"maps", "\"1,2\""},
        {"title", "{\"1\": \"A\"}"},
        {"markers", "[\"a\"]"},
        {"file", "\"f.csv\""},
    };
    for (const JsonValue& option : Field(listing, "options").Items) {
        const JsonValue& key = Field(option, "settingsKey");
        if (key.Kind == JsonValue::Type::Null || Field(option, "figure").Flag) {
            continue;
        }
        SCOPED_TRACE(key.Text);
        const std::string kind = TextOf(option, "kind");
        EXPECT_NE(ReadSetting(key.Text, valueOfKind.at(kind)), AllSettings{});
    }
    for (const JsonValue& setting : Field(listing, "figureSettings").Items) {
        SCOPED_TRACE(TextOf(setting, "name"));
        const JsonValue& byDefault = Field(setting, "default");
        EXPECT_EQ(ReadSetting(TextOf(setting, "settingsKey"),
                              byDefault.Kind == JsonValue::Type::Text ? Json(byDefault.Text)
                                                                      : byDefault.Text),
                  AllSettings{});
    }
    for (const JsonValue& setting : Field(listing, "drawSettings").Items) {
        const std::string name = TextOf(setting, "name");
        SCOPED_TRACE(name);
        const std::int64_t least = *NumberOf(setting, "least");
        const AllSettings read = ReadSetting(TextOf(setting, "settingsKey"), DecimalText(least));
        const CliRequest request = DrawWith({"--set", name + "=" + DecimalText(least)});
        PageLengths set;
        ASSERT_TRUE(
            SetDrawSetting(set, request.Settings.at(0).Field, request.Settings.at(0).Value));
        EXPECT_EQ(read.Draw, set);
        EXPECT_EQ(*NumberOf(setting, "default"), PageLengths{}.*FindDrawSetting(name)->Member);
    }
}

} // namespace
} // namespace karvello
