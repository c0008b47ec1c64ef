/*
 * Writes all settings as a JSON text and reads such a text back over given settings. Writing
 * builds the text by hand: the draw and figure sections walk every row of their settings tables,
 * colour ranges name their markers through AppendMarker, and annotations come last. Reading parses
 * the whole text with ParseJson, then SettingsReader walks the top object and sends each section
 * to its reader, which checks each value and throws SettingsError with that value's line. The
 * reader works on a copy of base that is returned only if nothing throws, so a failing file leaves
 * the caller's settings as they were.
 */
#include "mapdata/SettingsFile.h"

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <set>
#include <utility>
#include <vector>

#include "base/Colour.h"
#include "base/Error.h"
#include "base/Json.h"
#include "base/Numbers.h"
#include "base/Text.h"
#include "mapdata/DrawSettingsTable.h"
#include "mapdata/FigureSettingsTable.h"
#include "mapdata/TextLines.h"

namespace karvello {

namespace {

// A quoted text in a message is cut after this many bytes.
constexpr std::size_t kMaxQuoted = 60;

// The text in quotes for this file's messages, cut as base/Text.h cuts it.
std::string Quote(std::string_view text) {
    return karvello::Quote(text, kMaxQuoted);
}

// ---- writing

std::string ColourText(RgbColour colour) {
    // The red byte sits lowest, then green, then blue, as the shifts show; each byte becomes two
    // upper-case hex digits, high nibble first. For example, 0x0000FF gives "#FF0000" and 0x102030
    // gives "#302010".
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string text = "#";
    for (int shift : {0, 8, 16}) { // red, green, blue
        const unsigned value = (colour >> shift) & 0xFF;
        text += kHex[value >> 4];
        text += kHex[value & 0xF];
    }
    return text;
}

// Whether char is signed or not, a byte from 0x80 up fails one of the two tests, so any non-ASCII
// name is written as an index instead.
bool PrintableAscii(std::string_view name) {
    return std::all_of(name.begin(), name.end(), [](char c) { return c >= 0x20 && c < 0x7F; });
}

// How a range's end is written: the marker's name where the name finds it
// again (it is the first of that name), else its index.
void AppendMarker(std::string& out, std::int32_t index, const MarkerTable& markers,
                  const std::map<std::string, std::int32_t>& firstOfName) {
    // An index outside the table, negative ones included, is written as the bare number. at()
    // finds the name because firstOfName holds every marker's name. A name is written only if it
    // leads back to this very index, since Marker reads a name as its first match in table order.
    // With names A, B, A, index 2 is written as 2, because "A" maps to 0.
    if (index >= 0 && static_cast<std::size_t>(index) < markers.size()) {
        const std::string& name = markers[static_cast<std::size_t>(index)].Name;
        if (!name.empty() && PrintableAscii(name) && firstOfName.at(name) == index) {
            AppendJsonText(out, name);
            return;
        }
    }
    out += DecimalText(index);
}

// ---- reading

// The error of a settings file: its name, the line and what is wrong there.
KarvelloError SettingsError(const std::string& fileName, std::int64_t line,
                            const std::string& what) {
    return KarvelloError("Settings file " + Quote(fileName) + ", line " + DecimalText(line) + ": " +
                         what + ".");
}

// Holds references to the file name and the marker table. It is only used as a temporary inside
// ReadSettingsText, so it never outlives them.
class SettingsReader {
  public:
    SettingsReader(const std::string& fileName, const MarkerTable& markers)
        : fileName_(fileName), markers_(markers) {}

