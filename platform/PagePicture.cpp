#include "platform/PagePicture.h"

#include <QPen>
#include <algorithm>
#include <cmath>

#include "drawing/SurfaceAdapters.h"
#include "platform/QtPainterSurface.h"
#include "platform/QtRuntime.h"
#include "platform/TextMetrics.h"

namespace karvello {

namespace {

constexpr double kSmallestLegibleTextPx = 4.0;

// Hands everything on to the painter surface except lines, which it draws
// itself with one pen per colour rather than one per stroke (the pen the
// painter surface would take: the figure's width, square ends), and text
// too small to read, which it paints as a pale bar across the middle of the
// text's cell. Both only in the metric mode, in which the painter's
// transform maps units with y turned downward.
class LegibleSurface : public PassThroughSurface<Surface> {
  public:
    LegibleSurface(QtPainterSurface& inner, QPainter& painter, const TextMetrics& metrics,
                   int lineWidth, bool barsForText)
        : PassThroughSurface(inner), painter_(painter), metrics_(metrics),
          lineWidth_(std::max(lineWidth, 0)), barsForText_(barsForText) {}

    void SetMapMode(MappingMode mode) override {
        Target().SetMapMode(mode);
        mode_ = mode;
    }
    void SetPenColour(RgbColour colour) override {
        Target().SetPenColour(colour);
        pen_ = QPen(ToQColor(colour), lineWidth_, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin);
        penSet_ = false;
    }
    void Rectangle(int x1, int y1, int x2, int y2) override {
        Target().Rectangle(x1, y1, x2, y2);
        penSet_ = false;
    }
    void FillRectangle(int x1, int y1, int x2, int y2, RgbColour colour) override {
        Target().FillRectangle(x1, y1, x2, y2, colour);
        penSet_ = false;
    }
    void MoveTo(int x, int y) override {
        Target().MoveTo(x, y);
        x_ = x;
        y_ = y;
    }
    void LineTo(int x, int y) override {
        if (mode_ != MappingMode::HiMetric) {
            Target().LineTo(x, y);
        } else {
            if (!penSet_) {
                painter_.setPen(pen_);
                penSet_ = true;
            }
            painter_.drawLine(QPointF(x_, -static_cast<double>(y_)),
                              QPointF(x, -static_cast<double>(y)));
            Target().MoveTo(x, y);
        }
        x_ = x;
        y_ = y;
    }
    void TextOut(int x, int y, std::string_view text) override {
        penSet_ = false;
        if (!barsForText_ || mode_ != MappingMode::HiMetric) {
            Target().TextOut(x, y, text);
            return;
        }
        const double height = metrics_.Height(style_);
        painter_.fillRect(QRectF(x, -static_cast<double>(y) + height * 0.25,
                                 metrics_.Width(text, style_, TextEncoding()), height * 0.5),
                          bar_);
    }
    void SetFontColour(RgbColour colour) override {
        Target().SetFontColour(colour);
        // Halfway to white: a line of small letters looks that dark.
        const QColor full = ToQColor(colour);
        bar_ = QColor((full.red() + 255) / 2, (full.green() + 255) / 2, (full.blue() + 255) / 2);
    }
    void SetFontStyle(const FontStyle& style) override {
        Target().SetFontStyle(style);
        style_ = style;
    }

