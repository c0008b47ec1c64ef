#pragma once
// A page of drawing recorded once and painted at any scale, one part at a
// time: the page preview's picture. It is recorded as the PDF and PNG files
// record their drawing (FigureRecording: the figure's font, line width and
// edge room), so the picture is the drawing Draw writes.

#include <QImage>
#include <QPainter>
#include <QPointF>
#include <QRect>
#include <functional>
#include <memory>

#include "drawing/PageBox.h"
#include "drawing/Surface.h"
#include "mapdata/FigureSettings.h"
#include "platform/FileCanvases.h"

namespace karvello {

// The whole page painted once into an image: a recording of so many calls
// that painting each of them again at every paint would keep the window from
// answering is shown from it while the page is no larger on the screen than
// the image.
struct PageOverview {
    QImage Image;         // null: there is none
    double PxPerUnit = 0; // the image's pixels per 1/100 mm
};

// A recording of more calls than this gets an overview (a figure of a few
// hundred maps).
inline constexpr std::size_t kOverviewCalls = 200000;
// The overview's longer side, in pixels: 16 MB for a square page.
inline constexpr int kOverviewPx = 2048;

// Paints the overview of a recording of more than kOverviewCalls calls, as
// Paint paints the page; none for fewer. May run on any thread.
PageOverview MakeOverview(const FigureRecording& recording);

class PagePicture {
  public:
    // A picture with nothing drawn.
    PagePicture();
    ~PagePicture();
    PagePicture(const PagePicture&) = delete;
    PagePicture& operator=(const PagePicture&) = delete;

    // Records what draw draws, with the figure's settings, in place of the
    // former picture. Creates the QGuiApplication if there is none. Throws
    // what draw throws, and KarvelloError as FigureTextFont does; the former
    // picture then stays.
    void Record(const FigureSettings& figure, const std::function<void(Surface&)>& draw);
    // Puts a recording made elsewhere (on another thread) in place of the
    // former one, which it returns; null forgets the drawing.
    std::unique_ptr<FigureRecording> Take(std::unique_ptr<FigureRecording> recording,
                                          PageOverview overview = {});
    // Forgets the drawing.
    void Clear();

    // Whether nothing is drawn.
    bool Empty() const;
    // The page in 1/100 mm, y downward: the box of everything drawn with the
    // figure's edge room around it, as the files' page; 1 mm square when
    // nothing is drawn.
    PageBox Page() const;
    // Plays the whole recording back onto target.
    void Replay(Surface& target) const;

    // Paints the part of the page that lies in the device rectangle visible:
    // the page white, the drawing over it. The page's top-left corner is at
    // topLeft in device pixels, and a 1/100 mm is pxPerUnit pixels. Text
    // less than 4 pixels high, which no one could read, is shown as a pale
    // bar of its colour over the text's cell, which is much quicker to paint.
    // Lines are as wide as the files draw them. A page with an overview is
    // painted from it at any scale up to the overview's own.
    void Paint(QPainter& painter, double pxPerUnit, QPointF topLeft, const QRect& visible) const;

  private:
    std::unique_ptr<FigureRecording> recording_;
    PageOverview overview_;
};

} // namespace karvello
