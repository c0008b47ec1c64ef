/*
 * Carries out the commands that read maps. RunRequest loads a Workspace, either from one map file
 * or from a Mapmaker input and output file, and passes its load warnings on. It then returns the
 * information text or the maps listing, or hands over to RunDraw. RunDraw applies the settings
 * file, the --set values, the colour ranges, the figure options, annotations, titles, show-only
 * names, QTL table, flips and chosen maps to the workspace in that order, collecting warnings as
 * it goes. It then draws, and only after that commits a settings file prepared beforehand.
 * ResolveRange turns a FROM-TO text into marker indexes with the help of RangeEnds.
 */
#include "cli/Commands.h"

#include <algorithm>
#include <charconv>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "base/FileWriter.h"
#include "base/Numbers.h"
#include "base/Text.h"
#include "cli/Text.h"
#include "drawing/DrawMaps.h"
#include "mapdata/FigureSettingsTable.h"
#include "mapdata/MapNames.h"
#include "mapdata/TextLines.h"

namespace karvello {

namespace {

// Empty text is no index, and only ASCII digits count, so a sign or a blank makes the text a name.
bool AllDigits(std::string_view text) {
    if (text.empty()) {
        return false;
    }
    for (char c : text) {
        if (c < '0' || c > '9') {
            return false;
        }
    }
    return true;
}

// The markers a range's text can begin and end with, found in one pass over
// the table: a name that the text begins with and that a dash follows, keyed
// by that dash's position; a name the text ends with, keyed by the dash before
// it. Digits before the first dash or after the last are an index. Trying
// every split of a long range is then linear.
class RangeEnds {
  public:
    // Skipping names at least as long as the text keeps text[name.size()] in range and keeps the
    // end dash position from wrapping below zero. Example: text "abc-def" with markers "abc" and
    // "def" gives starts_[3] and ends_[3].
    RangeEnds(std::string_view text, const MarkerTable& markers)
        : text_(text), markers_(markers), firstDash_(text.find('-')), lastDash_(text.rfind('-')) {
        for (std::size_t i = 0; i < markers.size(); ++i) {
            const std::string_view name = markers[i].Name;
            if (name.empty() || name.size() >= text.size()) {
                continue;
            }
            const auto index = static_cast<std::int32_t>(i);
            if (text[name.size()] == '-' && text.starts_with(name)) {
                // try_emplace keeps the lowest table index when two markers share a name.
                starts_.try_emplace(name.size(), index); // the first of a name wins
            }
            if (const std::size_t dash = text.size() - name.size() - 1;
                text[dash] == '-' && text.ends_with(name)) {
                ends_.try_emplace(dash, index);
            }
        }
    }

    // The marker before (or after) the dash at this position; empty when the
    // table holds no such marker.
    std::optional<std::int32_t> StartAt(std::size_t dash) const {
        // An all-digit start is always read as an index, never as a name. When that index is past
        // the table the result is empty, with no fallback to a marker of that name.
        if (dash == firstDash_ && AllDigits(text_.substr(0, dash))) {
            return IndexMarker(text_.substr(0, dash));
        }
        return Found(starts_, dash);
    }
    std::optional<std::int32_t> EndAt(std::size_t dash) const {
        // Only the last dash can have an all-digit end, since the text after an earlier dash still
        // holds a dash.
        if (dash == lastDash_ && AllDigits(text_.substr(dash + 1))) {
            return IndexMarker(text_.substr(dash + 1));
        }
        return Found(ends_, dash);
    }

  private:
    using ByDash = std::unordered_map<std::size_t, std::int32_t>;
    // from_chars reports overflow as an error, and the whole text must be consumed. With 3
    // markers, "2" gives 2 and "3" gives empty.
    std::optional<std::int32_t> IndexMarker(std::string_view digits) const {
        std::size_t index = 0;
        const auto [end, error] =
            std::from_chars(digits.data(), digits.data() + digits.size(), index);
        if (error != std::errc() || end != digits.data() + digits.size() ||
            index >= markers_.size()) {
            return std::nullopt;
        }
        return static_cast<std::int32_t>(index);
    }
    static std::optional<std::int32_t> Found(const ByDash& byDash, std::size_t dash) {
        const auto found = byDash.find(dash);
        return found == byDash.end() ? std::nullopt : std::optional(found->second);
    }

