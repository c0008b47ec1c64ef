/*
 * Lays out and draws what the annotations add around the maps: titles, a cM ruler, grey lines
 * joining a marker's places on neighbouring maps, and QTL boxes. The constructor sorts the QTL by
 * map. The caller sets AxisTop and then calls PrepareRuler. PrepareRuler fills TextHeight,
 * RulerStep, Ruler, RulerLabelWidth and RulerRoom, which TitleBand, RowRuler and DrawRuler read
 * later. RowRuler picks the ruler for each row, either the shared one or a mirrored one, and
 * DrawRuler draws it. DrawQtls packs overlapping QTL into side-by-side columns and widens the
 * map's geometry to hold them.
 */
#include "drawing/Decorations.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string_view>
#include <unordered_map>
#include <unordered_set>

#include "base/Numbers.h"
#include "drawing/DrawMaps.h"
#include "drawing/DrawingColours.h"

namespace karvello {

namespace {

// The ruler's step: the first of 0.1, 0.2, 0.5, 1, 2, 5, 10 ... cM that
// leaves its labels at least their own height apart.
double RulerStep(double scale, int textHeight) {
    // Tries 40 decades, from 0.1 up. Example: at scale 50 per cM with text 300 high, the step must
    // reach 600/50 = 12 cM. That rejects every step through 10 (10 × 50 = 500) and returns 20.
    double decade = 0.1;
    for (int i = 0; i < 40; ++i, decade *= 10) {
        for (double factor : {1.0, 2.0, 5.0}) {
            if (decade * factor * scale >= 2.0 * textHeight) {
                return decade * factor;
            }
        }
    }
    // Returned when scale is 0 or too small for any decade. AddRulerMarks then adds no marks,
    // because it checks that the step is above 0.
    return 0.0;
}

} // namespace

Decorations::Decorations(const FigureAnnotations& annotations, std::size_t mapCount)
    : A(annotations) {
    // Sized to mapCount so that Qtls can be indexed by any map index; QTL whose MapIndex is
    // mapCount or above are dropped. The pointers point into A.Qtls, so that vector must outlive
    // this object and stay unchanged.
    Qtls.resize(mapCount);
    for (const PlacedQtl& placed : A.Qtls) {
        if (placed.MapIndex < mapCount) {
            Qtls[placed.MapIndex].push_back(&placed.Qtl);
        }
    }
}

std::optional<std::string> Decorations::Title(const LinkageMap& map) const {
    // A text given for the map number wins even when automatic titles are off.
    const auto given = A.TitleTexts.find(map.MapNumber);
    if (given != A.TitleTexts.end()) {
        return given->second;
    }
    if (!A.Titles) {
        return std::nullopt;
    }
    return map.GroupName.empty() ? "Map " + DecimalText(map.MapNumber) : map.GroupName;
}

double Decorations::TitleBand(const std::vector<LinkageMap>& maps, const PageLengths& s) const {
    for (const LinkageMap& map : maps) {
        if (Title(map)) {
            // Only one band is needed, since one title is enough. TextHeight is 0 until
            // PrepareRuler has run.
            return TextHeight + 2.0 * s.TextPadding;
        }
    }
    return 0.0;
}

namespace {

std::string RulerLabel(double step, double value) {
    // Whole steps print whole numbers. Finer steps nudge the value 1e-9 away from zero so that a
    // mark stored just below 0.3 still prints 0.3 through DistanceText, which truncates.
    return step >= 1 ? DecimalText(static_cast<std::int64_t>(std::llround(value)))
                     : DistanceText(value + (value < 0 ? -1e-9 : 1e-9));
}

// The marks at the round values from low to high, each at place(value) down
// the axis.
template <typename Place>
void AddRulerMarks(RulerMarks& ruler, double step, double low, double high, const Place& place) {
    // The 1e-9 tolerances keep a bound that rounding left a hair past a multiple. Example: low
    // −2.3, high 7.8, step 1 gives first −2 and count 9, so there are ten marks, −2 to 7. The k
    // cap bounds the loop.
    const double first = step > 0 ? std::ceil(low / step - 1e-9) : 0.0;
    const auto count =
        step > 0 ? static_cast<std::int64_t>(std::floor(high / step + 1e-9) - first) : 0;
    for (std::int64_t k = 0; k <= count && k <= 100000; ++k) {
        const double value = (first + static_cast<double>(k)) * step;
        ruler.Marks.emplace_back(place(value), RulerLabel(step, value));
    }
}

// The mirrored ruler of a row whose longest map is this flipped one: its
// bar spans `length` cM of the axis from the top, and a position p of it
// stands (FirstPosition + length) - p down the axis, so that is where the
// mark of value p goes.
RulerMarks MirroredRuler(const Decorations& d, const LinkageMap& longest) {
    RulerMarks ruler;
    // The bar runs from the axis top to this map's bottom. Example: AxisTop 0, FirstPosition 0,
    // length 80 gives top 80. Value 80 is placed at 0 cM down and value 0 at 80 cM down.
    ruler.Length = longest.FirstPosition - d.AxisTop + MapLength(longest);
    const double top = longest.FirstPosition + ruler.Length;
    AddRulerMarks(ruler, d.RulerStep, longest.FirstPosition, top,
                  [top](double value) { return top - value; });
    return ruler;
}

} // namespace

void PrepareRuler(Decorations& d, Surface& surface, const PageLengths& s, double scale,
                  double axisLength, const std::vector<LinkageMap>& maps) {
    surface.SetItalic(false);
    // The font is set upright first because the measured height depends on the font style.
    d.TextHeight = surface.TextHeight("0123456789");
    d.RulerStep = RulerStep(scale, d.TextHeight);
    // Marks at the round positions from the axis's top (maybe below 0) down.
    d.Ruler = RulerMarks{{}, axisLength};
    // Places each value relative to AxisTop. With AxisTop −5, the mark for 0 stands 5 cM down the
    // axis.
    AddRulerMarks(d.Ruler, d.RulerStep, d.AxisTop, d.AxisTop + axisLength,
                  [&d](double value) { return value - d.AxisTop; });
    for (const auto& [at, label] : d.Ruler.Marks) {
        d.RulerLabelWidth = std::max(d.RulerLabelWidth, surface.TextWidth(label));
    }
    // Mirrored labels are measured too, so that the one RulerRoom fits whichever ruler any row
    // takes.
    for (const LinkageMap& map : maps) {
        if (map.Flipped) {
            for (const auto& [at, label] : MirroredRuler(d, map).Marks) {
                d.RulerLabelWidth = std::max(d.RulerLabelWidth, surface.TextWidth(label));
            }
        }
    }
    d.RulerLabelWidth = std::max(d.RulerLabelWidth, surface.TextWidth("cM"));
    // The room covers the labels, padding on both sides, the tick length, and half the gap to the
    // first map.
    d.RulerRoom = d.RulerLabelWidth + 2.0 * s.TextPadding + s.PreBendLength + s.MapSpacing / 2.0;
}

RulerMarks RowRuler(const Decorations& d, const std::vector<LinkageMap>& maps,
                    const std::vector<std::size_t>& which) {
    const LinkageMap* longest = nullptr;
    double lowest = 0.0;
    for (std::size_t i : which) {
        const LinkageMap& map = maps[i];
        // A single upright map is enough to give the row the shared ruler. An empty `which` also
        // ends with d.Ruler.
        if (!map.Flipped) {
            return d.Ruler;
        }
        const double bottom = map.FirstPosition + MapLength(map);
        // Ties keep the earlier map, since only a strictly lower bottom replaces it.
        if (longest == nullptr || bottom > lowest) {
            longest = &map;
            lowest = bottom;
        }
    }
    return longest == nullptr ? d.Ruler : MirroredRuler(d, *longest);
}

void DrawRuler(const Decorations& d, const RulerMarks& ruler, PagePoints& page, Surface& surface,
               const MapLayout& layout, const PageLengths& s) {
    const double labelRight = static_cast<double>(s.LeftMargin) + d.RulerLabelWidth;
    // Labels end at labelRight. The axis stands one padding plus one tick length further right,
    // and the ticks reach back left from it.
    const double axisX = labelRight + s.TextPadding + s.PreBendLength;
    const double top = layout.AxisY(0.0);
    surface.SetPenColour(kBlack);
    page.MoveTo(axisX, top);
    page.LineTo(axisX, layout.AxisY(ruler.Length));
    surface.SetFontColour(kBlack);
    surface.SetItalic(false);
    for (const auto& [value, label] : ruler.Marks) {
        const double y = layout.AxisY(value);
        page.MoveTo(axisX - s.PreBendLength, y);
        page.LineTo(axisX, y);
        // Subtracting half the text height centres each label on its tick.
        page.TextOut(labelRight - surface.TextWidth(label), y - d.TextHeight / 2.0, label);
    }
    page.TextOut(axisX - surface.TextWidth("cM") / 2.0,
                 top - d.TextHeight - static_cast<double>(s.TextPadding), "cM");
}

void DrawLinks(const std::vector<MapGeometry>& row, PagePoints& page, Surface& surface,
               const PageLengths& s) {
    surface.SetPenColour(kLinkGrey);
    for (std::size_t m = 0; m + 1 < row.size(); ++m) {
        const MapGeometry& left = row[m];
        const MapGeometry& right = row[m + 1];
        std::unordered_map<std::string_view, const MapGeometry::Label*> onRight;
        onRight.reserve(right.Labels.size());
        for (const auto& label : right.Labels) {
            // try_emplace keeps the first label of a name. The string_view keys borrow from
            // right.Labels, so `row` must outlive this loop.
            onRight.try_emplace(label.Name, &label);
        }
        // Half a padding of clearance from each map's drawn extent.
        const double fromX = left.Right + s.TextPadding / 2.0;
        const double toX = right.Left - s.TextPadding / 2.0;
        // One line a name, from its first place on the left map, even where
        // a map lists a name twice.
        std::unordered_set<std::string_view> linked;
        for (const auto& label : left.Labels) {
            const auto found = onRight.find(label.Name);
            // Empty names never link. The insert into `linked` fails for a repeated name, which
            // skips it.
            if (found == onRight.end() || label.Name.empty() || !linked.insert(label.Name).second) {
                continue;
            }
            page.MoveTo(fromX, label.MiddleY);
            page.LineTo(toX, found->second->TickY);
        }
    }
}

void DrawTitles(const std::vector<LinkageMap>& maps, const std::vector<std::size_t>& which,
                const std::vector<MapGeometry>& row, const Decorations& d, PagePoints& page,
                Surface& surface, const PageLengths& s) {
    // The titles share one line above the highest point of any map in the row, including QTL that
    // DrawQtls raised. `row` must match `which` index for index.
    double top = std::numeric_limits<double>::max();
    for (const MapGeometry& g : row) {
        top = std::min(top, g.Top);
    }
    surface.SetFontColour(kBlack);
    surface.SetItalic(false);
    for (std::size_t k = 0; k < which.size(); ++k) {
        const std::optional<std::string> title = d.Title(maps[which[k]]);
        if (!title) {
            continue;
        }
        const double middle = (row[k].BarLeft + row[k].BarRight) / 2;
        page.TextOut(middle - surface.TextWidth(*title) / 2.0, top - s.TextPadding - d.TextHeight,
                     *title);
    }
}

void DrawQtls(const MapLayout& layout, const LinkageMap& map,
              const std::vector<const QtlInterval*>& qtls, Surface& surface, const PageLengths& s,
              MapGeometry& geometry) {
    PagePoints page(surface);
    // The box is half the bar's width, but never narrower than 1 unit.
    const double width = std::max(s.BarWidth / 2.0, 1.0);
    struct Placed {
        const QtlInterval* Qtl;
        double Top, Bottom, BoxTop, BoxBottom, TextTop;
        int TextWidth, TextHeight;
        std::size_t Column;
    };
    std::vector<Placed> placed;
    placed.reserve(qtls.size());
    for (const QtlInterval* qtl : qtls) {
        const double y1 = layout.PositionY(map, qtl->Start);
        const double y2 = layout.PositionY(map, qtl->End);
        double boxTop = std::min(y1, y2);
        double boxBottom = std::max(y1, y2);
        // With an inner interval the box covers it, and whiskers reach to the whole interval's
        // ends. Without one, the box covers the whole interval.
        if (qtl->InnerStart) {
            const double i1 = layout.PositionY(map, *qtl->InnerStart);
            const double i2 = layout.PositionY(map, *qtl->InnerEnd);
            boxTop = std::min(i1, i2);
            boxBottom = std::max(i1, i2);
        }
        const int w = surface.TextWidth(qtl->Name);
        const int h = surface.TextHeight(qtl->Name);
        // The name is centred vertically on the box.
        const double textTop = (boxTop + boxBottom) / 2 - h / 2.0;
        // Top and Bottom enclose the whiskers and the name, so the column packing below keeps both
        // clear of each other.
        placed.push_back({qtl, std::min({y1, y2, textTop}), std::max({y1, y2, textTop + h}), boxTop,
                          boxBottom, textTop, w, h, 0});
    }
    // A stable sort keeps the input order among QTL with equal Top values.
    std::stable_sort(placed.begin(), placed.end(),
                     [](const Placed& a, const Placed& b) { return a.Top < b.Top; });
    // Each QTL takes the first column whose last QTL ends above it.
    std::vector<double> columnBottom;
    std::vector<int> columnText;
    for (Placed& q : placed) {
        std::size_t c = 0;
        // First fit. Example: A spans 100–300, B 200–400 and C 350–500. A takes column 0. B goes
        // to column 1, because 300 is below 200 only if it is not, and 300 > 200. C returns to
        // column 0, because 300 ≤ 350.
        while (c < columnBottom.size() && columnBottom[c] > q.Top) {
            ++c;
        }
        if (c == columnBottom.size()) {
            columnBottom.push_back(q.Bottom);
            columnText.push_back(q.TextWidth);
        } else {
            columnBottom[c] = q.Bottom;
            columnText[c] = std::max(columnText[c], q.TextWidth);
        }
        q.Column = c;
    }
    std::vector<double> columnX(columnBottom.size());
    double x = geometry.Right + s.TextPadding;
    for (std::size_t c = 0; c < columnX.size(); ++c) {
        columnX[c] = x;
        // Each column's width is the box, one padding, its widest name, and a gap of two paddings.
        x += width + s.TextPadding + columnText[c] + 2.0 * s.TextPadding;
    }
    surface.SetItalic(false);
    for (const Placed& q : placed) {
        const RgbColour colour = q.Qtl->Colour.value_or(kQtlColour);
        const double left = columnX[q.Column];
        const double middle = left + width / 2;
        surface.SetPenColour(colour);
        // Whiskers: a vertical line through the box's middle over the whole interval, with caps
        // across each end.
        if (q.Qtl->InnerStart) {
            const double top =
                std::min(layout.PositionY(map, q.Qtl->Start), layout.PositionY(map, q.Qtl->End));
            const double bottom =
                std::max(layout.PositionY(map, q.Qtl->Start), layout.PositionY(map, q.Qtl->End));
            page.MoveTo(middle, top);
            page.LineTo(middle, bottom);
            page.MoveTo(left, top);
            page.LineTo(left + width, top);
            page.MoveTo(left, bottom);
            page.LineTo(left + width, bottom);
        }
        surface.Rectangle(page.X(left), page.Y(q.BoxTop), page.X(left + width),
                          page.Y(q.BoxBottom));
        surface.SetFontColour(colour);
        const double textX = left + width + s.TextPadding;
        page.TextOut(textX, q.TextTop, q.Qtl->Name);
        // geometry is widened past each name and raised to each QTL's top. DrawTitles and later
        // drawing read the updated values.
        geometry.Right = std::max(geometry.Right, textX + q.TextWidth);
        geometry.Top = std::min(geometry.Top, q.Top);
    }
}

} // namespace karvello
