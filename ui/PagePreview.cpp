/*
 * Shows a page picture in a scroll area at a chosen zoom, inside a preview window with zoom
 * buttons, shortcuts, a zoom readout and a message strip. PageView turns zoom into pixels per page
 * unit and, from that, the page's corner in the viewport and the scroll ranges, which cover the
 * page plus a grey border on each side. A fit mode, once set, recomputes the zoom on every resize
 * and picture change, while any explicit zoom, button or Ctrl+wheel, ends it. Dragging with the
 * left button pans. Whoever changes the picture must call PictureChanged so that the ranges and
 * the fitted zoom follow the page's new size.
 */
#include "ui/PagePreview.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QKeySequence>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QShortcut>
#include <QVBoxLayout>
#include <QWheelEvent>
#include <algorithm>
#include <cmath>

#include "base/Units.h"
#include "ui/Controls.h"

namespace karvello {

namespace {

// The grey border around the page, in pixels.
constexpr int kBorderPx = 16;
// Each zoom step multiplies or divides the zoom by this, so two steps in from 100 % give 156.25 %.
constexpr double kZoomStep = 1.25;

} // namespace

PageView::PageView(const PagePicture& picture, QWidget* parent)
    : QAbstractScrollArea(parent), picture_(picture) {
    setObjectName(QStringLiteral("PageView"));
    viewport()->setCursor(Qt::OpenHandCursor);
    // Qt does not clear the viewport before painting, so paintEvent must fill every exposed
    // rectangle itself.
    viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
    horizontalScrollBar()->setSingleStep(20);
    verticalScrollBar()->setSingleStep(20);
}

// Zoom times the screen's logical dots per inch, divided by the page units in an inch; at zoom 1 a
// page unit therefore takes its real size on screen.
double PageView::PixelsPerUnit() const {
    return zoom_ * logicalDpiX() / kUnitsPerInch;
}

QSizeF PageView::PageSizePx() const {
    const PageBox page = picture_.Page();
    const double scale = PixelsPerUnit();
    return QSizeF(page.Width() * scale, page.Height() * scale);
}

// Along each axis, a page that leaves at least a border's room on both sides is centred and the
// scroll value is ignored. Otherwise the page sits one border in from the scrolled content's edge;
// for example, a 600 px page in a 500 px area starts at 16 and, at the largest scroll value of
// 132, at -116, so its far edge ends at 484 with the border showing after it.
QPointF PageView::PageTopLeft() const {
    const QSizeF page = PageSizePx();
    const QSize area = viewport()->size();
    const auto axis = [](double pageLength, int areaLength, int scrolled) {
        const double room = areaLength - pageLength;
        return room >= 2 * kBorderPx ? room / 2 : kBorderPx - static_cast<double>(scrolled);
    };
    return QPointF(axis(page.width(), area.width(), horizontalScrollBar()->value()),
                   axis(page.height(), area.height(), verticalScrollBar()->value()));
}

// The range is the page's length, rounded up, plus both borders minus the area, never below 0, so
// scroll value 0 shows the leading border and the largest value shows the trailing one.
void PageView::UpdateScrollBars() {
    const QSizeF page = PageSizePx();
    const QSize area = viewport()->size();
    const auto range = [](double pageLength, int areaLength) {
        return std::max(0, static_cast<int>(std::ceil(pageLength)) + 2 * kBorderPx - areaLength);
    };
    horizontalScrollBar()->setRange(0, range(page.width(), area.width()));
    verticalScrollBar()->setRange(0, range(page.height(), area.height()));
    horizontalScrollBar()->setPageStep(area.width());
    verticalScrollBar()->setPageStep(area.height());
}

// Sets the zoom at which the page plus both borders fits the viewport: Width looks at the width
// only, Page takes the smaller of the width and height zooms, and either is clamped to the zoom
// limits.
void PageView::ApplyFit() {
    if (fit_ == Fit::None) {
        return;
    }
    const PageBox page = picture_.Page();
    const double unitScale = logicalDpiX() / kUnitsPerInch;
    const QSize area = viewport()->size();
    const double byWidth = (area.width() - 2.0 * kBorderPx) / (page.Width() * unitScale);
    const double byHeight = (area.height() - 2.0 * kBorderPx) / (page.Height() * unitScale);
    const double zoom = fit_ == Fit::Width ? byWidth : std::min(byWidth, byHeight);
    zoom_ = std::clamp(zoom, kMinZoom, kMaxZoom);
    UpdateScrollBars();
    // A fitted width can still leave a scroll bar that takes width away.
    const double again = (viewport()->width() - 2.0 * kBorderPx) / (page.Width() * unitScale);
    if (fit_ == Fit::Width && again < zoom_) {
        zoom_ = std::clamp(again, kMinZoom, kMaxZoom);
        UpdateScrollBars();
    }
    viewport()->update();
    emit zoomChanged(zoom_);
}

// The page's size may have changed, so the zoom is refitted in fit mode; otherwise only the ranges
// and the picture are redone.
void PageView::PictureChanged() {
    if (fit_ != Fit::None) {
        ApplyFit();
    } else {
        UpdateScrollBars();
        viewport()->update();
    }
}

// Keeps the page point under anchor fixed while zooming. For example, with the page corner at x
// 100 and 2 px a unit, an anchor at x 400 is on page unit 150; at 2.5 px a unit that unit must
// start 25 px from the view's edge, so the scroll value becomes 16 - 25 = -9, which the scroll bar
// clamps to its range.
void PageView::SetZoom(double zoom, QPoint anchor) {
    const double scaleBefore = PixelsPerUnit();
    const QPointF before = PageTopLeft();
    // The page point under the anchor, in units from the page's corner.
    const QPointF pagePoint = (QPointF(anchor) - before) / scaleBefore;
    // Any explicit zoom leaves fit mode, so a later resize keeps this zoom.
    fit_ = Fit::None;
    zoom_ = std::clamp(zoom, kMinZoom, kMaxZoom);
    UpdateScrollBars();
    const double scale = PixelsPerUnit();
    // Scroll so that the page point lands under the anchor again.
    const QPointF wanted = QPointF(anchor) - pagePoint * scale;
    horizontalScrollBar()->setValue(static_cast<int>(std::lround(kBorderPx - wanted.x())));
    verticalScrollBar()->setValue(static_cast<int>(std::lround(kBorderPx - wanted.y())));
    viewport()->update();
    emit zoomChanged(zoom_);
}

// Zooms about the viewport's centre.
void PageView::SetZoom(double zoom) {
    SetZoom(zoom, viewport()->rect().center());
}

void PageView::ZoomBy(int steps) {
    SetZoom(zoom_ * std::pow(kZoomStep, steps));
}

void PageView::SetFit(Fit fit) {
    fit_ = fit;
    ApplyFit();
}

// The dark palette colour fills the exposed area first and forms the border around the page; the
// picture then paints within the same rectangle at the current scale and corner.
void PageView::paintEvent(QPaintEvent* event) {
    QPainter painter(viewport());
    painter.fillRect(event->rect(), palette().color(QPalette::Dark));
    picture_.Paint(painter, PixelsPerUnit(), PageTopLeft(), event->rect());
}

void PageView::resizeEvent(QResizeEvent* event) {
    QAbstractScrollArea::resizeEvent(event);
    if (fit_ != Fit::None) {
        ApplyFit();
    } else {
        UpdateScrollBars();
    }
}

// One wheel notch reports 120, so each notch is one zoom step; the smaller deltas some devices
// send give fractional steps. Without Ctrl the wheel scrolls as usual.
void PageView::wheelEvent(QWheelEvent* event) {
    if (event->modifiers() & Qt::ControlModifier) {
        const double steps = event->angleDelta().y() / 120.0;
        SetZoom(zoom_ * std::pow(kZoomStep, steps), event->position().toPoint());
        event->accept();
        return;
    }
    QAbstractScrollArea::wheelEvent(event);
}

void PageView::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) {
        dragging_ = true;
        dragFrom_ = event->position().toPoint();
        viewport()->setCursor(Qt::ClosedHandCursor);
        event->accept();
        return;
    }
    QAbstractScrollArea::mousePressEvent(event);
}

