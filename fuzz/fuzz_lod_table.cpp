// Feeds arbitrary bytes to the LOD table reader, stands the rows of a table
// of markers (R/qtl2's scan1) where their markers stand, places what it read
// on a few maps and finds the support intervals of its curves, and checks
// what they give: every group with rows by position and a score (or a gap)
// at each, every profile on an existing map, every interval around its peak,
// or else one KarvelloError that names the file.

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "base/Error.h"
#include "mapdata/LodTable.h"
#include "mapdata/TextLines.h"

namespace {

using namespace karvello;

void Require(bool condition) {
    if (!condition) {
        __builtin_trap();
    }
}

// Three maps of three markers each, m1 to m9.
std::vector<LinkageMap> Maps() {
    std::vector<LinkageMap> maps(3);
    for (std::size_t m = 0; m < maps.size(); ++m) {
        maps[m].MapNumber = static_cast<std::int32_t>(m) + 1;
        maps[m].Markers.resize(3);
        for (std::size_t k = 0; k < 3; ++k) {
            maps[m].Markers[k].MarkerIndex = static_cast<std::int32_t>(3 * m + k);
        }
        maps[m].Markers[0].Distance = 10.0 * static_cast<double>(m + 1);
        maps[m].Markers[1].Distance = 5.0;
    }
    maps[1].GroupName = "X";
    maps[2].GroupName = "3";
    return maps;
}

void RequireNamesFile(const KarvelloError& error) {
    Require(std::string(error.what()).find("\"fuzz.csv\"") != std::string::npos);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const TextLines text(std::string(reinterpret_cast<const char*>(data), size));
    LodTableFile table;
    try {
        table = ReadLodTable(text.lines(), "fuzz.csv");
    } catch (const KarvelloError& error) {
        RequireNamesFile(error);
        return 0;
    }
    Require(!table.Curves.empty() && table.Profiles.empty() != table.MarkerRows.empty());
    for (const LodMarkerRow& row : table.MarkerRows) {
        Require(!row.Marker.empty() && row.Line > 0 && row.Lods.size() == table.Curves.size());
    }
    const std::vector<LinkageMap> maps = Maps();
    if (!table.MarkerRows.empty()) {
        MarkerTable markers;
        for (int k = 1; k <= 9; ++k) {
            markers.push_back({"m" + std::to_string(k)});
        }
        try {
            const LodTableFile rows = table;
            table = PositionedLodTable(rows, maps, markers, nullptr);
            Require(table.MarkerRows.empty() && !table.Profiles.empty());
            std::size_t placed = 0;
            for (const LodProfile& profile : table.Profiles) {
                placed += profile.Positions.size();
            }
            Require(placed == rows.MarkerRows.size());
        } catch (const KarvelloError& error) {
            RequireNamesFile(error);
            return 0;
        }
    }
    for (const LodProfile& profile : table.Profiles) {
        Require(!profile.Group.empty() && profile.Line > 0 && !profile.Positions.empty());
        Require(std::is_sorted(profile.Positions.begin(), profile.Positions.end()));
        Require(profile.Lods.size() == table.Curves.size());
        for (const auto& lods : profile.Lods) {
            Require(lods.size() == profile.Positions.size());
            for (double lod : lods) {
                Require(std::isnan(lod) || std::fabs(lod) <= 1e6);
            }
            for (double drop : {0.5, 1.5}) {
                if (const auto interval = LodSupportInterval(profile.Positions, lods, drop)) {
                    Require(interval->Start <= interval->Peak && interval->Peak <= interval->End);
                }
            }
        }
    }
    try {
        const auto placed = PlaceLodProfiles(table, maps);
        Require(placed.size() == table.Profiles.size());
        for (const PlacedLodProfile& p : placed) {
            Require(p.MapIndex < maps.size());
            Require(p.IsX == (p.MapIndex == 1));
        }
        for (const PlacedQtl& qtl : QtlsFromLod(table, placed, 1.5, 3.0, 2.0, {0x0000FF})) {
            Require(qtl.MapIndex < maps.size() && qtl.Qtl.Peak.has_value());
            Require(qtl.Qtl.Start <= *qtl.Qtl.Peak && *qtl.Qtl.Peak <= qtl.Qtl.End);
        }
    } catch (const KarvelloError& error) {
        RequireNamesFile(error);
    }
    return 0;
}