    // Keys are read in file order. A repeated section is read again over the same settings: draw
    // and figure fields merge field by field, while a later colourRanges replaces the whole list.
    void Read(const JsonValue& root, AllSettings& out) const {
        const JsonValue& top = Object(root, "the file");
        for (const JsonValue& value : top.Items) {
            const std::string& key = value.Key;
            if (key == SettingsFileKey::Draw) {
                ReadDraw(Object(value, key), out.Draw);
            } else if (key == SettingsFileKey::Figure) {
                ReadFigure(Object(value, key), out.Figure);
            } else if (key == SettingsFileKey::DefaultColour) {
                out.DefaultColour = Colour(value, key);
            } else if (key == SettingsFileKey::ColourRanges) {
                out.Ranges = Ranges(value);
            } else if (key == SettingsFileKey::Annotations) {
                ReadAnnotations(Object(value, key), out);
            } else {
                Unknown(key, value);
            }
        }
    }

  private:
    // The line is taken from the offending value, so the message points at the value itself, not
    // at the section that holds it.
    [[noreturn]] void Fail(const JsonValue& at, const std::string& what) const {
        throw SettingsError(fileName_, at.Line, what);
    }
    [[noreturn]] void Unknown(const std::string& key, const JsonValue& value) const {
        Fail(value, "unknown field " + Quote(key));
    }
    const JsonValue& Object(const JsonValue& value, std::string_view key) const {
        if (value.Kind != JsonValue::Type::Object) {
            Fail(value, std::string(key) + " must be an object {...}");
        }
        return value;
    }
    // Refused unless the value is a JSON number marked whole whose text ParseDecimalInt32 accepts
    // as a 32-bit integer, so 1.5 and 3000000000 both fail here.
    std::int32_t Whole(const JsonValue& value, std::string_view key) const {
        std::optional<std::int32_t> number;
        if (value.Kind == JsonValue::Type::Number && value.Whole) {
            number = ParseDecimalInt32(value.Text);
        }
        if (!number) {
            Fail(value, "the field " + Quote(key) + " must be a whole number of 32 bits");
        }
        return *number;
    }
    RgbColour Colour(const JsonValue& value, std::string_view key) const {
        std::optional<RgbColour> colour;
        if (value.Kind == JsonValue::Type::Text) {
            colour = ParseHexColour(value.Text);
        }
        if (!colour) {
            Fail(value, "the field " + Quote(key) + " must be a colour \"#RRGGBB\"");
        }
        return *colour;
    }
    // A value of the setting's range; a value outside it is refused with
    // the range and the value.
    void ReadDraw(const JsonValue& object, PageLengths& draw) const {
        for (const JsonValue& value : object.Items) {
            const std::string& key = value.Key;
            const DrawSettingField* field = FindDrawSetting(key);
            if (field == nullptr) {
                Unknown(key, value);
            }
            const std::int32_t number = Whole(value, key);
            if (!DrawSettingAllows(*field, number)) {
                Fail(value, "the field " + Quote(key) + " must be " + DrawSettingValueRule(*field) +
                                ", not " + DecimalText(number));
            }
            ApplyDrawSetting(draw, *field, number);
        }
    }
    // A value its row takes: of its kind, and in its range or the default.
    void ReadFigure(const JsonValue& object, FigureSettings& figure) const {
        for (const JsonValue& value : object.Items) {
            const std::string& key = value.Key;
            const FigureSettingField* field = FindFigureSetting(key);
            if (field == nullptr) {
                Unknown(key, value);
            }
            // The new value is put into a scratch FigureSettings and checked there, because the
            // table's checks and value text take a whole FigureSettings. Only this one field is
            // then copied into figure, so its other fields keep the values from base.
            FigureSettings read;
            switch (field->Kind) {
            case FigureSettingKind::WholeNumber:
                read.*field->Number = Whole(value, key);
                break;
            case FigureSettingKind::Text:
                read.*field->Text = Text(value, key);
                break;
            case FigureSettingKind::Flag:
                read.*field->Flag = Flag(value, key);
                break;
            }
            if (!FigureSettingAllows(*field, read)) {
                Fail(value, "the field " + Quote(key) + " must be " + FigureSettingRule(*field) +
                                ", not " + FigureSettingValueText(read, *field));
            }
            CopyFigureSetting(figure, read, *field);
        }
    }
    // A number is taken as the index exactly as written. A text stands for the first marker of
    // that name in table order, the same rule AppendMarker uses when it writes names.
    std::int32_t Marker(const JsonValue& value, std::string_view key) const {
        if (value.Kind == JsonValue::Type::Number) {
            return Whole(value, key);
        }
        if (value.Kind != JsonValue::Type::Text) {
            Fail(value, "the field " + Quote(key) + " must be a marker name or index");
        }
        for (std::size_t i = 0; i < markers_.size(); ++i) {
            if (markers_[i].Name == value.Text) {
                return static_cast<std::int32_t>(i);
            }
        }
        // Fail does not return, so falling off the end here never happens.
        Fail(value, "no marker is named " + Quote(value.Text));
    }
    // The result replaces the whole list from base. Within an item a repeated key is read again
    // and the later one wins.
    ColourRangeList Ranges(const JsonValue& value) const {
        if (value.Kind != JsonValue::Type::Array) {
            Fail(value, "colourRanges must be a list [...]");
        }
        ColourRangeList ranges;
        for (const JsonValue& item : value.Items) {
            const JsonValue& object = Object(item, "a colour range");
            ColourRange range;
            // These flags record which keys were present, since a ColourRange's fields cannot show
            // whether they were given.
            bool first = false;
            bool last = false;
            bool colour = false;
            for (const JsonValue& field : object.Items) {
                const std::string& key = field.Key;
                if (key == "first") {
                    range.StartIndex = Marker(field, key);
                    first = true;
                } else if (key == "last") {
                    range.EndIndex = Marker(field, key);
                    last = true;
                } else if (key == "colour") {
                    range.Colour = Colour(field, key);
                    colour = true;
                } else {
                    Unknown(key, field);
                }
            }
            if (!first || !last || !colour) {
                Fail(item, "a colour range needs \"first\", \"last\" and \"colour\"");
            }
            ranges.push_back(range);
        }
        return ranges;
    }

