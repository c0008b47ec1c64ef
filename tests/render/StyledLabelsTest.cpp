// Labels styled by a marker style table, drawn into the real metafile and
// SVG canvases with the built-in measure: each styled name is written in
// its font (bold, italic, size) and colour, and no label overlaps another,
// however large its font, since the labels are spread by the widths and
// heights of their own fonts.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <regex>
#include <string>
#include <vector>

#include "drawing/DrawMaps.h"
#include "drawing/SurfaceAdapters.h"
#include "mapdata/MapFileReader.h"
#include "mapdata/MarkerStyleTable.h"
#include "mapdata/TextLines.h"
#include "render/EmfSurface.h"
#include "render/FileCanvases.h"
#include "render/TextMeasure.h"
#include "tests/support/EmfReader.h"

namespace karvello {
namespace {

namespace fs = std::filesystem;

// A text as drawn: its cell in page units (y upward, top at Y) and the
// font it was drawn in.
struct Cell {
    std::int64_t X = 0, Y = 0, Width = 0, Height = 0;
    std::string Text;
    FontStyle Font;
    RgbColour Colour = 0;
};

// Passes everything on to the canvas's surface and keeps each text's cell,
// measured by that surface in the font the text is drawn in.
class CellSurface : public PassThroughSurface<Surface> {
  public:
    using PassThroughSurface::PassThroughSurface;
    void TextOut(int x, int y, std::string_view text) override {
        Target().TextOut(x, y, text);
        Cells.push_back({x, y, Target().TextWidth(text), Target().TextHeight(text),
                         std::string(text), font_, colour_});
    }
    void SetFontStyle(const FontStyle& style) override {
        Target().SetFontStyle(style);
        font_ = style;
    }
    void SetFontColour(RgbColour colour) override {
        Target().SetFontColour(colour);
        colour_ = colour;
    }
    std::vector<Cell> Cells;

  private:
    FontStyle font_;
    RgbColour colour_ = 0;
};

// Two maps whose markers crowd: twelve within 3 cM on chromosome 1 and the
// same names again on chromosome 2, which the table styles apart.
const std::vector<std::string> kMapTable = {
    "marker,chr,pos", "m01,1,0",   "m02,1,0.2", "m03,1,0.4", "m04,1,0.6", "m05,1,0.8",
    "m06,1,1.0",      "m07,1,1.2", "m08,1,1.4", "m09,1,1.6", "m10,1,1.8", "m11,1,2.0",
    "m12,1,3.0",      "m01,2,0",   "m05,2,10",  "m12,2,20",
};

const std::vector<std::string> kStyles = {
    "marker,group,bold,italic,colour,size",
    "m02,,yes,,#D7191C,",  // bold and red, on both maps it stands on
    "m05,1,,yes,,2",       // italic at twice the figure's size, on map 1 only
    "m05,2,yes,,#2C7BB6,", // bold and blue on map 2
    "m07,,yes,yes,,14pt",  // bold italic, 14 pt
    "m12,1,,,#1A9641,0.5", // green at half the size, on map 1
};

class StyledLabelsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        dir_ = fs::temp_directory_path() /
               ("karvello-styled-" +
                std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::create_directories(dir_);
        std::string text;
        for (const std::string& line : kMapTable) {
            text += line + "\n";
        }
        const TextLines mapLines(text);
        MapFile file = ReadMapFile(mapLines.lines(), "maps.csv");
        maps_ = std::move(file.Maps);
        markers_ = std::move(file.Markers);
        text.clear();
        for (const std::string& line : kStyles) {
            text += line + "\n";
        }
        const TextLines styleLines(text);
        const MarkerStyleFile styles = ReadMarkerStyleTable(styleLines.lines(), "styles.csv");
        annotations_.MarkerStyles = PlaceMarkerStyles(styles, maps_, markers_);
        figure_.Layout = "figure";
    }
    void TearDown() override { fs::remove_all(dir_); }

