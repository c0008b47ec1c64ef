#pragma once
// Text measured as a Windows program measures it: every character advances
// by its own width (no kerning, no ligatures, no hinting), and a text is as
// high as the font's ascent plus descent whatever it holds. The advances of
// all 256 byte values are known up front, so measuring an 8-bit text is a
// table lookup and gives the same answer on every run.

#include <array>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "base/FontStyle.h"
#include "base/Text.h"
#include "mapdata/FigureSettings.h"
#include "render/FontTables.h"

namespace karvello {

// The face the metafile names and its height, 8 points at 2540 pixels per
// inch; a negative height in Windows terms, which is the em size, the pixel
// size in Qt's.
inline constexpr char kMetafileFaceName[] = "Microsoft Sans Serif";
inline constexpr int kMetafileFontHeight = kFigureFontHeight;

class TextMeasure {
  public:
    // How one font of a face, upright or italic, regular or bold, measures.
    struct Style {
        // The advance of each byte's character in Windows-1252, which is
        // also that of each ASCII character in UTF-8.
        std::array<double, 256> ByteAdvance{};
        double Ascent = 0;
        double Descent = 0;
        // The advance of a character beyond ASCII in a UTF-8 text, asked for
        // once per character and kept.
        std::function<double(char32_t)> CharacterAdvance;
    };

    TextMeasure(Style upright, Style italic, Style bold, Style boldItalic);

    // Width of the text in page units in the font of the style: the sum of
    // its characters' advances, rounded to the nearest integer. 0 for an
    // empty text. The text's bytes are read in encoding. A style's height
    // is measured by the measure AtHeight gives.
    int Width(std::string_view text, const FontStyle& style,
              CharacterEncoding encoding = CharacterEncoding::Windows1252) const;
    int Width(std::string_view text, bool italic,
              CharacterEncoding encoding = CharacterEncoding::Windows1252) const {
        return Width(text, FontStyle{.Italic = italic}, encoding);
    }
    // Height of any text: ascent plus descent, rounded to the nearest integer.
    int Height(const FontStyle& style) const;
    int Height(bool italic) const { return Height(FontStyle{.Italic = italic}); }
    // Distance from a text's top to its baseline, unrounded.
    double Ascent(const FontStyle& style) const;
    double Ascent(bool italic) const { return Ascent(FontStyle{.Italic = italic}); }
    // The advances of the text's UTF-16 units (a character beyond U+FFFF
    // has its advance on its first unit and 0 on its second), rounded so that
    // their running sums are the rounded running sums of the exact advances;
    // they add up to Width.
    std::vector<std::int32_t>
    Advances(std::string_view text, const FontStyle& style,
             CharacterEncoding encoding = CharacterEncoding::Windows1252) const;
    std::vector<std::int32_t>
    Advances(std::string_view text, bool italic,
             CharacterEncoding encoding = CharacterEncoding::Windows1252) const {
        return Advances(text, FontStyle{.Italic = italic}, encoding);
    }

    // How the measure finds the same face at another em size: sized gives
    // the measure of a height (kept for the life of the process), emHeight
    // is this measure's own. Without it every height measures as this one.
    void SetSizes(std::function<const TextMeasure*(int)> sized, int emHeight);
    // The measure of the face at an em size of height page units: this one
    // for 0, for its own height, and where it knows no other sizes.
    const TextMeasure& AtHeight(int height) const;

  private:
    struct Variant {
        Style style;
        int height = 0;
        // Characters beyond ASCII in UTF-8 texts, measured when first met.
        mutable std::unordered_map<char32_t, double> wide;
    };
    // The exact advance of each UTF-16 unit of the text.
    std::vector<double> UnitAdvances(std::string_view text, const Variant& variant,
                                     CharacterEncoding encoding) const;
    double WideAdvance(const Variant& variant, char32_t code) const;
    // The font of the style among this measure's four (its height aside).
    const Variant& Of(const FontStyle& style) const {
        return variants_[(style.Bold ? 2 : 0) + (style.Italic ? 1 : 0)];
    }

    // upright, italic, bold, bold italic
    std::array<Variant, 4> variants_;
    mutable std::mutex wideLock_;
    std::function<const TextMeasure*(int)> sized_;
    int emHeight_ = 0;
};

// How a built-in face measures at an em size of emSize page units (below 1
// taken as 1), as Qt measures the same font file without hinting, kerning or
// shaping:
// - a byte's character measures as its glyph; a tab the face has no glyph
//   for as a space, any other character without a glyph as the face's
//   default glyph;
// - in a UTF-8 text, a character beyond ASCII that is not shown measures 0:
//   a control character, a format character such as the soft hyphen or a
//   zero-width joiner, the line and paragraph separators, a private-use
//   character; any other character measures as its glyph, or as the default
//   glyph where the face has none.
TextMeasure::Style BuiltInStyle(const FontFaceTable& face, int emSize);

// The measure of a figure's text in the face named (an empty name is
// kMetafileFaceName) at an em size of height page units (below 1:
// kMetafileFontHeight), upright and italic, regular and bold, from the
// built-in tables, knowing its other sizes; nullptr
// when they do not have the face (see FindBuiltInFace). Built once per face
// and height and kept for the life of the process.
const TextMeasure* BuiltInFigureMeasure(std::string_view face, int height);

} // namespace karvello
