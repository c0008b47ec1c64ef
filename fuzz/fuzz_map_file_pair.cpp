// Feeds arbitrary bytes to the readers of map files that come in pairs: the
// input is cut at its first line "~~~" into two files, read as Lep-MAP3's
// OrderMarkers2 output with its data file (either way round), as a female's
// and a male's group file, and as R/qtl's gary pair. Each reading gives maps
// whose records hold together, for each sex as for the average, or one
// KarvelloError naming a file of the pair.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "base/Error.h"
#include "mapdata/MapFileReader.h"
#include "mapdata/TextLines.h"

namespace {

using namespace karvello;

void Require(bool condition) {
    if (!condition) {
        __builtin_trap();
    }
}

void CheckMaps(const MarkerTable& markers, const std::vector<LinkageMap>& maps) {
    std::vector<int> listed(markers.size(), 0);
    for (std::size_t m = 0; m < maps.size(); ++m) {
        const LinkageMap& map = maps[m];
        Require(map.MapNumber == static_cast<std::int32_t>(m + 1) && !map.Markers.empty());
        for (std::size_t i = 0; i < map.Markers.size(); ++i) {
            const MapEntry& entry = map.Markers[i];
            Require(entry.MarkerIndex >= 0 &&
                    static_cast<std::size_t>(entry.MarkerIndex) < markers.size());
            ++listed[static_cast<std::size_t>(entry.MarkerIndex)];
            Require(entry.Distance >= 0.0 && (i + 1 < map.Markers.size() || entry.Distance == 0));
        }
    }
    for (const int count : listed) {
        Require(count == 1);
    }
}

void Check(const MapFile& file) {
    Require(!file.Markers.empty());
    CheckMaps(file.Markers, file.Maps);
    Require(file.BySex != nullptr);
    CheckMaps(file.BySex->Female.Markers, file.BySex->Female.Maps);
    CheckMaps(file.BySex->Male.Markers, file.BySex->Male.Maps);
    Require(file.BySex->Female.Maps.size() >= file.Maps.size());
}

// Hands the lines to eachLine until it wants no more.
void HandLines(const TextLines& text, const LineFn& eachLine) {
    for (const std::string_view line : text.lines()) {
        if (!eachLine(line)) {
            return;
        }
    }
}

template <class Read> void Expect(Read read, bool sexes) {
    try {
        const MapFile file = read();
        if (sexes) {
            Check(file);
        } else {
            CheckMaps(file.Markers, file.Maps);
        }
    } catch (const KarvelloError& error) {
        const std::string message = error.what();
        Require(message.find("\"a.txt\"") != std::string::npos ||
                message.find("\"b.txt\"") != std::string::npos);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view all(reinterpret_cast<const char*>(data), size);
    const std::size_t cut = all.find("\n~~~\n");
    const std::string_view first = all.substr(0, cut);
    const std::string_view second =
        cut == std::string_view::npos ? std::string_view() : all.substr(cut + 5);
    const TextLines a{std::string(first)};
    const TextLines b{std::string(second)};
    for (const bool swapped : {false, true}) {
        const TextLines& order = swapped ? b : a;
        const TextLines& rows = swapped ? a : b;
        const std::string orderName = swapped ? "b.txt" : "a.txt";
        const std::string dataName = swapped ? "a.txt" : "b.txt";
        Expect(
            [&] {
                return ReadLepMapPair(
                    order, orderName, [&](const LineFn& eachLine) { HandLines(rows, eachLine); },
                    dataName);
            },
            true);
    }
    Expect([&] { return ReadSexGroupFiles(a, b, "a.txt", "b.txt"); }, true);
    Expect([&] { return ReadGaryPair(a, b, "a.txt", "b.txt"); }, false);
    return 0;
}
