/*
 * Creates the canvases that draw maps into .emf and .svg files, each written under a temporary
 * name by an AtomicFileWriter that takes the target's name on Commit. CreateBuiltInFileCanvas
 * picks the format from the path and finds a built-in measure for the face and height. EMF drawing
 * goes straight onto an EmfSurface whose Finish bytes are written at Commit. SVG drawing is first
 * recorded, because the SVG header needs the page box; at Commit the recording is replayed onto an
 * SvgSurface whose sink writes into the file. A failure in Finish or in making the SVG surface
 * discards the temporary file and throws KarvelloError.
 */
#include "render/FileCanvases.h"

#include <optional>
#include <string_view>
#include <utility>

#include "base/FileWriter.h"
#include "base/Text.h"
#include "drawing/DrawingFormats.h"
#include "render/BuiltInFaces.h"
#include "render/DrawingRecorder.h"
#include "render/EmfSurface.h"
#include "render/SvgSurface.h"

namespace karvello {

namespace {

// A drawing with nothing in it still needs a page: 1 mm square.
constexpr std::int64_t kEmptyPageUnits = 100;
// What ends a folder's name in a path.
#ifdef _WIN32
constexpr char kPathSeparators[] = "/\\";
#else
constexpr char kPathSeparators[] = "/";
#endif

// A canvas whose file is written under a temporary name, and takes the
// target's name on Commit.
class WriterCanvas : public FileCanvas {
  public:
    // A second Commit throws before anything is written. WriteFile runs before writer_.Commit, so
    // a write that throws leaves the target without the file's name.
    void Commit() final {
        if (writer_.Committed()) {
            throw KarvelloError("The drawing has already been written to \"" +
                                FullPathForMessage(writer_.Path()) + "\"");
        }
        WriteFile();
        writer_.Commit();
    }

  protected:
    explicit WriterCanvas(const std::string& path) : writer_(Create(path)) {}
    virtual void WriteFile() = 0;
    AtomicFileWriter& Writer() { return writer_; }
    // Gives up the file for reason, which the message names with it.
    [[noreturn]] void Refuse(const std::string& reason) {
        writer_.Discard();
        throw KarvelloError("Cannot write file \"" + FullPathForMessage(writer_.Path()) + "\". " +
                            reason);
    }

  private:
    // Function-try-block: a FileCreateError from opening the temporary file becomes a
    // KarvelloError that keeps the original message.
    static AtomicFileWriter Create(const std::string& path) try {
        return AtomicFileWriter(path);
    } catch (const FileCreateError& error) {
        throw KarvelloError(std::string("Canvas does not allow drawing. ") + error.what());
    }
    AtomicFileWriter writer_;
};

class EmfCanvas final : public WriterCanvas {
  public:
    EmfCanvas(const std::string& path, const TextMeasure& measure, EmfStyle style)
        : WriterCanvas(path), surface_(measure, 0, std::move(style)) {}
    Surface& surface() override { return surface_; }

  private:
    void WriteFile() override {
        std::vector<std::uint8_t> file;
        try {
            // Finish may throw, for instance for a page too large to draw exactly; nothing is
            // written unless it returns the complete bytes.
            file = surface_.Finish();
        } catch (const KarvelloError& error) {
            Refuse(error.what());
        }
        Writer().Write(file);
    }
    EmfSurface surface_;
};

// Drawn first onto a recorder, written on Commit when the page is known.
class SvgCanvas final : public WriterCanvas {
  public:
    SvgCanvas(const std::string& path, const TextMeasure& measure, SvgOptions options,
              const FigureSettings& figure)
        : WriterCanvas(path), measure_(measure), recorder_(measure), options_(std::move(options)),
          figure_(figure) {}
    Surface& surface() override { return recorder_; }

  private:
    void WriteFile() override {
        // Held in an optional because the constructor, which can throw for a page too large, must
        // sit in the try while the surface is used after it. The page is the recorder's drawn box
        // plus the figure's edge room, known only now that everything is recorded.
        std::optional<SvgSurface> surface;
        try {
            surface.emplace([this](std::string_view text) { Writer().Write(text); },
                            FigurePage(recorder_.Frame(), figure_), measure_, options_);
        } catch (const KarvelloError& error) {
            Refuse(error.what());
        }
        // Replay sends every recorded call to the surface; Finish then hands the last buffered
        // text to the sink.
        recorder_.Replay(*surface);
        surface->Finish();
    }

