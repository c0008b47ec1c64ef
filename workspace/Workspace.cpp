#include "workspace/Workspace.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <new>
#include <optional>
#include <string_view>
#include <system_error>
#include <unordered_map>
#include <utility>

#include "base/FileWriter.h"
#include "base/Numbers.h"
#include "base/Text.h"
#include "drawing/DrawMaps.h"
#include "drawing/DrawingColours.h"
#include "drawing/FigureLayout.h"
#include "drawing/Rounding.h"
#include "drawing/SurfaceAdapters.h"
#include "mapdata/FigureSettingsTable.h"
#include "mapdata/InputReader.h"
#include "mapdata/MapFileReader.h"
#include "mapdata/MapNames.h"
#include "mapdata/OutputReader.h"
#include "mapdata/TextLines.h"
#include "mapdata/Transforms.h"

namespace karvello {

namespace {

[[noreturn]] void ListIndexOutOfBounds(int index) {
    throw KarvelloError("List index out of bounds (" + DecimalText(index) + ")");
}

// Restores the reading state that ReadInputFile gives every marker, undoing
// the marks that maps read before a failure left behind.
void UnmarkMarkers(MarkerTable& markers) {
    for (auto& marker : markers) {
        marker.Mapped = false;
        marker.Chromosome = 0;
        marker.Position = 0;
    }
}

// The parts of the progress bar, in thousandths, that reading the input file
// and drawing (before a canvas's Commit) take.
constexpr std::uint64_t kInputShare = 100;
constexpr std::uint64_t kDrawShare = 200;

// Passes everything on to the inner surface, and reports each map begun as
// one more of count done.
class ProgressSurface : public PassThroughSurface<Surface> {
  public:
    ProgressSurface(Surface& inner, std::size_t count, ProgressFn progress)
        : PassThroughSurface(inner), count_(count), progress_(std::move(progress)) {}

    void BeginMap(int mapNumber) override {
        ReportProgress(progress_, begun_, count_);
        ++begun_;
        PassThroughSurface::BeginMap(mapNumber);
    }

  private:
    std::size_t count_;
    ProgressFn progress_;
    std::size_t begun_ = 0;
};

// Puts the surface back into the mapping mode it had, also when drawing
// fails halfway, so that a preview never leaves the box in the metric mode.
class MapModeRestorer {
  public:
    explicit MapModeRestorer(PreviewSurface& surface)
        : surface_(surface), mode_(surface.MapMode()) {}
    ~MapModeRestorer() {
        try {
            surface_.SetMapMode(mode_);
        } catch (...) {
            // The surface already failed; the error that ended the drawing is
            // the one the user sees.
        }
    }
    MapModeRestorer(const MapModeRestorer&) = delete;
    MapModeRestorer& operator=(const MapModeRestorer&) = delete;