// The scroll moves opposite to the mouse so that the page follows the hand, and dragFrom_ is moved
// along so that each event applies only the movement since the previous one.
void PageView::mouseMoveEvent(QMouseEvent* event) {
    if (dragging_) {
        const QPoint now = event->position().toPoint();
        const QPoint moved = now - dragFrom_;
        dragFrom_ = now;
        horizontalScrollBar()->setValue(horizontalScrollBar()->value() - moved.x());
        verticalScrollBar()->setValue(verticalScrollBar()->value() - moved.y());
        event->accept();
        return;
    }
    QAbstractScrollArea::mouseMoveEvent(event);
}

void PageView::mouseReleaseEvent(QMouseEvent* event) {
    if (dragging_ && event->button() == Qt::LeftButton) {
        dragging_ = false;
        viewport()->setCursor(Qt::OpenHandCursor);
        event->accept();
        return;
    }
    QAbstractScrollArea::mouseReleaseEvent(event);
}

// PageTopLeft reads the scroll values directly, so the deltas are ignored and the whole viewport
// is repainted.
void PageView::scrollContentsBy(int, int) {
    viewport()->update();
}

// --- PagePreviewWindow ---

PagePreviewWindow::PagePreviewWindow(const PagePicture& picture, QWidget* parent)
    : QWidget(parent, Qt::Window) {
    setObjectName(QStringLiteral("PageWindow"));
    setWindowTitle(QStringLiteral("Page preview - Karvello"));
    setFont(WindowFont());

    const auto button = [this](const char* name, const QString& text, const QString& tip) {
        auto* b = Named(new QPushButton(text, this), name);
        b->setToolTip(tip);
        // With tab focus only, a click on a button does not take keyboard focus.
        b->setFocusPolicy(Qt::TabFocus);
        return b;
    };
    QPushButton* fitWidth =
        button("ButtonFitWidth", QStringLiteral("Fit width"),
               QStringLiteral("Zoom so that the page's width fills the window"));
    QPushButton* fitPage = button("ButtonFitPage", QStringLiteral("Fit page"),
                                  QStringLiteral("Zoom so that the whole page shows"));
    QPushButton* actual = button("ButtonActualSize", QStringLiteral("100 %"),
                                 QStringLiteral("The page at its real size"));
    QPushButton* zoomOut = button("ButtonZoomOut", QStringLiteral("\u2212"),
                                  QStringLiteral("Zoom out (Ctrl+minus, Ctrl+wheel)"));
    QPushButton* zoomIn = button("ButtonZoomIn", QStringLiteral("+"),
                                 QStringLiteral("Zoom in (Ctrl+plus, Ctrl+wheel)"));
    zoomLabel_ = Named(new QLabel(this), "ZoomLabel");
    zoomLabel_->setMinimumWidth(48);
    auto* hint = new QLabel(QStringLiteral("Drag the page to move it. This is the figure as "
                                           "\u201CDraw\u201D writes it: the ticked maps."),
                            this);
    hint->setWordWrap(true);

    // The message strip stays hidden until ShowMessage gives it text and shows it against the
    // error colour.
    message_ = Named(new QLabel(this), "PageMessage");
    message_->setWordWrap(true);
    message_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    message_->setAutoFillBackground(true);
    QPalette warning = message_->palette();
    warning.setColor(QPalette::Window, ErrorColour());
    message_->setPalette(warning);
    message_->setMargin(4);
    message_->hide();

    view_ = new PageView(picture, this);

    auto* buttons = new QHBoxLayout;
    for (QWidget* w : {static_cast<QWidget*>(fitWidth), static_cast<QWidget*>(fitPage),
                       static_cast<QWidget*>(actual), static_cast<QWidget*>(zoomOut),
                       static_cast<QWidget*>(zoomIn), static_cast<QWidget*>(zoomLabel_)}) {
        buttons->addWidget(w);
    }
    buttons->addWidget(hint, 1);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addLayout(buttons);
    layout->addWidget(message_);
    layout->addWidget(view_, 1);

    connect(fitWidth, &QPushButton::clicked, this, [this] { view_->SetFit(PageView::Fit::Width); });
    connect(fitPage, &QPushButton::clicked, this, [this] { view_->SetFit(PageView::Fit::Page); });
    connect(actual, &QPushButton::clicked, this, [this] { view_->SetZoom(1.0); });
    connect(zoomOut, &QPushButton::clicked, this, [this] { view_->ZoomBy(-1); });
    connect(zoomIn, &QPushButton::clicked, this, [this] { view_->ZoomBy(1); });
    // The label follows every zoom change, the fitted ones included.
    connect(view_, &PageView::zoomChanged, this, &PagePreviewWindow::ShowZoom);
    // Ctrl+plus is also Ctrl+= on keyboards where plus needs Shift.
    for (const QKeySequence& keys :
         {QKeySequence(QKeySequence::ZoomIn), QKeySequence(Qt::CTRL | Qt::Key_Equal)}) {
        connect(new QShortcut(keys, this), &QShortcut::activated, this,
                [this] { view_->ZoomBy(1); });
    }
    connect(new QShortcut(QKeySequence(QKeySequence::ZoomOut), this), &QShortcut::activated, this,
            [this] { view_->ZoomBy(-1); });

    resize(900, 640);
    // zoomChanged is emitted only when the zoom changes, so the label is set once here for the
    // starting zoom.
    ShowZoom(view_->Zoom());
}

void PagePreviewWindow::PictureChanged() {
    view_->PictureChanged();
}

void PagePreviewWindow::ShowMessage(const QString& text) {
    message_->setText(text);
    message_->setToolTip(text);
    // Empty text hides the strip again.
    message_->setVisible(!text.isEmpty());
}

QString PagePreviewWindow::Message() const {
    return message_->text();
}

void PagePreviewWindow::ShowZoom(double zoom) {
    // A whole percent down to 1 %; a huge page fitted at less shows two
    // digits of it, as "0.012 %".
    const double percent = zoom * 100;
    zoomLabel_->setText((percent >= 0.995 ? QString::number(std::lround(percent))
                                          : QString::number(percent, 'g', 2)) +
                        QStringLiteral(" %"));
}

void PagePreviewWindow::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Runs after the base class has shown the window.
    KeepInsideScreen(*this);
}

} // namespace karvello
