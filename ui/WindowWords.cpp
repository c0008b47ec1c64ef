/*
 * Puts the windows' names for things into messages. InWindowWords finds each "--" and extends it
 * over lowercase letters, digits and dashes. Where that whole token starts a word and names an
 * option in OptionWords' table, it is replaced by that option's words. The table is built once:
 * first the figure settings rows that have both an option and a label, then the annotation
 * window's controls and the maps list.
 */
#include "ui/WindowWords.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "mapdata/FigureSettingsTable.h"
#include "ui/AnnotationsWindow.h"

namespace karvello {

namespace {

std::string Quoted(std::string_view label) {
    return "\"" + std::string(label) + "\"";
}

// Each option with the words that name its control.
const std::vector<std::pair<std::string, std::string>>& OptionWords() {
    // A static local is built on the first call only; later calls return the same table.
    static const auto words = [] {
        std::vector<std::pair<std::string, std::string>> all;
        for (const FigureSettingField& field : kFigureSettingFields) {
            // A row without an option or a label has nothing to map from or to, so it is left out.
            if (!field.Option.empty() && !field.Label.empty()) {
                all.emplace_back(field.Option, Quoted(field.Label));
            }
        }
        const std::string annotations = " in Annotations";
        all.emplace_back("--show-only", Quoted(AnnotationsWindow::kShowOnlyLabel) + annotations);
        all.emplace_back("--collapse", Quoted(AnnotationsWindow::kCollapseLabel) + annotations);
        all.emplace_back("--qtl", Quoted(AnnotationsWindow::kQtlLabel) + annotations);
        all.emplace_back("--titles", Quoted(AnnotationsWindow::kTitlesLabel) + annotations);
        all.emplace_back("--ruler", Quoted(AnnotationsWindow::kRulerLabel) + annotations);
        all.emplace_back("--links", Quoted(AnnotationsWindow::kLinksLabel) + annotations);
        all.emplace_back("--maps", "the maps ticked in the list");
        all.emplace_back("--flip", "\"Flip vertically\"");
        return all;
    }();
    return words;
}

// Uppercase does not continue an option: "--Width" yields the token "--", which names nothing and
// is copied as it stands.
bool OptionCharacter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-';
}

} // namespace

std::string InWindowWords(std::string_view message) {
    std::string said;
    said.reserve(message.size());
    std::size_t at = 0;
    while (at < message.size()) {
        const std::size_t dashes = message.find("--", at);
        if (dashes == std::string_view::npos) {
            break;
        }
        said.append(message.substr(at, dashes - at));
        // An option starts a word: "--width", not the middle of "a--b".
        const bool startsWord = dashes == 0 || !OptionCharacter(message[dashes - 1]);
        std::size_t end = dashes + 2;
        // "Set --width." gives the token "--width", stopping at the full stop. "--lod-threshold-x"
        // stays whole and matches only its own entry.
        while (end < message.size() && OptionCharacter(message[end])) {
            ++end;
        }
        const std::string_view option = message.substr(dashes, end - dashes);
        const auto& words = OptionWords();
        const auto found = std::find_if(words.begin(), words.end(),
                                        [option](const auto& w) { return w.first == option; });
        if (startsWord && found != words.end()) {
            said += found->second;
        } else {
            said.append(option);
        }
        at = end;
    }
    // Copies what follows the last token, or the whole message when it holds no "--".
    said.append(message.substr(std::min(at, message.size())));
    return said;
}

} // namespace karvello