  private:
    PreviewSurface& surface_;
    MappingMode mode_;
};

// round(box * extent / screen): the product in integers wide enough never to
// overflow, the quotient in floating point.
std::int32_t ScaledLength(int boxPx, int extent, int screenPx) {
    if (screenPx <= 0) {
        return 0;
    }
    const auto product = static_cast<std::int64_t>(boxPx) * static_cast<std::int64_t>(extent);
    return RoundHalfEven(static_cast<double>(product) / static_cast<double>(screenPx));
}

} // namespace

bool FileBeginsLikeAnInputFile(const std::string& path) {
    // Only a regular file is looked into: reading the start of a named pipe
    // would wait for a writer and take bytes that the load then misses.
    std::error_code error;
    if (!std::filesystem::is_regular_file(path, error)) {
        return false;
    }
    // The heading is short: a few hundred bytes say it, whatever the file.
    std::ifstream file(path, std::ios::binary);
    char start[256];
    file.read(start, sizeof start);
    const std::string_view read(start, static_cast<std::size_t>(file.gcount()));
    return BeginsLikeAnInputFile(read.substr(0, read.find('\n')));
}

namespace {

std::string MapListEntry(const LinkageMap& map) {
    // A group's name, where it is more than the map's number, says which
    // map it is: "3: 2170LG3, 17 markers, 48.9 cM".
    const std::string number = DecimalText(map.MapNumber);
    const bool named = !map.GroupName.empty() && map.GroupName != number;
    return number + ": " + (named ? map.GroupName + ", " : std::string()) +
           DecimalText(static_cast<std::int64_t>(map.Markers.size())) +
           (map.Markers.size() == 1 ? " marker, " : " markers, ") + MapLengthText(map) + " cM";
}

} // namespace

std::string BuildInformationText(const MarkerTable& markers) {
    constexpr std::string_view kUnmapped = "Unmapped markers:\r\n"
                                           "=================\r\n";
    constexpr std::string_view kPositions = "\r\n"
                                            "Marker positions (chromosome, position)\r\n"
                                            "=======================================\r\n";
    // The text runs to megabytes for a large file, so its length is counted
    // first and it is written once into room of that size.
    std::size_t size = kUnmapped.size() + kPositions.size();
    for (const auto& marker : markers) {
        if (!marker.Mapped) {
            size += marker.Name.size() + 2;
        }
        size += DecimalLength(marker.Chromosome) + DecimalLength(marker.Position) +
                marker.Name.size() + 4;
    }
    std::string text(size, '\0');
    char* out = text.data();
    char* const end = out + size;
    const auto put = [&out](std::string_view part) {
        out = std::copy(part.begin(), part.end(), out);
    };
    put(kUnmapped);
    for (const auto& marker : markers) {
        if (!marker.Mapped) {
            put(marker.Name);
            put("\r\n");
        }
    }
    put(kPositions);
    for (const auto& marker : markers) {
        out = std::to_chars(out, end, marker.Chromosome).ptr;
        *out++ = '\t';
        out = std::to_chars(out, end, marker.Position).ptr;
        *out++ = '\t';
        put(marker.Name);
        put("\r\n");
    }
    return text;
}

namespace {

// A position in cM as a table writes it: at most four decimals, no trailing
// zeros. Positions lie within 1e9 cM, so ten-thousandths fit 64 bits.
void AppendPosition(std::string& text, double position) {
    const std::int64_t units = std::llround(position * 1e4);
    if (units < 0) {
        text += '-';
    }
    const std::uint64_t magnitude =
        units < 0 ? 0 - static_cast<std::uint64_t>(units) : static_cast<std::uint64_t>(units);
    text += DecimalText(static_cast<std::int64_t>(magnitude / 10000));
    std::uint64_t fraction = magnitude % 10000;
    if (fraction == 0) {
        return;
    }
    char digits[] = {'.', '0', '0', '0', '0'};
    for (std::size_t k = sizeof digits - 1; k >= 1; --k) {
        digits[k] = static_cast<char>('0' + fraction % 10);
        fraction /= 10;
    }
    std::size_t length = sizeof digits;
    while (digits[length - 1] == '0') {
        --length;
    }
    text.append(digits, length);
}

} // namespace

std::string BuildMapFileInformationText(const std::vector<LinkageMap>& maps,
                                        const MarkerTable& markers) {
    std::string text = "Marker positions (group, cM)\r\n"
                       "============================\r\n";
    for (const LinkageMap& map : maps) {
        const std::string group =
            map.GroupName.empty() ? DecimalText(map.MapNumber) : map.GroupName;
        double position = map.FirstPosition;
        for (const MapEntry& entry : map.Markers) {
            text += group;
            text += '\t';
            AppendPosition(text, position);
            text += '\t';
            if (entry.MarkerIndex >= 0 &&
                static_cast<std::size_t>(entry.MarkerIndex) < markers.size()) {
                text += markers[static_cast<std::size_t>(entry.MarkerIndex)].Name;
            }
            text += "\r\n";
            position += entry.Distance;
        }
    }
    return text;
}

Workspace::Workspace() = default;

bool Workspace::Ticked(int mapIndex) const {
    return mapIndex >= 0 && static_cast<std::size_t>(mapIndex) < ticked_.size() &&
           ticked_[mapIndex];
}

void Workspace::SetTicked(int mapIndex, bool ticked) {
    if (mapIndex < 0 || static_cast<std::size_t>(mapIndex) >= ticked_.size()) {
        ListIndexOutOfBounds(mapIndex);
    }
    ticked_[mapIndex] = ticked;
}

void Workspace::SetAllTicked(bool ticked) {
    ticked_.assign(ticked_.size(), ticked);
}

std::vector<int> Workspace::MapsInOrder() const {
    // As the figure layout orders them: the first map of each number named.
    std::unordered_map<std::int32_t, std::size_t> byNumber;
    for (std::size_t i = 0; i < maps_.size(); ++i) {
        byNumber.emplace(maps_[i].MapNumber, i);
    }
    // An order that does not read lists the maps in the file's order; the
    // drawing names its fault.
    std::vector<std::vector<std::int32_t>> named;
    try {
        named = ReadMapRows(figure_.MapOrder);
    } catch (const KarvelloError&) {
    }
    std::vector<int> order;
    std::vector<bool> taken(maps_.size(), false);
    for (const auto& row : named) {
        for (const std::int32_t number : row) {
            const auto found = byNumber.find(number);
            if (found != byNumber.end() && !taken[found->second]) {
                taken[found->second] = true;
                order.push_back(static_cast<int>(found->second));
            }
        }
    }
    for (std::size_t i = 0; i < maps_.size(); ++i) {
        if (!taken[i]) {
            order.push_back(static_cast<int>(i));
        }
    }
    return order;
}

void Workspace::MoveMap(int from, int to) {
    for (const int position : {from, to}) {
        if (position < 0 || static_cast<std::size_t>(position) >= maps_.size()) {
            ListIndexOutOfBounds(position);
        }
    }
    std::vector<int> order = MapsInOrder();
    const int moved = order[static_cast<std::size_t>(from)];
    order.erase(order.begin() + from);
    order.insert(order.begin() + to, moved);
    std::string text;
    if (!std::is_sorted(order.begin(), order.end())) {
        for (const int index : order) {
            text += (text.empty() ? "" : ",") +
                    DecimalText(maps_[static_cast<std::size_t>(index)].MapNumber);
        }
    }
    figure_.MapOrder = std::move(text);
}

Workspace::EditState Workspace::Edits() const {
    EditState edits{SettingsFile(), ticked_, {}};
    edits.Flipped.reserve(maps_.size());
    for (const LinkageMap& map : maps_) {
        edits.Flipped.push_back(map.Flipped);
    }
    return edits;
}

void Workspace::RestoreEdits(const EditState& edits) {
    if (edits.Ticked.size() != maps_.size() || edits.Flipped.size() != maps_.size()) {
        throw KarvelloError("These changes were made to " + DecimalText(edits.Ticked.size()) +
                            " maps, not to the " + DecimalText(maps_.size()) + " maps loaded.");
    }
    if (edits.Settings != SettingsFile()) {
        ApplySettingsFile(edits.Settings);
    }
    ticked_ = edits.Ticked;
    for (std::size_t i = 0; i < maps_.size(); ++i) {
        SetFlipped(static_cast<int>(i), edits.Flipped[i]);
    }
}

const std::string& Workspace::InformationText() const {
    if (informationPending_) {
        informationText_ = MapsFromMapFile() ? BuildMapFileInformationText(maps_, allMarkers_)
                                             : BuildInformationText(allMarkers_);
        informationPending_ = false;
    }
    return informationText_;
}

std::string Workspace::TakeInformationText() {
    InformationText();
    informationPending_ = true;
    return std::move(informationText_);
}

void Workspace::ClearMaps() {
    maps_.clear();
    mapListEntries_.clear();
    ticked_.clear();
    selectedMap_ = -1;
    mapFiles_.clear();
    mapsFromMapFile_ = false;
    bySex_.reset();
    shownSex_ = MapSex::Average;
}

void Workspace::Load(const std::string& inputPath, const std::string& outputPath,
                     const ProgressFn& progress) {
    // Two files without a line of text hold no map of any kind; loading them
    // would only swap the maps loaded for none.
    if (HoldsOnlyBlanks(inputPath) && HoldsOnlyBlanks(outputPath)) {
        throw KarvelloError("Both files are empty: " + Quote(FullPathForMessage(inputPath)) +
                            " and " + Quote(FullPathForMessage(outputPath)) +
                            " hold no line of text, so there is no map to load.");
    }
    if (LoadMapFilePair(inputPath, outputPath)) {
        return;
    }
    try {
        LoadPair(inputPath, outputPath, progress);
    } catch (const std::bad_alloc&) {
        ClearMaps();
        allMarkers_.clear();
        throw KarvelloError("Not enough memory to load the Mapmaker files \"" +
                            FullPathForMessage(inputPath) + "\" and \"" +
                            FullPathForMessage(outputPath) + "\".");
    }
}

bool Workspace::LoadMapFilePair(const std::string& firstPath, const std::string& secondPath) {
    const std::string first = FirstContentLine(firstPath);
    const std::string second = FirstContentLine(secondPath);
    const bool lepMapFirst = BeginsLepMapOrderFile(first);
    const bool lepMap = lepMapFirst || BeginsLepMapOrderFile(second);
    const bool sexGroupFiles = BeginsGroupFile(first) && BeginsGroupFile(second);
    const std::vector<std::string_view> firstLines = {first};
    const std::vector<std::string_view> secondLines = {second};
    const bool garyFirst = IsGaryMarkerFile(firstLines);
    const bool gary = garyFirst || IsGaryMarkerFile(secondLines);
    if (!lepMap && !sexGroupFiles && !gary) {
        return false;
    }
    InformationText(); // the last load's text outlives a failed load
    ClearMaps();
    allMarkers_.clear();
    loadWarnings_.clear();
    if (lepMap) {
        const std::string& orderPath = lepMapFirst ? firstPath : secondPath;
        const std::string& dataPath = lepMapFirst ? secondPath : firstPath;
        const TextLines order = ReadTextLines(orderPath);
        // The data file, which may be far larger than a map, is read line by
        // line and only up to its last marker that the map names.
        TextFileLimits dataLimits;
        dataLimits.MaxBytes = std::size_t{64} << 30;
        MapFile file = ReadLepMapPair(
            order, FullPathForMessage(orderPath),
            [&](const LineFn& eachLine) { ReadTextLinesInTurn(dataPath, eachLine, dataLimits); },
            FullPathForMessage(dataPath));
        TakeMapFile(std::move(file), {orderPath, dataPath});
    } else if (sexGroupFiles) {
        // A file's name tells the female's map from the male's; where it
        // does not, the first is the female's, as R/qtl lists a four-way
        // cross's maps.
        const auto namesFemale = [](const std::string& path) {
            std::string name = std::filesystem::path(path).filename().string();
            std::transform(name.begin(), name.end(), name.begin(),
                           [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
            return name.find("female") != std::string::npos;
        };
        const bool swapped = !namesFemale(firstPath) && namesFemale(secondPath);
        const std::string& femalePath = swapped ? secondPath : firstPath;
        const std::string& malePath = swapped ? firstPath : secondPath;
        const TextLines female = ReadTextLines(femalePath);
        const TextLines male = ReadTextLines(malePath);
        MapFile file = ReadSexGroupFiles(female, male, FullPathForMessage(femalePath),
                                         FullPathForMessage(malePath));
        if (!namesFemale(femalePath)) {
            file.Warnings.push_back(
                "Neither file's name says which sex's map it holds, so " +
                Quote(FullPathForMessage(femalePath)) + " is taken for the female's and " +
                Quote(FullPathForMessage(malePath)) +
                " for the male's; name the female's file \"..._female.map\" to be sure.");
        }
        TakeMapFile(std::move(file), {femalePath, malePath});
    } else {
        const std::string& markerPath = garyFirst ? firstPath : secondPath;
        const std::string& chromosomePath = garyFirst ? secondPath : firstPath;
        const TextLines markerPositions = ReadTextLines(markerPath);
        const TextLines chromosomeIds = ReadTextLines(chromosomePath);
        TakeMapFile(ReadGaryPair(markerPositions, chromosomeIds, FullPathForMessage(markerPath),
                                 FullPathForMessage(chromosomePath)),
                    {markerPath, chromosomePath});
    }
    return true;
}

bool Workspace::HoldsOnlyBlanks(const std::string& path) {
    std::error_code error;
    if (!std::filesystem::is_regular_file(path, error)) {
        return false; // the load names what is wrong with it
    }
    bool blank = true;
    try {
        ReadTextLinesInTurn(path, [&blank](std::string_view line) {
            blank = TrimText(line).empty();
            return blank;
        });
    } catch (const KarvelloError&) {
        return false;
    }
    return blank;
}

std::string Workspace::FirstContentLine(const std::string& path) {
    // Only the first line that is not blank is read: an input file may be
    // large.
    std::string first;
    try {
        ReadTextLinesInTurn(path, [&first](std::string_view line) {
            first = line;
            return TrimText(line).empty();
        });
    } catch (const KarvelloError&) {
        return {};
    }
    return first;
}

void Workspace::LoadPair(const std::string& inputPath, const std::string& outputPath,
                         const ProgressFn& progress) {
    InformationText(); // the last load's text outlives a failed load
    ClearMaps();
    allMarkers_.clear();
    encoding_ = CharacterEncoding::Windows1252; // what the input file's names are read as
    loadWarnings_.clear();

    bool inputLooksRight = false;
    {
        // Only each marker's name and whether a code makes it dominant are
        // kept, so the input file (the larger of the two by far) is read
        // line by line through one small buffer rather than held whole.
        // An entry of a real file takes sixteen bytes or more (a name and
        // the codes of more than a handful of individuals), which bounds the
        // room a header's count may reserve; the table of a file of shorter
        // entries, or of a wrong count, grows as it is filled.
        std::error_code unknown;
        const std::uintmax_t size = std::filesystem::file_size(inputPath, unknown);
        InputFileReader reader(allMarkers_, unknown ? 0 : static_cast<std::size_t>(size / 16 + 1));
        try {
            ReadTextLinesInTurn(inputPath,
                                [&reader](std::string_view line) { return reader.Take(line); });
        } catch (...) {
            // A read that fails part way keeps none of the file, as one that
            // fails at once.
            allMarkers_.clear();
            throw;
        }
        inputLooksRight = reader.BeginsLikeAnInputFile();
    }
    // The input file is read in a moment; the output file's maps take the time.
    ReportProgress(progress, kInputShare, kProgressSteps);
    const TextLines output = ReadTextLines(outputPath);
    try {
        maps_ = ReadAllMaps(output.lines(), allMarkers_,
                            ProgressPart(progress, kInputShare, kProgressSteps));
    } catch (const MarkerNumberError& error) {
        // The pair does not belong together: nothing of the output file is
        // kept, as when it could not be opened at all.
        UnmarkMarkers(allMarkers_);
        throw KarvelloError(error.MessageFor(outputPath));
    } catch (...) {
        UnmarkMarkers(allMarkers_);
        throw;
    }
    for (const LinkageMap& map : maps_) {
        mapListEntries_.push_back(MapListEntry(map));
    }
    ticked_.assign(maps_.size(), false);
    mapsLoaded_ = true;
    mapFiles_ = {inputPath, outputPath};
    informationPending_ = true;
    Recolour();

    if (!inputLooksRight) {
        loadWarnings_.push_back("The input file \"" + FullPathForMessage(inputPath) +
                                "\" does not begin with Mapmaker's \"data type\" line, so it may "
                                "not be a Mapmaker input file.");
    }
    if (maps_.empty()) {
        loadWarnings_.push_back("No map was found in the output file \"" +
                                FullPathForMessage(outputPath) +
                                "\": a map begins with a line \"Map:\" followed by its marker "
                                "table, as Mapmaker writes it.");
    }
}

void Workspace::LoadMapFile(const std::string& path) {
    InformationText(); // the last load's text outlives a failed load
    ClearMaps();
    allMarkers_.clear();
    loadWarnings_.clear();
    MapFile file;
    {
        const TextLines lines = ReadTextLines(path);
        file = ReadMapFile(lines, FullPathForMessage(path));
    }
    TakeMapFile(std::move(file), {path});
}

void Workspace::TakeMapFile(MapFile file, std::vector<std::string> paths) {
    allMarkers_ = std::move(file.Markers);
    maps_ = std::move(file.Maps);
    if (file.BySex) {
        auto bySex = std::make_shared<std::array<SexMaps, 3>>();
        (*bySex)[static_cast<std::size_t>(MapSex::Average)] = SexMaps{allMarkers_, maps_};
        (*bySex)[static_cast<std::size_t>(MapSex::Female)] = file.BySex->Female;
        (*bySex)[static_cast<std::size_t>(MapSex::Male)] = file.BySex->Male;
        bySex_ = std::move(bySex);
        shownSex_ = MapSex::Average;
    }
    for (const LinkageMap& map : maps_) {
        mapListEntries_.push_back(MapListEntry(map));
    }
    ticked_.assign(maps_.size(), false);
    mapsLoaded_ = true;
    mapFiles_ = std::move(paths);
    mapsFromMapFile_ = true;
    encoding_ = file.Encoding;
    informationPending_ = true;
    Recolour();
    loadWarnings_ = std::move(file.Warnings);
    ShowSex();
}

void Workspace::SetFigure(const FigureSettings& figure) {
    std::optional<LodTableFile> lodTable = LodTableAt(figure.LodFile);
    std::shared_ptr<const Comparison> comparison = ComparisonFor(figure);
    TakeSectionsFile(figure.SectionsFile);
    TakeMarkerStyleFile(figure.MarkerStyleFile);
    TakeLinkPairsFile(figure.LinkPairsFile);
    figure_ = figure;
    comparison_ = std::move(comparison);
    lodTable_ = std::move(lodTable);
    lodPath_ = figure_.LodFile;
    ShowSex();
}

void Workspace::ShowSex() {
    const MapSex sex = MapSexNamed(figure_.Sex);
    if (!bySex_ || sex == shownSex_) {
        return;
    }
    const SexMaps& shown = (*bySex_)[static_cast<std::size_t>(sex)];
    std::vector<LinkageMap> maps = shown.Maps;
    for (std::size_t i = 0; i < maps.size() && i < maps_.size(); ++i) {
        maps[i].Flipped = maps_[i].Flipped;
    }
    maps_ = std::move(maps);
    allMarkers_ = shown.Markers;
    shownSex_ = sex;
    mapListEntries_.clear();
    for (const LinkageMap& map : maps_) {
        mapListEntries_.push_back(MapListEntry(map));
    }
    ticked_.resize(maps_.size(), false);
    if (selectedMap_ >= static_cast<int>(maps_.size())) {
        selectedMap_ = -1;
    }
    informationPending_ = true;
    Recolour();
}

void Workspace::Select(int mapIndex) {
    if (mapIndex < -1 || (mapIndex >= 0 && static_cast<std::size_t>(mapIndex) >= maps_.size())) {
        ListIndexOutOfBounds(mapIndex);
    }
    selectedMap_ = mapIndex;
    if (selectedMap_ != -1) {
        // Setting the box runs Flip, which stores the same value back.
        Flip(maps_[selectedMap_].Flipped);
    }
}

void Workspace::Flip(bool state) {
    flipBox_ = state;
    if (selectedMap_ != -1) {
        maps_[selectedMap_].Flipped = state;
    }
}

void Workspace::SetFlipped(int mapIndex, bool flipped) {
    if (mapIndex < 0 || static_cast<std::size_t>(mapIndex) >= maps_.size()) {
        ListIndexOutOfBounds(mapIndex);
    }
    maps_[mapIndex].Flipped = flipped;
    if (mapIndex == selectedMap_) {
        flipBox_ = flipped;
    }
}

void Workspace::AcceptOptions(const PageLengths& settings, RgbColour defaultColour,
                              const ColourRangeList& ranges) {
    // The ranges may be the caller's view of our own list, so copy first.
    ColourRangeList accepted = ranges;
    defaultColour_ = defaultColour;
    colourRanges_ = std::move(accepted);
    settings_ = settings;
    Recolour();
}

AllSettings Workspace::SettingsFile() const {
    AllSettings file;
    file.Draw = settings_;
    file.Figure = figure_;
    file.DefaultColour = defaultColour_;
    file.Ranges = colourRanges_;
    file.Annotations = annotations_;
    file.Annotations.Qtls.clear();
    if (qtlTable_) {
        file.QtlFile = qtlTable_->FileName;
    }
    return file;
}

std::string Workspace::SettingsFileText() const {
    return WriteSettingsText(SettingsFile(), allMarkers_);
}

void Workspace::LoadSettingsFile(const std::string& path) {
    ApplySettingsFile(ReadSettingsFile(path, SettingsFile(), allMarkers_));
    settingsFiles_.push_back(path);
}

void Workspace::ApplySettingsFile(const AllSettings& file) {
    // A QTL table named anew is read before anything changes, so that a
    // table that fails leaves the settings as they were.
    std::optional<QtlTableFile> qtlTable = qtlTable_;
    if (file.QtlFile.empty()) {
        qtlTable.reset();
    } else if (!qtlTable_ || file.QtlFile != qtlTable_->FileName) {
        qtlTable = ReadCheckedQtlTable(file.QtlFile);
        NoteReadFile(file.QtlFile);
    }
    std::optional<LodTableFile> lodTable = LodTableAt(file.Figure.LodFile);
    std::shared_ptr<const Comparison> comparison = ComparisonFor(file.Figure);
    // A sections table named anew is read before anything changes too.
    TakeSectionsFile(file.Figure.SectionsFile);
    TakeMarkerStyleFile(file.Figure.MarkerStyleFile);
    TakeLinkPairsFile(file.Figure.LinkPairsFile);
    // SetFigure finds the comparison read.
    comparison_ = std::move(comparison);
    AcceptOptions(file.Draw, file.DefaultColour, file.Ranges);
    // SetFigure finds the LOD table read.
    lodTable_ = std::move(lodTable);
    lodPath_ = file.Figure.LodFile;
    SetFigure(file.Figure);
    annotations_ = file.Annotations;
    qtlTable_ = std::move(qtlTable);
}

namespace {
std::string Windows1252AsUtf8(std::string_view text);
} // namespace

std::optional<LodTableFile> Workspace::LodTableAt(const std::string& path) {
    if (path.empty()) {
        return std::nullopt;
    }
    if (lodTable_ && path == lodPath_) {
        return lodTable_;
    }
    // A table without chr and pos (R/qtl2's scan1) may come with the map
    // its rows stand on: "scan1.csv,pmap.csv".
    const std::vector<std::string> files = ComparisonFiles(path);
    const TextLines lines = ReadTextLines(files[0]);
    RefuseNul(lines, FullPathForMessage(files[0]));
    LodTableFile table = ReadLodTable(lines.lines(), FullPathForMessage(files[0]));
    if (files.size() == 2) {
        if (table.MarkerRows.empty()) {
            throw KarvelloError(Quote(table.FileName) +
                                " has group and position columns, which place its rows: it "
                                "takes no map. Give it alone to --lod.");
        }
        // The map is read as any map file is, by a workspace of its own.
        Workspace map;
        map.LoadMapFile(files[1]);
        MarkerTable markers = map.AllMarkers();
        if (map.TextEncoding() == CharacterEncoding::Windows1252) {
            for (Marker& marker : markers) {
                marker.Name = Windows1252AsUtf8(marker.Name);
            }
        }
        const std::string mapFile = FullPathForMessage(files[1]);
        table = PositionedLodTable(table, map.Maps(), markers, &mapFile);
        table.Warnings.insert(table.Warnings.end(), map.LoadWarnings().begin(),
                              map.LoadWarnings().end());
        NoteReadFile(files[1]);
    }
    if (!maps_.empty()) {
        // every group a map of the data
        PlaceLodProfiles(OnLoadedMaps(table), maps_, &maps_, &table.Warnings);
    }
    // Read for the figure, it may not be written over by the drawing.
    NoteReadFile(files[0]);
    return table;
}

LodTableFile Workspace::OnLoadedMaps(const LodTableFile& table) const {
    if (table.MarkerRows.empty()) {
        return table;
    }
    // The names of a Mapmaker load are Windows-1252, the table UTF-8.
    if (encoding_ == CharacterEncoding::Windows1252) {
        LodTableFile converted = table;
        for (LodMarkerRow& row : converted.MarkerRows) {
            row.Marker = Utf8AsWindows1252(row.Marker);
        }
        return PositionedLodTable(converted, maps_, allMarkers_, nullptr);
    }
    return PositionedLodTable(table, maps_, allMarkers_, nullptr);
}

void Workspace::SaveSettingsFile(const std::string& path) const {
    PrepareSettingsFile(path)->Commit();
}

std::unique_ptr<AtomicFileWriter> Workspace::PrepareSettingsFile(const std::string& path) const {
    // A settings file read may be saved over; the data and tables may not.
    RefuseReadFile(path, "save the settings into", false);
    auto writer = std::make_unique<AtomicFileWriter>(path);
    writer->Write(SettingsFileText());
    return writer;
}

void Workspace::Recolour() {
    const auto last = static_cast<std::int32_t>(allMarkers_.size()) - 1;
    ApplyColourRange(allMarkers_, 0, last, defaultColour_);
    for (const auto& range : colourRanges_) {
        ApplyColourRange(allMarkers_, range.StartIndex, range.EndIndex, range.Colour);
    }
}

PageLengths Workspace::PreviewSettings(const PageLengths& settings, int boxWidthPx, int boxHeightPx,
                                       int extentCx, int extentCy, int screenWidthPx,
                                       int screenHeightPx) {
    PageLengths local = settings;
    local.PageHeight = ScaledLength(boxHeightPx, extentCy, screenHeightPx);
    local.PageWidth = ScaledLength(boxWidthPx, extentCx, screenWidthPx);
    return local;
}

void Workspace::RenderPreview(PreviewSurface& surface, int boxWidthPx, int boxHeightPx,
                              int screenWidthPx, int screenHeightPx) const {
    surface.FillBackground(boxWidthPx, boxHeightPx);
    if (selectedMap_ == -1 || !mapsLoaded_) {
        return;
    }
    MapModeRestorer restorer(surface);
    surface.SetMapMode(MappingMode::HiMetric);
    surface.SetTextEncoding(encoding_);
    const auto [cx, cy] = surface.WindowExtent();
    const PageLengths local =
        PreviewSettings(settings_, boxWidthPx, boxHeightPx, cx, cy, screenWidthPx, screenHeightPx);

    try {
        std::vector<LinkageMap> shown{maps_[selectedMap_]};
        if (flipBox_) {
            FlipMap(shown.front());
        }
        // One map in one row: the drawing has nothing to report.
        static_cast<void>(DrawMaps(shown, surface, local, allMarkers_));
    } catch (const std::bad_alloc&) {
        throw KarvelloError("Not enough memory to draw the preview of map " +
                            DecimalText(maps_[selectedMap_].MapNumber) + ".");
    }
}

std::vector<LinkageMap> Workspace::TickedMapCopies() const {
    std::vector<LinkageMap> maps = DrawnMaps(nullptr);
    ShiftToZero(maps, nullptr);
    return maps;
}

void Workspace::ShiftToZero(std::vector<LinkageMap>& maps, FigureAnnotations* annotations) const {
    if (!figure_.CompareShift) {
        return;
    }
    for (std::size_t i = 0; i < maps.size(); ++i) {
        const double shift = maps[i].FirstPosition;
        maps[i].FirstPosition = 0.0;
        if (annotations == nullptr || shift == 0.0) {
            continue;
        }
        // What stands on the map moves with it.
        for (auto* placed : {&annotations->Qtls, &annotations->Sections}) {
            for (PlacedQtl& interval : *placed) {
                if (interval.MapIndex != i) {
                    continue;
                }
                QtlInterval& qtl = interval.Qtl;
                qtl.Start -= shift;
                qtl.End -= shift;
                for (std::optional<double>* at : {&qtl.InnerStart, &qtl.InnerEnd, &qtl.Peak}) {
                    if (*at) {
                        **at -= shift;
                    }
                }
            }
        }
        for (PlacedLodProfile& profile : annotations->LodProfiles) {
            if (profile.MapIndex == i) {
                for (double& position : profile.Profile.Positions) {
                    position -= shift;
                }
            }
        }
    }
}

std::vector<LinkageMap> Workspace::DrawnMaps(std::vector<std::string>* warnings) const {
    if (comparison_) {
        if (!figure_.Compare.empty()) {
            throw KarvelloError("--compare and --compare-with do not go together: --compare "
                                "names two maps of one file, --compare-with pairs the maps of "
                                "two files.");
        }
        return ComparedPairs(warnings);
    }
    std::vector<LinkageMap> copies;
    const auto copy = [&](std::size_t i) {
        LinkageMap& map = copies.emplace_back(maps_[i]);
        if (map.Flipped) {
            FlipMap(map);
        }
    };
    if (!figure_.Compare.empty()) {
        // The two maps compared, whichever are ticked.
        std::vector<std::string> found;
        const std::vector<std::size_t> named =
            FindNamedMaps(figure_.Compare, maps_, "in --compare",
                          mapsFromMapFile_ ? "map file" : "output file", found);
        if (named.size() != 2 || named[0] == named[1]) {
            throw KarvelloError("--compare \"" + figure_.Compare + "\" names " +
                                DecimalText(static_cast<std::int64_t>(named.size())) +
                                (named.size() == 1 ? " map" : " maps") +
                                (named.size() == 2 ? ", the same twice" : "") +
                                ": name two maps, as 1,2 or 4,X.");
        }
        copy(named[0]);
        copy(named[1]);
        return copies;
    }
    for (std::size_t i = 0; i < maps_.size(); ++i) {
        if (ticked_[i]) {
            copy(i);
        }
    }
    return copies;
}

namespace {

// Up to twelve maps as a message lists them, group names quoted.
std::string MapLabels(const std::vector<const LinkageMap*>& maps) {
    std::string listed;
    for (std::size_t k = 0; k < maps.size() && k < 12; ++k) {
        listed += (k == 0 ? "" : ", ") + MapLabel(*maps[k]);
    }
    return maps.size() > 12 ? listed + " and " +
                                  DecimalText(static_cast<std::int64_t>(maps.size() - 12)) + " more"
                            : listed;
}

// The text in Windows-1252 as UTF-8.
std::string Windows1252AsUtf8(std::string_view text) {
    std::string utf8;
    utf8.reserve(text.size());
    for (const char c : text) {
        AppendUtf8(utf8, Windows1252ToUtf16(static_cast<unsigned char>(c)));
    }
    return utf8;
}

} // namespace

std::vector<std::string> Workspace::ComparisonFiles(const std::string& value) {
    std::error_code error;
    const std::size_t comma = value.find(',');
    if (comma == std::string::npos || std::filesystem::exists(value, error)) {
        return {value};
    }
    // A name may hold a comma itself: the parting where both files exist.
    for (std::size_t at = comma; at != std::string::npos; at = value.find(',', at + 1)) {
        if (std::filesystem::exists(value.substr(0, at), error) &&
            std::filesystem::exists(value.substr(at + 1), error)) {
            return {value.substr(0, at), value.substr(at + 1)};
        }
    }
    return {value.substr(0, comma), value.substr(comma + 1)};
}

std::shared_ptr<const Workspace::Comparison>
Workspace::ComparisonFor(const FigureSettings& figure) {
    if (figure.CompareWith.empty()) {
        return nullptr;
    }
    if (comparison_ && comparison_->Value == figure.CompareWith && comparison_->Sex == figure.Sex) {
        return comparison_;
    }
    // The second file is loaded as the first was, by a workspace of its own.
    const std::vector<std::string> files = ComparisonFiles(figure.CompareWith);
    Workspace other;
    if (files.size() == 2) {
        other.Load(files[0], files[1]);
    } else {
        other.LoadMapFile(files[0]);
    }
    FigureSettings shown;
    shown.Sex = figure.Sex;
    other.SetFigure(shown);
    auto comparison = std::make_shared<Comparison>();
    comparison->Markers = other.AllMarkers();
    comparison->Maps = other.Maps();
    comparison->Encoding = other.TextEncoding();
    comparison->Value = figure.CompareWith;
    comparison->Sex = figure.Sex;
    for (const std::string& file : files) {
        comparison->Files +=
            (comparison->Files.empty() ? "" : " and ") + Quote(FullPathForMessage(file));
        // Read for the figure, it may not be written over by the drawing.
        NoteReadFile(file);
    }
    comparison->Warnings = other.LoadWarnings();
    if (comparison->Maps.empty()) {
        throw KarvelloError("There is no map to compare with: " + comparison->Files +
                            " holds no map.");
    }
    return comparison;
}

const MarkerTable& Workspace::DrawnMarkers() const {
    if (!comparison_) {
        return allMarkers_;
    }
    drawnMarkers_ = allMarkers_;
    drawnMarkers_.reserve(allMarkers_.size() + comparison_->Markers.size());
    for (Marker marker : comparison_->Markers) {
        marker.Colour = defaultColour_;
        if (comparison_->Encoding != encoding_) {
            marker.Name = encoding_ == CharacterEncoding::Windows1252
                              ? Utf8AsWindows1252(marker.Name)
                              : Windows1252AsUtf8(marker.Name);
        }
        drawnMarkers_.push_back(std::move(marker));
    }
    return drawnMarkers_;
}

std::vector<LinkageMap> Workspace::ComparedPairs(std::vector<std::string>* warnings) const {
    const Comparison& other = *comparison_;
    if (!figure_.Rows.empty()) {
        throw KarvelloError("The rows \"" + figure_.Rows +
                            "\" cannot be kept with --compare-with: its pairs of maps are set "
                            "into rows to fit the box. Leave out --rows.");
    }
    // A map of a group is paired with the map of that group in the other
    // file. Where one file's maps have no names (Mapmaker's), a map's name
    // or number names the other's as --maps does: a group of that name, or
    // else the map in that place.
    const bool othersNamed =
        std::any_of(other.Maps.begin(), other.Maps.end(),
                    [](const LinkageMap& map) { return !map.GroupName.empty(); });
    const auto partner = [&other, othersNamed](const LinkageMap& map) {
        if (!map.GroupName.empty() && othersNamed) {
            for (std::size_t k = 0; k < other.Maps.size(); ++k) {
                if (other.Maps[k].GroupName == map.GroupName) {
                    return k;
                }
            }
            return other.Maps.size();
        }
        return FindNamedMap(map.GroupName.empty() ? DecimalText(map.MapNumber) : map.GroupName,
                            other.Maps, {})
            .Index;
    };
    // The ticked maps in the order the figure settings name them.
    std::vector<std::size_t> order;
    std::vector<bool> taken(maps_.size(), false);
    for (const auto& row : ReadMapRows(figure_.MapOrder)) {
        for (const std::int32_t number : row) {
            for (std::size_t i = 0; i < maps_.size(); ++i) {
                if (maps_[i].MapNumber == number && ticked_[i] && !taken[i]) {
                    taken[i] = true;
                    order.push_back(i);
                }
            }
        }
    }
    for (std::size_t i = 0; i < maps_.size(); ++i) {
        if (ticked_[i] && !taken[i]) {
            order.push_back(i);
        }
    }
    const auto offset = static_cast<std::int32_t>(allMarkers_.size());
    std::vector<LinkageMap> pairs;
    std::vector<const LinkageMap*> alone;
    for (const std::size_t i : order) {
        const std::size_t found = partner(maps_[i]);
        if (found == other.Maps.size()) {
            alone.push_back(&maps_[i]);
            continue;
        }
        LinkageMap& map = pairs.emplace_back(maps_[i]);
        if (map.Flipped) {
            FlipMap(map);
        }
        // The next emplace_back may move the first map of the pair.
        const std::int32_t number = map.MapNumber;
        LinkageMap& second = pairs.emplace_back(other.Maps[found]);
        // The pair goes by the loaded map's number: a title, a QTL or a LOD
        // profile named for it finds the loaded map, the first of the two.
        second.MapNumber = number;
        second.Flipped = false;
        for (MapEntry& entry : second.Markers) {
            entry.MarkerIndex += offset;
        }
        for (PlacedMarker& placed : second.Placed) {
            placed.MarkerIndex += offset;
        }
    }
    if (pairs.empty()) {
        std::vector<const LinkageMap*> ours;
        for (const std::size_t i : order) {
            ours.push_back(&maps_[i]);
        }
        std::vector<const LinkageMap*> theirs;
        for (const LinkageMap& map : other.Maps) {
            theirs.push_back(&map);
        }
        throw KarvelloError("No map drawn has a map of its group in " + other.Files +
                            " to compare with. The maps drawn: " + MapLabels(ours) +
                            "; the maps of that file: " + MapLabels(theirs) + ".");
    }
    if (warnings != nullptr) {
        warnings->insert(warnings->end(), other.Warnings.begin(), other.Warnings.end());
        if (!alone.empty()) {
            warnings->push_back("Left out, with no map of their group in " + other.Files +
                                " to compare with: " + MapLabels(alone) + ".");
        }
        // The other file's maps that no loaded map pairs with, ticked or not.
        std::vector<bool> paired(other.Maps.size(), false);
        for (const LinkageMap& map : maps_) {
            const std::size_t found = partner(map);
            if (found < other.Maps.size()) {
                paired[found] = true;
            }
        }
        std::vector<const LinkageMap*> unpaired;
        for (std::size_t k = 0; k < other.Maps.size(); ++k) {
            if (!paired[k]) {
                unpaired.push_back(&other.Maps[k]);
            }
        }
        if (!unpaired.empty()) {
            warnings->push_back("Not drawn, with no map of their group among the maps loaded: " +
                                MapLabels(unpaired) + " of " + other.Files + ".");
        }
    }
    return pairs;
}

FigureSettings Workspace::DrawnFigure() const {
    // Compared maps stand as the comparison pairs them, the first map of a
    // pair on the left, whatever order --maps gives.
    if (!comparison_ && figure_.Compare.empty()) {
        return figure_;
    }
    FigureSettings figure = figure_;
    figure.MapOrder.clear();
    return figure;
}

bool Workspace::AnyTicked() const {
    return std::find(ticked_.begin(), ticked_.end(), true) != ticked_.end();
}

void Workspace::DrawPage(Surface& surface) const {
    RequireTickedMaps();
    std::vector<LinkageMap> maps = DrawnMaps(nullptr);
    FigureAnnotations annotations = AnnotationsFor(maps);
    ShiftToZero(maps, &annotations);
    surface.SetTextEncoding(encoding_);
    // The page shows what Draw writes; Draw's report tells what it found.
    static_cast<void>(
        DrawMaps(maps, surface, settings_, DrawnMarkers(), DrawnFigure(), annotations));
}

FigureAnnotations Workspace::AnnotationsFor(const std::vector<LinkageMap>& maps,
                                            std::vector<std::string>* warnings) const {
    FigureAnnotations annotations = annotations_;
    if (styleTable_) {
        // The names of a Mapmaker load are Windows-1252, the table UTF-8.
        MarkerStyleFile table = *styleTable_;
        if (encoding_ == CharacterEncoding::Windows1252) {
            for (MarkerStyleRow& row : table.Rows) {
                row.Marker = Utf8AsWindows1252(row.Marker);
            }
        }
        annotations.MarkerStyles = PlaceMarkerStyles(table, maps, DrawnMarkers(), &maps_, warnings);
    }
    if (pairsTable_) {
        annotations.LinkPairs = PlaceLinkPairs(PairsInLoadedEncoding(*pairsTable_), maps,
                                               DrawnMarkers(), &maps_, warnings);
    }
    if (sectionTable_) {
        annotations.Sections = PlaceQtls(*sectionTable_, maps, &maps_);
    }

    annotations.Qtls.clear();
    if (qtlTable_) {
        annotations.Qtls = PlaceQtls(*qtlTable_, maps, &maps_);
    }
    if (lodTable_) {
        // A table of markers without places stands where they stand on the
        // loaded maps, as they are now.
        std::optional<LodTableFile> positioned;
        if (!lodTable_->MarkerRows.empty()) {
            positioned = OnLoadedMaps(*lodTable_);
        }
        const LodTableFile& lodTable = positioned ? *positioned : *lodTable_;
        annotations.LodProfiles = PlaceLodProfiles(lodTable, maps, &maps_);
        annotations.LodCurves = lodTable_->Curves;
        if (!figure_.QtlFromLod.empty()) {
            const auto drop = ReadDecimalList(figure_.QtlFromLod);
            const auto thresholds = ReadDecimalList(figure_.LodThresholds);
            const auto thresholdsX = ReadDecimalList(figure_.LodThresholdsX);
            if (!thresholds || thresholds->empty() || !drop || drop->empty()) {
                throw KarvelloError("QTL from LOD profiles are the peaks above a threshold: give "
                                    "--lod-threshold with --qtl-from-lod.");
            }
            const double threshold = thresholds->front();
            const double thresholdX =
                thresholdsX && !thresholdsX->empty() ? thresholdsX->front() : threshold;
            const std::vector<RgbColour> colours(std::begin(kLodColours), std::end(kLodColours));
            for (PlacedQtl& qtl : QtlsFromLod(lodTable, annotations.LodProfiles, drop->front(),
                                              threshold, thresholdX, colours)) {
                annotations.Qtls.push_back(std::move(qtl));
            }
        }
    }
    // Titles typed on a command line and QTL tables are UTF-8; the names of a
    // Mapmaker load, and so everything drawn beside them, are Windows-1252.
    if (encoding_ == CharacterEncoding::Windows1252) {
        for (PlacedQtl& section : annotations.Sections) {
            section.Qtl.Name = Utf8AsWindows1252(section.Qtl.Name);
        }
        for (auto& [number, title] : annotations.TitleTexts) {
            title = Utf8AsWindows1252(title);
        }
        for (PlacedQtl& placed : annotations.Qtls) {
            placed.Qtl.Name = Utf8AsWindows1252(placed.Qtl.Name);
        }
        for (std::string& curve : annotations.LodCurves) {
            curve = Utf8AsWindows1252(curve);
        }
    }
    return annotations;
}

void Workspace::TakeMarkerStyleFile(const std::string& path) {
    if (path.empty()) {
        styleTable_.reset();
    } else if (!styleTable_ || path != stylePath_) {
        const TextLines lines = ReadTextLines(path);
        RefuseNul(lines, FullPathForMessage(path));
        MarkerStyleFile table = ReadMarkerStyleTable(lines.lines(), FullPathForMessage(path));
        if (!maps_.empty()) {
            // every group a map of the data
            PlaceMarkerStyles(table, maps_, allMarkers_, &maps_);
        }
        styleTable_ = std::move(table);
        NoteReadFile(path);
    }
    stylePath_ = path;
}

LinkPairsFile Workspace::PairsInLoadedEncoding(const LinkPairsFile& table) const {
    // The names of a Mapmaker load are Windows-1252, the table UTF-8.
    LinkPairsFile converted = table;
    if (encoding_ == CharacterEncoding::Windows1252) {
        for (LinkPairRow& row : converted.Rows) {
            row.FromMarker = Utf8AsWindows1252(row.FromMarker);
            row.ToMarker = Utf8AsWindows1252(row.ToMarker);
        }
    }
    return converted;
}

void Workspace::TakeLinkPairsFile(const std::string& path) {
    if (path.empty()) {
        pairsTable_.reset();
    } else if (!pairsTable_ || path != pairsPath_) {
        const TextLines lines = ReadTextLines(path);
        RefuseNul(lines, FullPathForMessage(path));
        LinkPairsFile table = ReadLinkPairsTable(lines.lines(), FullPathForMessage(path));
        if (!maps_.empty()) {
            // every map and marker one of the data
            PlaceLinkPairs(PairsInLoadedEncoding(table), maps_, allMarkers_, &maps_);
        }
        pairsTable_ = std::move(table);
        NoteReadFile(path);
    }
    pairsPath_ = path;
}

void Workspace::TakeSectionsFile(const std::string& path) {
    if (path.empty()) {
        sectionTable_.reset();
    } else if (!sectionTable_ || path != sectionsPath_) {
        sectionTable_ = ReadCheckedQtlTable(path, IntervalTableKind::Sections);
        NoteReadFile(path);
    }
    sectionsPath_ = path;
}

QtlTableFile Workspace::ReadCheckedQtlTable(const std::string& path, IntervalTableKind kind) const {
    const TextLines lines = ReadTextLines(path);
    RefuseNul(lines, FullPathForMessage(path));
    QtlTableFile table = ReadIntervalTable(lines.lines(), FullPathForMessage(path), kind);
    if (!maps_.empty()) {
        // every QTL on a map of the data, within it
        PlaceQtls(table, maps_, &maps_, &table.Warnings);
    }
    return table;
}

void Workspace::LoadQtlTable(const std::string& path) {
    qtlTable_ = ReadCheckedQtlTable(path);
    NoteReadFile(path);
}

void Workspace::NoteReadFile(const std::string& path) {
    otherReadFiles_.push_back(path);
}

void Workspace::RefuseReadFile(const std::string& path, const char* action,
                               bool settingsToo) const {
    for (const auto* files : {&mapFiles_, &otherReadFiles_, &settingsFiles_}) {
        if (files == &settingsFiles_ && !settingsToo) {
            continue;
        }
        for (const std::string& read : *files) {
            if (IsSameFile(path, read)) {
                throw KarvelloError("Cannot " + std::string(action) + " \"" +
                                    FullPathForMessage(path) + "\": it is the file \"" +
                                    FullPathForMessage(read) +
                                    "\" that was read for this figure, which would be replaced. "
                                    "Choose another file name.");
            }
        }
    }
}

std::string Workspace::DrawWarning() const {
    if (BarRoom(settings_) > 0) {
        return {};
    }
    return "The page height (" + DecimalText(settings_.PageHeight) +
           ") leaves no room for the bars: it must be more than the top and bottom margins and "
           "twice the bar tail length (" +
           DecimalText(std::int64_t{settings_.TopMargin} + settings_.BottomMargin +
                       2 * std::int64_t{settings_.TailLength}) +
           " together), or the maps are drawn upside down over each other.";
}

void Workspace::RequireTickedMaps() const {
    if (!AnyTicked()) {
        throw KarvelloError(std::string(kNoMapTicked));
    }
}

DrawReport Workspace::Draw(const std::string& path, const FileCanvasFactory& canvasFactory,
                           const ProgressFn& progress) const {
    RequireTickedMaps();
    RefuseReadFile(path, "draw into", true);
    try {
        return DrawInto(path, canvasFactory, progress);
    } catch (const std::bad_alloc&) {
        // The canvas is gone by now, and its temporary file with it.
        throw KarvelloError("Not enough memory to draw the maps into \"" +
                            FullPathForMessage(path) + "\".");
    }
}

DrawReport Workspace::DrawInto(const std::string& path, const FileCanvasFactory& canvasFactory,
                               const ProgressFn& progress) const {
    std::vector<std::string> warnings;
    std::vector<LinkageMap> maps = DrawnMaps(&warnings);
    FigureAnnotations annotations = AnnotationsFor(maps, &warnings);
    ShiftToZero(maps, &annotations);
    std::unique_ptr<FileCanvas> canvas = canvasFactory ? canvasFactory(path, figure_) : nullptr;
    if (!canvas) {
        throw KarvelloError("Canvas does not allow drawing. No canvas could be made for \"" + path +
                            "\".");
    }
    // A canvas that does its work in Commit (painting an image) gets most of
    // the bar; the others are done when the last map is drawn.
    const bool commitWorks = progress && canvas->ReportCommitProgress(
                                             ProgressPart(progress, kDrawShare, kProgressSteps));
    canvas->surface().SetTextEncoding(encoding_);
    ProgressSurface surface(canvas->surface(), maps.size(),
                            ProgressPart(progress, 0, commitWorks ? kDrawShare : kProgressSteps));
    DrawReport report =
        DrawMaps(maps, surface, settings_, DrawnMarkers(), DrawnFigure(), annotations);
    report.Warnings.insert(report.Warnings.begin(), warnings.begin(), warnings.end());
    canvas->Commit();
    ReportProgress(progress, kProgressSteps, kProgressSteps);
    return report;
}

std::string MarkersNoMapHas(const std::unordered_set<std::string>& names,
                            const MarkerTable& markers) {
    std::unordered_set<std::string_view> known;
    known.reserve(markers.size());
    for (const Marker& marker : markers) {
        known.insert(marker.Name);
    }
    std::vector<std::string> unknown;
    for (const std::string& name : names) {
        if (!known.contains(name)) {
            unknown.push_back(name);
        }
    }
    if (unknown.empty()) {
        return {};
    }
    std::sort(unknown.begin(), unknown.end());
    std::string listed;
    for (std::size_t i = 0; i < unknown.size() && i < 10; ++i) {
        listed += (i == 0 ? "" : ", ") + Quote(unknown[i]);
    }
    if (unknown.size() > 10) {
        listed += " and " + DecimalText(static_cast<std::int64_t>(unknown.size() - 10)) + " more";
    }
    return DecimalText(static_cast<std::int64_t>(unknown.size())) +
           (unknown.size() == 1 ? " marker" : " markers") + " that no map has: " + listed;
}

} // namespace karvello
