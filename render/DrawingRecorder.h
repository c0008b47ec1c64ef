#pragma once
// A drawing surface that keeps every drawing call to play it back later, and
// measures text as the metafile does. The file formats that need the page
// size before the first stroke (SVG, PDF, PNG) draw onto it first, learn the
// box of the whole drawing from it, then replay it onto a painter: so every
// format shows the layout of the metafile.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "drawing/PageBox.h"
#include "drawing/Surface.h"
#include "render/TextMeasure.h"

namespace karvello {

class DrawingRecorder : public Surface {
  public:
    // Text is measured with metrics, which must outlive the recorder. The
    // recorder starts in the metric mapping mode, as a prepared metafile.
    explicit DrawingRecorder(const TextMeasure& metrics);

    void SetMapMode(MappingMode mode) override;
    void SetPenColour(RgbColour colour) override;
    void Rectangle(int x1, int y1, int x2, int y2) override;
    void FillRectangle(int x1, int y1, int x2, int y2, RgbColour colour) override;
    void MoveTo(int x, int y) override;
    void LineTo(int x, int y) override;
    void TextOut(int x, int y, std::string_view text) override;
    int TextWidth(std::string_view text) override;
    int TextHeight(std::string_view text) override;
    void SetFontColour(RgbColour colour) override;
    void SetFontStyle(const FontStyle& style) override;
    void BeginMap(int mapNumber) override;
    void EndMap() override;

    // The box of everything drawn, in 1/100 mm with y downward, as the
    // metafile's frame.
    const PageBox& Frame() const { return frame_; }
    std::size_t OperationCount() const { return count_; }

    // Plays every call back onto target in the order made. With visible,
    // the strokes and texts whose box misses it are left out (the state
    // changes and the map hooks never are), and the current point is carried over them.
    void Replay(Surface& target) const;
    void Replay(Surface& target, const PageBox& visible) const;

  private:
    enum class Kind : std::uint8_t {
        MapMode,
        Pen,
        Rectangle,
        Fill,
        MoveTo,
        LineTo,
        Text,
        FontColour,
        Font,
        BeginMap,
        EndMap
    };
    // One call in 24 bytes: a figure of thousands of maps makes millions of
    // them, and their memory, written for the first time, is most of what
    // recording costs. The box a stroke covers is worked out again from its
    // points when a part is replayed; a text's box, which needs its measure,
    // is kept with its characters.
    struct Operation {
        Kind kind = Kind::MapMode;
        int a = 0;
        int b = 0;
        int c = 0;
        int d = 0;
        // Fill: its colour; Text: its entry in texts_.
        std::uint32_t extra = 0;
    };
    struct TextEntry {
        std::size_t start = 0; // in characters_
        std::size_t length = 0;
        PageBox box;
    };
    void Add(Kind kind, int a = 0, int b = 0, int c = 0, int d = 0, std::uint32_t extra = 0);
    void ReplayInto(Surface& target, const PageBox* visible) const;

    const TextMeasure& metrics_;
    // The calls in blocks of a fixed size, so that growing never copies
    // what is recorded.
    std::vector<std::vector<Operation>> blocks_;
    std::size_t count_ = 0;
    std::vector<TextEntry> texts_;
    std::string characters_;
    PageBox frame_;
    MappingMode mapMode_ = MappingMode::HiMetric;
    FontStyle style_;
    int currentX_ = 0;
    int currentY_ = 0;
};

} // namespace karvello
