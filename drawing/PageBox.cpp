/*
 * Turns a page box into words for a message. PageTooLarge reports a side that is longer than the
 * format limit or that reaches the pinned ends of the 32-bit range. MillimetreText writes lengths
 * in 1/100 mm as millimetres with at most two decimals.
 */
#include "drawing/PageBox.h"

#include "base/Numbers.h"

namespace karvello {

std::string PageTooLarge(const PageBox& page) {
    if (page.Empty) {
        return {};
    }
    const auto beyond = [](std::int64_t edge) {
        return edge <= -kMaxPageUnits || edge >= kMaxPageUnits;
    };
    // One side as the message gives it, or empty where it fits: a side that
    // reaches an end of the range holds a pinned position, so its real
    // length is unknown.
    const auto side = [&beyond](std::int64_t first, std::int64_t last, std::int64_t length) {
        // Pinned edges can only hide length, so a side already over the limit is given as a floor.
        if (length > kMaxPageUnits) {
            return "at least " + MillimetreText(length);
        }
        if (beyond(first) || beyond(last)) {
            return "more than " + MillimetreText(kMaxPageUnits);
        }
        return std::string();
    };
    const std::string width = side(page.Left, page.Right, page.Width());
    const std::string height = side(page.Top, page.Bottom, page.Height());
    // Both sides fit and no edge is pinned, so the page draws exactly and there is nothing to say.
    if (width.empty() && height.empty()) {
        return {};
    }
    return "The drawing would be " + (width.empty() ? MillimetreText(page.Width()) : width) +
           " wide and " + (height.empty() ? MillimetreText(page.Height()) : height) +
           " high, and no format draws a page side longer than " + MillimetreText(kMaxPageUnits) +
           " exactly. Draw the maps in rows (--width), fewer maps, shorter names or smaller "
           "settings.";
}

std::string MillimetreText(std::int64_t hundredths) {
    // Whole millimetres come from integer division and the two remaining digits from the
    // remainder, so 19025 reads "190.25 mm" and 17500 reads "175 mm".
    std::string text = DecimalText(hundredths / 100);
    const std::int64_t rest = hundredths % 100 < 0 ? -(hundredths % 100) : hundredths % 100;
    if (rest != 0) {
        text += '.';
        text += static_cast<char>('0' + rest / 10);
        // A trailing zero is dropped, so 1250 reads "12.5 mm".
        if (rest % 10 != 0) {
            text += static_cast<char>('0' + rest % 10);
        }
    }
    return text + " mm";
}

} // namespace karvello
