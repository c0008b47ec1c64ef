#include "drawing/FigureLayout.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <optional>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <utility>

#include "base/Error.h"
#include "base/Numbers.h"
#include "base/Text.h"
#include "drawing/DrawingColours.h"
#include "drawing/LabelSpread.h"
#include "drawing/PagePoints.h"
#include "drawing/SurfaceAdapters.h"
#include "mapdata/FigureSettingsTable.h"

namespace karvello {

namespace {

// The text whose height is the height of every line of text.
constexpr std::string_view kLineText = "ABC";
constexpr std::string_view kSeparator = ", ";
constexpr std::string_view kLineEnd = ",";
// The least gap between two maps that links join, so that links stay
// readable: 5 mm.
constexpr double kLinkGap = 500.0;
// Heights of breakings closer than this (1/100 mm) are the same height.
constexpr double kSameHeight = 1e-6;
// The longest bar is at least this many lines of text long.
constexpr double kLeastBarLines = 10.0;
// The density strip: its width, the room between it and the bar, and the
// least length of a bin on the page (1 mm), and a legend swatch's width,
// all in 1/100 mm.
constexpr double kStripWidth = 150.0;
constexpr double kStripGap = 50.0;
constexpr double kLeastBinLength = 100.0;
constexpr double kSwatchWidth = 300.0;
// The colours of the density classes, lightest first: a sequential blue
// scale (ColorBrewer's "Blues"), as 0x00BBGGRR.
constexpr RgbColour kDensityColours[] = {0xEFDBC6, 0xE1CA9E, 0xD6AE6B, 0xBD8231, 0x9C5108};
constexpr int kDensityClasses = 5;
// Threshold lines of the LOD panels: dashes of 1 mm, 0.6 mm apart.
constexpr double kDashLength = 100.0;
constexpr double kDashGap = 60.0;

// The least of 1, 2 and 5 times a power of ten that is at least x (x > 0).
double NiceStep(double x) {
    double decade = std::pow(10.0, std::floor(std::log10(x)));
    for (int guard = 0; guard < 4; ++guard, decade *= 10) {
        for (double factor : {1.0, 2.0, 5.0}) {
            if (decade * factor >= x * (1 - 1e-12)) {
                return decade * factor;
            }
        }
    }
    return x;
}

// A step of the nice series as text: whole, or to a tenth.
std::string StepText(double step) {
    const std::int64_t tenths = std::llround(step * 10);
    std::string text = DecimalText(tenths / 10);
    if (tenths % 10 != 0) {
        text += '.';
        text += static_cast<char>('0' + tenths % 10);
    }
    return text;
}

// A length in 1/100 mm as millimetres for a message, to a tenth at most.
std::string Millimetres(double hundredths) {
    const auto tenths = static_cast<std::int64_t>(std::ceil(hundredths / 10.0 - 1e-9));
    std::string text = DecimalText(tenths / 10);
    if (tenths % 10 != 0) {
        text += '.';
        text += static_cast<char>('0' + tenths % 10);
    }
    return text + " mm";
}

// One piece of a line of names: a marker's name, or a plain text.
struct Piece {
    std::int32_t MarkerIndex = -1; // -1: Text is plain black upright text
    std::string Text;
    int Width = 0;
    int Height = 0; // of its font; pieces stand on the line's foot
};

// The names of one position, written a few to a line.
struct Label {
    double CM = 0.0; // down the map from its first entry
    std::vector<std::vector<Piece>> Lines;
    std::vector<int> LineWidths;
    // Each line as high as its tallest piece, at least a line of text.
    std::vector<int> LineHeights;
    std::vector<std::int32_t> Markers; // every marker named, for links
    int Width = 0;
    int Height = 0;
};

// A number left of the bar: a gap or a position.
struct Note {
    double CM = 0.0;
    std::string Text;
    int Width = 0;
};

// The placed markers of one interval, from TopCM to BottomCM down the map.
struct PlacedBlock {
    double TopCM = 0.0;
    double BottomCM = 0.0;
    std::vector<std::int32_t> Markers;
    std::vector<int> Heights; // the line of each name
};

// What one map draws, measured once: nothing here depends on the scale.
struct MapPlan {
    std::size_t Index = 0;
    double StartCM = 0.0; // where its first entry lies on the figure's axis
    double LengthCM = 0.0;
    std::vector<double> Ticks;
    std::vector<Label> Labels;
    std::vector<Note> Notes;
    std::vector<PlacedBlock> Placed;
    int PlacedWidth = 0; // the widest placed name
    std::vector<const QtlInterval*> Qtls;
    std::vector<int> QtlWidths;
    // Its LOD profile, if any, in a panel from LodLeft; the rows of a
    // profile may reach past the bar's ends, to ExtentTop and ExtentBottom
    // (cM down the map from its first entry; 0 and LengthCM without one).
    const PlacedLodProfile* Lod = nullptr;
    double LodLeft = 0.0;
    double ExtentTop = 0.0;
    double ExtentBottom = 0.0;
    std::optional<std::string> Title;
    int TitleWidth = 0;
    // Across, from where its distance column starts.
    double BarLeft = 0.0;
    double LabelsLeft = 0.0;
    double LabelsRight = 0.0; // the end of its labels, or the bar's right edge
    double PlacedLeft = 0.0;
    double QtlLeft = 0.0;
    double Right = 0.0;
    double Overhang = 0.0; // how far its title reaches left of the distance column
    // The tallest column of labels it stacks.
    double Stack = 0.0;
    std::unordered_set<std::string_view> Names; // framework names labelled, for links
    // Compared maps: every name the map holds, framework or placed, and
    // each framework marker's name with its cM; the cM of the positions
    // that hold a marker the other map of its pair lacks.
    std::unordered_set<std::string_view> Held;
    std::vector<std::pair<double, std::string_view>> Framework;
    std::vector<double> Unshared;
    std::vector<double> MarkerCM; // every framework marker, for the density strip

    double Width(double halfPen) const { return Overhang + Right + 2 * halfPen; }
};

// Where a map was drawn, for the links.
struct DrawnMap {
    double Left = 0.0;
    double LinkEnd = 0.0; // where a link ends with no distance column: the strip or the bar
    double BarLeft = 0.0;
    double BarRight = 0.0;
    double Right = 0.0;
    bool Distances = false;
    struct Place {
        double TickY = 0.0;
        double LabelY = 0.0;   // the middle of its label's first line
        double LabelEnd = 0.0; // the end of that line, or the bar's right edge
        bool Placed = false;   // a placed marker's name, right of the labels
    };
    std::unordered_map<std::string_view, Place> Places;
    // Right of the labels: the spans of the placed-marker blocks (names,
    // brackets and silver lines) and of the QTL names, top to bottom, which
    // a link must pass above or below.
    double LabelsRight = 0.0;
    std::vector<std::pair<double, double>> Blocked;
    std::vector<std::string_view> Order; // the names in the order drawn
};

class FigureLayout {
  public:
    // fixedStarts: where each row starts, by index into maps, when the rows
    // are given; empty when they are chosen to fit.
    FigureLayout(const std::vector<LinkageMap>& maps, Surface& surface, const PageLengths& settings,
                 const MarkerTable& markers, const FigureSettings& figure,
                 const FigureAnnotations& annotations, std::vector<std::size_t> fixedStarts)
        : maps_(maps), surface_(surface), s_(settings), markers_(markers), figure_(figure),
          a_(annotations), fixedStarts_(std::move(fixedStarts)) {
        alignTop_ = figure.Align == "top";
        density_ = figure.Density;
        stripRoom_ = density_ ? kStripWidth + kStripGap : 0.0;
        labels_ = figure.Labels != "none";
        distances_ = figure.Distances.empty() ? (labels_ ? "gaps" : "none") : figure.Distances;
        surface_.SetItalic(false);
        lineHeight_ = surface_.TextHeight(kLineText);
        const int lineWidth = figure.LineWidth >= 0 ? figure.LineWidth : kDefaultLineWidth;
        halfPen_ = (std::int64_t{lineWidth} + 1) / 2;
        pre_ = std::min<double>(s_.PreBendLength, figure.LeaderLength / 3.0);
        edge_ = figure.Margin >= 0 ? figure.Margin : kDefaultEdgeRoom;
        halfEdge_ = std::max<double>(s_.TailLength, lineHeight_ / 2.0) + halfPen_;
        compare_ = ComparesMaps(figure);
        shared_ = a_.Links || compare_;
        pairs_ = !a_.LinkPairs.empty();
        joins_ = shared_ || pairs_;
        looks_.resize(maps.size());
        for (const PlacedMarkerStyle& style : a_.MarkerStyles) {
            if (style.MapIndex == kEveryMap) {
                everyMapLooks_.emplace(style.Marker, &style.Look);
            } else if (style.MapIndex < maps.size()) {
                looks_[style.MapIndex].emplace(style.Marker, &style.Look);
            }
        }
    }

    DrawReport Draw(FigurePlan* planOut) {
        Measure();
        // A page spans its drawn extent, both ends included, and the edge
        // room on each side.
        const double width = figure_.RowWidth > 0 ? figure_.RowWidth - 2.0 * edge_ - 1 : 0.0;
        double height = figure_.Height > 0 ? figure_.Height - 2.0 * edge_ - 1 : 0.0;
        RefuseTooWide(width);
        if (density_) {
            MeasureLegend(width);
        }
        if (lod_) {
            MeasureLodLegend(width);
        }
        MeasureSectionLegend(width);
        if (compare_) {
            LayOutLegend(compareLegend_, width);
        }
        // What is drawn is measured as it will stand; should rounding, a pen
        // or a label beyond its row take it past the box, the rows are chosen
        // again for a box less by that much, and at the least scale at last.
        std::optional<Fit> fit = Choose(width, height);
        double chosenFor = height;
        for (int attempt = 0; fit; ++attempt) {
            MeasureFit(*fit);
            if (height <= 0 || fit->DrawnHeight <= height) {
                break;
            }
            if (attempt == 4) {
                fit.reset();
                break;
            }
            chosenFor -= fit->DrawnHeight - height + 1;
            fit = Choose(width, chosenFor);
        }
        if (!fit) {
            fit = LeastFit(width, height);
        }
        DrawReport report;
        DrawAll(*fit, surface_, &report);
        if (planOut != nullptr) {
            planOut->Rows = fit->Rows;
            planOut->Scale = fit->Scale;
            planOut->Width = fit->DrawnWidth;
            planOut->Height = fit->DrawnHeight;
            planOut->LodPanels = lodPanels_;
        }
        return report;
    }

  private:
    // An item of a legend: its swatch, its text, and where it stands.
    struct LegendItem {
        int Swatch = kNoSwatch; // a curve's index, or kNoSwatch, kDashSwatch
        std::string Text;
        double Width = 0.0; // swatch and text
        int Line = 0;
        double X = 0.0;
    };
    static constexpr int kNoSwatch = -1;
    static constexpr int kDashSwatch = -2;
    static constexpr int kLinkSwatch = -3;
    static constexpr int kUnsharedSwatch = -4;
    struct Fit {
        std::vector<std::vector<std::size_t>> Rows;
        double Scale = 0.0;
        double DrawnWidth = 0.0;
        double DrawnHeight = 0.0;
    };

