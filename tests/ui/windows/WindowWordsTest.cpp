// The messages of the layers below in the windows' words: each option they
// name becomes the control that sets the same thing.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ui/WindowWords.h"

namespace karvello {
namespace {

TEST(InWindowWords, NamesTheControlsInPlaceOfTheOptions) {
    struct Row {
        const char* message;
        const char* said;
    };
    const std::vector<Row> rows = {
        {"LOD profiles are drawn in the figure layout only: leave out --layout classic, or --lod.",
         "LOD profiles are drawn in the figure layout only: leave out \"Layout\" classic, or "
         "\"LOD table\"."},
        {"Draw the maps in rows (--width), fewer maps, or labels for fewer markers (--show-only, "
         "--collapse), or write SVG.",
         "Draw the maps in rows (\"Wrap rows at the page width\"), fewer maps, or labels for "
         "fewer markers (\"Label only\" in Annotations, \"Shorten positions with more names "
         "than\" in Annotations), or write SVG."},
        // The longer option is not taken for the shorter one it begins with.
        {"give --lod-threshold-x, --lod-threshold with --qtl-from-lod.",
         "give \"LOD thresholds, X\", \"LOD thresholds\" with \"QTL from LOD drop\"."},
        {"name it in --rows, or leave it out of --maps.",
         "name it in \"Rows\", or leave it out of the maps ticked in the list."},
        {"Give the QTLs as a QTL table with --qtl.",
         "Give the QTLs as a QTL table with \"QTL table\" in Annotations."},
        // What is no option stays as it is.
        {"a--b, --no-such-option and -- alone", "a--b, --no-such-option and -- alone"},
        {"ends in --", "ends in --"},
        {"", ""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.message);
        EXPECT_EQ(InWindowWords(row.message), row.said);
    }
}

} // namespace
} // namespace karvello
