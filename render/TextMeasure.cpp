/*
 * Builds measures of built-in faces and answers widths, heights and per-unit advances from them.
 * BuiltInFigureMeasure looks up the four fonts of a face and turns each into a Style with
 * BuiltInStyle, which precomputes all 256 byte advances and keeps a function for wider characters.
 * It caches the resulting TextMeasure per upright table and height, and registers itself through
 * SetSizes so that AtHeight can reach other sizes through the same cache. Width, Height, Ascent
 * and Advances each call AtHeight first and then Of to pick the variant.
 */
#include "render/TextMeasure.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <string>
#include <utility>

#include "base/Numbers.h"
#include "render/BuiltInFaces.h"

namespace karvello {

namespace {

// A width of a text of millions of characters can pass the 32-bit range:
// pinned to its end, it makes a page too large to draw rather than wrapping.
int RoundToInt(double value) {
    // std::round takes halves away from zero, so 2.5 becomes 3 before the clamp.
    return ClampToInt32(std::round(value));
}

// Format characters (Unicode's general category Cf) beyond ASCII.
constexpr std::pair<char32_t, char32_t> kFormatCharacters[] = {
    {0x00AD, 0x00AD},   {0x0600, 0x0605},   {0x061C, 0x061C},   {0x06DD, 0x06DD},
    {0x070F, 0x070F},   {0x0890, 0x0891},   {0x08E2, 0x08E2},   {0x180E, 0x180E},
    {0x200B, 0x200F},   {0x202A, 0x202E},   {0x2060, 0x2064},   {0x2066, 0x206F},
    {0xFEFF, 0xFEFF},   {0xFFF9, 0xFFFB},   {0x110BD, 0x110BD}, {0x110CD, 0x110CD},
    {0x13430, 0x13438}, {0x1BCA0, 0x1BCA3}, {0x1D173, 0x1D17A}, {0xE0001, 0xE0001},
    {0xE0020, 0xE007F},
};

bool IsNotShown(char32_t code) {
    // Through UnitAdvances only codes from 0x80 up arrive here, so this range is the C1 controls
    // and the no-break space.
    if (code < 0xA0 || code == 0x2028 || code == 0x2029) {
        return true;
    }
    // Besides the BMP private-use block, this covers planes 15 and 16; the last two code points of
    // each plane, xFFFE and xFFFF, fall through to the table.
    if ((code >= 0xE000 && code <= 0xF8FF) || (code >= 0xF0000 && (code & 0xFFFF) <= 0xFFFD)) {
        return true;
    }
    return std::any_of(
        std::begin(kFormatCharacters), std::end(kFormatCharacters),
        [code](const auto& range) { return code >= range.first && code <= range.second; });
}

} // namespace

TextMeasure::TextMeasure(Style upright, Style italic, Style bold, Style boldItalic) {
    variants_[0].style = std::move(upright);
    variants_[1].style = std::move(italic);
    variants_[2].style = std::move(bold);
    variants_[3].style = std::move(boldItalic);
    for (Variant& variant : variants_) {
        // The sum is rounded once rather than each part: ascent 10.6 plus descent 2.7 gives 13,
        // not 11 + 3.
        variant.height = RoundToInt(variant.style.Ascent + variant.style.Descent);
    }
}

void TextMeasure::SetSizes(std::function<const TextMeasure*(int)> sized, int emHeight) {
    sized_ = std::move(sized);
    emHeight_ = emHeight;
}

const TextMeasure& TextMeasure::AtHeight(int height) const {
    // A zero or negative height names no size, and the measure's own height skips the call into
    // sized_; a nullptr from sized_ also falls back to this measure.
    if (height <= 0 || height == emHeight_ || !sized_) {
        return *this;
    }
    const TextMeasure* other = sized_(height);
    return other != nullptr ? *other : *this;
}

double TextMeasure::WideAdvance(const Variant& variant, char32_t code) const {
    // The cache is mutable and filled through a const measure that several callers can share, so
    // each lookup and insert is guarded; CharacterAdvance runs while the lock is held.
    const std::lock_guard<std::mutex> lock(wideLock_);
    const auto known = variant.wide.find(code);
    if (known != variant.wide.end()) {
        return known->second;
    }
    const double advance = variant.style.CharacterAdvance(code);
    variant.wide.emplace(code, advance);
    return advance;
}

std::vector<double> TextMeasure::UnitAdvances(std::string_view text, const Variant& variant,
                                              CharacterEncoding encoding) const {
    std::vector<double> advances;
    advances.reserve(text.size());
    if (encoding == CharacterEncoding::Windows1252) {
        for (char c : text) {
            advances.push_back(variant.style.ByteAdvance[static_cast<unsigned char>(c)]);
        }
        return advances;
    }
    for (std::size_t i = 0; i < text.size();) {
        const char32_t code = NextUtf8(text, i);
        // An ASCII character is one UTF-16 unit and reads the byte table; continue skips the
        // surrogate step below.
        if (code < 0x80) {
            advances.push_back(variant.style.ByteAdvance[code]);
            continue;
        }
        advances.push_back(WideAdvance(variant, code));
        // In UTF-16 such a character is a surrogate pair, so a 0 for its second unit keeps the
        // vector aligned with UTF-16 indexes.
        if (code >= 0x10000) {
            advances.push_back(0);
        }
    }
    return advances;
}

int TextMeasure::Width(std::string_view text, const FontStyle& style,
                       CharacterEncoding encoding) const {
    const TextMeasure& measure = AtHeight(style.Height);
    const Variant& variant = measure.Of(style);
    double sum = 0;
    // This sums the table directly without building a vector, which gives the same total as
    // UnitAdvances would.
    if (encoding == CharacterEncoding::Windows1252) {
        for (char c : text) {
            sum += variant.style.ByteAdvance[static_cast<unsigned char>(c)];
        }
    } else {
        for (double advance : measure.UnitAdvances(text, variant, encoding)) {
            sum += advance;
        }
    }
    return RoundToInt(sum);
}

int TextMeasure::Height(const FontStyle& style) const {
    return AtHeight(style.Height).Of(style).height;
}

double TextMeasure::Ascent(const FontStyle& style) const {
    return AtHeight(style.Height).Of(style).style.Ascent;
}

std::vector<std::int32_t> TextMeasure::Advances(std::string_view text, const FontStyle& style,
                                                CharacterEncoding encoding) const {
    const TextMeasure& measure = AtHeight(style.Height);
    const std::vector<double> exact = measure.UnitAdvances(text, measure.Of(style), encoding);
    std::vector<std::int32_t> advances;
    advances.reserve(exact.size());
    double sum = 0;
    int placed = 0;
    // Each advance is the step between rounded running sums. For exact advances 2.4, 2.4 and 2.4,
    // the sums 2.4, 4.8 and 7.2 round to 2, 5 and 7, giving 2, 3 and 2, whose total of 7 matches
    // Width.
    for (double advance : exact) {
        sum += advance;
        const int end = RoundToInt(sum);
        advances.push_back(end - placed);
        placed = end;
    }
    return advances;
}

TextMeasure::Style BuiltInStyle(const FontFaceTable& face, int emSize) {
    emSize = std::max(emSize, 1);
    const auto scaled = [&face, emSize](char32_t code) {
        const int advance = GlyphAdvance(face, code);
        // A negative glyph advance means the face has no glyph, so the face's default advance is
        // used.
        return ScaledAdvance(face, advance < 0 ? face.DefaultAdvance : advance, emSize);
    };
    TextMeasure::Style style;
    for (std::size_t byte = 0; byte < 256; ++byte) {
        const char32_t code = Windows1252ToUtf16(static_cast<unsigned char>(byte));
        // This test runs only for the tab byte; every other byte without a glyph takes the default
        // advance through scaled.
        const bool tabAsSpace = code == U'\t' && GlyphAdvance(face, code) < 0;
        style.ByteAdvance[byte] = scaled(tabAsSpace ? U' ' : code);
    }
    style.Ascent = ScaledHeight(face, face.Ascent, emSize);
    style.Descent = ScaledHeight(face, face.Descent, emSize);
    style.CharacterAdvance = [scaled](char32_t code) {
        return IsNotShown(code) ? 0.0 : scaled(code);
    };
    return style;
}

const TextMeasure* BuiltInFigureMeasure(std::string_view face, int height) {
    if (face.empty()) {
        face = kMetafileFaceName;
    }
    if (height < 1) {
        height = kMetafileFontHeight;
    }
    const FontFaceTable* upright = FindBuiltInFace(face, false, false);
    const FontFaceTable* italic = FindBuiltInFace(face, false, true);
    const FontFaceTable* bold = FindBuiltInFace(face, true, false);
    const FontFaceTable* boldItalic = FindBuiltInFace(face, true, true);
    // A measure needs all four fonts; if any is missing, there is no measure at all.
    if (upright == nullptr || italic == nullptr || bold == nullptr || boldItalic == nullptr) {
        return nullptr;
    }
    // Kept for the life of the process, as the surfaces hold on to them. The
    // key is the face measured, so every name of one face shares it.
    static std::mutex mutex;
    // The map is allocated with new and never deleted, so no destructor runs at exit while
    // pointers handed out are still in use.
    static auto& built =
        *new std::map<std::pair<const FontFaceTable*, int>, std::unique_ptr<TextMeasure>>;
    const std::lock_guard<std::mutex> lock(mutex);
    // operator[] inserts an empty pointer on the first lookup, which the check below then fills.
    auto& measure = built[{upright, height}];
    if (!measure) {
        measure = std::make_unique<TextMeasure>(
            BuiltInStyle(*upright, height), BuiltInStyle(*italic, height),
            BuiltInStyle(*bold, height), BuiltInStyle(*boldItalic, height));
        const std::string name(face);
        // The name is copied because face may not outlive this call. The lambda is only stored
        // here, not called, so the mutex held now is never locked twice.
        measure->SetSizes([name](int other) { return BuiltInFigureMeasure(name, other); }, height);
    }
    return measure.get();
}

} // namespace karvello