    const Marker& MarkerAt(std::int32_t index) const {
        return markers_[static_cast<std::size_t>(index)];
    }
    bool Shown(std::int32_t index) const {
        return !a_.ShowOnly || a_.ShowOnly->contains(MarkerAt(index).Name);
    }
    // How a marker's name is drawn on a map: in its own colour, italic
    // when dominant, unless the marker styles say otherwise.
    struct NameLook {
        FontStyle Font;
        RgbColour Colour = 0;
        bool Styled = false; // a style's row names it
    };
    NameLook LookOf(std::size_t map, std::int32_t index) const {
        const Marker& marker = MarkerAt(index);
        NameLook look{FontStyle{.Italic = marker.Dominant}, marker.Colour, false};
        if (a_.MarkerStyles.empty()) {
            return look;
        }
        const MarkerLook* style = nullptr;
        if (map < looks_.size()) {
            if (const auto found = looks_[map].find(marker.Name); found != looks_[map].end()) {
                style = found->second;
            }
        }
        if (style == nullptr) {
            if (const auto found = everyMapLooks_.find(marker.Name);
                found != everyMapLooks_.end()) {
                style = found->second;
            }
        }
        if (style == nullptr) {
            return look;
        }
        look.Styled = true;
        look.Font.Bold = style->Bold.value_or(false);
        look.Font.Italic = style->Italic.value_or(marker.Dominant);
        look.Colour = style->Colour.value_or(marker.Colour);
        if (style->Height) {
            look.Font.Height = *style->Height;
        } else if (style->SizeFactor) {
            const double own = figure_.FontHeight > 0 ? figure_.FontHeight : kFigureFontHeight;
            look.Font.Height = std::max(
                1, static_cast<std::int32_t>(std::lround(std::min(own * *style->SizeFactor, 1e8))));
        }
        return look;
    }
    int NameWidth(std::size_t map, std::int32_t index) {
        surface_.SetFontStyle(LookOf(map, index).Font);
        const int w = surface_.TextWidth(MarkerAt(index).Name);
        surface_.SetItalic(false);
        return w;
    }
    // The height of a name's line: a line of text, or a styled name's font
    // where that is taller.
    int NameHeight(std::size_t map, std::int32_t index) {
        const NameLook look = LookOf(map, index);
        if (!look.Styled) {
            return lineHeight_;
        }
        surface_.SetFontStyle(look.Font);
        const int h = surface_.TextHeight(kLineText);
        surface_.SetItalic(false);
        return h;
    }
    int PlainWidth(std::string_view text) {
        surface_.SetItalic(false);
        return surface_.TextWidth(text);
    }

    std::optional<std::string> TitleOf(const LinkageMap& map) const {
        const auto given = a_.TitleTexts.find(map.MapNumber);
        if (given != a_.TitleTexts.end()) {
            return given->second;
        }
        if (!a_.Titles) {
            return std::nullopt;
        }
        return map.GroupName.empty() ? "Map " + DecimalText(map.MapNumber) : map.GroupName;
    }

    // The label of the shown markers of one position.
    Label MakeLabel(std::size_t map, double cm, const std::vector<std::int32_t>& shown) {
        Label label;
        label.CM = cm;
        label.Markers = shown;
        const bool collapsed =
            a_.Collapse > 0 && shown.size() > static_cast<std::size_t>(a_.Collapse);
        const std::size_t perLine = static_cast<std::size_t>(std::max(figure_.NamesPerLine, 1));
        const std::size_t written = collapsed ? 1 : shown.size();
        for (std::size_t k = 0; k < written; ++k) {
            if (k % perLine == 0) {
                if (!label.Lines.empty()) {
                    label.Lines.back().push_back({-1, std::string(kLineEnd), PlainWidth(kLineEnd)});
                }
                label.Lines.emplace_back();
            } else {
                label.Lines.back().push_back({-1, std::string(kSeparator), PlainWidth(kSeparator)});
            }
            label.Lines.back().push_back(
                {shown[k], {}, NameWidth(map, shown[k]), NameHeight(map, shown[k])});
        }
        if (collapsed) {
            std::string more =
                " (+" + DecimalText(static_cast<std::int64_t>(shown.size() - 1)) + ")";
            const int w = PlainWidth(more);
            label.Lines.back().push_back({-1, std::move(more), w});
        }
        for (auto& line : label.Lines) {
            int w = 0;
            int h = lineHeight_;
            for (Piece& piece : line) {
                w += piece.Width;
                if (piece.MarkerIndex < 0) {
                    piece.Height = lineHeight_;
                }
                h = std::max(h, piece.Height);
            }
            label.LineWidths.push_back(w);
            label.LineHeights.push_back(h);
            label.Width = std::max(label.Width, w);
            label.Height += h;
        }
        return label;
    }

    // cM down the map from its first entry to a position of its own.
    static double OffsetOf(const LinkageMap& map, double position) {
        const double offset = position - map.FirstPosition;
        return map.Flipped ? MapLength(map) - offset : offset;
    }

    double PositionOf(const LinkageMap& map, double cm) const {
        return map.Flipped ? map.FirstPosition + MapLength(map) - cm : map.FirstPosition + cm;
    }

    MapPlan PlanMap(std::size_t index, double axisTop) {
        const LinkageMap& map = maps_[index];
        MapPlan plan;
        plan.Index = index;
        plan.StartCM = alignTop_ ? 0.0 : map.FirstPosition - axisTop;
        plan.LengthCM = MapLength(map);
        const auto& entries = map.Markers;
        const std::size_t n = entries.size();

        // Positions: their cM, and the shown markers at each.
        std::vector<double> positionCM;    // by framework entry that starts a position
        std::vector<std::size_t> startsAt; // the entry
        double cm = 0.0;
        std::vector<double> entryCM(n);
        for (std::size_t i = 0; i < n; ++i) {
            entryCM[i] = cm;
            if (density_) {
                plan.MarkerCM.push_back(cm);
            }
            if (compare_) {
                const std::string_view name = MarkerAt(entries[i].MarkerIndex).Name;
                plan.Held.insert(name);
                plan.Framework.emplace_back(cm, name);
            }
            if (!entries[i].SamePosAsPrev) {
                plan.Ticks.push_back(cm);
                std::vector<std::int32_t> shown;
                for (std::size_t j = i;; j = static_cast<std::size_t>(entries[j].NextSamePos)) {
                    if (Shown(entries[j].MarkerIndex)) {
                        shown.push_back(entries[j].MarkerIndex);
                    }
                    if (entries[j].NextSamePos == -1) {
                        break;
                    }
                }
                if (!shown.empty()) {
                    positionCM.push_back(cm);
                    if (labels_) {
                        plan.Labels.push_back(MakeLabel(index, cm, shown));
                        for (std::int32_t marker : shown) {
                            plan.Names.insert(MarkerAt(marker).Name);
                        }
                    }
                }
            }
            cm += entries[i].Distance;
        }
        if (!labels_) {
            for (std::size_t i = 0; i < n; ++i) {
                plan.Names.insert(MarkerAt(entries[i].MarkerIndex).Name);
            }
        }
        if (compare_) {
            for (const PlacedMarker& placed : map.Placed) {
                plan.Held.insert(MarkerAt(placed.MarkerIndex).Name);
            }
        }

        // The numbers left of the bar: gaps between labelled positions, or
        // the labelled positions themselves.
        if (distances_ == "gaps") {
            for (std::size_t k = 0; k + 1 < positionCM.size(); ++k) {
                const double gap = positionCM[k + 1] - positionCM[k];
                std::string text = DistanceText(gap);
                const int w = PlainWidth(text);
                plan.Notes.push_back({(positionCM[k] + positionCM[k + 1]) / 2, std::move(text), w});
            }
        } else if (distances_ == "positions") {
            for (double at : positionCM) {
                const double position = PositionOf(map, at);
                std::string text = DistanceText(position + (position < 0 ? -1e-9 : 1e-9));
                const int w = PlainWidth(text);
                plan.Notes.push_back({at, std::move(text), w});
            }
        }

        // Placed markers, by interval: interval c lies above entry c, 0
        // above the first entry, n below the last.
        double placedStack = 0.0;
        if (labels_ && !map.Placed.empty()) {
            std::vector<std::vector<std::int32_t>> byInterval(n + 1);
            for (const PlacedMarker& placed : map.Placed) {
                if (placed.Interval >= 0 && static_cast<std::size_t>(placed.Interval) <= n &&
                    Shown(placed.MarkerIndex)) {
                    byInterval[static_cast<std::size_t>(placed.Interval)].push_back(
                        placed.MarkerIndex);
                    if (compare_) {
                        // Compared maps join their placed markers too.
                        plan.Names.insert(MarkerAt(placed.MarkerIndex).Name);
                    }
                }
            }
            for (std::size_t c = 0; c <= n; ++c) {
                if (byInterval[c].empty()) {
                    continue;
                }
                const double bottom = n == 0 ? 0.0 : entryCM[std::min(c, n - 1)];
                const double top = c == 0 || n == 0 ? bottom : entryCM[c - 1];
                PlacedBlock& block =
                    plan.Placed.emplace_back(PlacedBlock{top, bottom, byInterval[c], {}});
                for (std::int32_t marker : byInterval[c]) {
                    plan.PlacedWidth = std::max(plan.PlacedWidth, NameWidth(index, marker));
                    block.Heights.push_back(NameHeight(index, marker));
                    placedStack += block.Heights.back();
                }
            }
        }

        // Across: distance column, bar, leaders, labels, placed, QTL.
        int noteWidth = 0;
        for (const Note& note : plan.Notes) {
            noteWidth = std::max(noteWidth, note.Width);
        }
        plan.BarLeft =
            (plan.Notes.empty() ? 0.0 : noteWidth + s_.TextPadding + DistanceLeader()) + stripRoom_;
        const double barRight = plan.BarLeft + s_.BarWidth;
        int labelWidth = 0;
        double labelStack = 0.0;
        for (const Label& label : plan.Labels) {
            labelWidth = std::max(labelWidth, label.Width);
            labelStack += label.Height;
        }
        plan.LabelsLeft = barRight + figure_.LeaderLength + s_.TextPadding;
        plan.LabelsRight = plan.Labels.empty() ? barRight : plan.LabelsLeft + labelWidth;
        double x = plan.LabelsRight;
        // With links, a channel between the labels and the placed markers
        // where a link steps above or below a block, clear of its lines.
        plan.PlacedLeft = x + s_.TextPadding + (joins_ ? LinkChannel() : 0.0);
        if (!plan.Placed.empty()) {
            x = plan.PlacedLeft + 2 * pre_ + s_.TextPadding + plan.PlacedWidth;
        }
        plan.QtlLeft = x + s_.TextPadding;
        if (!a_.Qtls.empty()) {
            for (const PlacedQtl& placed : a_.Qtls) {
                if (placed.MapIndex == index) {
                    plan.Qtls.push_back(&placed.Qtl);
                    plan.QtlWidths.push_back(PlainWidth(placed.Qtl.Name));
                }
            }
            if (!plan.Qtls.empty()) {
                x = plan.QtlLeft;
                for (int w : plan.QtlWidths) {
                    x += QtlBoxWidth() + s_.TextPadding + w + 2.0 * s_.TextPadding;
                }
                x -= 2.0 * s_.TextPadding;
            }
        }
        plan.ExtentBottom = plan.LengthCM;
        for (const PlacedLodProfile& profile : a_.LodProfiles) {
            if (profile.MapIndex == index) {
                plan.Lod = &profile;
                for (double position : profile.Profile.Positions) {
                    const double offset = OffsetOf(map, position);
                    plan.ExtentTop = std::min(plan.ExtentTop, offset);
                    plan.ExtentBottom = std::max(plan.ExtentBottom, offset);
                }
                plan.LodLeft = x + 2.0 * s_.TextPadding;
                x = plan.LodLeft + figure_.LodWidth + lodOverhang_;
                break;
            }
        }
        plan.Right = x;
        plan.Title = TitleOf(map);
        if (plan.Title) {
            plan.TitleWidth = PlainWidth(*plan.Title);
            const double middle = plan.BarLeft + s_.BarWidth / 2.0;
            plan.Overhang = std::max(0.0, plan.TitleWidth / 2.0 - middle);
            plan.Right = std::max(plan.Right, middle + plan.TitleWidth / 2.0);
        }
        plan.Stack = std::max(
            {labelStack, static_cast<double>(plan.Notes.size()) * lineHeight_, placedStack});
        return plan;
    }

    double DistanceLeader() const { return figure_.LeaderLength / 2.0; }
    double LinkChannel() const { return 2.0 * pre_; }
    double QtlBoxWidth() const { return std::max(s_.BarWidth / 2.0, 1.0); }

