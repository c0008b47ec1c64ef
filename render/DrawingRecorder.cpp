/*
 * Records each drawing call as a compact operation in fixed-size blocks, while tracking the
 * mapping mode, font style and current point so that the frame grows as calls arrive. The
 * characters of all texts share one string; each text keeps an entry with its span and its
 * measured cell box. ReplayInto walks the blocks in recording order and re-issues every call onto
 * another surface. With a visible box, it drops the strokes and texts that miss that box but
 * always passes on the state changes and map hooks.
 */
#include "render/DrawingRecorder.h"

#include "base/Error.h"

namespace karvello {

namespace {

// 1.5 MB a block.
constexpr std::size_t kBlockOperations = std::size_t{1} << 16;

} // namespace

DrawingRecorder::DrawingRecorder(const TextMeasure& metrics) : metrics_(metrics) {}

void DrawingRecorder::Add(Kind kind, int a, int b, int c, int d, std::uint32_t extra) {
    // A block is opened when there is none or the last one is full. Because it reserves its full
    // size at once, push_back never reallocates it, so recorded calls are never moved: the
    // 65,537th call opens the second block.
    if (blocks_.empty() || blocks_.back().size() == kBlockOperations) {
        blocks_.emplace_back().reserve(kBlockOperations);
    }
    blocks_.back().push_back(Operation{kind, a, b, c, d, extra});
    ++count_;
}

void DrawingRecorder::SetMapMode(MappingMode mode) {
    Add(Kind::MapMode, static_cast<int>(mode));
    mapMode_ = mode;
}

void DrawingRecorder::SetPenColour(RgbColour colour) {
    Add(Kind::Pen, static_cast<int>(colour));
}

void DrawingRecorder::Rectangle(int x1, int y1, int x2, int y2) {
    Add(Kind::Rectangle, x1, y1, x2, y2);
    // The box is computed in the mode that is current at recording, so a y-up metric rectangle
    // lands in the frame's y-down page space.
    frame_.Include(PageBoxOfPoints(mapMode_, x1, y1, x2, y2));
}

void DrawingRecorder::FillRectangle(int x1, int y1, int x2, int y2, RgbColour colour) {
    Add(Kind::Fill, x1, y1, x2, y2, colour);
    frame_.Include(PageBoxOfPoints(mapMode_, x1, y1, x2, y2));
}

void DrawingRecorder::MoveTo(int x, int y) {
    Add(Kind::MoveTo, x, y);
    currentX_ = x;
    currentY_ = y;
}

void DrawingRecorder::LineTo(int x, int y) {
    // c and d keep where the line starts, so that playback can move there
    // when the piece before it was left out.
    Add(Kind::LineTo, x, y, currentX_, currentY_);
    // The line's box starts at the previous current point, which is (0, 0) before the first
    // MoveTo.
    frame_.Include(PageBoxOfPoints(mapMode_, currentX_, currentY_, x, y));
    currentX_ = x;
    currentY_ = y;
}

void DrawingRecorder::TextOut(int x, int y, std::string_view text) {
    // An empty text adds no operation and no entry, and it leaves the frame unchanged.
    if (text.empty()) {
        return;
    }
    // A text's index has to fit the operation's 32-bit extra field.
    if (texts_.size() >= UINT32_MAX) {
        throw KarvelloError("Too many texts to draw: a drawing holds at most " +
                            std::to_string(UINT32_MAX) + ".");
    }
    // The cell is measured now, with the current style and encoding, so that replay can test
    // visibility without measuring again.
    const PageBox box = PageBoxOfTextCell(
        mapMode_, x, y, metrics_.Width(text, style_, TextEncoding()), metrics_.Height(style_));
    texts_.push_back(TextEntry{characters_.size(), text.size(), box});
    characters_.append(text);
    Add(Kind::Text, x, y, 0, 0, static_cast<std::uint32_t>(texts_.size() - 1));
    frame_.Include(box);
}

int DrawingRecorder::TextWidth(std::string_view text) {
    return metrics_.Width(text, style_, TextEncoding());
}

// The height depends only on the style, not on the text.
int DrawingRecorder::TextHeight(std::string_view) {
    return metrics_.Height(style_);
}

void DrawingRecorder::SetFontColour(RgbColour colour) {
    Add(Kind::FontColour, static_cast<int>(colour));
}

void DrawingRecorder::SetFontStyle(const FontStyle& style) {
    // A font operation packs bold into a, italic into b and the height into c; ReplayInto rebuilds
    // the FontStyle from these.
    Add(Kind::Font, style.Bold ? 1 : 0, style.Italic ? 1 : 0, static_cast<int>(style.Height));
    style_ = style;
}

void DrawingRecorder::BeginMap(int mapNumber) {
    Add(Kind::BeginMap, mapNumber);
}

void DrawingRecorder::EndMap() {
    Add(Kind::EndMap);
}

void DrawingRecorder::Replay(Surface& target) const {
    ReplayInto(target, nullptr);
}

void DrawingRecorder::Replay(Surface& target, const PageBox& visible) const {
    ReplayInto(target, &visible);
}

void DrawingRecorder::ReplayInto(Surface& target, const PageBox* visible) const {
    // The encoding is set first, so the target decodes the characters as they were measured.
    target.SetTextEncoding(TextEncoding());
    // The mode the strokes' points are in, followed as at recording.
    MappingMode mode = MappingMode::HiMetric;
    // This captures mode by reference, so each box follows the mode that replay has reached.
    const auto shown = [&](int x1, int y1, int x2, int y2) {
        return visible == nullptr || PageBoxOfPoints(mode, x1, y1, x2, y2).Intersects(*visible);
    };
    bool currentPointStale = false;
    for (const std::vector<Operation>& block : blocks_) {
        for (const Operation& op : block) {
            switch (op.kind) {
            case Kind::MapMode:
                mode = static_cast<MappingMode>(op.a);
                target.SetMapMode(mode);
                break;
            case Kind::Pen:
                target.SetPenColour(static_cast<RgbColour>(op.a));
                break;
            case Kind::FontColour:
                target.SetFontColour(static_cast<RgbColour>(op.a));
                break;
            case Kind::Font:
                target.SetFontStyle(
                    FontStyle{.Bold = op.a != 0, .Italic = op.b != 0, .Height = op.c});
                break;
            case Kind::MoveTo:
                target.MoveTo(op.a, op.b);
                currentPointStale = false;
                break;
            case Kind::LineTo:
                // A hidden line marks the current point as stale. The next line that is shown
                // first moves to its own start, kept in c and d. For A→B hidden and B→C shown,
                // replay issues MoveTo(B) and then LineTo(C).
                if (!shown(op.c, op.d, op.a, op.b)) {
                    currentPointStale = true;
                    break;
                }
                if (currentPointStale) {
                    target.MoveTo(op.c, op.d);
                    currentPointStale = false;
                }
                target.LineTo(op.a, op.b);
                break;
            case Kind::Rectangle:
                if (shown(op.a, op.b, op.c, op.d)) {
                    target.Rectangle(op.a, op.b, op.c, op.d);
                }
                break;
            case Kind::Fill:
                if (shown(op.a, op.b, op.c, op.d)) {
                    target.FillRectangle(op.a, op.b, op.c, op.d, static_cast<RgbColour>(op.extra));
                }
                break;
            case Kind::BeginMap:
                target.BeginMap(op.a);
                break;
            case Kind::EndMap:
                target.EndMap();
                break;
            case Kind::Text: {
                const TextEntry& text = texts_[op.extra];
                // Texts use the box stored at recording rather than recomputing it in the replayed
                // mode.
                if (visible == nullptr || text.box.Intersects(*visible)) {
                    target.TextOut(op.a, op.b,
                                   std::string_view(characters_).substr(text.start, text.length));
                }
                break;
            }
            }
        }
    }
}

} // namespace karvello
