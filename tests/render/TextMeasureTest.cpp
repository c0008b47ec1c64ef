// The built-in text measure, without Qt: which names find which face, the
// fixed-point scaling, and how characters without glyphs or not shown
// measure.

#include <gtest/gtest.h>

#include <cmath>
#include <numeric>
#include <string>

#include "render/BuiltInFaces.h"
#include "render/TextMeasure.h"

namespace karvello {
namespace {

TEST(BuiltInFacesTest, FamiliesAndTheirMetricTwinsFindTheirFaces) {
    struct Row {
        const char* name;
        bool bold;
        bool italic;
        const char* family;
    };
    // Names match without regard to case. Metric-compatible families resolve to the Liberation
    // face of the same family, keeping the asked bold and italic.
    const Row rows[] = {
        {"Liberation Sans", false, false, "Liberation Sans"},
        {"Microsoft Sans Serif", false, false, "Liberation Sans"},
        {"arial", true, false, "Liberation Sans"},
        {"Helvetica", true, true, "Liberation Sans"},
        {"Times New Roman", false, true, "Liberation Serif"},
        {"TIMES", true, false, "Liberation Serif"},
        {"Courier New", false, false, "Liberation Mono"},
        {"Liberation Mono", true, true, "Liberation Mono"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const FontFaceTable* face = FindBuiltInFace(row.name, row.bold, row.italic);
        ASSERT_NE(face, nullptr);
        EXPECT_STREQ(face->Family, row.family);
        EXPECT_EQ(face->Bold, row.bold);
        EXPECT_EQ(face->Italic, row.italic);
    }
    // Unknown names, a near name such as Arial Narrow, and the empty name find no face.
    for (const char* name : {"DejaVu Sans", "Arial Narrow", "", "Sans"}) {
        EXPECT_EQ(FindBuiltInFace(name, false, false), nullptr) << name;
    }
}

TEST(BuiltInFacesTest, LengthsScaleInFreeTypesFixedPoint) {
    const FontFaceTable& sans = *FindBuiltInFace("Liberation Sans", false, false);
    ASSERT_EQ(sans.UnitsPerEm, 2048);
    // 'W' is 1933 units: 233.1304 at 247 scaled exactly, cut to 1/64.
    ASSERT_EQ(GlyphAdvance(sans, U'W'), 1933);
    // 1933 × 247 / 2048 is 233.1304, and 0.1304 × 64 is 8.34, which is cut to 8, giving 233 +
    // 8/64. At 2048, the size equals the em, so the advance is unchanged.
    EXPECT_EQ(ScaledAdvance(sans, 1933, 247), 233.125);
    EXPECT_EQ(ScaledAdvance(sans, 1933, 2048), 1933.0);
    // Heights round to the nearest 1/64, halves up: 1854 * 8 / 2048 is
    // 7.2421875 (463.5 / 64); 434 at 1 is 0.2119 (13.56 / 64).
    EXPECT_EQ(ScaledHeight(sans, 1854, 8), 464.0 / 64);
    EXPECT_EQ(ScaledHeight(sans, 434, 1), 14.0 / 64);
    // 1854 × 282 / 2048 is 255.287, or 16338.4 sixty-fourths, which rounds to 16338 / 64.
    EXPECT_EQ(ScaledHeight(sans, 1854, 282), 255.28125);
    // A code point the face has no glyph for, whether a CJK letter, a control character or the
    // last code point, gives -1.
    EXPECT_EQ(GlyphAdvance(sans, 0x4E00), -1);
    EXPECT_EQ(GlyphAdvance(sans, 0x1F), -1);
    EXPECT_EQ(GlyphAdvance(sans, 0x10FFFF), -1);
}

class BuiltInMeasureTest : public ::testing::Test {
  protected:
    // Regular, italic, bold and bold italic faces, passed to TextMeasure in that order, each at
    // size 282.
    const FontFaceTable& sans_ = *FindBuiltInFace("Liberation Sans", false, false);
    const FontFaceTable& italicSans_ = *FindBuiltInFace("Liberation Sans", false, true);
    const FontFaceTable& boldSans_ = *FindBuiltInFace("Liberation Sans", true, false);
    const FontFaceTable& boldItalicSans_ = *FindBuiltInFace("Liberation Sans", true, true);
    TextMeasure measure_{BuiltInStyle(sans_, 282), BuiltInStyle(italicSans_, 282),
                         BuiltInStyle(boldSans_, 282), BuiltInStyle(boldItalicSans_, 282)};

    // Scales a font-unit advance to size 282 as the measure does, truncated to 1/64.
    double Scaled(int units) const { return ScaledAdvance(sans_, units, 282); }
};

TEST_F(BuiltInMeasureTest, TheMetafileFontMeasuresAsArialAt282) {
    // 1347.98 and 315.05 unrounded: Arial's advances and its ascent plus
    // descent (1854 + 434 of 2048 units).
    EXPECT_EQ(measure_.Width("T175, M12", false), 1348);
    EXPECT_EQ(measure_.Width("T175, M12", false, CharacterEncoding::Utf8), 1348);
    EXPECT_EQ(measure_.Height(false), 315);
    EXPECT_EQ(measure_.Height(true), 315);
    EXPECT_EQ(measure_.Ascent(false), 255.28125);
    // The empty text measures 0.
    EXPECT_EQ(measure_.Width("", false), 0);
}

// Bold and bold italic are measured in their own faces, and another size in
// the measure of that size; a measure that knows no other sizes measures
// every height as its own.
TEST_F(BuiltInMeasureTest, EachFontOfAStyleMeasuresInItsOwnFaceAndSize) {
    const std::string text = "D1Mit64";
    // The advances are added unrounded and rounded once at the end, as the measure's Width is
    // expected to do.
    const auto sum = [&text](const FontFaceTable& face, int size) {
        double width = 0;
        for (char c : text) {
            width += ScaledAdvance(face, GlyphAdvance(face, static_cast<unsigned char>(c)), size);
        }
        return static_cast<int>(std::lround(width));
    };
    const FontStyle bold{.Bold = true};
    const FontStyle boldItalic{.Bold = true, .Italic = true};
    EXPECT_EQ(measure_.Width(text, bold), sum(boldSans_, 282));
    EXPECT_EQ(measure_.Width(text, boldItalic), sum(boldItalicSans_, 282));
    EXPECT_GT(measure_.Width(text, bold), measure_.Width(text, false));
    // measure_ has only size 282, so a style asking for 564 measures at 282.
    EXPECT_EQ(measure_.Width(text, FontStyle{.Height = 564}), measure_.Width(text, false));

    const TextMeasure& figure = *BuiltInFigureMeasure("Arial", 282);
    const FontStyle large{.Bold = true, .Height = 564};
    // The figure measure builds other sizes on demand, so bold at 564 measures like the 564
    // measure's bold.
    EXPECT_EQ(figure.Width(text, large), sum(boldSans_, 564));
    EXPECT_EQ(figure.Height(large), BuiltInFigureMeasure("Arial", 564)->Height(bold));
    EXPECT_EQ(figure.Ascent(large), BuiltInFigureMeasure("Arial", 564)->Ascent(bold));
    EXPECT_EQ(figure.Advances(text, large),
              BuiltInFigureMeasure("Arial", 564)->Advances(text, bold));
    // Height 0 and the measure's own height both return the measure itself.
    EXPECT_EQ(&figure.AtHeight(0), &figure);
    EXPECT_EQ(&figure.AtHeight(282), &figure);
    // Arial at 141 is the very object returned for Liberation Sans at 141, so one measure is
    // shared per face and size.
    EXPECT_EQ(&figure.AtHeight(141), BuiltInFigureMeasure("Liberation Sans", 141));
}

TEST_F(BuiltInMeasureTest, CharactersWithoutGlyphsOrNotShown) {
    const double space = Scaled(GlyphAdvance(sans_, U' '));
    // The advance of the face's default glyph, used for codes the face cannot show.
    const double notdef = Scaled(sans_.DefaultAdvance);
    const double hyphen = Scaled(GlyphAdvance(sans_, 0xAD));
    ASSERT_GT(hyphen, 0);
    const TextMeasure::Style style = BuiltInStyle(sans_, 282);
    // Bytes: a tab the face has no glyph for is a space, other control
    // characters and the undefined 0x81 the default glyph; 0x80 is the euro.
    EXPECT_EQ(style.ByteAdvance['\t'], space);
    EXPECT_EQ(style.ByteAdvance[0x01], notdef);
    EXPECT_EQ(style.ByteAdvance[0x81], notdef);
    EXPECT_EQ(style.ByteAdvance[0xAD], hyphen);
    EXPECT_EQ(style.ByteAdvance[0x80], Scaled(GlyphAdvance(sans_, 0x20AC)));
    EXPECT_EQ(style.ByteAdvance[0x80], style.CharacterAdvance(0x20AC));
    // UTF-8 beyond ASCII: characters that are not shown measure 0.
    for (char32_t hidden : {0x0085, 0x00AD, 0x200D, 0xFEFF, 0x2028, 0xE000, 0x10FFFD, 0xE0041}) {
        EXPECT_EQ(style.CharacterAdvance(hidden), 0) << std::hex << static_cast<unsigned>(hidden);
    }
    // Characters outside the face measure as the default glyph, not 0.
    for (char32_t missing : {0x4E00, 0x0E01, 0x1D538}) {
        EXPECT_EQ(style.CharacterAdvance(missing), notdef)
            << std::hex << static_cast<unsigned>(missing);
    }
    EXPECT_EQ(style.CharacterAdvance(0xE9), Scaled(GlyphAdvance(sans_, 0xE9)));
}

TEST_F(BuiltInMeasureTest, AdvancesFollowTheTextsUtf16UnitsAndAddUpToTheWidth) {
    struct Row {
        std::string text;
        CharacterEncoding encoding;
        std::size_t units;
    };
    // The unit counts are UTF-16 units: é and € are one each, the letter beyond U+FFFF is two, and
    // each Windows-1252 byte is one.
    const Row rows[] = {
        {"T175, M12", CharacterEncoding::Windows1252, 9},
        {"\xE9\x80\xFF\x01\t", CharacterEncoding::Windows1252, 5},
        {"Caf\xC3\xA9 \xE2\x82\xAC", CharacterEncoding::Utf8, 6},
        // A character beyond U+FFFF: its advance on the first of two units.
        {"a\xF0\x9D\x94\xB8z", CharacterEncoding::Utf8, 4},
        // A bad byte is one replacement character.
        {"a\x80z", CharacterEncoding::Utf8, 3},
        {"a very long name with many characters in it to gather rounding",
         CharacterEncoding::Windows1252, 62},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.text);
        for (bool italic : {false, true}) {
            const auto advances = measure_.Advances(row.text, italic, row.encoding);
            ASSERT_EQ(advances.size(), row.units);
            // The integer advances must add up to the rounded width even over 62 characters.
            // Rounding each advance separately could drift from the total.
            EXPECT_EQ(std::accumulate(advances.begin(), advances.end(), 0),
                      measure_.Width(row.text, italic, row.encoding));
        }
    }
    const auto astral = measure_.Advances("a\xF0\x9D\x94\xB8z", false, CharacterEncoding::Utf8);
    // The second unit of the surrogate pair carries no advance.
    EXPECT_EQ(astral[2], 0);
    // é measures the same whether it is written as two UTF-8 bytes or one Windows-1252 byte.
    EXPECT_EQ(measure_.Width("Caf\xC3\xA9", false, CharacterEncoding::Utf8),
              measure_.Width("Caf\xE9", false));
}

TEST(BuiltInStyleTest, SizesBelowOneMeasureAsOne) {
    const FontFaceTable& mono = *FindBuiltInFace("Courier", false, false);
    const TextMeasure::Style zero = BuiltInStyle(mono, 0);
    const TextMeasure::Style one = BuiltInStyle(mono, 1);
    // Size 0 gives the same advances and ascent as size 1, and those are not zero.
    EXPECT_EQ(zero.ByteAdvance, one.ByteAdvance);
    EXPECT_EQ(zero.Ascent, one.Ascent);
    EXPECT_GT(one.ByteAdvance['M'], 0);
}

} // namespace
} // namespace karvello
