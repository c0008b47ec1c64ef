#pragma once
// The map workspace: all the state of a run and every operation on it, apart
// from any window. The main window, the command line and the tests all drive
// this one object; the windows only read their controls and call it.

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_set>
#include <utility>
#include <vector>

#include "base/Error.h"
#include "base/FileWriter.h"
#include "base/Progress.h"
#include "drawing/Canvas.h"
#include "drawing/DrawMaps.h"
#include "mapdata/Annotations.h"
#include "mapdata/FigureSettings.h"
#include "mapdata/LodTable.h"
#include "mapdata/MapFileReader.h"
#include "mapdata/MapRecords.h"
#include "mapdata/QtlTable.h"
#include "mapdata/SettingsFile.h"

namespace karvello {

// Whether the file at path begins as a Mapmaker input file does ("data
// type ..."); false when it cannot be read. Reads the first line only.
bool FileBeginsLikeAnInputFile(const std::string& path);

class Workspace {
  public:
    // Why Draw, and the page, have nothing to show.
    static constexpr std::string_view kNoMapTicked = "No map is ticked. Tick the maps to draw.";

    // Create: nothing loaded, no map selected, default settings, black
    // default colour, no colour ranges.
    Workspace();

    // --- state ---
    const MarkerTable& AllMarkers() const { return allMarkers_; }
    const std::vector<LinkageMap>& Maps() const { return maps_; }
    int SelectedMap() const { return selectedMap_; }
    bool MapsLoaded() const { return mapsLoaded_; }
    const ColourRangeList& ColourRanges() const { return colourRanges_; }
    RgbColour DefaultColour() const { return defaultColour_; }
    const PageLengths& Settings() const { return settings_; }
    // The figure settings (rows, font, line width, edge room, ...); their
    // defaults draw exactly what the fourteen settings alone draw.
    const FigureSettings& Figure() const { return figure_; }
    // Replaces the figure settings; nothing is redrawn. A sex-specific map
    // loaded shows the maps of the sex the settings name (the markers
    // recoloured, each map's flip and tick kept). A LOD table or a sections
    // table that they name anew is read first and checked against the loaded
    // maps: one that fails throws KarvelloError naming the file, the line and
    // the field, and leaves the settings as they were. So are a marker style
    // table and a table of marker pairs.
    void SetFigure(const FigureSettings& figure);
    // The LOD table that the figure settings name, as read, if any.
    const std::optional<LodTableFile>& LodTable() const { return lodTable_; }
    // The marker style table that the figure settings name, as read, if any.
    const std::optional<MarkerStyleFile>& MarkerStyleTable() const { return styleTable_; }
    // The table of marker pairs that the figure settings name, as read, if
    // any.
    const std::optional<LinkPairsFile>& LinkPairsTable() const { return pairsTable_; }
    // What the figure carries beside its maps. Its QTL come from the QTL
    // table, placed on the maps of each drawing; those set here are ignored.
    const FigureAnnotations& Annotations() const { return annotations_; }
    void SetAnnotations(FigureAnnotations annotations) { annotations_ = std::move(annotations); }
    // The QTL table that Draw and the page mark, if any.
    const std::optional<QtlTableFile>& QtlTable() const { return qtlTable_; }
    // Whether the maps loaded come from a map file of another program (not
    // a Mapmaker pair).
    bool MapsFromMapFile() const { return mapsFromMapFile_; }
    // Whether the maps loaded give each marker a female and a male position,
    // of which the figure settings' Sex chooses.
    bool SexSpecific() const { return bySex_ != nullptr; }
    // The encoding of the marker names (and of the information text).
    CharacterEncoding TextEncoding() const { return encoding_; }
    void SetQtlTable(std::optional<QtlTableFile> table) { qtlTable_ = std::move(table); }
    // Reads the QTL table at path in place of the former one, and checks it
    // against the loaded maps, if any. Throws KarvelloError naming the file,
    // the line and the field; the former table then stays. A QTL of a map
    // that a drawing leaves out is left out of that drawing.
    void LoadQtlTable(const std::string& path);

    // The state of the controls the operations read: the "Flip vertically"
    // box and the tick of each entry of the maps list.
    bool FlipBox() const { return flipBox_; }
    // Whether the map's list entry is ticked; false for an index that names
    // no entry.
    bool Ticked(int mapIndex) const;
    // Ticks or unticks the map's list entry. Throws KarvelloError "List index
    // out of bounds (<index>)" for an index that names no entry.
    void SetTicked(int mapIndex, bool ticked);
    // Ticks or unticks every entry ("Tick all", "Tick none").
    void SetAllTicked(bool ticked);