    void Measure() {
        // Bars aligned at their tops share no cM axis: the ruler counts down
        // from the tops.
        axisTop_ = alignTop_ ? 0.0 : maps_.front().FirstPosition;
        for (const LinkageMap& map : maps_) {
            axisTop_ = alignTop_ ? 0.0 : std::min(axisTop_, map.FirstPosition);
        }
        MeasureLodAxis();
        plans_.clear();
        plans_.reserve(maps_.size());
        for (std::size_t i = 0; i < maps_.size(); ++i) {
            plans_.push_back(PlanMap(i, axisTop_));
        }
        axisLength_ = 0.0;
        for (const MapPlan& plan : plans_) {
            axisLength_ = std::max(axisLength_, BottomOf(plan));
        }
        titleBand_ = 0.0;
        rulerRoom_ = 0.0;
        surface_.SetItalic(false);
        if (a_.Ruler) {
            // Room for the widest label any step could give.
            const double far = std::max(std::fabs(axisTop_), std::fabs(axisTop_ + axisLength_));
            rulerLabelWidth_ = std::max(PlainWidth((axisTop_ < 0 ? "-" : "") + DistanceText(far)),
                                        PlainWidth("cM"));
            // A row of flipped maps may take a mirrored ruler, which counts
            // from another value: room for its widest label as well.
            double top = 0.0;
            for (const MapPlan& plan : plans_) {
                top = std::min(top, TopOf(plan));
            }
            for (const MapPlan& plan : plans_) {
                if (const std::optional<double> mirrored = MirroredTop({plan.Index})) {
                    for (const double value : {*mirrored - top, *mirrored - axisLength_}) {
                        rulerLabelWidth_ =
                            std::max(rulerLabelWidth_, PlainWidth((value < 0 ? "-" : "") +
                                                                  DistanceText(std::fabs(value))));
                    }
                }
            }
            rulerRoom_ = rulerLabelWidth_ + s_.TextPadding + s_.PreBendLength + figure_.MapGap;
        }
        links_.assign(maps_.size(), 0);
        pairSpans_.assign(maps_.size(), 0);
        for (const PlacedLinkPair& pair : a_.LinkPairs) {
            if (pair.FromMap >= maps_.size() || pair.ToMap >= maps_.size()) {
                continue;
            }
            // Every break between its maps would part them.
            for (std::size_t k = std::min(pair.FromMap, pair.ToMap);
                 k < std::max(pair.FromMap, pair.ToMap); ++k) {
                ++pairSpans_[k];
            }
        }
        if (compare_) {
            MeasureComparison();
        } else if (shared_) {
            for (std::size_t i = 0; i + 1 < plans_.size(); ++i) {
                for (std::string_view name : plans_[i].Names) {
                    if (!name.empty() && plans_[i + 1].Names.contains(name)) {
                        ++links_[i];
                    }
                }
            }
        }
    }

    // Compared maps stand in pairs, the first and second, the third and
    // fourth ...: each pair's links are the names both hold, and a position
    // holding a name the other map lacks is marked.
    void MeasureComparison() {
        for (std::size_t i = 0; i + 1 < plans_.size(); i += 2) {
            for (std::string_view name : plans_[i].Names) {
                if (!name.empty() && plans_[i + 1].Names.contains(name)) {
                    ++links_[i];
                }
            }
            for (std::size_t side = 0; side < 2; ++side) {
                MapPlan& plan = plans_[i + side];
                const MapPlan& other = plans_[i + 1 - side];
                for (const auto& [cm, name] : plan.Framework) {
                    if (!other.Held.contains(name) &&
                        (plan.Unshared.empty() || plan.Unshared.back() != cm)) {
                        plan.Unshared.push_back(cm);
                    }
                }
            }
        }
        compareLegend_.clear();
        compareLegend_.push_back({kLinkSwatch, "a marker both maps hold"});
        compareLegend_.push_back({kUnsharedSwatch, "a marker only one map holds"});
    }

    // The lines that a row break after map i would leave undrawn: links of
    // shared markers and the pairs that reach across it.
    std::int64_t Joins(std::size_t i) const { return links_[i] + pairSpans_[i]; }

    double GapAfter(std::size_t i) const {
        return Joins(i) > 0 ? std::max<double>(figure_.MapGap, kLinkGap) : figure_.MapGap;
    }

    bool RowHasTitles(std::size_t first, std::size_t last) const {
        for (std::size_t i = first; i < last; ++i) {
            if (plans_[i].Title) {
                return true;
            }
        }
        return false;
    }

    double TitleBand(bool titles) const {
        return titles || a_.Ruler ? lineHeight_ + 2.0 * s_.TextPadding : 0.0;
    }

    // Above the bars of a row: its titles, and the LOD axis's numbers.
    double TopBand(std::size_t first, std::size_t last) const {
        double band = TitleBand(RowHasTitles(first, last));
        for (std::size_t i = first; i < last; ++i) {
            if (plans_[i].Lod != nullptr) {
                return band + lineHeight_ + pre_ + halfPen_;
            }
        }
        return band;
    }

    // Where a map's drawing begins and ends on the figure's axis: its bar,
    // and the rows of its LOD profile.
    static double TopOf(const MapPlan& plan) { return plan.StartCM + plan.ExtentTop; }
    static double BottomOf(const MapPlan& plan) { return plan.StartCM + plan.ExtentBottom; }

    // The height of the row of maps first..last-1 at a scale, its title band
    // included.
    double RowHeight(std::size_t first, std::size_t last, double scale) const {
        double top = std::numeric_limits<double>::max();
        double bottom = std::numeric_limits<double>::lowest();
        double stack = 0.0;
        for (std::size_t i = first; i < last; ++i) {
            top = std::min(top, TopOf(plans_[i]));
            bottom = std::max(bottom, BottomOf(plans_[i]));
            stack = std::max(stack, plans_[i].Stack);
        }
        return TopBand(first, last) + std::max((bottom - top) * scale + 2 * halfEdge_, stack);
    }

    double RowWidth(std::size_t first, std::size_t last) const {
        double w = rulerRoom_;
        for (std::size_t i = first; i < last; ++i) {
            w += plans_[i].Width(halfPen_);
            if (i + 1 < last) {
                w += GapAfter(i);
            }
        }
        return w;
    }

    // The rows of least height at a scale, with no row wider than width
    // (when above 0) and, with keepLinks, the fewest links broken first.
    struct Partition {
        std::int64_t Broken = 0;
        double Height = 0.0;
        std::vector<std::size_t> Starts;
    };
    Partition Rows(double scale, double width, bool keepLinks) const {
        const std::size_t n = plans_.size();
        if (!fixedStarts_.empty()) {
            Partition partition;
            partition.Starts = fixedStarts_;
            partition.Height = -static_cast<double>(figure_.RowGap);
            for (std::size_t k = 0; k < fixedStarts_.size(); ++k) {
                const std::size_t first = fixedStarts_[k];
                const std::size_t last = k + 1 < fixedStarts_.size() ? fixedStarts_[k + 1] : n;
                partition.Height += figure_.RowGap + RowHeight(first, last, scale);
                partition.Broken += first > 0 ? Joins(first - 1) : 0;
            }
            partition.Height += LegendBand();
            return partition;
        }
        // Each breaking is weighed by the links it breaks, then its height,
        // then the sum of the squares of its rows' widths: of breakings
        // equally high the one with the most even rows (for as many rows,
        // the least sum of squares is the most even widths). All three add
        // up row by row, so the best breaking of the first maps extends to
        // the best of more.
        struct Weight {
            std::int64_t Broken = INT64_MAX;
            double Height = std::numeric_limits<double>::infinity();
            double Squares = 0.0;
            bool operator<(const Weight& other) const {
                if (Broken != other.Broken) {
                    return Broken < other.Broken;
                }
                // Heights summed in another order may differ in their last
                // bits: a hundred-millionth of a millimetre is no difference.
                if (std::fabs(Height - other.Height) > kSameHeight) {
                    return Height < other.Height;
                }
                return Squares < other.Squares;
            }
        };
        std::vector<Weight> best(n + 1);
        std::vector<std::size_t> from(n + 1, 0);
        best[0] = {0, -static_cast<double>(figure_.RowGap), 0.0};
        const std::size_t perRow =
            figure_.MapsPerRow > 0 ? static_cast<std::size_t>(figure_.MapsPerRow) : n;
        for (std::size_t last = 1; last <= n; ++last) {
            double rowWidth = rulerRoom_;
            for (std::size_t first = last; first-- > 0;) {
                if (last - first > perRow && !(compare_ && last - first == 2)) {
                    break;
                }
                rowWidth +=
                    plans_[first].Width(halfPen_) + (first + 1 < last ? GapAfter(first) : 0.0);
                if (last - first > 1 && width > 0 && rowWidth > width) {
                    break;
                }
                if (best[first].Broken == INT64_MAX || (compare_ && first % 2 == 1) ||
                    (compare_ && last % 2 == 1 && last != n)) {
                    continue;
                }
                const Weight weight{
                    best[first].Broken + (keepLinks && first > 0 ? Joins(first - 1) : 0),
                    best[first].Height + figure_.RowGap + RowHeight(first, last, scale),
                    best[first].Squares + rowWidth * rowWidth};
                if (weight < best[last]) {
                    best[last] = weight;
                    from[last] = first;
                }
            }
        }
        Partition partition;
        partition.Broken = best[n].Broken;
        partition.Height = best[n].Height + LegendBand();
        for (std::size_t at = n; at > 0; at = from[at]) {
            partition.Starts.push_back(from[at]);
        }
        std::reverse(partition.Starts.begin(), partition.Starts.end());
        return partition;
    }

    Fit MakeFit(const Partition& partition, double scale) const {
        Fit fit;
        fit.Scale = scale;
        for (std::size_t k = 0; k < partition.Starts.size(); ++k) {
            const std::size_t end =
                k + 1 < partition.Starts.size() ? partition.Starts[k + 1] : plans_.size();
            auto& row = fit.Rows.emplace_back();
            for (std::size_t i = partition.Starts[k]; i < end; ++i) {
                row.push_back(i);
            }
        }
        return fit;
    }

    double LongestCM() const {
        double longest = 0.0;
        for (const MapPlan& plan : plans_) {
            longest = std::max(longest, plan.LengthCM);
        }
        return longest;
    }

    // The least scale the figure layout draws at: the longest bar at least
    // as long as the tallest column of labels and ten lines of text.
    double LeastScale() const {
        double stack = kLeastBarLines * lineHeight_;
        for (const MapPlan& plan : plans_) {
            stack = std::max(stack, plan.Stack);
        }
        const double longest = LongestCM();
        return longest > 0 ? stack / longest : 0.0;
    }

    void RefuseTooWide(double width) const {
        if (width <= 0) {
            return;
        }
        FigureMisfit misfit;
        misfit.BoxWidth = figure_.RowWidth;
        misfit.BoxHeight = figure_.Height;
        for (std::size_t k = 0; k < fixedStarts_.size(); ++k) {
            const std::size_t first = fixedStarts_[k];
            const std::size_t last =
                k + 1 < fixedStarts_.size() ? fixedStarts_[k + 1] : plans_.size();
            const double need = RowWidth(first, last);
            if (need > width) {
                misfit.What = FigureMisfit::Kind::RowTooWide;
                misfit.Needed = need + 2.0 * edge_ + 1;
                for (std::size_t i = first; i < last; ++i) {
                    misfit.Maps.push_back(maps_[i].MapNumber);
                }
                throw FigureDoesNotFit(std::move(misfit));
            }
        }
        for (std::size_t i = 0; compare_ && i + 1 < plans_.size(); i += 2) {
            const double need = RowWidth(i, i + 2);
            if (need > width) {
                misfit.What = FigureMisfit::Kind::PairTooWide;
                misfit.Needed = need + 2.0 * edge_ + 1;
                misfit.Maps = {maps_[i].MapNumber, maps_[i + 1].MapNumber};
                for (const LinkageMap* map : {&maps_[i], &maps_[i + 1]}) {
                    misfit.MapNames.push_back(map->GroupName.empty() ? DecimalText(map->MapNumber)
                                                                     : map->GroupName);
                }
                throw FigureDoesNotFit(std::move(misfit));
            }
        }
        for (std::size_t i = 0; i < plans_.size(); ++i) {
            const double need = RowWidth(i, i + 1);
            if (need > width) {
                misfit.What = FigureMisfit::Kind::MapTooWide;
                misfit.Needed = need + 2.0 * edge_ + 1;
                misfit.Maps = {maps_[i].MapNumber};
                misfit.ForLabels = labels_;
                throw FigureDoesNotFit(std::move(misfit));
            }
        }
    }

