// The surfaces that stand between a drawing and the real surface hand every
// call of the surface interface on, the map groups and the text encoding
// included, changing only what they are for.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "drawing/SurfaceAdapters.h"

namespace karvello {
namespace {

// Logs every call of the surface interface, measurements with the answer
// it gives.
class CallLog : public Surface {
  public:
    // Enum values go into the log as integers, so two logs match only when the same mode reached
    // both.
    void SetMapMode(MappingMode mode) override {
        Add("MapMode " + std::to_string(static_cast<int>(mode)));
    }
    void SetPenColour(RgbColour colour) override { Add("Pen " + std::to_string(colour)); }
    void Rectangle(int x1, int y1, int x2, int y2) override {
        Add("Rectangle " + Ints({x1, y1, x2, y2}));
    }
    void FillRectangle(int x1, int y1, int x2, int y2, RgbColour colour) override {
        Add("FillRectangle " + Ints({x1, y1, x2, y2}) + " " + std::to_string(colour));
    }
    void MoveTo(int x, int y) override { Add("MoveTo " + Ints({x, y})); }
    void LineTo(int x, int y) override { Add("LineTo " + Ints({x, y})); }
    void TextOut(int x, int y, std::string_view text) override {
        Add("TextOut " + Ints({x, y}) + " " + std::string(text));
    }
    // Answers 100 per byte, so "abc" measures 300; an adapter must hand this answer back unchanged
    // for the two logs to match.
    int TextWidth(std::string_view text) override {
        Add("TextWidth " + std::string(text));
        return static_cast<int>(text.size()) * 100;
    }
    // Always 300; CallEverything uses this height as a y, so an adapter that shifted the answer as
    // well as the TextOut would show in the log.
    int TextHeight(std::string_view text) override {
        Add("TextHeight " + std::string(text));
        return 300;
    }
    void SetFontColour(RgbColour colour) override { Add("FontColour " + std::to_string(colour)); }
    // CallLog does not override SetItalic, so the log holds only what the base version passes on
    // to the overrides.
    void SetFontStyle(const FontStyle& style) override {
        Add(std::string(style.Bold ? "Bold " : "") + (style.Italic ? "Italic 1" : "Italic 0") +
            (style.Height > 0 ? " " + std::to_string(style.Height) : ""));
    }
    void BeginMap(int mapNumber) override { Add("BeginMap " + std::to_string(mapNumber)); }
    void EndMap() override { Add("EndMap"); }
    // The base call comes first so that whatever the base class keeps for TextEncoding() is kept
    // for the log too; the test reads it back from the target.
    void SetTextEncoding(CharacterEncoding encoding) override {
        Surface::SetTextEncoding(encoding);
        Add("Encoding " + std::to_string(static_cast<int>(encoding)));
    }

    std::vector<std::string> Lines;

  private:
    void Add(std::string line) { Lines.push_back(std::move(line)); }
    // Puts one blank between values and none at the ends: {10, -20, 30, -40} gives "10 -20 30
    // -40".
    static std::string Ints(std::initializer_list<int> values) {
        std::string text;
        for (int v : values) {
            text += (text.empty() ? "" : " ") + std::to_string(v);
        }
        return text;
    }
};

// Makes every call of the interface once, every y moved by dy; what the
// measurements answer is written down as text.
void CallEverything(Surface& surface, int dy) {
    // The encoding goes first; the test later checks that it reached both the adapter and the
    // target.
    surface.SetTextEncoding(CharacterEncoding::Utf8);
    surface.SetMapMode(MappingMode::HiMetric);
    surface.SetPenColour(0x808080);
    surface.BeginMap(7);
    // dy goes on every y and on no x; in the ShiftedDown case this logs "Rectangle 10 -2520 30
    // -2540".
    surface.Rectangle(10, -20 + dy, 30, -40 + dy);
    surface.FillRectangle(11, -21 + dy, 29, -39 + dy, 0x00FF00);
    surface.MoveTo(1, -2 + dy);
    surface.LineTo(3, -4 + dy);
    surface.SetFontColour(0x0000FF);
    surface.SetItalic(true);
    const int width = surface.TextWidth("abc");
    const int height = surface.TextHeight("abc");
    // With the log's answers the text goes to x 300, y 300 + dy; through an adapter dy is 0, and
    // the adapter's own shift must turn 300 into that same y.
    surface.TextOut(width, height + dy, "abc");
    surface.EndMap();
}

struct AdapterCase {
    const char* name;
    int dy; // how far the adapter moves y
    std::function<std::unique_ptr<Surface>(Surface&)> make;
};

// Lets gtest print a parameter by its case name.
void PrintTo(const AdapterCase& c, std::ostream* out) {
    *out << c.name;
}

class SurfaceAdaptersTest : public ::testing::TestWithParam<AdapterCase> {};

// Calls made through the adapter with no shift must leave in the target exactly the lines that
// direct calls with the case's dy leave: the same calls, order and measurements.
TEST_P(SurfaceAdaptersTest, HandEveryCallOnChangingOnlyWhatTheyAreFor) {
    const AdapterCase& c = GetParam();
    CallLog direct;
    CallEverything(direct, c.dy);

    CallLog target;
    // target is declared before the adapter, so it is destroyed after it.
    const std::unique_ptr<Surface> adapter = c.make(target);
    CallEverything(*adapter, 0);
    EXPECT_EQ(target.Lines, direct.Lines);
    EXPECT_EQ(adapter->TextEncoding(), CharacterEncoding::Utf8);
    EXPECT_EQ(target.TextEncoding(), CharacterEncoding::Utf8);
}

// NotShifted checks that a zero shift changes nothing; the last argument names each instance after
// its case.
INSTANTIATE_TEST_SUITE_P(
    Adapters, SurfaceAdaptersTest,
    ::testing::Values(AdapterCase{"PassThrough", 0,
                                  [](Surface& target) -> std::unique_ptr<Surface> {
                                      return std::make_unique<PassThroughSurface<Surface>>(target);
                                  }},
                      AdapterCase{"ShiftedDown", -2500,
                                  [](Surface& target) -> std::unique_ptr<Surface> {
                                      return std::make_unique<ShiftedSurface>(target, -2500);
                                  }},
                      AdapterCase{"NotShifted", 0,
                                  [](Surface& target) -> std::unique_ptr<Surface> {
                                      return std::make_unique<ShiftedSurface>(target, 0);
                                  }}),
    [](const auto& info) { return std::string(info.param.name); });

// A shift that would leave the integer range pins y to its end.
TEST(ShiftedSurface, PinsYToTheIntegerRange) {
    // Both adapters write into one log, so the expected lines follow call order. Down: INT32_MIN +
    // 10 − 1000 would fall 990 below INT32_MIN and becomes INT32_MIN; up: INT32_MAX − 10 + 1000
    // becomes INT32_MAX.
    CallLog target;
    ShiftedSurface down(target, -1000);
    down.MoveTo(5, INT32_MIN + 10);
    ShiftedSurface up(target, 1000);
    up.LineTo(5, INT32_MAX - 10);
    const std::vector<std::string> expected = {"MoveTo 5 " + std::to_string(INT32_MIN),
                                               "LineTo 5 " + std::to_string(INT32_MAX)};
    EXPECT_EQ(target.Lines, expected);
}

} // namespace
} // namespace karvello