    bool Flag(const JsonValue& value, std::string_view key) const {
        if (value.Kind != JsonValue::Type::Flag) {
            Fail(value, "the field " + Quote(key) + " must be true or false");
        }
        return value.Flag;
    }
    const std::string& Text(const JsonValue& value, std::string_view key) const {
        if (value.Kind != JsonValue::Type::Text) {
            Fail(value, "the field " + Quote(key) + " must be a text \"...\"");
        }
        return value.Text;
    }
    void ReadAnnotations(const JsonValue& object, AllSettings& out) const {
        FigureAnnotations& annotations = out.Annotations;
        for (const JsonValue& value : object.Items) {
            const std::string& key = value.Key;
            if (key == SettingsFileKey::Titles) {
                annotations.Titles = Flag(value, key);
            } else if (key == SettingsFileKey::Ruler) {
                annotations.Ruler = Flag(value, key);
            } else if (key == SettingsFileKey::Links) {
                annotations.Links = Flag(value, key);
            } else if (key == SettingsFileKey::Collapse) {
                // Whole already limits the value to 32 bits; here negatives are refused, and 0
                // stands for off.
                annotations.Collapse = Whole(value, key);
                if (annotations.Collapse < 0) {
                    Fail(value, "the field \"collapse\" must be 0 (off) or more");
                }
            } else if (key == SettingsFileKey::TitleTexts) {
                // Cleared first, so the file's titles replace base's titles rather than merge with
                // them. Keys such as "0", "-2" or "x" are refused, and a repeated number keeps the
                // later text.
                annotations.TitleTexts.clear();
                for (const JsonValue& title : Object(value, key).Items) {
                    const std::optional<std::int32_t> number = ParseDecimalInt32(title.Key);
                    if (!number || *number < 1) {
                        Fail(title,
                             "a title's field is a map number from 1, not " + Quote(title.Key));
                    }
                    annotations.TitleTexts[*number] = Text(title, title.Key);
                }
            } else if (key == SettingsFileKey::ShowOnly) {
                // Reset first, so null leaves no list and continue moves on to the next field. A
                // list, even an empty one, gives a set, and an empty set differs from null.
                // Duplicate names collapse into one entry.
                annotations.ShowOnly.reset();
                if (value.Kind == JsonValue::Type::Null) {
                    continue;
                }
                if (value.Kind != JsonValue::Type::Array) {
                    Fail(value, "showOnly must be null or a list of names [...]");
                }
                annotations.ShowOnly.emplace();
                for (const JsonValue& name : value.Items) {
                    annotations.ShowOnly->insert(Text(name, "a name of showOnly"));
                }
            } else if (key == SettingsFileKey::QtlFile) {
                // Kept exactly as written; ReadSettingsFile turns a relative path into one from
                // the settings file's folder.
                out.QtlFile = Text(value, key);
            } else {
                Unknown(key, value);
            }
        }
    }

