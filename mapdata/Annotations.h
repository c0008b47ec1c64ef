#pragma once
// What a figure may carry beside its maps: titles, a cM ruler, lines between
// the same marker on neighbouring maps, QTL intervals, and labels for only
// some markers. Every default draws nothing more than the maps.

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <unordered_set>
#include <vector>

#include "mapdata/LinkPairsTable.h"
#include "mapdata/LodTable.h"
#include "mapdata/MarkerStyleTable.h"
#include "mapdata/QtlTable.h"

namespace karvello {

struct FigureAnnotations {
    // --titles: a title centred above each map: its group's name, or "Map N"
    // for a Mapmaker map.
    bool Titles = false;
    // --title N=TEXT: the title of the map numbered N, in place of the one
    // above (and shown even without Titles).
    std::map<std::int32_t, std::string> TitleTexts;
    // --ruler: a cM axis left of the first map of each row.
    bool Ruler = false;
    // --links: a line between the places of each framework marker that two
    // neighbouring maps of one row share.
    bool Links = false;
    // --qtl: intervals, each on one of the maps drawn (MapIndex counts the
    // maps handed to the drawing).
    std::vector<PlacedQtl> Qtls;
    // --sections: parts of the bars filled with a colour, each on one of the
    // maps drawn (MapIndex as for Qtls), a section's name its legend's text.
    std::vector<PlacedQtl> Sections;
    // --show-only: when set, only markers of these names get a label; every
    // marker keeps its tick.
    std::optional<std::unordered_set<std::string>> ShowOnly;
    // --collapse N: markers at one position with more than N labels show the
    // first one's name and " (+K)" for the K left out; 0 = off.
    std::int32_t Collapse = 0;
    // --lod: LOD profiles, each on one of the maps drawn, and the names of
    // their curves (the LOD columns of the table).
    std::vector<PlacedLodProfile> LodProfiles;
    std::vector<std::string> LodCurves;
    // --marker-style: the looks of chosen markers' labels, each on one of
    // the maps drawn (MapIndex as for Qtls) or on every map.
    std::vector<PlacedMarkerStyle> MarkerStyles;
    // --link-pairs: pairs of markers to join, each end on one of the maps
    // drawn (by index, as MapIndex for Qtls).
    std::vector<PlacedLinkPair> LinkPairs;
    // --compare-with: the short names of the two files compared, the loaded
    // one's and the other's; the title of the first and of the second map of
    // each pair says which it comes from, "TITLE (NAME)". Empty otherwise.
    std::vector<std::string> CompareSources;

    bool operator==(const FigureAnnotations&) const = default;
};

// Puts the annotations given (on the command line, say) over base: a choice
// that is on stays on, a title given replaces that of its map, a collapse or
// a list of names given replaces base's, and QTL given replace base's.
inline void PutAnnotationsOver(FigureAnnotations& base, const FigureAnnotations& given) {
    base.Titles = base.Titles || given.Titles;
    base.Ruler = base.Ruler || given.Ruler;
    base.Links = base.Links || given.Links;
    for (const auto& [number, title] : given.TitleTexts) {
        base.TitleTexts.insert_or_assign(number, title);
    }
    if (!given.Qtls.empty()) {
        base.Qtls = given.Qtls;
    }
    if (given.ShowOnly) {
        base.ShowOnly = given.ShowOnly;
    }
    if (given.Collapse != 0) {
        base.Collapse = given.Collapse;
    }
}

} // namespace karvello