    std::string_view text_;
    const MarkerTable& markers_;
    std::size_t firstDash_;
    std::size_t lastDash_;
    ByDash starts_;
    ByDash ends_;
};

// What the loaded maps were read from, for a message.
std::string_view MapSource(const Workspace& workspace) {
    return workspace.MapsFromMapFile() ? "map file" : "output file";
}

// For digits the message gives the valid span. With 4 markers it says "indexes 0 to 3"; an empty
// table gets its own wording so that it never shows "0 to -1".
std::string UnknownMarker(std::string_view text, const MarkerTable& markers) {
    if (AllDigits(text)) {
        if (markers.empty()) {
            return "There is no marker with index " + cli::ShortArgument(text) +
                   ": the input file holds no markers.";
        }
        return "There is no marker with index " + cli::ShortArgument(text) +
               ": the input file holds " + DecimalText(static_cast<std::int64_t>(markers.size())) +
               " markers, indexes 0 to " +
               DecimalText(static_cast<std::int64_t>(markers.size()) - 1) + ".";
    }
    return "There is no marker named " + cli::QuoteArgument(text) + " in the input file.";
}

// The indexes of the maps a --maps or --flip list names (mapdata/MapNames.h).
std::vector<std::size_t> NamedMaps(std::string_view list, std::string_view option,
                                   const Workspace& workspace, std::vector<std::string>* warnings) {
    std::vector<std::string> found;
    // FindNamedMaps fills found with its warnings. They are passed on only when the caller
    // collects warnings; otherwise they are dropped.
    const std::vector<std::size_t> indexes = FindNamedMaps(
        list, workspace.Maps(), "in " + std::string(option), MapSource(workspace), found);
    if (warnings != nullptr) {
        warnings->insert(warnings->end(), found.begin(), found.end());
    }
    return indexes;
}

// The names of --show-only: a comma-separated list, or "@FILE" for a file
// with one name a line. Blank entries are left out. Names typed in the list
// are UTF-8, and are converted to Windows-1252 for names read in that code
// page, as titles are; a file's names are taken as they are written.
std::unordered_set<std::string> ShowOnlyNames(const std::string& value,
                                              CharacterEncoding encoding) {
    // A set, so a name given twice counts once. Entries are trimmed before the emptiness check, so
    // " , a" yields only "a".
    std::unordered_set<std::string> names;
    const auto add = [&names](std::string_view name) {
        name = TrimText(name);
        if (!name.empty()) {
            names.emplace(name);
        }
    };
    if (value.starts_with('@')) {
        const TextLines lines = ReadTextLines(value.substr(1));
        RefuseNul(lines, FullPathForMessage(value.substr(1)));
        bool first = true;
        for (const std::string_view line : lines.lines()) {
            // A byte order mark can only open the file, so only the first line loses it.
            add(first ? WithoutByteOrderMark(line) : line);
            first = false;
        }
    } else {
        // Only typed names are converted, so that they compare equal with marker names read in
        // Windows-1252.
        const std::string typed =
            encoding == CharacterEncoding::Windows1252 ? Utf8AsWindows1252(value) : value;
        std::string_view rest = typed;
        // Each comma ends one entry and the text after the last comma is added below. For example
        // "a,,b," gives a and b, the blank entries being left out by add.
        for (auto comma = rest.find(','); comma != std::string_view::npos; comma = rest.find(',')) {
            add(rest.substr(0, comma));
            rest.remove_prefix(comma + 1);
        }
        add(rest);
    }
    return names;
}

// A warning naming the --show-only names that no marker has, at most ten.
std::string UnknownNamesWarning(const std::unordered_set<std::string>& names,
                                const MarkerTable& markers) {
    // MarkersNoMapHas returns empty when every name is known, and then there is no warning.
    const std::string unknown = MarkersNoMapHas(names, markers);
    return unknown.empty() ? std::string() : "--show-only names " + unknown + ".";
}

void RunDraw(const CliRequest& request, Workspace& workspace,
             const FileCanvasFactory& canvasFactory, std::vector<std::string>* warnings) {
    // Checked before anything is loaded or written, so neither file is touched when the two paths
    // name the same file.
    if (!request.SaveSettingsPath.empty() &&
        WouldBeSameFile(request.SaveSettingsPath, request.DrawPath)) {
        throw KarvelloError("The drawing and the settings would both be written to " +
                            cli::QuoteArgument(FullPathForMessage(request.DrawPath)) +
                            "; give --save-settings another file name.");
    }
    // The settings file loads first, so the --set values below override what it gives.
    if (!request.SettingsPath.empty()) {
        workspace.LoadSettingsFile(request.SettingsPath);
    }
    // Works on a copy; AcceptOptions hands the result back together with the colours.
    PageLengths settings = workspace.Settings();
    for (const auto& setting : request.Settings) {
        SetDrawSetting(settings, setting.Field, setting.Value);
    }
    // The command line's ranges apply after the file's.
    ColourRangeList ranges = workspace.ColourRanges();
    for (const auto& range : request.Ranges) {
        CliRange typed = range;
        // Range texts are typed as UTF-8. They are converted only when the markers were read in
        // Windows-1252, so that names compare byte for byte.
        if (workspace.TextEncoding() == CharacterEncoding::Windows1252) {
            typed.Markers = Utf8AsWindows1252(range.Markers);
        }
        ranges.push_back(ResolveRange(typed, workspace.AllMarkers()));
    }
    // Without --default-colour the workspace's own default colour is kept.
    workspace.AcceptOptions(settings, request.DefaultColour.value_or(workspace.DefaultColour()),
                            ranges);

    // Only the figure settings named in FigureGiven replace the workspace's values
    // (WithFigureOptions).
    workspace.SetFigure(WithFigureOptions(workspace.Figure(), request));
    // These three files are loaded, but only the figure layout uses them, so each is reported
    // rather than refused.
    if (!workspace.Figure().SectionsFile.empty() && !UsesFigureLayout(workspace.Figure()) &&
        warnings != nullptr) {
        warnings->push_back("The bar sections of " +
                            Quote(FullPathForMessage(workspace.Figure().SectionsFile)) +
                            " are not drawn: the classic layout draws none; the figure layout "
                            "(--layout figure) does.");
    }
    if (!workspace.Figure().MarkerStyleFile.empty() && !UsesFigureLayout(workspace.Figure()) &&
        warnings != nullptr) {
        warnings->push_back("The marker styles of " +
                            Quote(FullPathForMessage(workspace.Figure().MarkerStyleFile)) +
                            " are not drawn: the classic layout draws labels in one font; the "
                            "figure layout (--layout figure) draws them.");
    }
    if (const auto& table = workspace.MarkerStyleTable(); table && warnings != nullptr) {
        warnings->insert(warnings->end(), table->Warnings.begin(), table->Warnings.end());
    }
    if (!workspace.Figure().LinkPairsFile.empty() && !UsesFigureLayout(workspace.Figure()) &&
        warnings != nullptr) {
        warnings->push_back("The marker pairs of " +
                            Quote(FullPathForMessage(workspace.Figure().LinkPairsFile)) +
                            " are not joined: the classic layout draws no lines between maps; "
                            "the figure layout (--layout figure) draws them.");
    }
    if (const auto& table = workspace.LinkPairsTable(); table && warnings != nullptr) {
        warnings->insert(warnings->end(), table->Warnings.begin(), table->Warnings.end());
    }
    // The LOD options are refused, not merely warned about, when no --lod file is set. FigureGiven
    // holds the settings' field names, which is why these names are looked up.
    if (workspace.Figure().LodFile.empty()) {
        for (const char* name : {"LodThresholds", "LodThresholdsX", "QtlFromLod"}) {
            if (request.FigureGiven.contains(name)) {
                throw KarvelloError(std::string(FindFigureSetting(name)->Option) +
                                    " draws on the LOD profiles of --lod: give --lod FILE.");
            }
        }
    }
    if (const auto& table = workspace.LodTable(); table && warnings != nullptr) {
        warnings->insert(warnings->end(), table->Warnings.begin(), table->Warnings.end());
    }
    // --sex only matters for maps with separate female and male positions.
    if (request.FigureGiven.contains("Sex") && !workspace.SexSpecific() && warnings != nullptr) {
        warnings->push_back("--sex " + request.Figure.Sex +
                            " is not used: the maps loaded give each marker one position, not a "
                            "female and a male one.");
    }
    // The command line's annotations go over the settings file's.
    FigureAnnotations annotations = workspace.Annotations();
    PutAnnotationsOver(annotations, request.Annotations);
    for (const CliTitle& title : request.Titles) {
        NamedMap found = FindNamedMap(title.Map, workspace.Maps(), "in --title");
        // FindNamedMap signals "not found" with an index equal to the map count.
        if (found.Index == workspace.Maps().size()) {
            throw KarvelloError(
                "--title " + cli::QuoteArgument(title.Map + "=" + title.Text) + ": " +
                NoSuchMapMessage(title.Map, workspace.Maps(), MapSource(workspace)));
        }
        if (warnings != nullptr && !found.Warning.empty()) {
            warnings->push_back(std::move(found.Warning));
        }
        // Keyed by map number, so a later --title for the same map replaces an earlier one.
        annotations.TitleTexts.insert_or_assign(workspace.Maps()[found.Index].MapNumber,
                                                title.Text);
    }
    if (request.ShowOnly) {
        annotations.ShowOnly = ShowOnlyNames(*request.ShowOnly, workspace.TextEncoding());
        // Refused when nothing remains after blank entries are dropped, e.g. "--show-only ,,", or
        // a file that holds only blank lines.
        if (annotations.ShowOnly->empty()) {
            throw KarvelloError(request.ShowOnly->starts_with('@')
                                    ? "--show-only " + cli::QuoteArgument(*request.ShowOnly) +
                                          ": the file " +
                                          Quote(FullPathForMessage(request.ShowOnly->substr(1))) +
                                          " names no marker; write one name a line."
                                    : "--show-only " + cli::QuoteArgument(*request.ShowOnly) +
                                          " names no marker; write the names as a,b,c or @FILE.");
        }
        if (request.ShowOnly->starts_with('@')) {
            workspace.NoteReadFile(request.ShowOnly->substr(1));
        }
        if (std::string warning =
                UnknownNamesWarning(*annotations.ShowOnly, workspace.AllMarkers());
            warnings != nullptr && !warning.empty()) {
            warnings->push_back(std::move(warning));
        }
    }
    workspace.SetAnnotations(std::move(annotations));
    if (!request.QtlPath.empty()) {
        workspace.LoadQtlTable(request.QtlPath);
    }
    if (const auto& table = workspace.QtlTable(); table && warnings != nullptr) {
        warnings->insert(warnings->end(), table->Warnings.begin(), table->Warnings.end());
    }

    // All --flip lists are gathered before any flip is applied. A map named twice is just set
    // flipped twice.
    std::vector<std::size_t> flipped;
    for (const std::string& list : request.FlipLists) {
        const std::vector<std::size_t> named = NamedMaps(list, "--flip", workspace, warnings);
        flipped.insert(flipped.end(), named.begin(), named.end());
    }
    const std::vector<std::size_t> chosen =
        request.MapList ? NamedMaps(*request.MapList, "--maps", workspace, warnings)
                        : std::vector<std::size_t>();
    for (const std::size_t index : flipped) {
        workspace.SetFlipped(static_cast<int>(index), true);
    }
    // With --maps only the named maps are ticked; without it every map is.
    if (request.MapList) {
        for (const std::size_t index : chosen) {
            workspace.SetTicked(static_cast<int>(index), true);
        }
        // The order named is the figure layout's order of the maps (none
        // when it is the file's), kept with the other figure settings.
        FigureSettings figure = workspace.Figure();
        figure.MapOrder.clear();
        // An order is stored only when it differs from the file's. Indexes 0,2,3 leave MapOrder
        // empty, while indexes 2,0 on maps numbered 5 and 1 give "1,5"... in the order named, that
        // is "5,1".
        if (!std::is_sorted(chosen.begin(), chosen.end())) {
            for (const std::size_t index : chosen) {
                figure.MapOrder += (figure.MapOrder.empty() ? "" : ",") +
                                   DecimalText(workspace.Maps()[index].MapNumber);
            }
        }
        workspace.SetFigure(figure);
    } else {
        for (std::size_t i = 0; i < workspace.Maps().size(); ++i) {
            workspace.SetTicked(static_cast<int>(i), true);
        }
    }
    // Checked after ticking: with no maps the loops above do nothing, so this is the first point
    // that refuses.
    if (workspace.Maps().empty()) {
        throw KarvelloError("There is no map to draw: the output file " +
                            Quote(request.OutputPath) + " holds no map.");
    }
    // A --maps list can resolve to nothing; that is refused here rather than drawing an empty
    // figure.
    if (request.MapList && chosen.empty()) {
        throw KarvelloError("No map is chosen: --maps names no map to draw.");
    }
    if (std::string warning = workspace.DrawWarning(); warnings != nullptr && !warning.empty()) {
        warnings->push_back(std::move(warning));
    }
    // Every output is checked, and the settings made ready, before the
    // drawing is written; the settings take their place after it.
    std::unique_ptr<AtomicFileWriter> settingsFile;
    // The settings file is prepared before drawing so that a problem with it stops the command
    // before the drawing is written. Commit is reached only when Draw returns.
    if (!request.SaveSettingsPath.empty()) {
        settingsFile = workspace.PrepareSettingsFile(request.SaveSettingsPath);
    }
    const DrawReport report = workspace.Draw(request.DrawPath, canvasFactory);
    if (warnings != nullptr) {
        warnings->insert(warnings->end(), report.Warnings.begin(), report.Warnings.end());
    }
    if (settingsFile) {
        settingsFile->Commit();
    }
}

} // namespace

// One tab-separated line per map: map number, marker count, placed-marker count and length text,
// in the workspace's map order. With no maps the text is empty.
std::string MapsListing(const Workspace& workspace) {
    std::string text;
    for (const auto& map : workspace.Maps()) {
        text += DecimalText(map.MapNumber);
        text += '\t';
        text += DecimalText(static_cast<std::int64_t>(map.Markers.size()));
        text += '\t';
        text += DecimalText(static_cast<std::int64_t>(map.Placed.size()));
        text += '\t';
        text += MapLengthText(map);
        text += '\n';
    }
    return text;
}

// Every dash with text on both sides is tried as the split, and a split counts when RangeEnds
// resolves both sides. Example: with markers "A-1" and "B", "A-1-B" fails at dash 1 (no marker
// "A") and fits at dash 3, giving the indexes of A-1 and B.
ColourRange ResolveRange(const CliRange& range, const MarkerTable& markers) {
    const std::string_view text = range.Markers;
    const RangeEnds ends(text, markers);
    std::vector<ColourRange> fits;
    std::size_t splits = 0;
    std::size_t onlySplit = 0;
    for (std::size_t dash = text.find('-'); dash != std::string_view::npos;
         dash = text.find('-', dash + 1)) {
        const std::string_view from = text.substr(0, dash);
        const std::string_view to = text.substr(dash + 1);
        if (from.empty() || to.empty()) {
            continue;
        }
        ++splits;
        onlySplit = dash;
        const auto start = ends.StartAt(dash);
        const auto end = ends.EndAt(dash);
        if (start && end) {
            fits.push_back({*start, *end, range.Colour});
        }
    }
    // Two readings that both resolve are ambiguous, because marker names may themselves hold
    // dashes; indexes cannot.
    if (fits.size() > 1) {
        throw KarvelloError(
            "The range " + cli::QuoteArgument(text) +
            " can be read as more than one pair of markers; give marker indexes instead.");
    }
    if (fits.size() == 1) {
        const ColourRange& fit = fits.front();
        // Start and end are table indexes, so a start after the end runs backwards. Such a range
        // is refused rather than swapped.
        if (fit.StartIndex > fit.EndIndex) {
            throw KarvelloError("The range " + cli::QuoteArgument(text) +
                                " runs backwards: marker " + DecimalText(fit.StartIndex) + " (" +
                                cli::QuoteArgument(markers[fit.StartIndex].Name) +
                                ") comes after marker " + DecimalText(fit.EndIndex) + " (" +
                                cli::QuoteArgument(markers[fit.EndIndex].Name) +
                                ") in the input file. Give the earlier marker first.");
        }
        return fit;
    }
    // With one possible split the message names the side that failed: the end when the start
    // resolved, the start otherwise. For example "0-zz" blames "zz" when marker 0 exists.
    if (splits == 1) {
        throw KarvelloError("In the range " + cli::QuoteArgument(text) + ": " +
                            UnknownMarker(ends.StartAt(onlySplit) ? text.substr(onlySplit + 1)
                                                                  : text.substr(0, onlySplit),
                                          markers));
    }
    throw KarvelloError("The range " + cli::QuoteArgument(text) +
                        " does not name two markers of the input file as FROM-TO.");
}

std::string RunRequest(const CliRequest& request, const FileCanvasFactory& canvasFactory,
                       std::vector<std::string>* warnings) {
    Workspace workspace;
    // An empty output path means the request named one map file.
    if (request.OutputPath.empty()) {
        workspace.LoadMapFile(request.InputPath);
    } else {
        workspace.Load(request.InputPath, request.OutputPath);
    }
    if (warnings != nullptr) {
        warnings->insert(warnings->end(), workspace.LoadWarnings().begin(),
                         workspace.LoadWarnings().end());
    }
    switch (request.Command) {
    case CliCommand::Info:
        // The Maps and Info texts go to standard output; a draw writes to its file and returns no
        // text.
        return workspace.TakeInformationText();
    case CliCommand::Maps:
        return MapsListing(workspace);
    case CliCommand::Draw:
        RunDraw(request, workspace, canvasFactory, warnings);
        return {};
    // RunCommandLine answers these commands before it reaches RunRequest, so here they give empty
    // text.
    case CliCommand::Help:
    case CliCommand::Version:
    case CliCommand::Open:
    case CliCommand::Options:
        break;
    }
    return {};
}

} // namespace karvello
