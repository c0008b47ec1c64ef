#pragma once
// Which font of a figure's face a text is drawn in: bold or not, italic or
// not, and its size.

#include <cstdint>

namespace karvello {

struct FontStyle {
    bool Bold = false;
    bool Italic = false;
    // The em size in page units; 0 = the figure's own size.
    std::int32_t Height = 0;

    bool operator==(const FontStyle&) const = default;
};

} // namespace karvello