    const TextMeasure& measure_;
    DrawingRecorder recorder_;
    SvgOptions options_;
    FigureSettings figure_;
};

} // namespace

// A Margin of 0 or more is used as given, so 0 means no room; otherwise figure-layout settings get
// kDefaultEdgeRoom and everything else the format's default.
std::int64_t FigureEdgeRoom(const FigureSettings& figure, std::int64_t formatDefault) {
    if (figure.Margin >= 0) {
        return figure.Margin;
    }
    if (figure.RowWidth > 0 || figure.MapsPerRow > 0 || UsesFigureLayout(figure)) {
        return kDefaultEdgeRoom;
    }
    return formatDefault;
}

int FigureLineWidth(const FigureSettings& figure) {
    // A negative LineWidth means none was set.
    return figure.LineWidth >= 0 ? figure.LineWidth : kDefaultLineWidth;
}

PageBox FigurePage(const PageBox& drawn, const FigureSettings& figure) {
    PageBox page = drawn;
    // An empty drawing gets the square from (0,0) to (99,99) before the room is added.
    if (page.Empty) {
        page.Include(0, 0);
        page.Include(kEmptyPageUnits - 1, kEmptyPageUnits - 1);
    }
    // Example: with Margin 200, a drawn box from 0 to 1000 on both axes becomes -200 to 1200.
    const std::int64_t room = FigureEdgeRoom(figure, kDefaultEdgeRoom);
    page.Left -= room;
    page.Top -= room;
    page.Right += room;
    page.Bottom += room;
    return page;
}

std::string FileTitle(const std::string& path) {
    // On Windows either slash ends a folder name. Example: "maps/run.v2.emf" gives "run.v2"; only
    // the last dot's part is cut, and ".emf" gives an empty title.
    const std::size_t slash = path.find_last_of(kPathSeparators);
    std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    if (const std::size_t dot = name.rfind('.'); dot != std::string::npos) {
        name.resize(dot);
    }
    return name;
}

std::unique_ptr<FileCanvas> CreateEmfCanvas(const std::string& path, const TextMeasure& measure,
                                            const std::string& face, int height,
                                            const FigureSettings& figure) {
    EmfStyle style;
    style.FaceName = face;
    style.FontHeight = height;
    // The figure layout draws the line width of the other formats, as it
    // measured; the classic metafile keeps its 1-unit pens.
    style.EditorFriendly = UsesFigureLayout(figure);
    // An explicit LineWidth always wins; a classic metafile without one keeps EmfStyle's 1-unit
    // pen.
    if (figure.LineWidth >= 0) {
        style.PenWidth = figure.LineWidth;
    } else if (style.EditorFriendly) {
        style.PenWidth = kDefaultLineWidth;
    }
    // The EMF default room is 0, so without a margin or figure layout the classic frame is exactly
    // what was drawn.
    style.EdgeRoom = FigureEdgeRoom(figure, 0);
    style.GroupMaps = figure.GroupMaps;
    return std::make_unique<EmfCanvas>(path, measure, std::move(style));
}

std::unique_ptr<FileCanvas> CreateSvgCanvas(const std::string& path, const TextMeasure& measure,
                                            int fontSize, const std::string& family,
                                            const FigureSettings& figure) {
    SvgOptions options;
    options.title = FileTitle(path);
    options.fontFamily = SvgFontFamilyList(family);
    options.lineWidth = FigureLineWidth(figure);
    options.fontSize = fontSize;
    return std::make_unique<SvgCanvas>(path, measure, std::move(options), figure);
}

std::string SvgFamilyFor(const FigureSettings& figure) {
    // Without a face, the family of the built-in regular face behind the metafile's default face
    // name.
    if (!figure.FontFace.empty()) {
        return figure.FontFace;
    }
    return FindBuiltInFace(kMetafileFaceName, false, false)->Family;
}

std::unique_ptr<FileCanvas> CreateBuiltInFileCanvas(const std::string& path,
                                                    const FigureSettings& figure) {
    const std::optional<DrawingFormat> format = DrawingFormatOf(path);
    // An unknown extension is a plain KarvelloError; a known format other than EMF and SVG needs
    // the full program.
    if (!format) {
        throw KarvelloError("Cannot draw into \"" + path + "\": the file name must end in " +
                            DrawingExtensionList());
    }
    if (format != DrawingFormat::Emf && format != DrawingFormat::Svg) {
        throw FullProgramNeeded("Cannot draw into \"" + path +
                                "\": this program writes only .emf and .svg files");
    }
    const std::string face = figure.FontFace.empty() ? kMetafileFaceName : figure.FontFace;
    // A FontHeight below 1 means the metafile's default height.
    const int height = figure.FontHeight < 1 ? kMetafileFontHeight : figure.FontHeight;
    const TextMeasure* measure = BuiltInFigureMeasure(face, height);
    if (measure == nullptr) {
        throw FullProgramNeeded("The font " + Quote(face) +
                                " cannot be measured by this program, which knows the faces " +
                                BuiltInFaceList());
    }
    if (format == DrawingFormat::Emf) {
        return CreateEmfCanvas(path, *measure, face, height, figure);
    }
    // The SVG font size is the same height the measure was built for.
    return CreateSvgCanvas(path, *measure, height, SvgFamilyFor(figure), figure);
}

} // namespace karvello