    // The rows and the largest scale at which they fit the height (1/100
    // mm, 0: any), as the rows measure; none when they fit at no scale.
    std::optional<Fit> Choose(double width, double height) const {
        const double least = LeastScale();
        if (height <= 0) {
            // No height asked for: the scale of the page lengths.
            const double longest = axisLength_;
            double scale = longest > 0 ? static_cast<double>(BarRoom(s_)) / longest : 0.0;
            if (!std::isfinite(scale) || scale < 0) {
                scale = 0.0;
            }
            return MakeFit(Rows(scale, width, joins_), scale);
        }
        for (bool keepLinks : {true, false}) {
            if (keepLinks && !joins_) {
                continue;
            }
            const Partition lowest = Rows(least, width, keepLinks);
            if (lowest.Height > height) {
                continue;
            }
            // The largest scale whose rows still fit; heights grow with it.
            double low = least;
            double high = std::max(least, LongestCM() > 0 ? height / LongestCM() : least);
            if (Rows(high, width, keepLinks).Height <= height) {
                low = high;
            }
            for (int step = 0; step < 60 && high - low > 1e-9 * std::max(high, 1.0); ++step) {
                const double middle = (low + high) / 2;
                (Rows(middle, width, keepLinks).Height <= height ? low : high) = middle;
            }
            return MakeFit(Rows(low, width, keepLinks), low);
        }
        return std::nullopt;
    }

    // Sets the size of what the fit draws.
    void MeasureFit(Fit& fit) {
        ExtentSurface measure(surface_,
                              figure_.LineWidth >= 0 ? figure_.LineWidth : kDefaultLineWidth);
        DrawAll(fit, measure, nullptr);
        fit.DrawnWidth = static_cast<double>(measure.Extent().RightMinusLeft());
        fit.DrawnHeight = static_cast<double>(measure.Extent().BottomMinusTop());
    }

    // The rows at the least scale, measured, keeping the links where that
    // fits; refused with the height they need, as drawn, when none fits.
    Fit LeastFit(double width, double height) {
        const double least = LeastScale();
        for (bool keepLinks : {true, false}) {
            if (keepLinks && !joins_) {
                continue;
            }
            Fit fit = MakeFit(Rows(least, width, keepLinks), least);
            MeasureFit(fit);
            if (fit.DrawnHeight <= height || !keepLinks) {
                if (fit.DrawnHeight > height) {
                    RefuseTooTall(fit);
                }
                return fit;
            }
        }
        return {};
    }

    [[noreturn]] void RefuseTooTall(const Fit& least) const {
        std::size_t tallest = 0;
        for (std::size_t i = 0; i < plans_.size(); ++i) {
            if (plans_[i].Stack > plans_[tallest].Stack) {
                tallest = i;
            }
        }
        FigureMisfit misfit;
        misfit.What = FigureMisfit::Kind::TooTall;
        misfit.BoxWidth = figure_.RowWidth;
        misfit.BoxHeight = figure_.Height;
        misfit.Needed = least.DrawnHeight + 2.0 * edge_ + 1;
        misfit.Rows = static_cast<std::int64_t>(least.Rows.size());
        if (plans_[tallest].Stack > kLeastBarLines * lineHeight_) {
            misfit.TallestMap = maps_[plans_[tallest].Index].MapNumber;
            misfit.TallestStack = plans_[tallest].Stack;
        }
        throw FigureDoesNotFit(std::move(misfit));
    }

    // ---- drawing -----------------------------------------------------------

    void DrawAll(const Fit& fit, Surface& target, DrawReport* report) {
        PagePoints page(target);
        if (density_) {
            Bin(fit.Scale);
        }
        lodPanels_.clear();
        std::vector<DrawnMap> drawn(plans_.size());
        double rowTop = 0.0;
        for (std::size_t r = 0; r < fit.Rows.size(); ++r) {
            const auto& row = fit.Rows[r];
            const std::size_t first = row.front();
            const std::size_t last = row.back() + 1;
            double top = std::numeric_limits<double>::max();
            double bottom = std::numeric_limits<double>::lowest();
            double stack = 0.0;
            for (std::size_t i : row) {
                top = std::min(top, TopOf(plans_[i]));
                bottom = std::max(bottom, BottomOf(plans_[i]));
                stack = std::max(stack, plans_[i].Stack);
            }
            const double titleBand = TopBand(first, last);
            const double barBand = (bottom - top) * fit.Scale + 2 * halfEdge_;
            const double extra = std::max(0.0, stack - barBand) / 2;
            const double bandTop = rowTop + titleBand;
            // y of 0 cM on the figure's axis in this row.
            const double axisY = bandTop + extra + halfEdge_ - top * fit.Scale;
            const double bandBottom = bandTop + std::max(barBand, stack);

            double x = 0.0;
            if (a_.Ruler) {
                DrawRuler(page, target, row, axisY, top, bottom, fit.Scale, rowTop);
                x = rulerRoom_;
            }
            for (std::size_t i : row) {
                const MapPlan& plan = plans_[i];
                const double left = x + plan.Overhang + halfPen_;
                target.BeginMap(maps_[i].MapNumber);
                drawn[i] = DrawMap(plan, page, target, left, axisY, fit.Scale, bandTop, bandBottom);
                if (plan.Title) {
                    target.SetFontColour(kBlack);
                    target.SetItalic(false);
                    const double middle = left + plan.BarLeft + s_.BarWidth / 2.0;
                    page.TextOut(middle - plan.TitleWidth / 2.0, rowTop + s_.TextPadding,
                                 *plan.Title);
                }
                target.EndMap();
                x += plan.Width(halfPen_) + (i + 1 < last ? GapAfter(i) : 0.0);
            }
            if (shared_) {
                for (std::size_t i = first; i + 1 < last; ++i) {
                    if (compare_ && i % 2 == 1) {
                        continue; // between two pairs
                    }
                    DrawLinks(drawn[i], drawn[i + 1], page, target);
                }
            }
            if (pairs_) {
                // Above the bars and labels, below the titles and the LOD
                // axis's numbers: where a pair of maps further apart passes
                // over the maps between them.
                DrawPairs(first, last, drawn, page, target, bandTop - pre_ / 2.0);
            }
            rowTop = bandBottom + figure_.RowGap;
        }
        if (density_) {
            DrawLegend(page, target, rowTop);
            rowTop += legendLines_ * lineHeight_ + figure_.RowGap;
        }
        if (lod_) {
            DrawItemLegend(lodLegend_, page, target, rowTop);
            rowTop += LegendLines(lodLegend_) * lineHeight_ + figure_.RowGap;
        }
        DrawSectionLegend(page, target, rowTop);
        rowTop += SectionLegendBand();
        if (compare_) {
            DrawItemLegend(compareLegend_, page, target, rowTop);
        }
        if (report != nullptr && pairs_) {
            ReportPairs(fit, drawn, *report);
        }
        if (report != nullptr && shared_) {
            for (std::size_t r = 0; r + 1 < fit.Rows.size(); ++r) {
                const std::size_t i = fit.Rows[r].back();
                if (links_[i] > 0) {
                    report->Warnings.push_back(DecimalText(links_[i]) +
                                               (links_[i] == 1 ? " link" : " links") +
                                               " between map " + DecimalText(maps_[i].MapNumber) +
                                               " and map " + DecimalText(maps_[i + 1].MapNumber) +
                                               " are not drawn: the maps do not fit one row.");
                }
            }
        }
    }

    // ---- bar sections --------------------------------------------------------

    // Each section of the map filled with its colour inside the bar's
    // outline, from its start to its end; the ticks are drawn over it.
    template <typename MarkerY>
    void DrawSections(const MapPlan& plan, PagePoints& page, Surface& target, const DrawnMap& drawn,
                      const MarkerY& markerY) {
        const LinkageMap& map = maps_[plan.Index];
        auto y = [&](double position) {
            const double offset = std::clamp(position - map.FirstPosition, 0.0, plan.LengthCM);
            return markerY(map.Flipped ? plan.LengthCM - offset : offset);
        };
        for (const PlacedQtl& placed : a_.Sections) {
            if (placed.MapIndex != plan.Index || !placed.Qtl.Colour) {
                continue;
            }
            const double top = std::min(y(placed.Qtl.Start), y(placed.Qtl.End));
            const double bottom = std::max(y(placed.Qtl.Start), y(placed.Qtl.End));
            target.FillRectangle(page.X(drawn.BarLeft + halfPen_ + 1), page.Y(top),
                                 page.X(drawn.BarRight - halfPen_ - 1),
                                 page.Y(std::max(bottom, top + 1)), *placed.Qtl.Colour);
        }
    }

    // The legend's entries: each name a section has, with its colour, once,
    // in the order of the table; a section without a name is not listed.
    std::vector<std::pair<RgbColour, std::string_view>> SectionEntries() const {
        std::vector<std::pair<RgbColour, std::string_view>> entries;
        for (const PlacedQtl& placed : a_.Sections) {
            const std::pair<RgbColour, std::string_view> entry{placed.Qtl.Colour.value_or(0),
                                                               placed.Qtl.Name};
            if (!entry.second.empty() &&
                std::find(entries.begin(), entries.end(), entry) == entries.end()) {
                entries.push_back(entry);
            }
        }
        return entries;
    }
    double SectionEntryWidth(std::string_view name) {
        return kSwatchWidth + s_.TextPadding + PlainWidth(name) + 2.0 * s_.TextPadding;
    }
    // The lines the sections' legend takes: its entries one after another,
    // a line broken where the next would pass the width.
    void MeasureSectionLegend(double width) {
        surface_.SetItalic(false);
        sectionLegendLines_ = 0;
        double x = 0.0;
        for (const auto& [colour, name] : SectionEntries()) {
            const double entry = SectionEntryWidth(name);
            if (sectionLegendLines_ == 0 || (width > 0 && x > 0 && x + entry > width)) {
                ++sectionLegendLines_;
                x = 0.0;
            }
            x += entry;
        }
    }
    double SectionLegendBand() const {
        return sectionLegendLines_ > 0 ? figure_.RowGap + sectionLegendLines_ * lineHeight_ : 0.0;
    }
    void DrawSectionLegend(PagePoints& page, Surface& target, double top) {
        if (sectionLegendLines_ == 0) {
            return;
        }
        target.SetItalic(false);
        target.SetFontColour(kBlack);
        const double width = figure_.RowWidth > 0 ? figure_.RowWidth - 2.0 * edge_ - 1 : 0.0;
        double x = 0.0;
        double y = top - lineHeight_;
        bool first = true;
        for (const auto& [colour, name] : SectionEntries()) {
            const double entry = SectionEntryWidth(name);
            if (first || (width > 0 && x > 0 && x + entry > width)) {
                y += lineHeight_;
                x = 0.0;
                first = false;
            }
            const double inset = lineHeight_ / 6.0;
            target.FillRectangle(page.X(x), page.Y(y + inset), page.X(x + kSwatchWidth),
                                 page.Y(y + lineHeight_ - inset), colour);
            page.TextOut(x + kSwatchWidth + s_.TextPadding, y, name);
            x += entry;
        }
    }

    // ---- density ------------------------------------------------------------

    // The bins of the density strips at a scale: each binCM_ long, the least
    // of 1, 2 and 5 times a power of ten cM that is at least 1 mm on the
    // page; and the classes' step, a fifth of the 95th percentile of the
    // bins' markers per cM, rounded up to 1, 2 or 5 times a power of ten.
    void Bin(double scale) {
        binCM_ = std::max(0.1, NiceStep(scale > 0 ? kLeastBinLength / scale : 1.0));
        std::vector<double> densities; // of every bin that holds a marker
        for (const MapPlan& plan : plans_) {
            std::vector<std::size_t> counts(BinCount(plan), 0);
            for (double cm : plan.MarkerCM) {
                ++counts[BinOf(cm, counts.size())];
            }
            for (std::size_t count : counts) {
                if (count > 0) {
                    densities.push_back(static_cast<double>(count) / binCM_);
                }
            }
        }
        // The 95th percentile, so that a few crowded positions do not leave
        // every other bin in the lightest class; bins above it take the last.
        double top = 1e-9;
        if (!densities.empty()) {
            const auto at =
                densities.begin() + static_cast<std::ptrdiff_t>((densities.size() - 1) * 95 / 100);
            std::nth_element(densities.begin(), at, densities.end());
            top = std::max(top, *at);
        }
        classStep_ = std::max(0.1, NiceStep(top / kDensityClasses));
    }
    std::size_t BinCount(const MapPlan& plan) const {
        return std::max<std::size_t>(
            1, static_cast<std::size_t>(std::ceil(plan.LengthCM / binCM_ - 1e-9)));
    }
    std::size_t BinOf(double cm, std::size_t bins) const {
        return std::min(bins - 1, static_cast<std::size_t>(std::max(0.0, cm / binCM_)));
    }

