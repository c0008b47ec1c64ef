// Feeds arbitrary bytes to the reader of marker style tables, places what it
// read on a few maps, and checks what both give: every row with a marker
// and a look within its bounds, placed on an existing map or on every map,
// or else one KarvelloError that names the file.

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "base/Error.h"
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

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const TextLines text(std::string(reinterpret_cast<const char*>(data), size));
    CheckStyles(text);
    return 0;
}
