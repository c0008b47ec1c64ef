// The figure layout on real maps: the whole drawing inside the box, every
// marker named, no text over text and no line through text; a box too small
// is refused with what would fit. Text is measured about as 6 pt Liberation
// Sans is (1.1 mm a character, 2.4 mm a line).

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <map>
#include <sstream>
#include <string>
#include <unordered_set>
#include <vector>

#include "base/Error.h"
#include "drawing/DrawMaps.h"
#include "drawing/DrawingColours.h"
#include "drawing/FigureLayout.h"
#include "mapdata/FigureSettingsTable.h"
#include "mapdata/LodTable.h"
#include "mapdata/MapFileReader.h"
#include "mapdata/TextLines.h"
#include "tests/drawing/DrawingTestMaps.h"
#include "tests/mapdata/TestText.h"
#include "tests/support/Exceptions.h"
#include "tests/support/RecordingSurface.h"
#include "workspace/Workspace.h"

namespace karvello::test {
namespace {

constexpr int kCharWidth = 110;
constexpr int kLineHeight = 240;
constexpr std::int64_t kHalfPen = (kDefaultLineWidth + 1) / 2;

struct Cell {
    std::int64_t Left, Top, Right, Bottom; // y downward
    std::string Text;
};
struct Segment {
    double X1, Y1, X2, Y2; // y downward
    bool Edge = false;     // an edge of a rectangle
    std::string Pen;       // its colour as logged
};
struct Picture {
    std::vector<Cell> Cells;
    std::vector<Cell> Fills; // filled rectangles, Text their colour as logged
    std::vector<Segment> Segments;
    std::int64_t Left = INT64_MAX, Top = INT64_MAX, Right = INT64_MIN, Bottom = INT64_MIN;
    void Include(std::int64_t x, std::int64_t y, std::int64_t grow) {
        Left = std::min(Left, x - grow);
        Right = std::max(Right, x + grow);
        Top = std::min(Top, y - grow);
        Bottom = std::max(Bottom, y + grow);
    }
};

std::string Unquote(const std::string& quoted) {
    std::string text;
    for (std::size_t i = 1; i + 1 < quoted.size(); ++i) {
        if (quoted[i] == '\\' && quoted[i + 1] == 'x') {
            text += static_cast<char>(std::stoi(quoted.substr(i + 2, 2), nullptr, 16));
            i += 3;
        } else if (quoted[i] == '\\') {
            text += quoted[++i];
        } else {
            text += quoted[i];
        }
    }
    return text;
}

// The recorded drawing as text cells and line segments, y turned downward.
Picture Read(const RecordingSurface& surface) {
    Picture picture;
    double x = 0, y = 0;
    std::string pen;
    for (const std::string& line : surface.Log()) {
        std::istringstream in(line);
        std::string op;
        in >> op;
        if (op == "Pen") {
            in >> pen;
        } else if (op == "TextOut") {
            std::int64_t tx, ty;
            in >> tx >> ty;
            std::string rest;
            std::getline(in, rest);
            const std::string text = Unquote(rest.substr(rest.find('"')));
            const auto width = static_cast<std::int64_t>(text.size()) * kCharWidth;
            picture.Cells.push_back({tx, -ty, tx + width, -ty + kLineHeight, text});
            picture.Include(tx, -ty, 0);
            picture.Include(tx + width, -ty + kLineHeight, 0);
        } else if (op == "MoveTo") {
            in >> x >> y;
        } else if (op == "LineTo") {
            double x2, y2;
            in >> x2 >> y2;
            picture.Segments.push_back({x, -y, x2, -y2, false, pen});
            picture.Include(static_cast<std::int64_t>(x), static_cast<std::int64_t>(-y), kHalfPen);
            picture.Include(static_cast<std::int64_t>(x2), static_cast<std::int64_t>(-y2),
                            kHalfPen);
            x = x2;
            y = y2;
        } else if (op == "FillRectangle") {
            std::int64_t x1, y1, x2, y2;
            std::string colour;
            in >> x1 >> y1 >> x2 >> y2 >> colour;
            picture.Fills.push_back({std::min(x1, x2), std::min(-y1, -y2), std::max(x1, x2),
                                     std::max(-y1, -y2), colour});
            picture.Include(x1, -y1, 0);
            picture.Include(x2, -y2, 0);
        } else if (op == "Rectangle") {
            double x1, y1, x2, y2;
            in >> x1 >> y1 >> x2 >> y2;
            picture.Segments.push_back({x1, -y1, x2, -y1, true, pen});
            picture.Segments.push_back({x2, -y1, x2, -y2, true, pen});
            picture.Segments.push_back({x2, -y2, x1, -y2, true, pen});
            picture.Segments.push_back({x1, -y2, x1, -y1, true, pen});
            picture.Include(static_cast<std::int64_t>(x1), static_cast<std::int64_t>(-y1),
                            kHalfPen);
            picture.Include(static_cast<std::int64_t>(x2), static_cast<std::int64_t>(-y2),
                            kHalfPen);
        }
    }
    return picture;
}

// Whether the segment runs through the inside of the cell (Liang-Barsky).
bool Crosses(const Segment& s, const Cell& c) {
    const double left = c.Left + 1.0, right = c.Right - 1.0, top = c.Top + 1.0,
                 bottom = c.Bottom - 1.0;
    double t0 = 0.0, t1 = 1.0;
    const double dx = s.X2 - s.X1, dy = s.Y2 - s.Y1;
    const double p[4] = {-dx, dx, -dy, dy};
    const double q[4] = {s.X1 - left, right - s.X1, s.Y1 - top, bottom - s.Y1};
    for (int k = 0; k < 4; ++k) {
        if (p[k] == 0) {
            if (q[k] < 0) {
                return false;
            }
        } else {
            const double t = q[k] / p[k];
            if (p[k] < 0) {
                t0 = std::max(t0, t);
            } else {
                t1 = std::min(t1, t);
            }
        }
    }
    return t0 < t1;
}

struct Data {
    MarkerTable Markers;
    std::vector<LinkageMap> Maps;
};

Data MapTable(const std::string& path) {
    const TextLines lines(ReadTextFile(path));
    MapFile file = ReadMapFile(lines.lines(), path);
    return {std::move(file.Markers), std::move(file.Maps)};
}

Data Pair(const std::string& folder) {
    const std::string dir = std::string(KARVELLO_SAMPLES_DIR) + "/" + folder + "/";
    Loaded loaded = LoadPair(dir + "input.raw", dir + "output.txt");
    return {std::move(loaded.markers), std::move(loaded.maps)};
}

FigureSettings Box(std::int32_t width, std::int32_t height) {
    FigureSettings figure;
    figure.RowWidth = width;
    figure.Height = height;
    return figure;
}

struct Drawn {
    Picture Drawing;
    DrawReport Report;
};

Drawn Draw(const Data& data, const FigureSettings& figure,
           const FigureAnnotations& annotations = FigureAnnotations()) {
    RecordingSurface surface(kCharWidth, kLineHeight);
    surface.SetFontStateIgnored();
    Drawn drawn;
    drawn.Report = DrawMaps(data.Maps, surface, PageLengths{}, data.Markers, figure, annotations);
    drawn.Drawing = Read(surface);
    return drawn;
}

bool Overlap(const Cell& a, const Cell& b) {
    return a.Left < b.Right && b.Left < a.Right && a.Top < b.Bottom && b.Top < a.Bottom;
}

// Every rule a figure keeps, checked on what was drawn; with everyName, the
// name of every marker of every map is written.
void ExpectAFigure(const Data& data, const Drawn& drawn, const FigureSettings& figure,
                   bool everyName = true) {
    const Picture& p = drawn.Drawing;
    ASSERT_FALSE(p.Cells.empty());
    const std::int64_t room = 2 * kDefaultEdgeRoom;
    if (figure.RowWidth > 0) {
        EXPECT_LE(p.Right - p.Left + room, figure.RowWidth);
    }
    if (figure.Height > 0) {
        EXPECT_LE(p.Bottom - p.Top + room, figure.Height);
    }
    std::map<std::string, int> written;
    for (const Cell& cell : p.Cells) {
        ++written[cell.Text];
    }
    for (const LinkageMap& map : everyName ? data.Maps : std::vector<LinkageMap>()) {
        for (const MapEntry& entry : map.Markers) {
            const std::string& name =
                data.Markers[static_cast<std::size_t>(entry.MarkerIndex)].Name;
            EXPECT_TRUE(written.contains(name)) << "map " << map.MapNumber << ": " << name;
        }
    }
    std::vector<Cell> cells = p.Cells;
    std::sort(cells.begin(), cells.end(),
              [](const Cell& a, const Cell& b) { return a.Top < b.Top; });
    int overlaps = 0;
    for (std::size_t i = 0; i < cells.size(); ++i) {
        for (std::size_t j = i + 1; j < cells.size() && cells[j].Top < cells[i].Bottom; ++j) {
            if (cells[i].Left < cells[j].Right && cells[j].Left < cells[i].Right &&
                ++overlaps <= 5) {
                ADD_FAILURE() << "\"" << cells[i].Text << "\" overlaps \"" << cells[j].Text << "\"";
            }
        }
    }
    EXPECT_EQ(overlaps, 0);
    int crossings = 0;
    for (const Segment& s : p.Segments) {
        for (const Cell& cell : p.Cells) {
            if (Crosses(s, cell) && ++crossings <= 5) {
                ADD_FAILURE() << "a line from (" << s.X1 << ", " << s.Y1 << ") to (" << s.X2 << ", "
                              << s.Y2 << ") crosses \"" << cell.Text << "\"";
            }
        }
    }
    EXPECT_EQ(crossings, 0);
    int hidden = 0;
    for (const Cell& fill : p.Fills) {
        for (const Cell& cell : p.Cells) {
            if (Overlap(fill, cell) && ++hidden <= 5) {
                ADD_FAILURE() << "a fill " << fill.Text << " lies under \"" << cell.Text << "\"";
            }
        }
    }
    EXPECT_EQ(hidden, 0);
}

const std::string kMaps = KARVELLO_MAPS_DIR;

TEST(FigureLayoutTest, RealMapsFitTheirBoxWithEveryNameAndNoTextOverText) {
    FigureAnnotations linked;
    linked.Links = true;
    linked.Titles = true;
    struct Case {
        const char* What;
        Data Maps;
        FigureSettings Figure;
        FigureAnnotations Annotations;
    };
    const Data hyper = MapTable(kMaps + "/rqtl_hyper/hyper_map.csv");
    Data chromosome1;
    chromosome1.Markers = hyper.Markers;
    chromosome1.Maps = {hyper.Maps.front()};
    const Case cases[] = {
        {"hyper in a page", hyper, Box(17500, 23000), {}},
        {"one chromosome of hyper in a column", chromosome1, Box(8500, 0), {}},
        {"the example with links and titles", Pair("mouse_tutorial"), Box(17500, 23000), linked},
        {"the carrot map with links and titles", MapTable(kMaps + "/carrot_comparative/Carrot.csv"),
         Box(17500, 23000), linked},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.What);
        const Drawn drawn = Draw(c.Maps, c.Figure, c.Annotations);
        ExpectAFigure(c.Maps, drawn, c.Figure);
        // Every link kept: no row break between maps that share markers.
        EXPECT_TRUE(drawn.Report.Warnings.empty()) << drawn.Report.Warnings.front();
    }
}

// mouse_order_all stacks up to 23 names at one position: at 230 mm it is
// refused, with the height it needs; at that height it fits.
TEST(FigureLayoutTest, ABoxTooSmallIsRefusedWithTheHeightThatFits) {
    const Data genome = Pair("mouse_order_all");
    const FigureSettings small = Box(17500, 23000);
    std::string message;
    try {
        Draw(genome, small);
        FAIL() << "drawn into a box too small";
    } catch (const KarvelloError& error) {
        message = error.what();
    }
    const std::string need = "they need ";
    const auto at = message.find(need);
    ASSERT_NE(at, std::string::npos) << message;
    EXPECT_NE(message.find("--show-only"), std::string::npos) << message;
    const double millimetres = std::strtod(message.c_str() + at + need.size(), nullptr);
    EXPECT_GT(millimetres, 230.0) << message;
    const FigureSettings named = Box(17500, static_cast<std::int32_t>(millimetres * 100));
    ExpectAFigure(genome, Draw(genome, named), named);

    // Nothing drawn when refused, and a map wider than the box is named.
    RecordingSurface surface(kCharWidth, kLineHeight);
    try {
        (void)DrawMaps(genome.Maps, surface, PageLengths{}, genome.Markers, Box(1500, 0));
        FAIL() << "drawn into a box too narrow";
    } catch (const KarvelloError& error) {
        EXPECT_NE(std::string(error.what()).find("map 1 needs"), std::string::npos) << error.what();
    }
    for (const std::string& line : surface.Log()) {
        EXPECT_EQ(line.rfind("TextOut", 0), std::string::npos) << line;
    }
}

// Two maps of one cross compared: hyper's map and the same map re-estimated
// by R/qtl's est.map (error.prob 0.01, a fixture written by R/qtl 1.58),
// each chromosome beside its re-estimate. Every marker both hold is joined
// exactly once, no line crosses text, and a marker only one holds is
// marked; a pair never breaks across rows.
TEST(FigureLayoutTest, ComparedMapsJoinEverySharedMarkerOnce) {
    const Data first = MapTable(kMaps + "/rqtl_hyper/hyper_map.csv");
    Data second = MapTable(std::string(KARVELLO_TEST_DATA_DIR) + "/mapfiles/rqtl_hyper_estmap.csv");
    ASSERT_EQ(first.Maps.size(), second.Maps.size());
    // Chromosome 4's last marker left out of the re-estimate: the first map
    // alone holds it.
    LinkageMap& four = second.Maps[3];
    const std::string lacked =
        second.Markers[static_cast<std::size_t>(four.Markers.back().MarkerIndex)].Name;
    four.Markers.pop_back();
    four.Markers.back().Distance = 0.0;
    four.Markers.back().NextSamePos = -1;
    // One marker table; each chromosome followed by its re-estimate.
    Data both;
    both.Markers = first.Markers;
    const auto offset = static_cast<std::int32_t>(first.Markers.size());
    both.Markers.insert(both.Markers.end(), second.Markers.begin(), second.Markers.end());
    std::size_t shared = 0;
    for (std::size_t i = 0; i < first.Maps.size(); ++i) {
        both.Maps.push_back(first.Maps[i]);
        LinkageMap other = second.Maps[i];
        for (MapEntry& entry : other.Markers) {
            entry.MarkerIndex += offset;
        }
        shared += other.Markers.size();
        both.Maps.push_back(std::move(other));
    }
    for (std::size_t i = 0; i < both.Maps.size(); ++i) {
        both.Maps[i].MapNumber = static_cast<std::int32_t>(i + 1);
    }
    ASSERT_EQ(shared, 173u);

    FigureSettings figure = Box(17500, 0);
    figure.Compare = "1,2";
    FigureAnnotations titled;
    titled.Titles = true;
    RecordingSurface surface(kCharWidth, kLineHeight);
    surface.SetFontStateIgnored();
    FigurePlan plan;
    (void)DrawFigure(both.Maps, surface, PageLengths{}, both.Markers, figure, titled, &plan);
    for (const auto& row : plan.Rows) {
        EXPECT_EQ(row.size() % 2, 0u);
        EXPECT_EQ(row.front() % 2, 0u);
    }
    ASSERT_GT(plan.Rows.size(), 1u);
    Drawn drawn;
    drawn.Drawing = Read(surface);
    ExpectAFigure(both, drawn, figure);

    // A link is one line from a MoveTo in the link grey, a mark one in red.
    const std::string link = "A0A0A0";
    std::string pen;
    std::size_t links = 0;
    std::size_t marks = 0;
    for (const std::string& line : surface.Log()) {
        if (line.rfind("Pen ", 0) == 0) {
            pen = line.substr(4);
        } else if (line.rfind("MoveTo", 0) == 0) {
            links += pen == link;
            marks += pen == "2020D0";
        }
    }
    // Each shared marker, and the legend's swatch; the lacked marker's
    // position, and the legend's swatch.
    EXPECT_EQ(links, shared + 1);
    EXPECT_EQ(marks, 2u) << lacked;
}

// The maps of two files compared through the workspace, which reads the
// second file and pairs each group of hyper with its re-estimate by est.map:
// every marker of a pair joined exactly once, no line through text, the
// figure inside its box; a box too low is refused with the height it needs.
TEST(FigureLayoutTest, TheMapsOfTwoFilesAreComparedGroupByGroup) {
    Workspace ws;
    ws.LoadMapFile(kMaps + "/rqtl_hyper/hyper_map.csv");
    ws.SetAllTicked(true);
    FigureSettings figure = Box(17500, 0);
    figure.CompareWith = std::string(KARVELLO_TEST_DATA_DIR) + "/mapfiles/rqtl_hyper_estmap.csv";
    ws.SetFigure(figure);
    FigureAnnotations titled;
    titled.Titles = true;
    ws.SetAnnotations(titled);
    RecordingSurface surface(kCharWidth, kLineHeight);
    surface.SetFontStateIgnored();
    ws.DrawPage(surface);

    const std::vector<LinkageMap> maps = ws.TickedMapCopies();
    ASSERT_EQ(maps.size(), 2 * ws.Maps().size());
    const MarkerTable& markers = ws.DrawnMarkers();
    const auto name = [&markers](const MapEntry& entry) {
        return markers[static_cast<std::size_t>(entry.MarkerIndex)].Name;
    };
    std::size_t shared = 0;
    for (std::size_t i = 0; i < maps.size(); i += 2) {
        EXPECT_EQ(maps[i].GroupName, maps[i + 1].GroupName);
        std::unordered_set<std::string> left;
        for (const MapEntry& entry : maps[i].Markers) {
            left.insert(name(entry));
        }
        for (const MapEntry& entry : maps[i + 1].Markers) {
            shared += left.contains(name(entry)) ? 1 : 0;
        }
    }
    EXPECT_EQ(shared, 174u);
    Drawn drawn;
    drawn.Drawing = Read(surface);
    ExpectAFigure({markers, maps}, drawn, figure);
    // One grey line a shared marker and the legend's swatch; both files hold
    // the same markers, so only the legend's swatch is red.
    std::string pen;
    std::size_t links = 0;
    std::size_t marks = 0;
    for (const std::string& line : surface.Log()) {
        if (line.rfind("Pen ", 0) == 0) {
            pen = line.substr(4);
        } else if (line.rfind("MoveTo", 0) == 0) {
            links += pen == "A0A0A0" ? 1 : 0;
            marks += pen == "2020D0" ? 1 : 0;
        }
    }
    EXPECT_EQ(links, shared + 1);
    EXPECT_EQ(marks, 1u);

    figure.Height = 23000;
    ws.SetFigure(figure);
    RecordingSurface refused(kCharWidth, kLineHeight);
    const std::string message = test::ThrownMessage([&] { ws.DrawPage(refused); });
    EXPECT_NE(message.find("The maps do not fit a box 175 mm wide and 230 mm high"),
              std::string::npos)
        << message;
    EXPECT_NE(message.find("they need"), std::string::npos) << message;
}

// Pairs of markers named by a table: each pair whose maps stand in one row
// is one line, between neighbours across their gap, between maps further
// apart over the maps between them, below the titles; no line crosses text,
// and a pair whose maps stand in two rows is named in a warning.
TEST(FigureLayoutTest, MarkerPairsAreJoinedWithinTheirRow) {
    const Data hyper = MapTable(kMaps + "/rqtl_hyper/hyper_map.csv");
    Data six;
    six.Markers = hyper.Markers;
    six.Maps.assign(hyper.Maps.begin(), hyper.Maps.begin() + 6);
    const auto name = [&six](std::size_t map, std::size_t k) {
        const auto& entries = six.Maps[map].Markers;
        return six.Markers[static_cast<std::size_t>(entries[k % entries.size()].MarkerIndex)].Name;
    };
    FigureSettings figure;
    figure.Layout = "figure";
    figure.Rows = "1-3/4-6";
    FigureAnnotations annotations;
    annotations.Titles = true;
    annotations.LinkPairs = {
        {0, name(0, 2), 1, name(1, 5), 2}, // neighbours
        {0, name(0, 0), 2, name(2, 3), 3}, // over map 2
        {2, name(2, 9), 1, name(1, 0), 4}, // right to left
        {1, name(1, 1), 4, name(4, 1), 5}, // maps in two rows
    };
    RecordingSurface surface(kCharWidth, kLineHeight);
    surface.SetFontStateIgnored();
    Drawn drawn;
    drawn.Report = DrawMaps(six.Maps, surface, PageLengths{}, six.Markers, figure, annotations);
    drawn.Drawing = Read(surface);
    ExpectAFigure(six, drawn, figure);
    std::string pen;
    std::size_t lines = 0;
    for (const std::string& line : surface.Log()) {
        if (line.rfind("Pen ", 0) == 0) {
            pen = line.substr(4);
        } else if (line.rfind("MoveTo", 0) == 0) {
            lines += pen == "A0A0A0";
        }
    }
    EXPECT_EQ(lines, 3u);
    EXPECT_EQ(drawn.Report.Warnings,
              std::vector<std::string>{"The marker pair on line 5 (\"" + name(1, 1) +
                                       "\" on map 2, \"" + name(4, 1) +
                                       "\" on map 5) is not joined: its maps stand in different "
                                       "rows."});

    // The line over map 2 runs below the titles of its row (and, as every
    // line, through no text).
    double lane = 0.0;
    double longest = 0.0;
    for (const Segment& segment : drawn.Drawing.Segments) {
        if (segment.Pen == "A0A0A0" && segment.Y1 == segment.Y2 &&
            segment.X2 - segment.X1 > longest) {
            longest = segment.X2 - segment.X1;
            lane = segment.Y1;
        }
    }
    ASSERT_NE(lane, 0.0);
    int titles = 0;
    for (const Cell& cell : drawn.Drawing.Cells) {
        if (cell.Text == "1" || cell.Text == "2" || cell.Text == "3") {
            EXPECT_LT(cell.Bottom, lane) << cell.Text;
            ++titles;
        }
    }
    EXPECT_EQ(titles, 3);
}

// A link crosses no other line: it steps above or below a block of placed
// markers (names, bracket and silver lines) in the room left for it, on the
// example, whose orders of one chromosome share markers and place others.
TEST(FigureLayoutTest, LinksPassAroundPlacedMarkerBlocks) {
    const Data example = Pair("mouse_tutorial");
    FigureAnnotations linked;
    linked.Links = true;
    linked.Titles = true;
    const FigureSettings figure = Box(17500, 23000);
    const Drawn drawn = Draw(example, figure, linked);
    ExpectAFigure(example, drawn, figure);
    const std::string link = "A0A0A0";
    const std::string silver = "C0C0C0";
    std::vector<const Segment*> links;
    std::vector<Cell> others; // every other line, as the box its pen covers
    for (const Segment& s : drawn.Drawing.Segments) {
        if (s.Pen == link) {
            links.push_back(&s);
        } else {
            others.push_back({static_cast<std::int64_t>(std::min(s.X1, s.X2)) - kHalfPen,
                              static_cast<std::int64_t>(std::min(s.Y1, s.Y2)) - kHalfPen,
                              static_cast<std::int64_t>(std::max(s.X1, s.X2)) + kHalfPen,
                              static_cast<std::int64_t>(std::max(s.Y1, s.Y2)) + kHalfPen, s.Pen});
        }
    }
    ASSERT_GE(links.size(), 40u);
    ASSERT_GE(std::count_if(others.begin(), others.end(),
                            [&](const Cell& c) { return c.Text == silver; }),
              10);
    int crossings = 0;
    for (const Segment* s : links) {
        for (const Cell& other : others) {
            if (Crosses(*s, other) && ++crossings <= 5) {
                ADD_FAILURE() << "a link from (" << s->X1 << ", " << s->Y1 << ") to (" << s->X2
                              << ", " << s->Y2 << ") crosses a line of pen " << other.Text
                              << " at (" << other.Left << ", " << other.Top << ")";
            }
        }
    }
    EXPECT_EQ(crossings, 0);
}

// Of breakings equally high, the one with the most even rows: maps alike
// in a box four of them wide stand 4, 3, 3 rather than 4, 4, 2 or with one
// map alone in the last row.
TEST(FigureLayoutTest, RowsOfEqualHeightBreakEvenly) {
    Data alike;
    alike.Markers = MakeMarkers({"M1", "M2", "M3"});
    const auto planned = [&](std::size_t count, std::int32_t width) {
        alike.Maps.assign(count, MakeMap({10.0, 20.0, 0.0}));
        for (std::size_t i = 0; i < count; ++i) {
            alike.Maps[i].MapNumber = static_cast<std::int32_t>(i + 1);
        }
        RecordingSurface surface(kCharWidth, kLineHeight);
        surface.SetFontStateIgnored();
        FigurePlan plan;
        (void)DrawFigure(alike.Maps, surface, PageLengths{}, alike.Markers, Box(width, 0), {},
                         &plan);
        std::vector<std::size_t> sizes;
        for (const auto& row : plan.Rows) {
            sizes.push_back(row.size());
        }
        return std::make_pair(sizes, plan.Width);
    };
    const double one = planned(1, 0).second;
    const double gap = FigureSettings{}.MapGap;
    // Room for four maps and not five.
    const auto fourWide =
        static_cast<std::int32_t>(4 * one + 3 * gap + 2 * kDefaultEdgeRoom + 0.5 * one);
    const struct {
        std::size_t Maps;
        std::vector<std::size_t> Rows;
    } cases[] = {
        {4, {4}}, {5, {3, 2}}, {9, {3, 3, 3}}, {10, {4, 3, 3}}, {13, {4, 3, 3, 3}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Maps);
        EXPECT_EQ(planned(c.Maps, fourWide).first, c.Rows);
    }
}

// Where labels are free each stands at its marker; names at one position
// come a few to a line, as one block.
// The widest line a settings file can ask for is measured in wide enough
// numbers, in rows and in the figure layout: the drawing is refused as too
// large or drawn, never computed with a number that overflows (which the
// sanitizers' build of the tests would report).
TEST(FigureLayoutTest, TheWidestLineIsMeasuredWithoutOverflow) {
    const Data hyper = MapTable(kMaps + "/rqtl_hyper/hyper_map.csv");
    for (const char* layout : {"classic", "figure"}) {
        SCOPED_TRACE(layout);
        FigureSettings figure = Box(17500, 0);
        figure.Layout = layout;
        figure.LineWidth = std::numeric_limits<std::int32_t>::max();
        RecordingSurface surface(kCharWidth, kLineHeight);
        try {
            (void)DrawMaps(hyper.Maps, surface, PageLengths{}, hyper.Markers, figure);
        } catch (const KarvelloError& error) {
            EXPECT_FALSE(std::string(error.what()).empty());
        }
    }
}

TEST(FigureLayoutTest, FreeLabelsStandAtTheirMarkersAndNamesWrap) {
    Data data;
    for (const char* name : {"A", "B", "C", "D", "E", "F"}) {
        data.Markers.push_back({name});
    }
    LinkageMap map;
    // A at 0, B..E at 50 cM, F at 100 cM.
    map.Markers = {{0, 50.0},         {1, 0.0, 2},         {2, 0.0, 3, true},
                   {3, 0.0, 4, true}, {4, 50.0, -1, true}, {5, 0.0}};
    data.Maps = {map};
    FigureSettings figure = Box(0, 12000);
    figure.NamesPerLine = 2;
    const Drawn drawn = Draw(data, figure);
    ExpectAFigure(data, drawn, figure);
    std::map<std::string, const Cell*> cells;
    for (const Cell& cell : drawn.Drawing.Cells) {
        cells[cell.Text] = &cell;
    }
    // The ticks, as the bar's horizontal lines, top down.
    std::vector<double> ticks;
    for (const Segment& s : drawn.Drawing.Segments) {
        if (!s.Edge && s.Y1 == s.Y2 && s.X2 - s.X1 == PageLengths{}.BarWidth) {
            ticks.push_back(s.Y1);
        }
    }
    std::sort(ticks.begin(), ticks.end());
    ASSERT_EQ(ticks.size(), 3u);
    EXPECT_NEAR(cells.at("A")->Top + kLineHeight / 2.0, ticks[0], 1.0);
    EXPECT_NEAR(cells.at("B")->Top + kLineHeight / 2.0, ticks[1], 1.0);
    EXPECT_NEAR(cells.at("F")->Top + kLineHeight / 2.0, ticks[2], 1.0);
    // B, C on the first line; D, E on the second, below B.
    EXPECT_EQ(cells.at("C")->Top, cells.at("B")->Top);
    EXPECT_EQ(cells.at("D")->Top, cells.at("B")->Top + kLineHeight);
    EXPECT_EQ(cells.at("D")->Left, cells.at("B")->Left);
}

// --maps and --rows as the figure layout reads them.
TEST(FigureLayoutTest, MapListsAreReadAsWrittenAndRefusedWhenUnreadable) {
    using Rows = std::vector<std::vector<std::int32_t>>;
    EXPECT_EQ(ReadMapRows(""), Rows{});
    EXPECT_EQ(ReadMapRows("3,1,2"), (Rows{{3, 1, 2}}));
    EXPECT_EQ(ReadMapRows("1-3/5,4/7"), (Rows{{1, 2, 3}, {5, 4}, {7}}));
    for (const char* bad : {"0", "1,,2", "1/", "/1", "a", "3-1", "1-", "-2", "1 2", "1234567"}) {
        SCOPED_TRACE(bad);
        EXPECT_THROW(ReadMapRows(bad), KarvelloError);
    }
}

// The maps of hyper in the order and the rows asked for; a row too wide or a
// drawn map left out of the rows is refused before anything is drawn.
TEST(FigureLayoutTest, MapsStandInTheOrderAndRowsAsked) {
    const Data hyper = MapTable(kMaps + "/rqtl_hyper/hyper_map.csv");
    ASSERT_EQ(hyper.Maps.size(), 20u);
    const auto planned = [&hyper](const FigureSettings& figure) {
        RecordingSurface surface(kCharWidth, kLineHeight);
        surface.SetFontStateIgnored();
        FigurePlan plan;
        (void)DrawFigure(hyper.Maps, surface, PageLengths{}, hyper.Markers, figure, {}, &plan);
        return plan;
    };
    // Rows: by index into the maps handed in, left to right.
    FigureSettings ordered = Box(17500, 23000);
    ordered.MapOrder = "3,1,2";
    const FigurePlan byOrder = planned(ordered);
    std::vector<std::size_t> sequence;
    for (const auto& row : byOrder.Rows) {
        sequence.insert(sequence.end(), row.begin(), row.end());
    }
    ASSERT_EQ(sequence.size(), 20u);
    EXPECT_EQ(std::vector<std::size_t>(sequence.begin(), sequence.begin() + 4),
              (std::vector<std::size_t>{2, 0, 1, 3}));

    // Seven maps of hyper stand in a row 250 mm wide.
    FigureSettings broken = Box(25000, 30000);
    broken.Rows = "1-7/8-14/15-20";
    const FigurePlan byRows = planned(broken);
    ASSERT_EQ(byRows.Rows.size(), 3u);
    EXPECT_EQ(byRows.Rows[0].size(), 7u);
    EXPECT_EQ(byRows.Rows[1].front(), 7u);
    EXPECT_EQ(byRows.Rows[2].size(), 6u);
    ExpectAFigure(hyper, Draw(hyper, broken), broken);
    // A row's maps stand in the order the row names them.
    broken.Rows = "20,19/1-5/6-10/11-14/15-18";
    const FigurePlan reversed = planned(broken);
    ASSERT_EQ(reversed.Rows.size(), 5u);
    EXPECT_EQ(reversed.Rows[0], (std::vector<std::size_t>{19, 18}));

    const struct {
        const char* Rows;
        const char* Says;
    } refused[] = {
        {"1-20", "The row of maps 1,2,3"},
        {"1-10/12-20", "Map 11 is drawn but in none of the rows"},
        {"1-10/10-20", "name map 10 twice"},
    };
    for (const auto& r : refused) {
        SCOPED_TRACE(r.Rows);
        FigureSettings figure = Box(17500, 23000);
        figure.Rows = r.Rows;
        RecordingSurface surface(kCharWidth, kLineHeight);
        try {
            (void)DrawFigure(hyper.Maps, surface, PageLengths{}, hyper.Markers, figure, {});
            ADD_FAILURE() << "drawn";
        } catch (const KarvelloError& error) {
            EXPECT_NE(std::string(error.what()).find(r.Says), std::string::npos) << error.what();
        }
        for (const std::string& line : surface.Log()) {
            EXPECT_EQ(line.rfind("TextOut", 0), std::string::npos) << line;
        }
    }
}

// Bars of a row stand at their 0 cM, so a map that starts at 10 cM starts
// lower by 10 cM; aligned at their tops, they start level.
TEST(FigureLayoutTest, BarsAlignAtTheirZeroOrTheirTops) {
    Data data;
    for (const char* name : {"A", "B", "C", "D"}) {
        data.Markers.push_back({name});
    }
    LinkageMap first;
    first.MapNumber = 1;
    first.Markers = {{0, 40.0}, {1, 0.0}};
    LinkageMap second = first;
    second.MapNumber = 2;
    second.FirstPosition = 10.0;
    second.Markers = {{2, 40.0}, {3, 0.0}};
    data.Maps = {first, second};
    for (const char* align : {"zero", "top"}) {
        SCOPED_TRACE(align);
        FigureSettings figure = Box(17500, 10000);
        figure.Align = align;
        RecordingSurface surface(kCharWidth, kLineHeight);
        surface.SetFontStateIgnored();
        FigurePlan plan;
        (void)DrawFigure(data.Maps, surface, PageLengths{}, data.Markers, figure, {}, &plan);
        ASSERT_EQ(plan.Rows.size(), 1u);
        std::vector<std::array<int, 4>> bars;
        for (const std::string& line : surface.Log()) {
            std::istringstream in(line);
            std::string op;
            std::array<int, 4> box{};
            if (in >> op && op == "Rectangle" && in >> box[0] >> box[1] >> box[2] >> box[3]) {
                bars.push_back(box);
            }
        }
        ASSERT_EQ(bars.size(), 2u);
        const double shift = std::string(align) == "top" ? 0.0 : 10.0 * plan.Scale;
        // y upward: the second bar's top lies lower, by its start.
        EXPECT_NEAR(bars[0][1] - bars[1][1], shift, 1.0);
        EXPECT_NEAR(bars[0][1] - bars[0][3], bars[1][1] - bars[1][3], 1.0) << "same length";
    }
}

// Beside each bar a strip coloured by markers per cM: darkest where the
// markers crowd, lightest where they are few, nothing where there are none;
// a legend below names the classes. The oat map, every group, fits a page
// with it and no names.
// A section fills its stretch of the bar inside the outline, on a flipped
// map as on any; the legend below the figure shows each name once with its
// colour, and the figure still fits its box.
TEST(FigureLayoutTest, SectionsFillTheirPartOfTheBarWithALegend) {
    Data data = MapTable(kMaps + "/rqtl_hyper/hyper_map.csv");
    data.Maps.resize(4);
    data.Maps[1].Flipped = true;
    FigureAnnotations annotations;
    const auto section = [](std::size_t map, const char* group, double start, double end,
                            RgbColour colour, const char* name) {
        QtlInterval interval;
        interval.Map = group;
        interval.Start = start;
        interval.End = end;
        interval.Colour = colour;
        interval.Name = name;
        return PlacedQtl{map, interval};
    };
    annotations.Sections = {section(0, "1", 10, 40, 0x82A5F4, "introgression"),
                            section(1, "2", 20, 40, 0xDEC592, "QTL region"),
                            section(3, "4", 50, 60, 0x82A5F4, "introgression"),
                            section(2, "3", 5, 15, 0x000000, "")};
    // A width alone keeps the page lengths' scale.
    FigureSettings figure = Box(17500, 0);
    figure.Labels = "none";
    const Drawn drawn = Draw(data, figure, annotations);
    ExpectAFigure(data, drawn, figure, false);
    const Picture& p = drawn.Drawing;

    std::vector<double> barLefts; // the left edges of the bars' ticks, map by map
    for (const Segment& s : p.Segments) {
        if (!s.Edge && s.Y1 == s.Y2 && s.X2 - s.X1 == PageLengths{}.BarWidth &&
            std::find(barLefts.begin(), barLefts.end(), s.X1) == barLefts.end()) {
            barLefts.push_back(s.X1);
        }
    }
    std::sort(barLefts.begin(), barLefts.end());
    ASSERT_EQ(barLefts.size(), 4u);
    const auto legend = std::find_if(p.Cells.begin(), p.Cells.end(),
                                     [](const Cell& c) { return c.Text == "introgression"; });
    ASSERT_NE(legend, p.Cells.end());
    std::map<std::string, std::vector<Cell>> inBars; // fills above the legend, by colour
    for (const Cell& fill : p.Fills) {
        if (fill.Bottom <= legend->Top) {
            inBars[fill.Text].push_back(fill);
        }
    }
    ASSERT_EQ(inBars["82A5F4"].size(), 2u);
    ASSERT_EQ(inBars["DEC592"].size(), 1u);
    ASSERT_EQ(inBars["0"].size(), 1u);
    const double scale = static_cast<double>(inBars["82A5F4"][0].Bottom - inBars["82A5F4"][0].Top) /
                         30.0; // map 1's section is 30 cM long
    for (const auto& [colour, fills] : inBars) {
        for (const Cell& fill : fills) {
            const auto bar = std::find_if(barLefts.begin(), barLefts.end(), [&](double left) {
                return fill.Left > left && fill.Right < left + PageLengths{}.BarWidth;
            });
            EXPECT_NE(bar, barLefts.end()) << colour << " lies inside a bar's outline";
        }
    }
    EXPECT_NEAR(static_cast<double>(inBars["0"][0].Bottom - inBars["0"][0].Top), 10.0 * scale, 2.0);
    // Map 2 is flipped: its section from 20 to 40 cM is drawn counted from
    // the bottom of its bar.
    const double map2Length = MapLength(data.Maps[1]);
    const double map2First = data.Maps[1].FirstPosition;
    EXPECT_NEAR(static_cast<double>(inBars["DEC592"][0].Bottom - inBars["DEC592"][0].Top),
                20.0 * scale, 2.0);
    EXPECT_GT(map2Length, 40.0);
    std::int64_t map2Top = INT64_MAX;
    for (const Segment& s : p.Segments) {
        if (!s.Edge && s.X1 == barLefts[1] && s.Y1 == s.Y2) {
            map2Top = std::min(map2Top, static_cast<std::int64_t>(s.Y1));
        }
    }
    EXPECT_NEAR(static_cast<double>(inBars["DEC592"][0].Top - map2Top),
                (map2Length - (40 - map2First)) * scale, 2.0);
    // The legend: each name once, beside a swatch of its colour; a section
    // without a name is not listed.
    std::map<std::string, int> legendTexts;
    for (const Cell& cell : p.Cells) {
        if (cell.Top >= legend->Top) {
            ++legendTexts[cell.Text];
        }
    }
    EXPECT_EQ(legendTexts, (std::map<std::string, int>{{"QTL region", 1}, {"introgression", 1}}));
    int swatches = 0;
    for (const Cell& fill : p.Fills) {
        swatches += fill.Top >= legend->Top - kLineHeight ? 1 : 0;
    }
    EXPECT_EQ(swatches, 2);

    const Drawn without = Draw(data, figure);
    EXPECT_LT(without.Drawing.Bottom - without.Drawing.Top, p.Bottom - p.Top)
        << "the legend takes room below the rows";
}

TEST(FigureLayoutTest, DensityStripsShowWhereMarkersCrowd) {
    Data data;
    LinkageMap map;
    map.MapNumber = 1;
    // 40 markers in the first 4 cM, then one every 20 cM down to 104 cM.
    for (int i = 0; i < 40; ++i) {
        data.Markers.push_back({"d" + std::to_string(i)});
        map.Markers.push_back({i, i + 1 < 40 ? 0.1 : 20.0 - 3.9});
    }
    for (int i = 0; i < 6; ++i) {
        data.Markers.push_back({"s" + std::to_string(i)});
        map.Markers.push_back({40 + i, i + 1 < 6 ? 20.0 : 0.0});
    }
    data.Maps = {map};
    FigureSettings figure = Box(17500, 12000);
    figure.Labels = "none";
    figure.Density = true;
    const Drawn drawn = Draw(data, figure);
    ExpectAFigure(data, drawn, figure, false);
    const Picture& p = drawn.Drawing;

    std::vector<Cell> strip; // the fills beside the bar, top down
    double barLeft = 1e18;
    for (const Segment& s : p.Segments) {
        if (!s.Edge && s.Y1 == s.Y2 && s.X2 - s.X1 == PageLengths{}.BarWidth) {
            barLeft = std::min(barLeft, s.X1);
        }
    }
    const auto caption = std::find_if(p.Cells.begin(), p.Cells.end(), [](const Cell& c) {
        return c.Text.rfind("Markers per cM, in bins of ", 0) == 0;
    });
    ASSERT_NE(caption, p.Cells.end());
    const std::int64_t legendTop = caption->Top;
    for (const Cell& fill : p.Fills) {
        if (fill.Bottom <= legendTop) {
            EXPECT_LT(fill.Right, barLeft) << "the strip stands left of the bar";
            strip.push_back(fill);
        }
    }
    ASSERT_GE(strip.size(), 2u);
    std::sort(strip.begin(), strip.end(),
              [](const Cell& a, const Cell& b) { return a.Top < b.Top; });
    EXPECT_EQ(strip.front().Text, "9C5108") << "the crowded top in the darkest class";
    EXPECT_EQ(strip.back().Text, "EFDBC6") << "the sparse bottom in the lightest class";
    // The sparse part: a light bin for each of its markers, with the empty
    // bins between them left unfilled.
    EXPECT_GE(
        std::count_if(strip.begin(), strip.end(), [](const Cell& c) { return c.Text == "EFDBC6"; }),
        5);
    for (std::size_t i = 1; i < strip.size(); ++i) {
        if (strip[i].Text == "EFDBC6" && strip[i - 1].Text == "EFDBC6") {
            EXPECT_LT(strip[i - 1].Bottom, strip[i].Top) << "an empty bin between sparse markers";
        }
    }
    for (std::size_t i = 1; i < strip.size(); ++i) {
        EXPECT_LE(strip[i - 1].Bottom, strip[i].Top) << "bins do not overlap";
    }
    EXPECT_EQ(p.Fills.size() - strip.size(), 5u) << "a swatch for each class";

    const Data oat = MapTable(kMaps + "/oat_consensus/oat.csv");
    FigureAnnotations titled;
    titled.Titles = true;
    FigureSettings page = Box(17500, 23000);
    page.Labels = "none";
    page.Density = true;
    const Drawn oatDrawn = Draw(oat, page, titled);
    ExpectAFigure(oat, oatDrawn, page, false);
    EXPECT_GE(oatDrawn.Drawing.Fills.size(), oat.Maps.size());
}

// The points of every line drawn with the pen of the colour (as logged),
// y downward, and the places where a run of them starts.
struct Traced {
    std::vector<std::pair<double, double>> Points;
    std::vector<std::pair<double, double>> Starts;
};
Traced Trace(const RecordingSurface& surface, const std::string& colour) {
    Traced traced;
    std::string pen;
    double x = 0, y = 0;
    bool started = false;
    for (const std::string& line : surface.Log()) {
        std::istringstream in(line);
        std::string op;
        in >> op;
        if (op == "Pen") {
            in >> pen;
        } else if (op == "MoveTo") {
            in >> x >> y;
            started = false;
        } else if (op == "LineTo" && pen == colour) {
            if (!started) {
                traced.Points.push_back({x, -y});
                traced.Starts.push_back({x, -y});
                started = true;
            }
            in >> x >> y;
            traced.Points.push_back({x, -y});
        }
    }
    return traced;
}

// The profiles of a LOD table on the maps, and the QTL of its peaks, as the
// workspace finds them.
FigureAnnotations WithLod(const Data& data, const LodTableFile& table,
                          const FigureSettings& figure) {
    FigureAnnotations annotations;
    annotations.LodProfiles = PlaceLodProfiles(table, data.Maps);
    annotations.LodCurves = table.Curves;
    if (!figure.QtlFromLod.empty()) {
        annotations.Qtls =
            QtlsFromLod(table, annotations.LodProfiles, ReadDecimalList(figure.QtlFromLod)->front(),
                        ReadDecimalList(figure.LodThresholds)->front(),
                        ReadDecimalList(figure.LodThresholds)->front(), {kLodColours[0]});
    }
    return annotations;
}

// hyper with its scanone profile in a page 175 mm wide: every chromosome's
// curve peaks where the table's largest row of that chromosome lies, at its
// LOD, and the two peaks above 3 are QTL with their 1.5-LOD intervals.
TEST(FigureLayoutTest, LodProfilesPeakWhereTheirTablesDo) {
    const Data hyper = MapTable(kMaps + "/rqtl_hyper/hyper_map.csv");
    const TextLines lines(ReadTextFile(kMaps + "/rqtl_hyper/hyper_scanone.csv"));
    const LodTableFile table = ReadLodTable(lines.lines(), "hyper_scanone.csv");
    // Every name needs a page 360 mm high; bars and profiles alone fit 230,
    // where the default leaves the names out.
    for (const bool named : {true, false}) {
        SCOPED_TRACE(named ? "every name" : "no labels");
        FigureSettings figure = Box(17500, named ? 36000 : 23000);
        figure.Labels = named ? "all" : "";
        figure.LodFile = "hyper_scanone.csv";
        figure.LodThresholds = "3";
        figure.QtlFromLod = "1.5";
        FigureAnnotations annotations = WithLod(hyper, table, figure);
        annotations.Titles = true;
        ASSERT_EQ(annotations.Qtls.size(), 2u);

        RecordingSurface surface(kCharWidth, kLineHeight);
        surface.SetFontStateIgnored();
        FigurePlan plan;
        (void)DrawFigure(hyper.Maps, surface, PageLengths{}, hyper.Markers, figure, annotations,
                         &plan);
        Drawn drawn{Read(surface), {}};
        ExpectAFigure(hyper, drawn, figure, named);
        ASSERT_EQ(plan.LodPanels.size(), 20u);

        const Traced curve = Trace(surface, "B27200");
        for (const FigurePlan::LodPanel& panel : plan.LodPanels) {
            const LinkageMap& map = hyper.Maps[panel.MapIndex];
            SCOPED_TRACE(map.GroupName);
            const auto profile =
                std::find_if(table.Profiles.begin(), table.Profiles.end(),
                             [&](const LodProfile& p) { return p.Group == map.GroupName; });
            ASSERT_NE(profile, table.Profiles.end());
            const auto& lods = profile->Lods[0];
            const std::size_t peak =
                static_cast<std::size_t>(std::max_element(lods.begin(), lods.end()) - lods.begin());
            const auto y = [&](double position) {
                return panel.TopY + (position - map.FirstPosition) * plan.Scale;
            };
            const double top = y(profile->Positions.front()) - 1;
            const double bottom = y(profile->Positions.back()) + 1;
            // The table's peak is drawn at its position and LOD, and no point of
            // this panel's curve lies further right (flat peaks tie to a unit).
            const double lodPerUnit = panel.AxisMax / panel.Width;
            const double peakX = panel.ZeroX + lods[peak] / lodPerUnit;
            const double peakY = y(profile->Positions[peak]);
            bool peakDrawn = false;
            double rightmost = -1e18;
            for (const auto& [px, py] : curve.Points) {
                if (px >= panel.ZeroX - 1 && px <= panel.ZeroX + panel.Width + 1 && py >= top &&
                    py <= bottom) {
                    rightmost = std::max(rightmost, px);
                    peakDrawn =
                        peakDrawn || (std::abs(px - peakX) <= 1 && std::abs(py - peakY) <= 1);
                }
            }
            EXPECT_TRUE(peakDrawn);
            EXPECT_NEAR(rightmost, peakX, 1.0);
        }
        // The QTL: named by their peaks' LOD, a peak line across each box.
        std::vector<std::string> named;
        for (const Cell& cell : drawn.Drawing.Cells) {
            if (cell.Text.rfind("LOD ", 0) == 0 && std::isdigit(cell.Text[4])) {
                named.push_back(cell.Text);
            }
        }
        std::sort(named.begin(), named.end());
        EXPECT_EQ(named, (std::vector<std::string>{"LOD 3.6", "LOD 8.1"}));
        const PlacedQtl& chr4 = annotations.Qtls[1];
        EXPECT_NEAR(chr4.Qtl.Start, 18.6, 1e-6);
        EXPECT_NEAR(*chr4.Qtl.Peak, 29.5, 1e-6);
        EXPECT_NEAR(chr4.Qtl.End, 30.6, 1e-6);
    }
}

// Labels "fit" (the default with LOD profiles) names every marker where the
// names fit the box, and else draws the figure without them, as "none" would,
// saying so; without profiles the default stays every name or a refusal.
TEST(FigureLayoutTest, LabelsFitLeaveNamesOutOnlyWhereTheyDoNotFit) {
    const Data hyper = MapTable(kMaps + "/rqtl_hyper/hyper_map.csv");
    const TextLines lines(ReadTextFile(kMaps + "/rqtl_hyper/hyper_scanone.csv"));
    const LodTableFile table = ReadLodTable(lines.lines(), "hyper_scanone.csv");
    const auto log = [&](const FigureSettings& figure, const FigureAnnotations& annotations,
                         DrawReport* report) {
        RecordingSurface surface(kCharWidth, kLineHeight);
        surface.SetFontStateIgnored();
        *report = DrawMaps(hyper.Maps, surface, PageLengths{}, hyper.Markers, figure, annotations);
        return surface.Log();
    };
    struct Case {
        const char* Labels;
        bool Lod;
        std::int32_t Height;
        enum { Named, Bare, Refused } Wanted;
    };
    for (const Case c :
         {Case{"", true, 23000, Case::Bare}, Case{"", true, 60000, Case::Named},
          Case{"fit", false, 12000, Case::Bare}, Case{"fit", false, 60000, Case::Named},
          Case{"all", true, 23000, Case::Refused}, Case{"", false, 12000, Case::Refused}}) {
        SCOPED_TRACE(std::string("labels \"") + c.Labels + "\", height " +
                     std::to_string(c.Height) + (c.Lod ? ", LOD" : ""));
        FigureSettings figure = Box(17500, c.Height);
        figure.Labels = c.Labels;
        FigureAnnotations annotations;
        annotations.Titles = true;
        if (c.Lod) {
            figure.LodFile = "hyper_scanone.csv";
            figure.LodThresholds = "3";
            figure.QtlFromLod = "1.5";
            annotations = WithLod(hyper, table, figure);
            annotations.Titles = true;
        }
        if (c.Wanted == Case::Refused) {
            DrawReport report;
            EXPECT_THROW((void)log(figure, annotations, &report), FigureDoesNotFit);
            continue;
        }
        const Drawn drawn = Draw(hyper, figure, annotations);
        ExpectAFigure(hyper, drawn, figure, c.Wanted == Case::Named);
        DrawReport fitted;
        DrawReport bare;
        FigureSettings none = figure;
        none.Labels = "none";
        const auto fittedLog = log(figure, annotations, &fitted);
        const auto bareLog = log(none, annotations, &bare);
        if (c.Wanted == Case::Named) {
            EXPECT_NE(fittedLog, bareLog);
            EXPECT_EQ(fitted.Warnings, bare.Warnings);
            continue;
        }
        // The try with every name drew nothing: past the states it set, the
        // drawing is the one without names.
        ASSERT_GE(fittedLog.size(), bareLog.size());
        const std::size_t tried = fittedLog.size() - bareLog.size();
        EXPECT_TRUE(std::equal(bareLog.begin(), bareLog.end(), fittedLog.begin() + tried));
        for (std::size_t k = 0; k < tried; ++k) {
            for (const char* drawn :
                 {"Rectangle", "FillRectangle", "MoveTo", "LineTo", "TextOut", "Fill "}) {
                EXPECT_NE(fittedLog[k].rfind(drawn, 0), 0u) << fittedLog[k];
            }
        }
        ASSERT_EQ(fitted.Warnings.size(), bare.Warnings.size() + 1);
        // The warning gives the height that the refusal of every name gives.
        FigureSettings all = figure;
        all.Labels = "all";
        std::string needed;
        try {
            (void)log(all, annotations, &bare);
        } catch (const FigureDoesNotFit& refused) {
            const std::string text = refused.what();
            const std::size_t from = text.find("they need ") + 10;
            needed = text.substr(from, text.find(" high", from) - from);
        }
        ASSERT_FALSE(needed.empty());
        EXPECT_EQ(fitted.Warnings.front(),
                  "The marker names are left out to fit the box: with them the maps need " +
                      needed +
                      " high at 175 mm wide. A larger box or a smaller font size would bring "
                      "them back.");
    }
}

// A profile that reaches past its map's ends stretches its panel past the
// bar; a missing score breaks the curve; the X chromosome has thresholds of
// its own; panels follow their maps into the order asked for.
TEST(FigureLayoutTest, LodPanelsReachPastTheBarAndBreakAtGaps) {
    Data data;
    for (const char* group : {"1", "X"}) {
        LinkageMap map;
        map.MapNumber = static_cast<std::int32_t>(data.Maps.size()) + 1;
        map.GroupName = group;
        for (int i = 0; i < 4; ++i) {
            data.Markers.push_back({std::string(group) + "m" + std::to_string(i)});
            map.Markers.push_back(
                {static_cast<std::int32_t>(data.Markers.size()) - 1, i + 1 < 4 ? 10.0 : 0.0});
        }
        data.Maps.push_back(map);
    }
    const TextLines lines = Text({"chr,pos,lod", "1,-10,1", "1,15,4.5", "1,45,0.5", "X,0,1",
                                  "X,5,1.5", "X,10,NA", "X,20,2.5", "X,30,1"});
    const LodTableFile table = ReadLodTable(lines.lines(), "lod.csv");
    FigureSettings figure = Box(17500, 0);
    figure.LodFile = "lod.csv";
    figure.LodThresholds = "3";
    figure.LodThresholdsX = "2";
    figure.MapOrder = "2,1";
    figure.QtlFromLod = "1";
    RecordingSurface surface(kCharWidth, kLineHeight);
    surface.SetFontStateIgnored();
    FigurePlan plan;
    (void)DrawFigure(data.Maps, surface, PageLengths{}, data.Markers, figure,
                     WithLod(data, table, figure), &plan);
    const Picture picture = Read(surface);
    ExpectAFigure(data, {picture, {}}, figure);
    ASSERT_EQ(plan.LodPanels.size(), 2u);
    EXPECT_EQ(plan.LodPanels[0].MapIndex, 1u) << "X drawn first";
    EXPECT_LT(plan.LodPanels[0].ZeroX, plan.LodPanels[1].ZeroX);
    EXPECT_EQ(plan.LodPanels[0].AxisMax, plan.LodPanels[1].AxisMax) << "one axis";
    // The QTL of chromosome 1's peak stands on chromosome 1, now the second
    // map: right of X's panel, left of its own.
    const auto qtl = std::find_if(picture.Cells.begin(), picture.Cells.end(),
                                  [](const Cell& c) { return c.Text == "LOD 4.5"; });
    ASSERT_NE(qtl, picture.Cells.end());
    EXPECT_GT(qtl->Left, plan.LodPanels[0].ZeroX + plan.LodPanels[0].Width);
    EXPECT_LT(qtl->Right, plan.LodPanels[1].ZeroX);

    const Traced black = Trace(surface, "0");
    const Traced curve = Trace(surface, "B27200");
    const Traced dashes = Trace(surface, "606060");
    for (const FigurePlan::LodPanel& panel : plan.LodPanels) {
        const bool isX = panel.MapIndex == 1;
        SCOPED_TRACE(isX ? "X" : "1");
        // The axis down the panel's side, from LOD 0 at its first row to
        // its last: chromosome 1's from 10 cM above the bar to 15 cM below.
        double axisTop = 1e18, axisBottom = -1e18;
        for (const auto& [x, y] : black.Points) {
            if (std::abs(x - panel.ZeroX) <= 1) {
                axisTop = std::min(axisTop, y);
                axisBottom = std::max(axisBottom, y);
            }
        }
        const double first = isX ? 0.0 : -10.0;
        const double last = isX ? 30.0 : 45.0;
        EXPECT_LT(axisTop, panel.TopY + first * plan.Scale);
        EXPECT_GT(axisBottom, panel.TopY + last * plan.Scale);
        // X's curve is broken in two by its missing score.
        const auto runs = std::count_if(curve.Starts.begin(), curve.Starts.end(), [&](auto p) {
            return p.first >= panel.ZeroX - 1 && p.first <= panel.ZeroX + panel.Width + 1;
        });
        EXPECT_EQ(runs, isX ? 2 : 1);
        // The threshold dashes stand at 2 on X and at 3 on chromosome 1.
        const double thresholdX = panel.ZeroX + (isX ? 2.0 : 3.0) / panel.AxisMax * panel.Width;
        const auto dashed = std::count_if(dashes.Points.begin(), dashes.Points.end(), [&](auto p) {
            return std::abs(p.first - thresholdX) <= 1;
        });
        EXPECT_GE(dashed, 4);
    }
}

} // namespace
} // namespace karvello::test