    // The strip of one map from x, its bins coloured by their class.
    template <typename MarkerY>
    void DrawStrip(const MapPlan& plan, PagePoints& page, Surface& target, double x,
                   const MarkerY& markerY) {
        const std::size_t bins = BinCount(plan);
        std::vector<std::size_t> counts(bins, 0);
        for (double cm : plan.MarkerCM) {
            ++counts[BinOf(cm, bins)];
        }
        const double top = markerY(0.0) - s_.TailLength;
        const double bottom = markerY(plan.LengthCM) + s_.TailLength;
        target.SetPenColour(kBlack);
        target.Rectangle(page.X(x), page.Y(top), page.X(x + kStripWidth), page.Y(bottom));
        const double inset = halfPen_;
        for (std::size_t b = 0; b < bins; ++b) {
            if (counts[b] == 0) {
                continue;
            }
            const double density = static_cast<double>(counts[b]) / binCM_;
            const int k = std::clamp(static_cast<int>(std::ceil(density / classStep_ - 1e-9)) - 1,
                                     0, kDensityClasses - 1);
            // The bins at the ends reach the bar's tails.
            const double y1 =
                std::max(b == 0 ? top : markerY(static_cast<double>(b) * binCM_), top + inset);
            const double y2 =
                std::min(b + 1 == bins ? bottom : markerY(static_cast<double>(b + 1) * binCM_),
                         bottom - inset);
            if (y2 > y1) {
                target.FillRectangle(page.X(x + inset), page.Y(y1), page.X(x + kStripWidth - inset),
                                     page.Y(y2), kDensityColours[k]);
            }
        }
    }

    // The legend's texts: its caption and each class's range.
    std::string LegendCaption() const {
        return "Markers per cM, in bins of " + StepText(binCM_) + " cM (white: none):";
    }
    std::string ClassText(int k) const {
        return k + 1 == kDensityClasses
                   ? StepText(classStep_ * k) + " or more"
                   : StepText(classStep_ * k) + "-" + StepText(classStep_ * (k + 1));
    }
    // Room for the legend below the rows: the row gap and one or two lines.
    double LegendBand() const {
        return (density_ ? figure_.RowGap + legendLines_ * lineHeight_ : 0.0) +
               (lod_ ? figure_.RowGap + LegendLines(lodLegend_) * lineHeight_ : 0.0) +
               SectionLegendBand() +
               (compare_ ? figure_.RowGap + LegendLines(compareLegend_) * lineHeight_ : 0.0);
    }
    // Whether the legend takes one line or two (caption, then swatches),
    // from the widest texts it may write.
    void MeasureLegend(double width) {
        surface_.SetItalic(false);
        const double caption = PlainWidth("Markers per cM, in bins of 0.5 cM (white: none):");
        const double swatches =
            kDensityClasses * (kSwatchWidth + 2.0 * s_.TextPadding + PlainWidth("000.5 or more"));
        legendLines_ = width > 0 && caption + s_.TextPadding + swatches > width ? 2 : 1;
    }
    void DrawLegend(PagePoints& page, Surface& target, double top) {
        target.SetItalic(false);
        target.SetFontColour(kBlack);
        const std::string caption = LegendCaption();
        page.TextOut(0.0, top, caption);
        double x = legendLines_ == 1 ? target.TextWidth(caption) + 2.0 * s_.TextPadding : 0.0;
        const double y = legendLines_ == 1 ? top : top + lineHeight_;
        for (int k = 0; k < kDensityClasses; ++k) {
            const double inset = lineHeight_ / 6.0;
            target.FillRectangle(page.X(x), page.Y(y + inset), page.X(x + kSwatchWidth),
                                 page.Y(y + lineHeight_ - inset), kDensityColours[k]);
            x += kSwatchWidth + s_.TextPadding;
            const std::string text = ClassText(k);
            page.TextOut(x, y, text);
            x += target.TextWidth(text) + 2.0 * s_.TextPadding;
        }
    }

    // ---- LOD profiles -------------------------------------------------------

    // The LOD axis that every panel shares: from 0 to the least multiple of
    // its step that reaches the greatest LOD and threshold, the step the
    // least of 1, 2 and 5 times a power of ten that leaves the numbers their
    // own width apart across a panel.
    void MeasureLodAxis() {
        lod_ = false;
        double greatest = 0.0;
        for (const PlacedLodProfile& profile : a_.LodProfiles) {
            if (profile.MapIndex >= maps_.size()) {
                continue;
            }
            lod_ = true;
            for (const auto& lods : profile.Profile.Lods) {
                for (double lod : lods) {
                    if (!std::isnan(lod)) {
                        greatest = std::max(greatest, lod);
                    }
                }
            }
        }
        lodOverhang_ = 0.0;
        if (!lod_) {
            return;
        }
        thresholds_ = ReadDecimalList(figure_.LodThresholds).value_or(std::vector<double>());
        thresholdsX_ = ReadDecimalList(figure_.LodThresholdsX).value_or(std::vector<double>());
        if (thresholdsX_.empty()) {
            thresholdsX_ = thresholds_;
        }
        for (const auto* list : {&thresholds_, &thresholdsX_}) {
            for (double threshold : *list) {
                greatest = std::max(greatest, threshold);
            }
        }
        if (!(greatest > 0.0)) {
            greatest = 1.0;
        }
        const double width = std::max(1, figure_.LodWidth);
        for (lodStep_ = std::max(0.1, NiceStep(greatest / 10.0));;
             lodStep_ = NiceStep(lodStep_ * 1.5)) {
            lodAxisMax_ = std::ceil(greatest / lodStep_ - 1e-9) * lodStep_;
            double widest = 0.0;
            for (double value = 0.0; value <= lodAxisMax_ + lodStep_ / 2; value += lodStep_) {
                widest = std::max<double>(widest, PlainWidth(StepText(value)));
            }
            lodOverhang_ = widest / 2.0;
            if (width * lodStep_ / lodAxisMax_ >= widest + s_.TextPadding ||
                lodAxisMax_ <= lodStep_) {
                break;
            }
        }
    }

    // The legend's items, flowed into lines no wider than width (0: one
    // line): the curves, the thresholds, and what a QTL from a profile shows.
    void MeasureLodLegend(double width) {
        lodLegend_.clear();
        lodLegend_.push_back({kNoSwatch, "LOD profiles (axis above each panel):"});
        for (std::size_t c = 0; c < a_.LodCurves.size(); ++c) {
            lodLegend_.push_back({static_cast<int>(c), a_.LodCurves[c]});
        }
        // The thresholds as written.
        const auto listed = [](std::string_view values) {
            std::string text;
            for (const char c : values) {
                text += c == ',' ? std::string(", ") : std::string(1, c);
            }
            return text;
        };
        if (!thresholds_.empty()) {
            lodLegend_.push_back(
                {kDashSwatch,
                 (thresholds_.size() == 1 ? "threshold " : "thresholds ") +
                     listed(figure_.LodThresholds) +
                     (thresholdsX_ != thresholds_ ? "; X: " + listed(figure_.LodThresholdsX)
                                                  : std::string())});
        } else if (!thresholdsX_.empty()) {
            lodLegend_.push_back(
                {kDashSwatch, "threshold of X: " + listed(figure_.LodThresholdsX)});
        }
        if (!figure_.QtlFromLod.empty()) {
            lodLegend_.push_back({kNoSwatch, "QTL: " + figure_.QtlFromLod +
                                                 "-LOD support interval, line at the peak"});
        }
        LayOutLegend(lodLegend_, width);
    }

    // Places a legend's items one after another, a line as wide as the box.
    void LayOutLegend(std::vector<LegendItem>& items, double width) {
        double x = 0.0;
        int line = 0;
        for (LegendItem& item : items) {
            item.Width = PlainWidth(item.Text) +
                         (item.Swatch == kNoSwatch ? 0.0 : kSwatchWidth + s_.TextPadding);
            if (x > 0 && width > 0 && x + item.Width > width) {
                x = 0.0;
                ++line;
            }
            item.Line = line;
            item.X = x;
            x += item.Width + 2.0 * s_.TextPadding;
        }
    }
    static int LegendLines(const std::vector<LegendItem>& items) {
        return items.empty() ? 0 : items.back().Line + 1;
    }

    void DrawItemLegend(const std::vector<LegendItem>& items, PagePoints& page, Surface& target,
                        double top) {
        target.SetItalic(false);
        target.SetFontColour(kBlack);
        for (const LegendItem& item : items) {
            const double y = top + item.Line * lineHeight_;
            double x = item.X;
            if (item.Swatch != kNoSwatch) {
                const double middle = y + lineHeight_ / 2.0;
                if (item.Swatch == kDashSwatch) {
                    target.SetPenColour(kThresholdGrey);
                    DashedLine(page, x, x + kSwatchWidth, middle, true);
                } else if (item.Swatch == kLinkSwatch) {
                    target.SetPenColour(kLinkGrey);
                    page.MoveTo(x, middle);
                    page.LineTo(x + kSwatchWidth, middle);
                } else if (item.Swatch == kUnsharedSwatch) {
                    // A piece of bar with the mark across it.
                    const double barLeft = x + kSwatchWidth / 4.0;
                    const double barRight = x + kSwatchWidth * 3.0 / 4.0;
                    target.SetPenColour(kBlack);
                    target.Rectangle(page.X(barLeft), page.Y(y), page.X(barRight),
                                     page.Y(y + lineHeight_));
                    DrawUnsharedMark(page, target, barLeft, barRight, middle, kSwatchWidth / 4.0);
                } else {
                    target.SetPenColour(CurveColour(static_cast<std::size_t>(item.Swatch)));
                    page.MoveTo(x, middle);
                    page.LineTo(x + kSwatchWidth, middle);
                }
                x += kSwatchWidth + s_.TextPadding;
            }
            page.TextOut(x, y, item.Text);
        }
    }

    static RgbColour CurveColour(std::size_t curve) {
        return kLodColours[curve % std::size(kLodColours)];
    }

    // Dashes from one end to the other: across at y, or down at x.
    static void DashedLine(PagePoints& page, double from, double to, double at, bool across) {
        for (double d = from; d < to; d += kDashLength + kDashGap) {
            const double end = std::min(to, d + kDashLength);
            page.MoveTo(across ? d : at, across ? at : d);
            page.LineTo(across ? end : at, across ? at : end);
        }
    }

    // A map's LOD panel: its axis along the top (numbers above) and down its
    // left side at LOD 0, the threshold lines dashed, and a curve a
    // phenotype, broken where a score is missing.
    template <typename MarkerY>
    void DrawLodPanel(const MapPlan& plan, PagePoints& page, Surface& target, double left,
                      const MarkerY& markerY) {
        const LinkageMap& map = maps_[plan.Index];
        const LodProfile& profile = plan.Lod->Profile;
        const double zeroX = left + plan.LodLeft;
        const double width = figure_.LodWidth;
        const double top = markerY(plan.ExtentTop) - s_.TailLength;
        const double bottom = markerY(plan.ExtentBottom) + s_.TailLength;
        const auto lodX = [&](double lod) {
            return zeroX + std::clamp(lod, 0.0, lodAxisMax_) / lodAxisMax_ * width;
        };
        lodPanels_.push_back({plan.Index, zeroX, width, lodAxisMax_, markerY(0.0)});

        target.SetPenColour(kBlack);
        page.MoveTo(zeroX, bottom);
        page.LineTo(zeroX, top);
        page.LineTo(zeroX + width, top);
        target.SetFontColour(kBlack);
        target.SetItalic(false);
        for (double value = 0.0; value <= lodAxisMax_ + lodStep_ / 2; value += lodStep_) {
            const double x = lodX(value);
            page.MoveTo(x, top);
            page.LineTo(x, top - pre_);
            const std::string text = StepText(value);
            page.TextOut(x - target.TextWidth(text) / 2.0, top - pre_ - lineHeight_, text);
        }
        target.SetPenColour(kThresholdGrey);
        for (double threshold : plan.Lod->IsX ? thresholdsX_ : thresholds_) {
            if (threshold > 0.0 && threshold <= lodAxisMax_) {
                DashedLine(page, top, bottom, lodX(threshold), false);
            }
        }
        for (std::size_t c = 0; c < profile.Lods.size(); ++c) {
            target.SetPenColour(CurveColour(c));
            bool drawing = false;
            for (std::size_t r = 0; r < profile.Positions.size(); ++r) {
                const double lod = profile.Lods[c][r];
                if (std::isnan(lod)) {
                    drawing = false;
                    continue;
                }
                const double x = lodX(lod);
                const double y = markerY(OffsetOf(map, profile.Positions[r]));
                if (drawing) {
                    page.LineTo(x, y);
                } else {
                    page.MoveTo(x, y);
                }
                drawing = true;
            }
        }
    }