    const std::string& fileName_;
    const MarkerTable& markers_;
};

// Appends the field's name as the start of a line indented by indent, with
// the comma that parts it from the field before unless it is the first.
void AppendKey(std::string& out, std::string_view key, std::string_view indent,
               bool first = false) {
    // The first field of an object gets only the newline, and each later one gets a comma before
    // it, so the JSON never has a trailing comma.
    out += first ? "\n" : ",\n";
    out += indent;
    AppendJsonText(out, key);
    out += ": ";
}

void AppendAnnotations(std::string& out, const AllSettings& settings) {
    const FigureAnnotations& annotations = settings.Annotations;
    const auto flag = [](bool on) { return on ? "true" : "false"; };
    // Annotations always follow colourRanges in the top object, so this key takes the comma.
    AppendKey(out, SettingsFileKey::Annotations, "  ");
    out += '{';
    AppendKey(out, SettingsFileKey::Titles, "    ", true);
    out += flag(annotations.Titles);
    AppendKey(out, SettingsFileKey::Ruler, "    ");
    out += flag(annotations.Ruler);
    AppendKey(out, SettingsFileKey::Links, "    ");
    out += flag(annotations.Links);
    AppendKey(out, SettingsFileKey::Collapse, "    ");
    out += DecimalText(annotations.Collapse);
    AppendKey(out, SettingsFileKey::TitleTexts, "    ");
    out += '{';
    const char* separator = "";
    // JSON object keys must be texts, so each map number is written in quotes; reading parses it
    // back with ParseDecimalInt32.
    for (const auto& [number, title] : annotations.TitleTexts) {
        out += separator;
        AppendJsonText(out, DecimalText(number));
        out += ": ";
        AppendJsonText(out, title);
        separator = ", ";
    }
    out += '}';
    AppendKey(out, SettingsFileKey::ShowOnly, "    ");
    if (annotations.ShowOnly) {
        // Sorted, so that the same names always give the same file.
        const std::set<std::string> names(annotations.ShowOnly->begin(),
                                          annotations.ShowOnly->end());
        out += '[';
        separator = "";
        for (const std::string& name : names) {
            out += separator;
            AppendJsonText(out, name);
            separator = ", ";
        }
        out += ']';
    } else {
        out += "null";
    }
    AppendKey(out, SettingsFileKey::QtlFile, "    ");
    AppendJsonText(out, settings.QtlFile);
    out += "\n  }";
}

} // namespace

// Every row of the draw and figure tables is written, so the file names every setting those tables
// know.
std::string WriteSettingsText(const AllSettings& settings, const MarkerTable& markers) {
    std::string out = "{";
    AppendKey(out, SettingsFileKey::Draw, "  ", true);
    out += '{';
    for (std::size_t i = 0; i < kDrawSettingFields.size(); ++i) {
        const DrawSettingField& field = kDrawSettingFields[i];
        out += i == 0 ? "\n    " : ",\n    ";
        AppendJsonText(out, field.Name);
        out += ": " + DecimalText(settings.Draw.*field.Member);
    }
    out += "\n  }";
    AppendKey(out, SettingsFileKey::Figure, "  ");
    out += '{';
    for (std::size_t i = 0; i < kFigureSettingFields.size(); ++i) {
        const FigureSettingField& field = kFigureSettingFields[i];
        out += i == 0 ? "\n    " : ",\n    ";
        AppendJsonText(out, field.Name);
        out += ": ";
        switch (field.Kind) {
        case FigureSettingKind::WholeNumber:
            out += DecimalText(settings.Figure.*(field.Number));
            break;
        case FigureSettingKind::Text:
            AppendJsonText(out, settings.Figure.*(field.Text));
            break;
        case FigureSettingKind::Flag:
            out += settings.Figure.*(field.Flag) ? "true" : "false";
            break;
        }
    }
    out += "\n  }";
    AppendKey(out, SettingsFileKey::DefaultColour, "  ");
    AppendJsonText(out, ColourText(settings.DefaultColour));
    AppendKey(out, SettingsFileKey::ColourRanges, "  ");
    out += '[';
    // Filled from the last marker to the first, so the lowest index wins for a repeated name. With
    // names A, B, A, "A" is set to 2 and then to 0.
    std::map<std::string, std::int32_t> firstOfName;
    for (std::size_t i = markers.size(); i-- > 0;) {
        firstOfName[markers[i].Name] = static_cast<std::int32_t>(i);
    }
    for (std::size_t i = 0; i < settings.Ranges.size(); ++i) {
        const ColourRange& range = settings.Ranges[i];
        out += i == 0 ? "\n    {\"first\": " : ",\n    {\"first\": ";
        AppendMarker(out, range.StartIndex, markers, firstOfName);
        out += ", \"last\": ";
        AppendMarker(out, range.EndIndex, markers, firstOfName);
        out += ", \"colour\": \"" + ColourText(range.Colour) + "\"}";
    }
    // An empty list closes on the same line as "[]"; a non-empty one closes on its own line.
    out += settings.Ranges.empty() ? "]" : "\n  ]";
    AppendAnnotations(out, settings);
    out += "\n}\n";
    return out;
}

AllSettings ReadSettingsText(std::string_view text, const std::string& fileName,
                             const AllSettings& base, const MarkerTable& markers) {
    // JSON syntax errors are rethrown as SettingsError with the same line and problem, so every
    // error from this file has one form.
    JsonValue root;
    try {
        root = ParseJson(text, "the settings");
    } catch (const JsonError& error) {
        throw SettingsError(fileName, error.Line(), error.Problem());
    }
    // The reader changes only the fields the file names, and it changes this copy. A throw drops
    // the copy, so base itself is never changed.
    AllSettings settings = base;
    SettingsReader(fileName, markers).Read(root, settings);
    return settings;
}

AllSettings ReadSettingsFile(const std::string& path, const AllSettings& base,
                             const MarkerTable& markers) {
    // The file's lines, whatever their line ends, are joined with LF. The parser therefore counts
    // the same lines that TextLines found.
    const TextLines lines = ReadTextLines(path);
    std::string text;
    for (std::string_view line : lines.lines()) {
        text += line;
        text += '\n';
    }
    // Messages name the file by its full path. A relative qtlFile is joined to the folder of path
    // as given, and lexically_normal folds "." and ".." without touching the disk. With path
    // "data/s.json" and qtlFile "../q.csv", "data/../q.csv" becomes "q.csv". An empty qtlFile
    // means none and is left empty; an absolute one is kept.
    AllSettings settings = ReadSettingsText(text, FullPathForMessage(path), base, markers);
    if (!settings.QtlFile.empty() && std::filesystem::path(settings.QtlFile).is_relative()) {
        settings.QtlFile = (std::filesystem::path(path).parent_path() / settings.QtlFile)
                               .lexically_normal()
                               .string();
    }
    return settings;
}

} // namespace karvello