    // The maps' indices in the order the figure draws them: those the
    // figure settings' MapOrder names, first time named, then the rest in
    // the file's order. The maps list shows them so. An order that does not
    // read gives the file's order.
    std::vector<int> MapsInOrder() const;
    // Moves the map at position from of MapsInOrder to position to, the
    // others keeping their order, by writing the whole order into MapOrder
    // (empty when it is the file's). Nothing is redrawn. Throws
    // KarvelloError "List index out of bounds (<index>)" for a position that
    // names no map, changing nothing.
    void MoveMap(int from, int to);

    // What the user changes on the maps loaded, as one value that can be
    // put back: every setting a settings file holds (the map order and the
    // titles among them) and each map's tick and flip.
    struct EditState {
        AllSettings Settings;
        std::vector<bool> Ticked;
        std::vector<bool> Flipped;
        bool operator==(const EditState&) const = default;
    };
    EditState Edits() const;
    // Puts back edits taken from these maps: the settings as
    // ApplySettingsFile takes them (only when they differ, so that a tick
    // put back reads no table), then the ticks and the flips; the selection
    // stays and the flip box follows its map. Throws KarvelloError as
    // ApplySettingsFile does, changing nothing, and for edits of another
    // number of maps.
    void RestoreEdits(const EditState& edits);

    // --- operations ---

    // Load: replaces the marker table and the maps with those of the file
    // pair, rebuilds the map-list entries and the information text. Throws
    // KarvelloError ("Cannot open file ...", or the mismatched-pair message);
    // what the steps before the failure did stays done. After a failure the
    // maps, their list entries and ticks are empty, no map is selected, the
    // marker table holds the input file's markers as read (or nothing when
    // the input file failed), and MapsLoaded and the information text keep
    // their former values. A complete load gives the new marker table the
    // default colour and the colour ranges as AcceptOptions does. progress
    // hears how far the reading has come; when it throws (OperationCancelled)
    // the load fails with its exception as after any other failure. When the
    // memory runs out, the error says so and names both files; the marker
    // table is then empty as well.
    // Pairs of map files are told by their first lines and loaded as a map
    // file is (LoadMapFile), the two files in either order: R/qtl's gary
    // pair, markerpos.txt and chrid.dat, by markerpos.txt's; Lep-MAP3's
    // OrderMarkers2 output and its data file, by the output's; and two group
    // files as the female's and the male's map of a sex-specific map (the
    // file whose name holds "female" is the female's, else the first).
    // Two files that hold nothing but blanks are refused before anything
    // changes.
    void Load(const std::string& inputPath, const std::string& outputPath,
              const ProgressFn& progress = {});

    // Loads a map file of another mapping program (a map table, an R/qtl
    // cross file or a group file) in place of whatever was loaded, as Load
    // does: its markers, its maps with their group names and positions, and
    // its warnings (a name twice in one group). Throws KarvelloError naming
    // the file, the line and the field; after a failure no map is loaded and
    // the marker table is empty.
    void LoadMapFile(const std::string& path);

    // What the last complete load found odd without failing, one sentence
    // each, naming the file and what was expected: an input file that does
    // not begin with Mapmaker's "data type" line, an output file with no
    // map. Empty after a clean load and after a failed one.
    const std::vector<std::string>& LoadWarnings() const { return loadWarnings_; }

    // The maps list's entries, one per map: its number, its group's name
    // where it has one other than its number, its marker count and its
    // length in cM as the maps listing writes them: "2: 14 markers,
    // 63.5 cM", "3: 2170LG3, 17 markers, 48.9 cM".
    const std::vector<std::string>& MapListEntries() const { return mapListEntries_; }
    // The information text, CR LF line ends; empty until the first load, and
    // after a failed load still that of the last complete one. Built when
    // first asked for, as listing or drawing maps never needs it.
    const std::string& InformationText() const;
    // The information text handed over rather than copied, for a run that
    // shows it once: the workspace builds it again when next asked.
    std::string TakeInformationText();