    // The value a row's ruler reads at the top of the axis when it is
    // mirrored: where every map of the row is flipped, the ruler counts up
    // from the bottom of the row's longest map (the one whose bar ends
    // lowest), whose positions then read right against it. A flipped map's
    // position p stands StartCM + LengthCM - (p - FirstPosition) down the
    // axis; bars aligned at their tops count from each map's first entry.
    std::optional<double> MirroredTop(const std::vector<std::size_t>& row) const {
        const MapPlan* longest = nullptr;
        for (std::size_t i : row) {
            if (!maps_[i].Flipped) {
                return std::nullopt;
            }
            const MapPlan& plan = plans_[i];
            if (longest == nullptr ||
                plan.StartCM + plan.LengthCM > longest->StartCM + longest->LengthCM) {
                longest = &plan;
            }
        }
        if (longest == nullptr) {
            return std::nullopt;
        }
        return longest->StartCM + longest->LengthCM +
               (alignTop_ ? 0.0 : maps_[longest->Index].FirstPosition);
    }

    // The ruler's step: the first of 0.1, 0.2, 0.5, 1, 2, 5 ... cM that
    // leaves the labels their own height apart.
    double RulerStep(double scale) const {
        for (double decade = 0.1; decade < 1e12; decade *= 10) {
            for (double factor : {1.0, 2.0, 5.0}) {
                if (decade * factor * scale >= 2.0 * lineHeight_) {
                    return decade * factor;
                }
            }
        }
        return 0.0;
    }

    void DrawRuler(PagePoints& page, Surface& target, const std::vector<std::size_t>& row,
                   double axisY, double topCM, double bottomCM, double scale, double rowTop) {
        target.SetItalic(false);
        const double step = RulerStep(scale);
        const double labelRight = rulerLabelWidth_;
        const double axisX = labelRight + s_.TextPadding + s_.PreBendLength;
        target.SetPenColour(kBlack);
        page.MoveTo(axisX, axisY + topCM * scale);
        page.LineTo(axisX, axisY + bottomCM * scale);
        target.SetFontColour(kBlack);
        // Upright, the value at c cM down the axis is axisTop_ + c; mirrored,
        // mirrored - c.
        const std::optional<double> mirrored = MirroredTop(row);
        const double low = mirrored ? *mirrored - bottomCM : axisTop_ + topCM;
        const double high = mirrored ? *mirrored - topCM : axisTop_ + bottomCM;
        if (step > 0) {
            const double from = std::ceil(low / step - 1e-9);
            const double to = std::floor(high / step + 1e-9);
            for (double k = from; k <= to && k - from < 100000; k += 1) {
                const double value = k * step;
                const std::string label =
                    step >= 1 ? DecimalText(static_cast<std::int64_t>(std::llround(value)))
                              : DistanceText(value + (value < 0 ? -1e-9 : 1e-9));
                const double y = axisY + (mirrored ? *mirrored - value : value - axisTop_) * scale;
                page.MoveTo(axisX - s_.PreBendLength, y);
                page.LineTo(axisX, y);
                page.TextOut(labelRight - target.TextWidth(label), y - lineHeight_ / 2.0, label);
            }
        }
        page.TextOut(axisX - target.TextWidth("cM") / 2.0, rowTop + s_.TextPadding, "cM");
    }

    // Draws one map with its distance column starting at left and 0 cM of
    // the axis at axisY; its labels stay between bandTop and bandBottom.
    DrawnMap DrawMap(const MapPlan& plan, PagePoints& page, Surface& target, double left,
                     double axisY, double scale, double bandTop, double bandBottom) {
        const LinkageMap& map = maps_[plan.Index];
        auto markerY = [&](double cm) { return axisY + (plan.StartCM + cm) * scale; };
        DrawnMap drawn;
        drawn.Left = left;
        drawn.BarLeft = left + plan.BarLeft;
        drawn.BarRight = drawn.BarLeft + s_.BarWidth;
        drawn.LinkEnd = drawn.BarLeft - stripRoom_;
        drawn.Right = left + plan.Right;
        drawn.Distances = !plan.Notes.empty();
        drawn.LabelsRight = left + plan.LabelsRight;

        target.SetPenColour(kBlack);
        target.Rectangle(page.X(drawn.BarLeft), page.Y(markerY(0.0) - s_.TailLength),
                         page.X(drawn.BarRight), page.Y(markerY(plan.LengthCM) + s_.TailLength));
        DrawSections(plan, page, target, drawn, markerY);
        for (double cm : plan.Ticks) {
            page.MoveTo(drawn.BarLeft, markerY(cm));
            page.LineTo(drawn.BarRight, markerY(cm));
        }
        for (double cm : plan.Unshared) {
            DrawUnsharedMark(page, target, drawn.BarLeft, drawn.BarRight, markerY(cm),
                             density_ ? kStripGap / 2.0 : pre_ / 2.0);
        }
        if (density_) {
            DrawStrip(plan, page, target, drawn.LinkEnd, markerY);
        }

        // The numbers left of the bar, spread about their places.
        std::vector<SpreadLabel> spread;
        if (!plan.Notes.empty()) {
            spread.clear();
            for (const Note& note : plan.Notes) {
                spread.push_back({markerY(note.CM), static_cast<double>(lineHeight_)});
            }
            const std::vector<double> tops = SpreadLabels(spread, bandTop, bandBottom);
            const double noteEnd = drawn.BarLeft - stripRoom_;
            const double textRight = noteEnd - DistanceLeader() - s_.TextPadding;
            target.SetFontColour(kBlack);
            target.SetItalic(false);
            target.SetPenColour(kGrey);
            for (std::size_t k = 0; k < plan.Notes.size(); ++k) {
                const double wanted = spread[k].Wanted;
                const double middle = tops[k] + lineHeight_ / 2.0;
                page.MoveTo(noteEnd, wanted);
                page.LineTo(noteEnd - pre_, wanted);
                page.LineTo(textRight + s_.TextPadding / 2.0, middle);
                page.TextOut(textRight - plan.Notes[k].Width, tops[k], plan.Notes[k].Text);
            }
        }

        // The names right of the bar, each label spread about its marker
        // with its first line at the marker where it is free.
        if (!plan.Labels.empty()) {
            spread.clear();
            for (const Label& label : plan.Labels) {
                const double h = label.Height;
                spread.push_back({markerY(label.CM) + (h - label.LineHeights[0]) / 2, h});
            }
            const std::vector<double> tops = SpreadLabels(spread, bandTop, bandBottom);
            const double textX = left + plan.LabelsLeft;
            const double leaderEnd = textX - s_.TextPadding;
            for (std::size_t k = 0; k < plan.Labels.size(); ++k) {
                const Label& label = plan.Labels[k];
                const double tickY = markerY(label.CM);
                const double middle = tops[k] + label.LineHeights[0] / 2.0;
                target.SetPenColour(kGrey);
                page.MoveTo(drawn.BarRight, tickY);
                page.LineTo(drawn.BarRight + pre_, tickY);
                page.LineTo(leaderEnd - pre_, middle);
                page.LineTo(leaderEnd, middle);
                double y = tops[k];
                for (std::size_t l = 0; l < label.Lines.size(); ++l) {
                    double x = textX;
                    for (const Piece& piece : label.Lines[l]) {
                        const double foot = y + label.LineHeights[l] - piece.Height;
                        if (piece.MarkerIndex >= 0) {
                            const NameLook look = LookOf(plan.Index, piece.MarkerIndex);
                            target.SetFontColour(look.Colour);
                            target.SetFontStyle(look.Font);
                            page.TextOut(x, foot, MarkerAt(piece.MarkerIndex).Name);
                        } else {
                            target.SetFontColour(kBlack);
                            target.SetItalic(false);
                            page.TextOut(x, foot, piece.Text);
                        }
                        x += piece.Width;
                    }
                    y += label.LineHeights[l];
                }
                for (std::int32_t marker : label.Markers) {
                    const std::string_view name = MarkerAt(marker).Name;
                    if (drawn.Places
                            .try_emplace(
                                name, DrawnMap::Place{tickY, middle, textX + label.LineWidths[0]})
                            .second) {
                        drawn.Order.push_back(name);
                    }
                }
            }
        } else if (!labels_) {
            double cm = 0.0;
            for (const MapEntry& entry : map.Markers) {
                const std::string_view name = MarkerAt(entry.MarkerIndex).Name;
                const double y = markerY(cm);
                if (drawn.Places.try_emplace(name, DrawnMap::Place{y, y, drawn.BarRight}).second) {
                    drawn.Order.push_back(name);
                }
                cm += entry.Distance;
            }
        }

        if (!plan.Placed.empty()) {
            DrawPlaced(plan, page, target, left, markerY, bandTop, bandBottom, drawn);
        }
        if (!plan.Qtls.empty()) {
            DrawQtls(plan, page, target, left, markerY, drawn.Blocked);
        }
        if (plan.Lod != nullptr) {
            DrawLodPanel(plan, page, target, left, markerY);
        }
        std::sort(drawn.Blocked.begin(), drawn.Blocked.end());
        return drawn;
    }

    // Placed markers: a silver line over each interval that holds some, and
    // their names spread about its middle behind a black bracket.
    template <typename MarkerY>
    void DrawPlaced(const MapPlan& plan, PagePoints& page, Surface& target, double left,
                    const MarkerY& markerY, double bandTop, double bandBottom, DrawnMap& drawn) {
        std::vector<SpreadLabel> spread;
        for (const PlacedBlock& block : plan.Placed) {
            const double middle = (markerY(block.TopCM) + markerY(block.BottomCM)) / 2;
            for (std::size_t k = 0; k < block.Markers.size(); ++k) {
                spread.push_back({middle, static_cast<double>(block.Heights[k])});
            }
        }
        const std::vector<double> tops = SpreadLabels(spread, bandTop, bandBottom);
        const double lineX = left + plan.PlacedLeft;
        const double bracketX = lineX + 2 * pre_;
        const double textX = bracketX + s_.TextPadding;
        std::size_t at = 0;
        for (const PlacedBlock& block : plan.Placed) {
            const double blockTop = tops[at];
            const double blockBottom = tops[at + block.Markers.size() - 1] + block.Heights.back();
            target.SetPenColour(kSilver);
            page.MoveTo(lineX, markerY(block.TopCM));
            page.LineTo(lineX, markerY(block.BottomCM));
            page.MoveTo(lineX, spread[at].Wanted);
            page.LineTo(bracketX, (blockTop + blockBottom) / 2);
            target.SetPenColour(kBlack);
            page.MoveTo(bracketX, blockTop);
            page.LineTo(bracketX, blockBottom);
            for (std::size_t k = 0; k < block.Markers.size(); ++k) {
                const std::int32_t index = block.Markers[k];
                const Marker& marker = MarkerAt(index);
                const NameLook look = LookOf(plan.Index, index);
                target.SetFontColour(look.Colour);
                target.SetFontStyle(look.Font);
                // A styled name stands on its line's foot.
                page.TextOut(textX,
                             look.Styled
                                 ? tops[at] + block.Heights[k] - target.TextHeight(kLineText)
                                 : tops[at],
                             marker.Name);
                if (compare_ || pairs_) {
                    // A link to it ends at the middle of its interval; one
                    // from it starts at the end of its name.
                    const DrawnMap::Place place{spread[at].Wanted,
                                                tops[at] + block.Heights[k] / 2.0,
                                                textX + NameWidth(plan.Index, index), true};
                    if (drawn.Places.try_emplace(marker.Name, place).second) {
                        drawn.Order.push_back(marker.Name);
                    }
                }
                ++at;
            }
            // A link passes above or below the whole block (its names, its
            // bracket and its silver lines), a quarter line clear of them.
            const double clear = halfPen_ + lineHeight_ / 4.0;
            drawn.Blocked.emplace_back(std::min(markerY(block.TopCM), blockTop) - clear,
                                       std::max(markerY(block.BottomCM), blockBottom) + clear);
        }
    }