    // Draws the maps into the file and returns the cells drawn.
    std::vector<Cell> Draw(const std::string& name) {
        auto canvas = CreateBuiltInFileCanvas((dir_ / name).string(), figure_);
        CellSurface surface(canvas->surface());
        surface.SetTextEncoding(CharacterEncoding::Utf8);
        static_cast<void>(DrawMaps(maps_, surface, PageLengths{}, markers_, figure_, annotations_));
        canvas->Commit();
        return surface.Cells;
    }
    std::string FileText(const std::string& name) const {
        std::ifstream in(dir_ / name, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

    fs::path dir_;
    std::vector<LinkageMap> maps_;
    MarkerTable markers_;
    FigureSettings figure_;
    FigureAnnotations annotations_;
};

// The cells of a name, in the order drawn (map 1's first).
std::vector<Cell> CellsOf(const std::vector<Cell>& cells, const std::string& name) {
    std::vector<Cell> found;
    for (const Cell& cell : cells) {
        if (cell.Text == name) {
            found.push_back(cell);
        }
    }
    return found;
}

void ExpectNoOverlap(const std::vector<Cell>& cells) {
    int overlaps = 0;
    for (std::size_t i = 0; i < cells.size(); ++i) {
        for (std::size_t j = i + 1; j < cells.size(); ++j) {
            const Cell& a = cells[i];
            const Cell& b = cells[j];
            if (a.X < b.X + b.Width && b.X < a.X + a.Width && a.Y - a.Height < b.Y &&
                b.Y - b.Height < a.Y && ++overlaps <= 5) {
                ADD_FAILURE() << "\"" << a.Text << "\" overlaps \"" << b.Text << "\"";
            }
        }
    }
    EXPECT_EQ(overlaps, 0);
}

TEST_F(StyledLabelsTest, StyledNamesTakeTheirFontAndColourAndNeverOverlap) {
    const int own = kMetafileFontHeight;
    for (const char* name : {"maps.emf", "maps.svg"}) {
        SCOPED_TRACE(name);
        const std::vector<Cell> cells = Draw(name);
        ExpectNoOverlap(cells);
        struct Expected {
            const char* Name;
            std::size_t Map; // 0 or 1
            FontStyle Font;
            RgbColour Colour;
        };
        const Expected expected[] = {
            {"m02", 0, {.Bold = true}, 0x1C19D7},
            {"m05", 0, {.Italic = true, .Height = 2 * own}, 0},
            {"m05", 1, {.Bold = true}, 0xB67B2C},
            {"m07", 0, {.Bold = true, .Italic = true, .Height = 494}, 0},
            {"m12", 0, {.Height = own / 2}, 0x41961A},
            {"m12", 1, {}, 0}, // styled on map 1 only
            {"m01", 0, {}, 0},
        };
        for (const Expected& e : expected) {
            SCOPED_TRACE(std::string(e.Name) + " on map " + std::to_string(e.Map + 1));
            const std::vector<Cell> found = CellsOf(cells, e.Name);
            ASSERT_GT(found.size(), e.Map);
            const Cell& cell = found[e.Map];
            EXPECT_EQ(cell.Font, e.Font);
            EXPECT_EQ(cell.Colour, e.Colour);
            // Measured in that font: a larger size is taller and wider.
            const TextMeasure& measure = *BuiltInFigureMeasure("", own);
            EXPECT_EQ(cell.Width, measure.Width(e.Name, e.Font));
            EXPECT_EQ(cell.Height, measure.Height(e.Font));
        }
        EXPECT_GT(CellsOf(cells, "m05")[0].Height, 2 * CellsOf(cells, "m01")[0].Height - 10);
        EXPECT_GT(CellsOf(cells, "m02")[0].Width, CellsOf(cells, "m03")[0].Width);
    }

    // The metafile holds a font of each look, and every styled name is
    // written in its font and colour.
    const std::vector<test::EmfRecord> records =
        test::ReadEmfRecords(test::ReadFileBytes((dir_ / "maps.emf").string()));
    std::map<std::uint32_t, test::EmfFont> fonts;
    std::map<std::string, std::vector<std::pair<test::EmfFont, std::uint32_t>>> written;
    test::EmfFont current;
    std::uint32_t colour = 0;
    for (const test::EmfRecord& record : records) {
        if (record.type == kEmrExtCreateFontIndirectW) {
            const test::EmfFont font = test::DecodeFont(record);
            fonts[font.handle] = font;
        } else if (record.type == kEmrSelectObject && fonts.contains(record.U32(8))) {
            current = fonts[record.U32(8)];
        } else if (record.type == kEmrSetTextColor) {
            colour = record.U32(8);
        } else if (record.type == kEmrExtTextOutW) {
            const std::u16string text = test::DecodeText(record).text;
            written[std::string(text.begin(), text.end())].emplace_back(current, colour);
        }
    }
    const auto font = [&](const char* name, std::size_t k) { return written.at(name).at(k).first; };
    EXPECT_EQ(font("m02", 0).weight, 700);
    EXPECT_EQ(font("m02", 0).height, -own);
    EXPECT_EQ(written.at("m02").at(0).second, 0x1C19D7u);
    EXPECT_TRUE(font("m05", 0).italic);
    EXPECT_EQ(font("m05", 0).weight, 400);
    EXPECT_EQ(font("m05", 0).height, -2 * own);
    EXPECT_EQ(font("m05", 1).weight, 700);
    EXPECT_EQ(written.at("m05").at(1).second, 0xB67B2Cu);
    EXPECT_EQ(font("m07", 0).height, -494);
    EXPECT_TRUE(font("m07", 0).italic);
    EXPECT_EQ(font("m12", 0).height, -own / 2);
    EXPECT_EQ(font("m12", 1).height, -own);
    EXPECT_EQ(font("m01", 0).weight, 400);
    EXPECT_FALSE(font("m01", 0).italic);

    // The SVG image writes the same looks as attributes of the texts.
    const std::string svg = FileText("maps.svg");
    const auto element = [&svg](const char* name, std::size_t k) {
        std::size_t at = 0;
        for (std::size_t seen = 0;; ++seen) {
            at = svg.find(std::string(">") + name + "</text>", at + 1);
            if (at == std::string::npos) {
                return std::string();
            }
            if (seen == k) {
                break;
            }
        }
        return svg.substr(svg.rfind("<text", at), at - svg.rfind("<text", at));
    };
    EXPECT_NE(element("m02", 0).find(" font-weight=\"bold\""), std::string::npos);
    EXPECT_NE(element("m02", 0).find(" fill=\"#d7191c\""), std::string::npos);
    EXPECT_NE(element("m05", 0).find(" font-size=\"564\""), std::string::npos);
    EXPECT_NE(element("m05", 0).find(" font-style=\"italic\""), std::string::npos);
    EXPECT_NE(element("m07", 0).find(" font-size=\"494\""), std::string::npos);
    EXPECT_NE(element("m12", 0).find(" font-size=\"141\""), std::string::npos);
    EXPECT_EQ(element("m12", 1).find("font-"), std::string::npos) << element("m12", 1);
    EXPECT_EQ(element("m01", 0).find("font-"), std::string::npos) << element("m01", 0);
}

} // namespace
} // namespace karvello
