// Feeds arbitrary bytes to the readers of the tables that name markers, a
// marker style table and a table of marker pairs, places what they read on
// a few maps, and checks what both give: every style with a marker and a
// look within its bounds, placed on an existing map or on every map; every
// pair with its four fields, placed on two different maps that hold its
// markers; or else one KarvelloError that names the file.

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "base/Error.h"
#include "mapdata/LinkPairsTable.h"
#include "mapdata/MarkerStyleTable.h"
#include "mapdata/TextLines.h"

namespace {

using namespace karvello;

void Require(bool condition) {
    if (!condition) {
        __builtin_trap();
    }
}

// Three maps of three markers each, "M1" to "M9"; the second is the group
// "X", the third "3".
std::vector<LinkageMap> Maps(MarkerTable& markers) {
    std::vector<LinkageMap> maps(3);
    for (std::size_t m = 0; m < maps.size(); ++m) {
        maps[m].MapNumber = static_cast<std::int32_t>(m) + 1;
        for (int k = 0; k < 3; ++k) {
            MapEntry entry;
            entry.MarkerIndex = static_cast<std::int32_t>(markers.size());
            entry.Distance = 5.0;
            maps[m].Markers.push_back(entry);
            markers.push_back({"M" + std::to_string(markers.size() + 1)});
        }
    }
    maps[1].GroupName = "X";
    maps[2].GroupName = "3";
    return maps;
}

void RequireNamesFile(const KarvelloError& error) {
    Require(std::string(error.what()).find("\"fuzz.csv\"") != std::string::npos);
}

void CheckStyles(const TextLines& text) {
    MarkerStyleFile table;
    try {
        table = ReadMarkerStyleTable(text.lines(), "fuzz.csv");
    } catch (const KarvelloError& error) {
        RequireNamesFile(error);
        return;
    }
    for (const MarkerStyleRow& row : table.Rows) {
        Require(!row.Marker.empty() && row.Line > 0);
        const MarkerLook& look = row.Look;
        Require(!(look.Height && look.SizeFactor));
        Require(!look.Height ||
                (*look.Height >= kLeastStyleHeight && *look.Height <= kGreatestStyleHeight));
        Require(!look.SizeFactor || (*look.SizeFactor > 0.0 && std::isfinite(*look.SizeFactor) &&
                                     *look.SizeFactor <= kGreatestSizeFactor));
        Require(!look.Colour || *look.Colour <= 0xFFFFFF);
    }
    MarkerTable markers;
    const std::vector<LinkageMap> maps = Maps(markers);
    try {
        std::vector<std::string> warnings;
        const auto placed = PlaceMarkerStyles(table, maps, markers, nullptr, &warnings);
        Require(placed.size() == table.Rows.size());
        for (const PlacedMarkerStyle& style : placed) {
            Require(style.MapIndex == kEveryMap || style.MapIndex < maps.size());
        }
    } catch (const KarvelloError& error) {
        RequireNamesFile(error);
    }
}

void CheckPairs(const TextLines& text) {
    LinkPairsFile table;
    try {
        table = ReadLinkPairsTable(text.lines(), "fuzz.csv");
    } catch (const KarvelloError& error) {
        RequireNamesFile(error);
        return;
    }
    for (const LinkPairRow& row : table.Rows) {
        Require(!row.FromMap.empty() && !row.FromMarker.empty() && !row.ToMap.empty() &&
                !row.ToMarker.empty() && row.Line > 0);
    }
    MarkerTable markers;
    const std::vector<LinkageMap> maps = Maps(markers);
    // The first and the last map drawn, as --maps 1,3 leaves them.
    const std::vector<LinkageMap> drawn = {maps[0], maps[2]};
    try {
        for (const PlacedLinkPair& pair : PlaceLinkPairs(table, drawn, markers, &maps)) {
            Require(pair.FromMap < drawn.size() && pair.ToMap < drawn.size() &&
                    pair.FromMap != pair.ToMap);
            const auto holds = [&](std::size_t map, const std::string& name) {
                for (const MapEntry& entry : drawn[map].Markers) {
                    if (markers[static_cast<std::size_t>(entry.MarkerIndex)].Name == name) {
                        return true;
                    }
                }
                return false;
            };
            Require(holds(pair.FromMap, pair.FromMarker) && holds(pair.ToMap, pair.ToMarker));
        }
    } catch (const KarvelloError& error) {
        RequireNamesFile(error);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const TextLines text(std::string(reinterpret_cast<const char*>(data), size));
    CheckStyles(text);
    CheckPairs(text);
    return 0;
}
