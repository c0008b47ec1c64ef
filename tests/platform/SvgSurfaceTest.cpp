// The SVG writer: the exact text of a small drawing, text that stays valid
// XML whatever bytes a name holds, and pages too large to write.

#include <gtest/gtest.h>

#include <QXmlStreamReader>
#include <cmath>
#include <string>

#include "base/Error.h"
#include "base/Numbers.h"
#include "platform/QtRuntime.h"
#include "platform/TextMetrics.h"
#include "render/SvgSurface.h"
#include "tests/support/Exceptions.h"

namespace karvello {
namespace {

// The box includes its first and its last unit on each side, so it spans exactly width by height
// units: left 100 with width 4000 reaches 4099, and the header then reads viewBox="0 0 4000 2541".
PageBox Page(std::int64_t left, std::int64_t top, std::int64_t width, std::int64_t height) {
    PageBox page;
    page.Include(left, top);
    page.Include(left + width - 1, top + height - 1);
    return page;
}

// Writes what draw draws onto a page and returns the whole file.
template <typename Draw>
std::string WriteSvg(const PageBox& page, Draw draw, SvgOptions options = {}) {
    EnsureQtGui();
    std::string file;
    // The sink appends each piece the surface hands it. The file is whole only after Finish, which
    // writes the closing tags that Body looks for.
    SvgSurface surface([&file](std::string_view text) { file += text; }, page,
                       MetafileTextMetrics(), options);
    draw(surface);
    surface.Finish();
    return file;
}

// Everything between the opening <g ...> of the drawing and its end.
std::string Body(const std::string& file) {
    // The 22 skipped characters are the length of xml:space="preserve">\n, and the 12 after end
    // are </g>\n</svg>\n, which must be the file's last characters.
    const std::size_t start = file.find("xml:space=\"preserve\">\n");
    const std::size_t end = file.rfind("</g>\n</svg>\n");
    EXPECT_NE(start, std::string::npos);
    EXPECT_EQ(end + 12, file.size());
    return file.substr(start + 22, end - start - 22);
}

TEST(SvgSurfaceTest, WritesASmallDrawingExactly) {
    // The comma operator runs EnsureQtGui before the metrics are taken.
    const TextMetrics& metrics = (EnsureQtGui(), MetafileTextMetrics());
    // TextOut's y is the top of the text cell while SVG's y is the baseline: HiMetric y -1400 on a
    // page whose top is 1000 becomes 400 below the top, and the font's ascent is added to that.
    const std::string baseline = DecimalText(1400 - 1000 + std::llround(metrics.Ascent(false)));
    const std::string italicBaseline =
        DecimalText(2000 - 1000 + std::llround(metrics.Ascent(true)));
    SvgOptions options;
    options.title = "maps & <more>";
    options.fontFamily = SvgFontFamilyList("Liberation Sans");
    options.lineWidth = 9;
    const std::string file = WriteSvg(
        Page(100, 1000, 4000, 2541),
        [](Surface& s) {
            // In HiMetric, y grows upward through negative values. The surface negates y and
            // subtracts the page's left and top, so the rectangle from (100, -1000) to (2640,
            // -3540) becomes x 0, y 0, 2540 by 2540.
            s.SetMapMode(MappingMode::HiMetric);
            s.BeginMap(3);
            s.Rectangle(100, -1000, 2640, -3540);
            s.SetPenColour(0x808080);
            // The pieces turn into M2540 300, then H2640 because y is unchanged, then a diagonal
            // L2900 500, then V600 because x is unchanged.
            s.MoveTo(2640, -1300); // a label line of three pieces
            s.LineTo(2740, -1300);
            s.LineTo(3000, -1500);
            s.LineTo(3000, -1600);
            // The new path starts at the current point, M2900 600. The later MoveTo stays in this
            // path as a second M, since the colour has not changed.
            s.SetPenColour(0xC0C0C0); // another colour starts another path
            s.LineTo(3100, -1600);
            s.MoveTo(100, -1000); // a jump within a path
            s.LineTo(200, -1000);
            // Colours are given as 0x00BBGGRR, so 0x0000FF is written as #ff0000. Gray values read
            // the same either way.
            s.SetFontColour(0x0000FF);
            s.TextOut(3100, -1400, "T175");
            s.EndMap();
            s.BeginMap(4);
            s.SetItalic(true);
            s.SetFontColour(0);
            s.TextOut(3100, -2000, "D7");
        },
        options);
    // At 1/100 mm per unit, 4000 units give width 40.00mm. The title's markup characters are
    // escaped.
    EXPECT_EQ(file.substr(0, file.find("<g stroke-width")),
              "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
              "<svg xmlns=\"http://www.w3.org/2000/svg\" version=\"1.1\" width=\"40.00mm\" "
              "height=\"25.41mm\" viewBox=\"0 0 4000 2541\">\n"
              "<title>maps &amp; &lt;more&gt;</title>\n"
              "<desc>Linkage maps drawn by Karvello</desc>\n");
    EXPECT_NE(file.find("<g stroke-width=\"9\" stroke-linecap=\"square\" stroke-linejoin=\"bevel\" "
                        "font-family=\"'Liberation Sans', 'Arial', 'Helvetica', sans-serif\" "
                        "font-size=\"282\" xml:space=\"preserve\">\n"),
              std::string::npos);
    // Each BeginMap opens a group with id map-N. Font colour 0 adds no fill attribute, and italic
    // adds font-style.
    EXPECT_EQ(Body(file),
              "<g id=\"map-3\">\n"
              "<rect x=\"0\" y=\"0\" width=\"2540\" height=\"2540\" fill=\"#fff\" "
              "stroke=\"#000000\"/>\n"
              "<path fill=\"none\" stroke=\"#808080\" d=\"M2540 300H2640L2900 500V600\"/>\n"
              "<path fill=\"none\" stroke=\"#c0c0c0\" d=\"M2900 600H3000M0 0H100\"/>\n"
              "<text x=\"3000\" y=\"" +
                  baseline +
                  "\" fill=\"#ff0000\">T175</text>\n"
                  "</g>\n"
                  "<g id=\"map-4\">\n"
                  "<text x=\"3000\" y=\"" +
                  italicBaseline +
                  "\" font-style=\"italic\">D7</text>\n"
                  "</g>\n");
}

// Names are Windows-1252 bytes; control characters cannot stand in XML.
TEST(SvgSurfaceTest, TextIsEscapedOrReplaced) {
    struct Row {
        const char* rule;
        std::string name;
        std::string written;
    };
    const Row rows[] = {
        {"markup characters are escaped", "a&b<c>\"d'", "a&amp;b&lt;c&gt;&quot;d'"},
        {"spaces are kept as they are", "  two  spaces ", "  two  spaces "},
        {"control characters become U+FFFD", std::string("x\x01y\x07z\x1F\x7F", 7),
         "x\xEF\xBF\xBDy\xEF\xBF\xBDz\xEF\xBF\xBD\xEF\xBF\xBD"},
        {"a zero byte becomes U+FFFD", std::string("a\0b", 3),
         "a\xEF\xBF\xBD"
         "b"},
        {"Windows-1252 letters become UTF-8", "\xE9\x80\x9F", "\xC3\xA9\xE2\x82\xAC\xC5\xB8"},
        {"bytes Windows-1252 leaves undefined become U+FFFD", "\x81\x8D\x8F\x90\x9D",
         "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.rule);
        const std::string body = Body(
            WriteSvg(Page(0, 0, 1000, 1000), [&row](Surface& s) { s.TextOut(0, 0, row.name); }));
        // With no BeginMap, the body starts with the <text> element. The first '>' therefore
        // closes its opening tag, and the name runs up to the last </text>.
        const std::size_t open = body.find('>');
        const std::size_t close = body.rfind("</text>");
        ASSERT_NE(close, std::string::npos) << body;
        EXPECT_EQ(body.substr(open + 1, close - open - 1), row.written);
    }
}

TEST(SvgSurfaceTest, UtfEightNamesAreWrittenAsTheyAre) {
    const std::string name = "\xC3\xA9t\xC3\xA9 \xCE\xA9 \xF0\x9D\x94\xB8 a&b";
    const std::string body = Body(WriteSvg(Page(0, 0, 1000, 1000), [&name](Surface& s) {
        // In UTF-8 mode, the bytes are copied as they are and only markup characters are escaped.
        s.SetTextEncoding(CharacterEncoding::Utf8);
        s.TextOut(0, 0, name);
    }));
    EXPECT_NE(body.find(">\xC3\xA9t\xC3\xA9 \xCE\xA9 \xF0\x9D\x94\xB8 a&amp;b</text>"),
              std::string::npos)
        << body;
}

TEST(SvgSurfaceTest, EveryByteInANameOrTitleLeavesValidXml) {
    std::string allBytes;
    for (int byte = 0; byte < 256; ++byte) {
        allBytes.push_back(static_cast<char>(byte));
    }
    SvgOptions options;
    // Both the title and the font family hold quotes, markup and control characters, which must be
    // escaped or replaced too.
    options.title = "\x01<title>&\x7F";
    options.fontFamily = SvgFontFamilyList("Fa\"ce's <name>");
    const std::string file = WriteSvg(
        Page(0, 0, 1000, 1000), [&allBytes](Surface& s) { s.TextOut(0, 0, allBytes); }, options);
    // The whole file must parse without error. The last <text> element's content is kept for the
    // length check.
    QXmlStreamReader xml(QByteArray::fromStdString(file));
    QString text;
    while (!xml.atEnd()) {
        if (xml.readNext() == QXmlStreamReader::StartElement && xml.name() == u"text") {
            text = xml.readElementText();
        }
    }
    EXPECT_FALSE(xml.hasError()) << xml.errorString().toStdString();
    // Every byte stands for one character, so the layout's advances still
    // belong to the characters shown.
    EXPECT_EQ(text.size(), 256);
}

TEST(SvgSurfaceTest, FontFamilyListEndsInFallbacksEachOnce) {
    // Fallbacks follow the given name, and a fallback equal to it ignoring case is left out, as
    // 'arial' drops 'Arial'. Quotes and backslashes in a name are escaped with a backslash.
    EXPECT_EQ(SvgFontFamilyList("Microsoft Sans Serif"),
              "'Microsoft Sans Serif', 'Liberation Sans', 'Arial', 'Helvetica', sans-serif");
    EXPECT_EQ(SvgFontFamilyList("arial"), "'arial', 'Liberation Sans', 'Helvetica', sans-serif");
    EXPECT_EQ(SvgFontFamilyList("O'Neil\\"),
              "'O\\'Neil\\\\', 'Liberation Sans', 'Arial', 'Helvetica', sans-serif");
}

TEST(SvgSurfaceTest, APageTooLargeIsRefusedBeforeAnythingIsWritten) {
    EnsureQtGui();
    bool written = false;
    const auto sink = [&written](std::string_view) { written = true; };
    // One page is one unit wider than 2147483647. The other two are pages whose left or top lies
    // at the edge of the 32-bit range.
    for (const PageBox& page :
         {Page(-2147483646LL, 0, 2147483648LL, 100), Page(-2147483647LL, 0, 100, 100),
          Page(0, 2147483548LL, 100, 100)}) {
        // The constructor itself throws, and the sink must not have been called for any of the
        // three pages.
        const std::string message =
            test::ThrownMessage([&] { SvgSurface surface(sink, page, MetafileTextMetrics(), {}); });
        // rfind with position 0 matches only at the start, so this checks the message's prefix.
        EXPECT_EQ(message.rfind("The drawing would be ", 0), 0u) << message;
    }
    EXPECT_FALSE(written);
    // The largest page allowed is written, with coordinates that fit.
    const std::string file = WriteSvg(Page(-2147483646LL, 0, kMaxPageUnits, 100), [](Surface& s) {
        s.MoveTo(-2147483646, 0);
        s.LineTo(-2, 0);
    });
    // Shifting by the page's left gives -2147483646 as 0 and -2 as 2147483644. The full width of
    // kMaxPageUnits fits in the viewBox.
    EXPECT_NE(file.find("viewBox=\"0 0 2147483647 100\""), std::string::npos);
    EXPECT_NE(file.find("d=\"M0 0H2147483644\""), std::string::npos) << file;
}

TEST(SvgSurfaceTest, LargeDrawingsReachTheSinkInPieces) {
    EnsureQtGui();
    std::vector<std::size_t> pieces;
    std::string file;
    SvgSurface surface(
        [&](std::string_view text) {
            pieces.push_back(text.size());
            file += text;
        },
        Page(0, 0, 100000, 100000), MetafileTextMetrics(), {});
    // 5000 short texts produce a file far larger than one piece. Every piece but the last must
    // stay under 80 KiB.
    for (int i = 0; i < 5000; ++i) {
        surface.TextOut(0, -i * 10, "M" + std::to_string(i));
    }
    surface.Finish();
    ASSERT_GT(pieces.size(), 2U);
    for (std::size_t i = 0; i + 1 < pieces.size(); ++i) {
        EXPECT_LT(pieces[i], 80U * 1024U) << "piece " << i;
    }
    EXPECT_NE(file.find(">M4999</text>\n</g>\n</svg>\n"), std::string::npos);
    // Once Finish has closed the document, any further drawing throws KarvelloError.
    EXPECT_THROW(surface.TextOut(0, 0, "late"), KarvelloError);
}

} // namespace
} // namespace karvello
