// Feeds arbitrary bytes to the LOD table reader, places what it read on a
// few maps and finds the support intervals of its curves, and checks what
// they give: every group with rows by position and a score (or a gap) at
// each, every profile on an existing map, every interval around its peak,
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

std::vector<LinkageMap> Maps() {
    std::vector<LinkageMap> maps(3);
    for (std::size_t m = 0; m < maps.size(); ++m) {
        maps[m].MapNumber = static_cast<std::int32_t>(m) + 1;
        maps[m].Markers.resize(3);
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
    Require(!table.Curves.empty() && !table.Profiles.empty());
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
    const std::vector<LinkageMap> maps = Maps();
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