    // QTL: each in a column of its own right of everything else of the map,
    // a box over its inner interval (or whole interval) with whiskers to its
    // ends and its name beside the box.
    template <typename MarkerY>
    void DrawQtls(const MapPlan& plan, PagePoints& page, Surface& target, double left,
                  const MarkerY& markerY, std::vector<std::pair<double, double>>& blocked) {
        const LinkageMap& map = maps_[plan.Index];
        auto y = [&](double position) { return markerY(OffsetOf(map, position)); };
        const double width = QtlBoxWidth();
        double x = left + plan.QtlLeft;
        target.SetItalic(false);
        for (std::size_t k = 0; k < plan.Qtls.size(); ++k) {
            const QtlInterval& qtl = *plan.Qtls[k];
            const RgbColour colour = qtl.Colour.value_or(kQtlColour);
            const double top = std::min(y(qtl.Start), y(qtl.End));
            const double bottom = std::max(y(qtl.Start), y(qtl.End));
            double boxTop = top;
            double boxBottom = bottom;
            target.SetPenColour(colour);
            if (qtl.InnerStart) {
                boxTop = std::min(y(*qtl.InnerStart), y(*qtl.InnerEnd));
                boxBottom = std::max(y(*qtl.InnerStart), y(*qtl.InnerEnd));
                page.MoveTo(x + width / 2, top);
                page.LineTo(x + width / 2, bottom);
                page.MoveTo(x, top);
                page.LineTo(x + width, top);
                page.MoveTo(x, bottom);
                page.LineTo(x + width, bottom);
            }
            target.Rectangle(page.X(x), page.Y(boxTop), page.X(x + width), page.Y(boxBottom));
            if (qtl.Peak) {
                // The peak: a line across the box.
                page.MoveTo(x, y(*qtl.Peak));
                page.LineTo(x + width, y(*qtl.Peak));
            }
            target.SetFontColour(colour);
            const double textTop = (boxTop + boxBottom) / 2 - lineHeight_ / 2.0;
            page.TextOut(x + width + s_.TextPadding, textTop, qtl.Name);
            blocked.emplace_back(textTop, textTop + lineHeight_);
            x += width + s_.TextPadding + plan.QtlWidths[k] + 2.0 * s_.TextPadding;
        }
    }

    // The mark of a position that holds a marker the other compared map
    // lacks: its tick red and reaching out past both sides of the bar, as
    // R/qtl marks one.
    void DrawUnsharedMark(PagePoints& page, Surface& target, double barLeft, double barRight,
                          double y, double reach) const {
        target.SetPenColour(kUnsharedRed);
        const double out = reach > 0 ? reach : pre_ / 2.0;
        page.MoveTo(barLeft - out, y);
        page.LineTo(barRight + out, y);
        target.SetPenColour(kBlack);
    }

    // The y nearest to y that no text right of the map's labels covers.
    static double FreeY(const DrawnMap& map, double y) {
        // Runs of touching or overlapping cells, top down.
        double runTop = 0.0;
        double runBottom = 0.0;
        bool inRun = false;
        for (const auto& [top, bottom] : map.Blocked) {
            if (inRun && top <= runBottom + 1.0) {
                runBottom = std::max(runBottom, bottom);
                continue;
            }
            if (inRun && y > runTop - 1.0 && y < runBottom + 1.0) {
                break;
            }
            runTop = top;
            runBottom = bottom;
            inRun = true;
        }
        if (!inRun || y <= runTop - 1.0 || y >= runBottom + 1.0) {
            return y;
        }
        return y - runTop < runBottom - y ? runTop - 1.0 : runBottom + 1.0;
    }

    // Lines between the places of each marker two neighbouring maps share:
    // from the end of its label on the left map along its label's middle
    // (stepping above or below the placed names and QTL beside the labels)
    // to the end of that map, across the gap to the right map's distance
    // column at its tick's height, and on to the bar when that map has no
    // distance column.
    void DrawLinks(const DrawnMap& left, const DrawnMap& right, PagePoints& page, Surface& target) {
        target.SetPenColour(kLinkGrey);
        for (std::string_view name : left.Order) {
            const auto found = right.Places.find(name);
            if (name.empty() || found == right.Places.end()) {
                continue;
            }
            DrawLink(left, left.Places.at(name), right, found->second, page, std::nullopt);
        }
    }

    // One link from a place on the left map to one on the right map, as
    // DrawLinks draws them. With a lane, the maps stand further apart: the
    // link rises in the gap right of the left map to the lane's height,
    // passes over the maps between there, and comes down in the gap left of
    // the right map to the place's tick.
    void DrawLink(const DrawnMap& left, const DrawnMap::Place& from, const DrawnMap& right,
                  const DrawnMap::Place& to, PagePoints& page, std::optional<double> lane) {
        const double fromX = left.Right + s_.TextPadding / 2.0;
        const double toX = right.Left - s_.TextPadding / 2.0;
        const double stepX = left.LabelsRight + (s_.TextPadding + LinkChannel()) / 2.0;
        const double y = from.Placed ? from.LabelY : FreeY(left, from.LabelY);
        page.MoveTo(from.LabelEnd + s_.TextPadding / 2.0, from.LabelY);
        if (y != from.LabelY) {
            page.LineTo(stepX, from.LabelY);
            page.LineTo(stepX, y);
        }
        page.LineTo(fromX, y);
        if (lane) {
            page.LineTo(fromX, *lane);
            page.LineTo(toX, *lane);
        }
        page.LineTo(toX, to.TickY);
        if (!right.Distances) {
            page.LineTo(right.LinkEnd, to.TickY);
        }
    }

    // The place of a marker drawn on a map, if it has one.
    static const DrawnMap::Place* PlaceOf(const DrawnMap& map, std::string_view name) {
        const auto found = map.Places.find(name);
        return found == map.Places.end() ? nullptr : &found->second;
    }

    // The pairs of markers whose maps both stand in the row of maps
    // first..last-1, each joined from the left map's marker to the right
    // map's: across the gap between neighbours, over the lane between maps
    // further apart.
    void DrawPairs(std::size_t first, std::size_t last, const std::vector<DrawnMap>& drawn,
                   PagePoints& page, Surface& target, double lane) {
        target.SetPenColour(kLinkGrey);
        for (const PlacedLinkPair& pair : a_.LinkPairs) {
            const bool leftFirst = pair.FromMap < pair.ToMap;
            const std::size_t l = leftFirst ? pair.FromMap : pair.ToMap;
            const std::size_t r = leftFirst ? pair.ToMap : pair.FromMap;
            if (l < first || r >= last) {
                continue;
            }
            const DrawnMap::Place* from =
                PlaceOf(drawn[l], leftFirst ? pair.FromMarker : pair.ToMarker);
            const DrawnMap::Place* to =
                PlaceOf(drawn[r], leftFirst ? pair.ToMarker : pair.FromMarker);
            if (from == nullptr || to == nullptr) {
                continue;
            }
            DrawLink(drawn[l], *from, drawn[r], *to, page,
                     r == l + 1 ? std::nullopt : std::optional<double>(lane));
        }
    }

    // Names each pair that is not drawn: its maps in two rows, or a marker
    // without a label to start or end at.
    void ReportPairs(const Fit& fit, const std::vector<DrawnMap>& drawn, DrawReport& report) const {
        std::vector<std::size_t> rowOf(plans_.size(), 0);
        for (std::size_t r = 0; r < fit.Rows.size(); ++r) {
            for (std::size_t i : fit.Rows[r]) {
                rowOf[i] = r;
            }
        }
        for (const PlacedLinkPair& pair : a_.LinkPairs) {
            if (pair.FromMap >= plans_.size() || pair.ToMap >= plans_.size()) {
                continue;
            }
            const std::string what = "The marker pair on line " + DecimalText(pair.Line) + " (" +
                                     Quote(pair.FromMarker, 100) + " on map " +
                                     DecimalText(maps_[pair.FromMap].MapNumber) + ", " +
                                     Quote(pair.ToMarker, 100) + " on map " +
                                     DecimalText(maps_[pair.ToMap].MapNumber) + ") is not joined: ";
            if (rowOf[pair.FromMap] != rowOf[pair.ToMap]) {
                report.Warnings.push_back(what + "its maps stand in different rows.");
            } else if (PlaceOf(drawn[pair.FromMap], pair.FromMarker) == nullptr ||
                       PlaceOf(drawn[pair.ToMap], pair.ToMarker) == nullptr) {
                report.Warnings.push_back(what + "a marker of it has no label (--show-only).");
            }
        }
    }

