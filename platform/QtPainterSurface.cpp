#include "platform/QtPainterSurface.h"

#include <QPen>
#include <QRectF>
#include <QString>
#include <cmath>
#include <string>

#include "base/Error.h"
#include "base/Units.h"
#include "platform/Windows1252.h"

namespace karvello {

namespace {

// The resolution taken when the screen does not give its size.
constexpr double kFallbackDpi = kReferenceDotsPerInch;

} // namespace

QColor ToQColor(RgbColour colour) {
    return QColor(static_cast<int>(colour & 0xFF), static_cast<int>((colour >> 8) & 0xFF),
                  static_cast<int>((colour >> 16) & 0xFF));
}

QtPainterSurface::QtPainterSurface(QPainter& painter, const QFont& windowFont, QColor background,
                                   int screenWidthPx, int screenHeightPx, QSizeF screenSizeMm)
    : painter_(painter), base_(painter.worldTransform()),
      ownMetrics_(std::make_unique<TextMetrics>(MeasuringFont(windowFont, kPreviewFontHeight))),
      metrics_(ownMetrics_.get()), background_(background), brush_(background) {
    double widthMm = screenSizeMm.width();
    double heightMm = screenSizeMm.height();
    // When the screen reports no positive size, the size is derived from its pixel count at the
    // fallback resolution instead.
    if (!(widthMm > 0) || !(heightMm > 0)) {
        widthMm = screenWidthPx * kMillimetresPerInch / kFallbackDpi;
        heightMm = screenHeightPx * kMillimetresPerInch / kFallbackDpi;
    }
    mapping_.textModePxPerUnit = 1.0;
    // Pixels per 1/100 mm: a 1920-pixel-wide screen of 480 mm gives 1920 / 48000 = 0.04. A width
    // still not positive, as with zero pixels, leaves 1.0.
    mapping_.metricPxPerUnitX = widthMm > 0 ? screenWidthPx / (widthMm * 100.0) : 1.0;
    mapping_.metricPxPerUnitY = heightMm > 0 ? screenHeightPx / (heightMm * 100.0) : 1.0;
    // The screen's size in 1/100 mm, rounded; WindowExtent reports it while in metric mode.
    mapping_.metricExtent = {static_cast<int>(std::lround(widthMm * 100.0)),
                             static_cast<int>(std::lround(heightMm * 100.0))};
    ApplyMapping();
}

QtPainterSurface::QtPainterSurface(QPainter& painter, const PainterMapping& mapping,
                                   const TextMetrics& metrics, int lineWidth)
    : painter_(painter), base_(painter.worldTransform()), mapping_(mapping), metrics_(&metrics),
      background_(Qt::white), brush_(Qt::white), lineWidth_(lineWidth < 0 ? 0 : lineWidth) {
    ApplyMapping();
}

QPen QtPainterSurface::Pen() const {
    // Width 0 is Qt's cosmetic pen: one device pixel whatever the transform,
    // the thinnest line GDI draws.
    return QPen(penColour_, lineWidth_, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin);
}

QtPainterSurface::~QtPainterSurface() {
    // Puts back the transform the painter had at construction, so the painter is left as it was
    // found.
    painter_.setWorldTransform(base_);
}

void QtPainterSurface::ApplyMapping() {
    // One transform per mode, set only when the mode changes: drawing then
    // happens in units, and vector devices are not handed a new transform
    // for every stroke and text.
    const bool text = mapMode_ == MappingMode::Text;
    const double sx = text ? mapping_.textModePxPerUnit : mapping_.metricPxPerUnitX;
    const double sy = text ? mapping_.textModePxPerUnit : mapping_.metricPxPerUnitY;
    // Scales units by sx and sy and shifts them to the origin. The painter's own transform from
    // construction is then applied on top, so a caller's offset or scale still holds.
    painter_.setWorldTransform(QTransform(sx, 0, 0, sy, mapping_.origin.x(), mapping_.origin.y()) *
                               base_);
}

QPointF QtPainterSurface::ToUnits(int x, int y) const {
    // Units with y turned to grow downward, as the device's y does.
    return QPointF(x, mapMode_ == MappingMode::Text ? static_cast<double>(y)
                                                    : -static_cast<double>(y));
}

void QtPainterSurface::SetMapMode(MappingMode mode) {
    if (mode != mapMode_) {
        mapMode_ = mode;
        ApplyMapping();
    }
}

void QtPainterSurface::SetPenColour(RgbColour colour) {
    penColour_ = ToQColor(colour);
}

void QtPainterSurface::Rectangle(int x1, int y1, int x2, int y2) {
    painter_.setPen(Pen());
    painter_.setBrush(brush_);
    // Normalised because the corners may come in any order, and metric mode's turned y reverses
    // them.
    painter_.drawRect(QRectF(ToUnits(x1, y1), ToUnits(x2, y2)).normalized());
}

void QtPainterSurface::FillRectangle(int x1, int y1, int x2, int y2, RgbColour colour) {
    painter_.fillRect(QRectF(ToUnits(x1, y1), ToUnits(x2, y2)).normalized(), ToQColor(colour));
}

void QtPainterSurface::MoveTo(int x, int y) {
    current_ = ToUnits(x, y);
}

void QtPainterSurface::LineTo(int x, int y) {
    const QPointF end = ToUnits(x, y);
    painter_.setPen(Pen());
    painter_.drawLine(current_, end);
    current_ = end;
}

void QtPainterSurface::TextOut(int x, int y, std::string_view text) {
    if (text.empty()) {
        return;
    }
    // The font's pixel size is its height in units, so under the mapping it
    // keeps that height exactly whatever the device's resolution.
    const QPointF corner = ToUnits(x, y);
    const QSizeF cell(metrics_->Width(text, style_, TextEncoding()), metrics_->Height(style_));
    // The text's cell is filled with the current brush first, giving opaque text on the
    // background.
    painter_.fillRect(QRectF(corner, cell), brush_);
    painter_.setFont(metrics_->Sized(style_.Height).Font(style_));
    painter_.setPen(fontColour_);
    // drawText places the baseline, so the cell's top corner is moved down by the ascent.
    painter_.drawText(corner + QPointF(0, metrics_->Ascent(style_)),
                      TextToQString(text, TextEncoding()));
}

int QtPainterSurface::TextWidth(std::string_view text) {
    return metrics_->Width(text, style_, TextEncoding());
}

int QtPainterSurface::TextHeight(std::string_view) {
    return metrics_->Height(style_);
}

void QtPainterSurface::SetFontColour(RgbColour colour) {
    fontColour_ = ToQColor(colour);
}

void QtPainterSurface::SetFontStyle(const FontStyle& style) {
    style_ = style;
}

void QtPainterSurface::FillBackground(int widthPx, int heightPx) {
    // The brush returns to the background colour. The fill is made in device pixels under the base
    // transform, and the mode's mapping is set again afterward.
    brush_ = background_;
    painter_.setWorldTransform(base_);
    painter_.fillRect(QRectF(0, 0, widthPx, heightPx), brush_);
    ApplyMapping();
}

std::pair<int, int> QtPainterSurface::WindowExtent() const {
    if (mapMode_ == MappingMode::Text) {
        // Text mode maps one unit to one unit, so its extent is 1 by 1.
        return {1, 1};
    }
    return mapping_.metricExtent;
}

} // namespace karvello