    // Select: index of the selected list entry, -1 for none. Sets the flip
    // box to the selected map's Flipped. Throws KarvelloError "List index out
    // of bounds (<index>)" for any other index, changing nothing.
    void Select(int mapIndex);
    // Flip: the flip box changed to state; stored into the selected map.
    void Flip(bool state);
    // Sets whether the map is drawn upside down, leaving the selection as it
    // is; the flip box follows when the map is the selected one. Throws
    // KarvelloError "List index out of bounds (<index>)" for an index that
    // names no map, changing nothing.
    void SetFlipped(int mapIndex, bool flipped);

    // Accept options: takes the options window's results and recolours the
    // marker table (default colour first, then each range in order). Ranges
    // are clipped to the table as ApplyColourRange clips them, so one kept
    // from a larger table never reaches outside this one.
    void AcceptOptions(const PageLengths& settings, RgbColour defaultColour,
                       const ColourRangeList& ranges);

    // Every setting as one settings file holds it: the fourteen, the figure
    // settings, the default colour, the colour ranges, the annotations and
    // the QTL table's path.
    AllSettings SettingsFile() const;
    // The settings file's text of SettingsFile(), its ranges naming the
    // markers of the table loaded.
    std::string SettingsFileText() const;
    // Reads the settings file at path over the current settings and accepts
    // it as AcceptOptions, SetFigure and SetAnnotations do, with the QTL
    // table it names loaded as LoadQtlTable loads it. Throws KarvelloError for
    // a file (or QTL table) that cannot be read or holds an error, changing
    // nothing.
    void LoadSettingsFile(const std::string& path);
    // Accepts the settings as LoadSettingsFile accepts a file's: the QTL
    // table it names (a full path) is read when it is not the one loaded.
    // Throws KarvelloError, changing nothing.
    void ApplySettingsFile(const AllSettings& file);
    // Writes SettingsFileText() to path, all or nothing; a settings file read
    // may be replaced, the other files read may not. Throws KarvelloError.
    void SaveSettingsFile(const std::string& path) const;
    // Checks path as SaveSettingsFile does and writes SettingsFileText() into
    // a temporary file beside it, which replaces path only at the writer's
    // Commit; so the settings can be made ready before a drawing is written
    // and put in place after it. Throws KarvelloError.
    std::unique_ptr<AtomicFileWriter> PrepareSettingsFile(const std::string& path) const;

    // Paints the preview box: its background, then the selected map (a copy,
    // flipped when the flip box is ticked) on a page the size of the box.
    // What the surface or the drawing throws passes through, after the
    // surface has been put back into the mapping mode it had.
    void RenderPreview(PreviewSurface& surface, int boxWidthPx, int boxHeightPx, int screenWidthPx,
                       int screenHeightPx) const;

    // The page size the preview uses for a box of the given size in pixels:
    // settings with PageHeight = round(boxHeightPx * extentCy / screenHeightPx)
    // and PageWidth likewise, halves to the even neighbour. A screen size of
    // 0 or less gives a page size of 0; results are clipped to 32 bits.
    static PageLengths PreviewSettings(const PageLengths& settings, int boxWidthPx, int boxHeightPx,
                                       int extentCx, int extentCy, int screenWidthPx,
                                       int screenHeightPx);

    // Copies of the ticked maps in list order, flipped where their flag says:
    // the maps Draw writes and the page shows. With a file to compare with
    // (the figure settings' CompareWith), each ticked map that has a map of
    // its group there is followed by that map, as read (and named by the
    // ticked map's number); a ticked map without one is left out. Throws
    // KarvelloError when no ticked map has one.
    std::vector<LinkageMap> TickedMapCopies() const;
    // The marker table the maps of TickedMapCopies refer to: the loaded
    // one, followed by the markers of the file compared with, if any.
    const MarkerTable& DrawnMarkers() const;
    // The files that a CompareWith value names: one map file, or the two
    // files of a pair parted by a comma ("input.raw,output.out"); so too a
    // LodFile's table and the map its rows stand on ("scan1.csv,pmap.csv").
    // A value that names an existing file as a whole is that one file.
    static std::vector<std::string> ComparisonFiles(const std::string& value);
    // Whether any map is ticked.
    bool AnyTicked() const;
    // Draws the ticked maps onto the surface with the current settings,
    // figure settings and colours, exactly as Draw draws them into a file.
    // Throws as RequireTickedMaps does when none is ticked, and what DrawMaps
    // and the surface throw.
    void DrawPage(Surface& surface) const;
    // A warning that Draw's result will not look as meant, empty when there
    // is none: the page height leaves no room for the bars between the
    // margins and the tails.
    std::string DrawWarning() const;
    // Throws KarvelloError kNoMapTicked when no entry is ticked. Draw calls it first; the window
    // calls it before it shows the save dialog.
    void RequireTickedMaps() const;
    // Draw: the ticked maps into the file at path, through a canvas from the
    // factory, laid out with the figure settings. Returns what the drawing
    // has to tell the user (a map too wide for its row). Throws
    // KarvelloError; a failed draw leaves no file behind. progress hears how
    // far the drawing and the canvas's writing have come; when it throws
    // (OperationCancelled) the draw fails with its exception, and no file is
    // written. Running out of memory is the error "Not enough memory to draw
    // the maps into "<full path>".".
    // A path that is one of the files the figure was read from (the same
    // file, however named) is refused before anything is written.
    [[nodiscard]] DrawReport Draw(const std::string& path, const FileCanvasFactory& canvasFactory,
                                  const ProgressFn& progress = {}) const;
    // Counts a file read outside the workspace (a list of names) among the
    // files a drawing must never replace.
    void NoteReadFile(const std::string& path);