    const std::vector<LinkageMap>& maps_;
    Surface& surface_;
    const PageLengths& s_;
    const MarkerTable& markers_;
    const FigureSettings& figure_;
    const FigureAnnotations& a_;
    bool labels_ = true;
    std::string distances_;
    int lineHeight_ = 0;
    double halfPen_ = 0.0;
    double pre_ = 0.0;
    double edge_ = 0.0;
    double halfEdge_ = 0.0;
    double axisTop_ = 0.0;
    std::vector<std::size_t> fixedStarts_;
    bool alignTop_ = false;
    bool density_ = false;
    double stripRoom_ = 0.0;
    double binCM_ = 1.0;
    double classStep_ = 1.0;
    int legendLines_ = 1;
    int sectionLegendLines_ = 0;
    double axisLength_ = 0.0;
    double titleBand_ = 0.0;
    double rulerRoom_ = 0.0;
    int rulerLabelWidth_ = 0;
    std::vector<MapPlan> plans_;
    std::vector<std::int64_t> links_; // links between map i and map i+1
    // The LOD panels: whether any is drawn, the axis's step and greatest
    // value, how far its numbers reach right of a panel, the thresholds, and
    // the legend's items.
    bool lod_ = false;
    double lodStep_ = 1.0;
    double lodAxisMax_ = 1.0;
    double lodOverhang_ = 0.0;
    std::vector<double> thresholds_;
    std::vector<double> thresholdsX_;
    std::vector<LegendItem> lodLegend_;
    // Maps compared in pairs, joined at every marker both hold (compare_),
    // or neighbours joined at their framework markers (links alone).
    bool compare_ = false;
    // Links between the shared markers of neighbours (or compared maps),
    // pairs of markers joined, and either.
    bool shared_ = false;
    bool pairs_ = false;
    bool joins_ = false;
    // How many pairs reach across the break after map i.
    std::vector<std::int64_t> pairSpans_;
    std::vector<LegendItem> compareLegend_;
    std::vector<FigurePlan::LodPanel> lodPanels_;
    // The looks of styled markers' names: by map, and on every map.
    std::vector<std::unordered_map<std::string_view, const MarkerLook*>> looks_;
    std::unordered_map<std::string_view, const MarkerLook*> everyMapLooks_;
};

} // namespace

FitRemedyWords CommandLineRemedyWords() {
    const auto option = [](std::string_view name) {
        return std::string(FindFigureSetting(name)->Option);
    };
    FitRemedyWords words;
    words.WiderBox = "a wider box";
    words.TallerBox = "a taller box";
    words.SmallerFont = "a smaller " + option("FontHeight");
    words.OneNamePerLine = option("NamesPerLine") + " 1";
    words.ShowOnly = "--show-only";
    words.Collapse = "--collapse N";
    words.NoLabels = option("Labels") + " none";
    words.Rows = option("Rows");
    return words;
}

std::string MisfitText(const FigureMisfit& misfit, const FitRemedyWords& words) {
    // "A, B or C would make it fit.", the first letter raised.
    const auto remedies = [](std::vector<std::string> phrases) {
        std::string text;
        for (std::size_t k = 0; k < phrases.size(); ++k) {
            text += k == 0 ? "" : k + 1 == phrases.size() ? " or " : ", ";
            text += phrases[k];
        }
        if (!text.empty() && text[0] >= 'a' && text[0] <= 'z') {
            text[0] = static_cast<char>(text[0] - 'a' + 'A');
        }
        return text + " would make it fit.";
    };
    switch (misfit.What) {
    case FigureMisfit::Kind::RowTooWide: {
        std::string names;
        for (std::size_t k = 0; k < misfit.Maps.size(); ++k) {
            names += (k > 0 ? "," : "") + DecimalText(misfit.Maps[k]);
        }
        return "The row of maps " + names + " does not fit " + Millimetres(misfit.BoxWidth) +
               " wide: it needs " + Millimetres(misfit.Needed) + " with its edge room. " +
               remedies(
                   {"fewer maps in that row of " + words.Rows, words.WiderBox, words.SmallerFont});
    }
    case FigureMisfit::Kind::PairTooWide:
        // A pair always stands in one row: only narrower maps make it fit.
        return "The compared maps " +
               (misfit.MapNames.size() == 2 ? misfit.MapNames[0] + " and " + misfit.MapNames[1]
                                            : std::string()) +
               " do not fit " + Millimetres(misfit.BoxWidth) + " wide side by side: they need " +
               Millimetres(misfit.Needed) + " with their edge room. " +
               remedies({words.WiderBox, words.SmallerFont, words.OneNamePerLine, words.ShowOnly,
                         words.Collapse, words.NoLabels});
    case FigureMisfit::Kind::MapTooWide:
        return "The maps do not fit " + Millimetres(misfit.BoxWidth) + " wide: map " +
               DecimalText(misfit.Maps.empty() ? 0 : misfit.Maps.front()) + " needs " +
               Millimetres(misfit.Needed) + " with its edge room, for its " +
               (misfit.ForLabels ? "labels" : "bar and numbers") + ". " +
               remedies({words.WiderBox, words.SmallerFont, words.OneNamePerLine, words.ShowOnly,
                         words.Collapse, words.NoLabels});
    case FigureMisfit::Kind::TooTall: {
        std::string text =
            "The maps do not fit a box " +
            (misfit.BoxWidth > 0 ? Millimetres(misfit.BoxWidth) + " wide and " : std::string()) +
            Millimetres(misfit.BoxHeight) + " high at this font size: they need " +
            Millimetres(misfit.Needed) + " high" + (misfit.BoxWidth > 0 ? " at that width" : "") +
            " (in " + DecimalText(misfit.Rows) + (misfit.Rows == 1 ? " row). " : " rows). ");
        if (misfit.TallestMap != 0) {
            text += "Map " + DecimalText(misfit.TallestMap) + " alone stacks " +
                    Millimetres(misfit.TallestStack) + " of labels. ";
        }
        return text + remedies({words.TallerBox, words.SmallerFont, words.ShowOnly, words.Collapse,
                                words.NoLabels});
    }
    }
    return {};
}

FigureDoesNotFit::FigureDoesNotFit(FigureMisfit misfit)
    : KarvelloError(MisfitText(misfit, CommandLineRemedyWords())), misfit_(std::move(misfit)) {}

namespace {

// What a figure would need with its names, for the warning that leaves them
// out: "473.4 mm high at 175 mm wide".
std::string NeededWithNames(const FigureMisfit& misfit) {
    if (misfit.What == FigureMisfit::Kind::TooTall) {
        return Millimetres(misfit.Needed) + " high" +
               (misfit.BoxWidth > 0 ? " at " + Millimetres(misfit.BoxWidth) + " wide"
                                    : std::string());
    }
    return Millimetres(misfit.Needed) + " wide";
}

DrawReport DrawFigureLabelled(const std::vector<LinkageMap>& maps, Surface& surface,
                              const PageLengths& settings, const MarkerTable& markers,
                              const FigureSettings& figure, const FigureAnnotations& annotations,
                              FigurePlan* plan);

} // namespace

DrawReport DrawFigure(const std::vector<LinkageMap>& maps, Surface& surface,
                      const PageLengths& settings, const MarkerTable& markers,
                      const FigureSettings& figure, const FigureAnnotations& annotations,
                      FigurePlan* plan) {
    if (!figure.Labels.empty() && figure.Labels != "all" && figure.Labels != "none" &&
        figure.Labels != "fit") {
        throw KarvelloError("The labels \"" + figure.Labels + "\" are none of all, none and fit.");
    }
    // A LOD figure is about its profiles: where every name does not fit, the
    // bars, ticks and curves still make the figure asked for.
    const bool fit =
        figure.Labels == "fit" || (figure.Labels.empty() && !annotations.LodProfiles.empty());
    FigureSettings named = figure;
    named.Labels = figure.Labels == "none" ? "none" : "all";
    if (!fit) {
        return DrawFigureLabelled(maps, surface, settings, markers, named, annotations, plan);
    }
    std::optional<FigureMisfit> misfit;
    try {
        return DrawFigureLabelled(maps, surface, settings, markers, named, annotations, plan);
    } catch (const FigureDoesNotFit& refused) {
        // Nothing is drawn before a misfit is found, so the surface is as it was.
        misfit = refused.Misfit();
    }
    FigureSettings bare = figure;
    bare.Labels = "none";
    if (plan != nullptr) {
        *plan = FigurePlan();
    }
    DrawReport report =
        DrawFigureLabelled(maps, surface, settings, markers, bare, annotations, plan);
    report.Warnings.insert(report.Warnings.begin(),
                           "The marker names are left out to fit the box: with them the maps "
                           "need " +
                               NeededWithNames(*misfit) +
                               ". A larger box or a smaller font size would bring them back.");
    return report;
}

namespace {

DrawReport DrawFigureLabelled(const std::vector<LinkageMap>& maps, Surface& surface,
                              const PageLengths& settings, const MarkerTable& markers,
                              const FigureSettings& figure, const FigureAnnotations& annotations,
                              FigurePlan* plan) {
    if (figure.Distances != "" && figure.Distances != "gaps" && figure.Distances != "positions" &&
        figure.Distances != "none") {
        throw KarvelloError("The distances \"" + figure.Distances +
                            "\" are none of gaps, positions and none.");
    }
    if (figure.Align != "zero" && figure.Align != "top") {
        throw KarvelloError("The alignment \"" + figure.Align + "\" is neither zero nor top.");
    }
    const auto order = ReadMapRows(figure.MapOrder);
    if (order.size() > 1) {
        throw KarvelloError("The map order \"" + figure.MapOrder +
                            "\" has rows: write the maps' numbers like 3,1,2.");
    }
    const auto rows = ReadMapRows(figure.Rows);
    surface.SetMapMode(MappingMode::HiMetric);
    if (maps.empty()) {
        return {};
    }

    // The maps in the order asked for: those the rows (else the order) name,
    // first time named, then the rest as given.
    std::unordered_map<std::int32_t, std::size_t> byNumber;
    for (std::size_t i = 0; i < maps.size(); ++i) {
        byNumber.emplace(maps[i].MapNumber, i);
    }
    std::vector<std::size_t> chosen;
    std::vector<bool> taken(maps.size(), false);
    std::vector<std::size_t> fixedStarts;
    for (const auto& row : rows.empty() ? order : rows) {
        const std::size_t start = chosen.size();
        for (std::int32_t number : row) {
            const auto found = byNumber.find(number);
            if (found == byNumber.end()) {
                continue; // a map not drawn
            }
            if (taken[found->second]) {
                if (!rows.empty()) {
                    throw KarvelloError("The rows \"" + figure.Rows + "\" name map " +
                                        DecimalText(number) + " twice.");
                }
                continue;
            }
            taken[found->second] = true;
            chosen.push_back(found->second);
        }
        if (!rows.empty() && chosen.size() > start) {
            fixedStarts.push_back(start);
        }
    }
    for (std::size_t i = 0; i < maps.size(); ++i) {
        if (!taken[i]) {
            if (!rows.empty()) {
                throw KarvelloError("Map " + DecimalText(maps[i].MapNumber) +
                                    " is drawn but in none of the rows \"" + figure.Rows +
                                    "\": name it in --rows, or leave it out of --maps.");
            }
            chosen.push_back(i);
        }
    }
    bool reordered = false;
    for (std::size_t i = 0; i < chosen.size(); ++i) {
        reordered = reordered || chosen[i] != i;
    }
    if (!reordered) {
        FigureLayout layout(maps, surface, settings, markers, figure, annotations,
                            std::move(fixedStarts));
        return layout.Draw(plan);
    }
    std::vector<LinkageMap> ordered;
    ordered.reserve(maps.size());
    std::vector<std::size_t> placeOf(maps.size());
    for (std::size_t k = 0; k < chosen.size(); ++k) {
        ordered.push_back(maps[chosen[k]]);
        placeOf[chosen[k]] = k;
    }
    // What stands on a map follows it to its place.
    FigureAnnotations moved = annotations;
    for (PlacedQtl& qtl : moved.Qtls) {
        qtl.MapIndex = qtl.MapIndex < maps.size() ? placeOf[qtl.MapIndex] : maps.size();
    }
    for (PlacedLodProfile& profile : moved.LodProfiles) {
        profile.MapIndex = profile.MapIndex < maps.size() ? placeOf[profile.MapIndex] : maps.size();
    }
    for (PlacedQtl& section : moved.Sections) {
        section.MapIndex = section.MapIndex < maps.size() ? placeOf[section.MapIndex] : maps.size();
    }
    for (PlacedLinkPair& pair : moved.LinkPairs) {
        pair.FromMap = pair.FromMap < maps.size() ? placeOf[pair.FromMap] : maps.size();
        pair.ToMap = pair.ToMap < maps.size() ? placeOf[pair.ToMap] : maps.size();
    }
    for (PlacedMarkerStyle& style : moved.MarkerStyles) {
        if (style.MapIndex != kEveryMap) {
            style.MapIndex = style.MapIndex < maps.size() ? placeOf[style.MapIndex] : maps.size();
        }
    }
    FigureLayout layout(ordered, surface, settings, markers, figure, moved, std::move(fixedStarts));
    DrawReport report = layout.Draw(plan);
    if (plan != nullptr) {
        // The rows by index into the maps as handed in.
        for (auto& row : plan->Rows) {
            for (std::size_t& index : row) {
                index = chosen[index];
            }
        }
        for (auto& panel : plan->LodPanels) {
            panel.MapIndex = chosen[panel.MapIndex];
        }
    }
    return report;
}

} // namespace

std::vector<std::vector<std::int32_t>> ReadMapRows(std::string_view text) {
    std::vector<std::vector<std::int32_t>> rows;
    if (text.empty()) {
        return rows;
    }
    const auto refuse = [text]() {
        return KarvelloError("Cannot read the maps \"" + std::string(text) +
                             "\": write map numbers from 1 like 3,1,2 or 1-7/8-14.");
    };
    const auto number = [&refuse](std::string_view digits) {
        if (digits.empty() || digits.size() > 6 ||
            !std::all_of(digits.begin(), digits.end(),
                         [](char c) { return c >= '0' && c <= '9'; })) {
            throw refuse();
        }
        std::int32_t value = 0;
        for (char c : digits) {
            value = value * 10 + (c - '0');
        }
        if (value < 1) {
            throw refuse();
        }
        return value;
    };
    // Every row and item ends at its separator; one past the text's end
    // stands for the last.
    std::size_t at = 0;
    rows.emplace_back();
    while (true) {
        const std::size_t end = text.find_first_of(",/", at);
        const std::string_view item =
            text.substr(at, end == std::string_view::npos ? std::string_view::npos : end - at);
        const std::size_t dash = item.find('-');
        const std::int32_t first = number(item.substr(0, dash));
        const std::int32_t last =
            dash == std::string_view::npos ? first : number(item.substr(dash + 1));
        if (last < first) {
            throw KarvelloError("The map run \"" + std::string(item) + "\" in \"" +
                                std::string(text) + "\" ends before it starts.");
        }
        if (rows.back().size() + static_cast<std::size_t>(last - first) > 100000) {
            throw refuse();
        }
        for (std::int32_t n = first; n <= last; ++n) {
            rows.back().push_back(n);
        }
        if (end == std::string_view::npos) {
            break;
        }
        if (text[end] == '/') {
            rows.emplace_back();
        }
        at = end + 1;
    }
    return rows;
}

} // namespace karvello