  private:
    QPainter& painter_;
    const TextMetrics& metrics_;
    int lineWidth_;
    bool barsForText_;
    MappingMode mode_ = MappingMode::Text;
    FontStyle style_;
    QColor bar_{0x80, 0x80, 0x80};
    QPen pen_{QColor(Qt::black), 0};
    bool penSet_ = false;
    int x_ = 0;
    int y_ = 0;
};

// Paints the recording's drawing over the part of its page that lies in the
// device rectangle visible, as PagePicture::Paint describes.
void PaintRecording(const FigureRecording& recording, QPainter& painter, double pxPerUnit,
                    QPointF topLeft, const QRect& visible) {
    const PageBox page = recording.Page();
    const TextMetrics& metrics = recording.Metrics();
    PainterMapping mapping;
    mapping.metricPxPerUnitX = pxPerUnit;
    mapping.metricPxPerUnitY = pxPerUnit;
    mapping.textModePxPerUnit = pxPerUnit * kHiMetricPerReferencePixel;
    mapping.origin = QPointF(topLeft.x() - static_cast<double>(page.Left) * pxPerUnit,
                             topLeft.y() - static_cast<double>(page.Top) * pxPerUnit);

    // The visible rectangle in page units, widened by a few pixels to catch
    // the pen and glyph edges that reach into it.
    const double margin = 4.0;
    const auto toUnitsX = [&](double px) {
        return static_cast<std::int64_t>(std::floor((px - mapping.origin.x()) / pxPerUnit));
    };
    const auto toUnitsY = [&](double px) {
        return static_cast<std::int64_t>(std::floor((px - mapping.origin.y()) / pxPerUnit));
    };
    PageBox shown;
    shown.Include(toUnitsX(visible.left() - margin), toUnitsY(visible.top() - margin));
    shown.Include(toUnitsX(visible.right() + 1 + margin) + 1,
                  toUnitsY(visible.bottom() + 1 + margin) + 1);

    painter.save();
    painter.setClipRect(visible);
    {
        // A line narrower than a pixel is painted as Qt's one-pixel cosmetic
        // line, which looks the same and is quicker.
        const int lineWidth = recording.LineWidth() * pxPerUnit < 1.0 ? 0 : recording.LineWidth();
        QtPainterSurface surface(painter, mapping, metrics, lineWidth);
        const bool bars = metrics.Height(false) * pxPerUnit < kSmallestLegibleTextPx;
        LegibleSurface legible(surface, painter, metrics, lineWidth, bars);
        // Prepared as the files are: the metric mode, as the recording began.
        legible.SetMapMode(MappingMode::HiMetric);
        recording.Recorder().Replay(legible, shown);
    }
    painter.restore();
}

} // namespace

PagePicture::PagePicture() = default;
PagePicture::~PagePicture() = default;

void PagePicture::Record(const FigureSettings& figure, const std::function<void(Surface&)>& draw) {
    EnsureQtGui();
    auto recording = std::make_unique<FigureRecording>(figure);
    draw(recording->Recorder());
    recording_ = std::move(recording);
    overview_ = {};
}

std::unique_ptr<FigureRecording> PagePicture::Take(std::unique_ptr<FigureRecording> recording,
                                                   PageOverview overview) {
    std::swap(recording, recording_);
    overview_ = std::move(overview);
    return recording;
}

void PagePicture::Clear() {
    recording_.reset();
    overview_ = {};
}

bool PagePicture::Empty() const {
    return recording_ == nullptr || recording_->Recorder().Frame().Empty;
}

PageBox PagePicture::Page() const {
    if (!Empty()) {
        return recording_->Page();
    }
    PageBox page;
    page.Include(0, 0);
    page.Include(99, 99);
    return page;
}

void PagePicture::Replay(Surface& target) const {
    if (recording_ != nullptr) {
        recording_->Recorder().Replay(target);
    }
}

void PagePicture::Paint(QPainter& painter, double pxPerUnit, QPointF topLeft,
                        const QRect& visible) const {
    const PageBox page = Page();
    const QRectF pageRect(topLeft, QSizeF(page.Width() * pxPerUnit, page.Height() * pxPerUnit));
    painter.fillRect(pageRect.intersected(QRectF(visible)), Qt::white);
    if (Empty() || !(pxPerUnit > 0)) {
        return;
    }
    if (!overview_.Image.isNull() && pxPerUnit <= overview_.PxPerUnit) {
        painter.save();
        painter.setClipRect(visible);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawImage(pageRect, overview_.Image);
        painter.restore();
        return;
    }
    PaintRecording(*recording_, painter, pxPerUnit, topLeft, visible);
}

PageOverview MakeOverview(const FigureRecording& recording) {
    const PageBox page = recording.Page();
    if (recording.Recorder().OperationCount() <= kOverviewCalls || page.Empty) {
        return {};
    }
    PageOverview overview;
    overview.PxPerUnit = kOverviewPx / static_cast<double>(std::max(page.Width(), page.Height()));
    const auto side = [&](std::int64_t units) {
        return std::max(1, static_cast<int>(std::ceil(units * overview.PxPerUnit)));
    };
    overview.Image = QImage(side(page.Width()), side(page.Height()), QImage::Format_RGB32);
    if (overview.Image.isNull()) {
        return {}; // no memory for it: the page is painted call by call
    }
    overview.Image.fill(Qt::white);
    QPainter painter(&overview.Image);
    PaintRecording(recording, painter, overview.PxPerUnit, QPointF(0, 0), overview.Image.rect());
    return overview;
}

} // namespace karvello