  private:
    void ClearMaps();
    void Recolour();
    // The file's first line that is not blank; empty when it cannot be
    // read (the load then names the fault).
    static std::string FirstContentLine(const std::string& path);
    // Whether path names a regular file that reads and holds nothing but
    // blank lines (or nothing at all).
    static bool HoldsOnlyBlanks(const std::string& path);
    // Loads one of the pairs of map files that Load tells apart; false when
    // the two files are none of them.
    bool LoadMapFilePair(const std::string& firstPath, const std::string& secondPath);
    // Shows the maps of the sex the figure settings name, when a
    // sex-specific map is loaded.
    void ShowSex();
    // Makes the maps of a map file read from paths the ones loaded.
    void TakeMapFile(MapFile file, std::vector<std::string> paths);
    void LoadPair(const std::string& inputPath, const std::string& outputPath,
                  const ProgressFn& progress);
    [[nodiscard]] DrawReport DrawInto(const std::string& path,
                                      const FileCanvasFactory& canvasFactory,
                                      const ProgressFn& progress) const;

    MarkerTable allMarkers_;
    std::vector<LinkageMap> maps_;
    int selectedMap_ = -1;
    bool mapsLoaded_ = false;
    ColourRangeList colourRanges_;
    RgbColour defaultColour_ = 0;
    PageLengths settings_;
    FigureSettings figure_;
    FigureAnnotations annotations_;
    std::optional<QtlTableFile> qtlTable_;
    std::optional<LodTableFile> lodTable_;
    std::string lodPath_; // the path lodTable_ was read from
    // The bar sections' table of the figure settings' SectionsFile, and its
    // path as given.
    std::optional<QtlTableFile> sectionTable_;
    std::string sectionsPath_;
    // The marker style table of the figure settings' MarkerStyleFile, and
    // its path as given.
    std::optional<MarkerStyleFile> styleTable_;
    std::string stylePath_;
    // The table of marker pairs of the figure settings' LinkPairsFile, and
    // its path as given.
    std::optional<LinkPairsFile> pairsTable_;
    std::string pairsPath_;
    // How the marker names' bytes stand for characters: Windows-1252 for a
    // Mapmaker load, the map file's own for a map file.
    CharacterEncoding encoding_ = CharacterEncoding::Windows1252;
    // The files read: the maps' files (replaced by each load), the others
    // (QTL tables, lists of names) and the settings files. Draw refuses to
    // write over any of them; saving settings over the first two.
    std::vector<std::string> mapFiles_;
    bool mapsFromMapFile_ = false;
    // A sex-specific map's maps of each sex, in the order of MapSex, and the
    // sex shown; null for any other load.
    std::shared_ptr<const std::array<SexMaps, 3>> bySex_;
    MapSex shownSex_ = MapSex::Average;
    std::vector<std::string> otherReadFiles_;
    std::vector<std::string> settingsFiles_;
    // Throws "Cannot <action> "<path>": it is the file ... that was read" when
    // path is one of the files read (settings files only with settingsToo).
    void RefuseReadFile(const std::string& path, const char* action, bool settingsToo) const;
    QtlTableFile ReadCheckedQtlTable(const std::string& path,
                                     IntervalTableKind kind = IntervalTableKind::Qtl) const;
    // Reads the sections table at path when it is not the one read, checked
    // against the loaded maps; an empty path drops it. Throws KarvelloError
    // naming the file, the line and the field, changing nothing.
    void TakeSectionsFile(const std::string& path);
    // The marker style table at path as TakeSectionsFile takes a sections
    // table: its groups checked against the loaded maps.
    void TakeMarkerStyleFile(const std::string& path);
    // The table of marker pairs at path likewise: every map and marker it
    // names checked against the loaded maps.
    void TakeLinkPairsFile(const std::string& path);
    // The table with its marker names in the encoding of the names loaded.
    LinkPairsFile PairsInLoadedEncoding(const LinkPairsFile& table) const;
    // The LOD table at path: the one read already when it is that file,
    // else read and checked against the loaded maps; none for no path.
    std::optional<LodTableFile> LodTableAt(const std::string& path);
    // The maps of the file that the figure settings' CompareWith names,
    // read as Load and LoadMapFile read theirs, with what the reading found
    // odd, and its names in the loaded maps' encoding.
    struct Comparison {
        MarkerTable Markers;
        std::vector<LinkageMap> Maps;
        CharacterEncoding Encoding = CharacterEncoding::Windows1252;
        std::string Value; // the CompareWith it was read for
        std::string Sex;   // and the sex shown of a sex-specific map
        std::string Files; // its files, quoted, for messages
        std::vector<std::string> Warnings;
    };
    // The comparison that value names: the one read already when it names
    // the same, else read now; none for an empty value. Throws KarvelloError
    // naming the file, the line and the field.
    std::shared_ptr<const Comparison> ComparisonFor(const FigureSettings& figure);
    // The table with the rows of a table without places (MarkerRows) placed
    // where their markers stand on the loaded maps; any other as it is.
    // Throws as PositionedLodTable does.
    LodTableFile OnLoadedMaps(const LodTableFile& table) const;
    // With CompareShift, each map shifted to start at 0 cM, and the QTL,
    // sections and LOD profiles placed on it (annotations, if given) by as
    // much.
    void ShiftToZero(std::vector<LinkageMap>& maps, FigureAnnotations* annotations) const;
    // TickedMapCopies before ShiftToZero, with what the pairing found into
    // warnings.
    std::vector<LinkageMap> DrawnMaps(std::vector<std::string>* warnings) const;
    std::vector<LinkageMap> ComparedPairs(std::vector<std::string>* warnings) const;
    // The figure settings the drawing takes: with maps compared, the pairs
    // stand in the order DrawnMaps gives them, not the map order's.
    FigureSettings DrawnFigure() const;
    std::shared_ptr<const Comparison> comparison_;
    mutable MarkerTable drawnMarkers_; // DrawnMarkers with a comparison
    // The annotations for a drawing of these maps, with the QTL placed.
    // What placing them finds odd (markers styled that no map drawn holds)
    // goes into warnings, where given.
    FigureAnnotations AnnotationsFor(const std::vector<LinkageMap>& maps,
                                     std::vector<std::string>* warnings = nullptr) const;

    bool flipBox_ = false;
    std::vector<bool> ticked_;
    std::vector<std::string> mapListEntries_;
    mutable std::string informationText_;
    // The last complete load's text is still to be built (from a map file's
    // maps, or from a Mapmaker marker table, as MapsFromMapFile says). It is
    // built before a load clears what it is built from.
    mutable bool informationPending_ = false;
    std::vector<std::string> loadWarnings_;
};

// Of the names given to label, those that no marker of the table has, for a
// warning: "2 markers that no map has: "A1", "B2"", the first ten in sorted
// order, then "and K more"; empty when every name is a marker's.
std::string MarkersNoMapHas(const std::unordered_set<std::string>& names,
                            const MarkerTable& markers);

// The information text for a marker table: the unmapped markers' names, then
// every marker's chromosome, position and name; each line ends with CR LF.
std::string BuildInformationText(const MarkerTable& markers);
// The information text of a map file, in the same style: a heading, then one
// line a marker, map by map and top down: its group (the map's number when
// the map has no group name), its position in cM (at most four decimals)
// and its name, tab-separated, each line ended by CR LF.
std::string BuildMapFileInformationText(const std::vector<LinkageMap>& maps,
                                        const MarkerTable& markers);

} // namespace karvello
