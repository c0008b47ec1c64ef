// The file canvases: formats by extension, all-or-nothing writing, and what
// each format holds.

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include "base/Error.h"
#include "platform/FileCanvases.h"
#include "platform/QtRuntime.h"
#include "platform/TextMetrics.h"
#include "tests/support/EmfReader.h"
#include "tests/support/Exceptions.h"

namespace karvello {
namespace {

// Each row pairs a path with the format its extension should give; the extension is matched in any
// case and only the last one counts ("a.b.PNG" is PNG, "maps.emf.txt" is none), while a bare "emf"
// with no dot, an empty path and other extensions give no format.
TEST(DrawingFormatTest, ExtensionNamesTheFormatWhateverItsCase) {
    struct Row {
        const char* path;
        std::optional<DrawingFormat> format;
    };
    for (const Row& row :
         {Row{"maps.emf", DrawingFormat::Emf}, Row{"/tmp/x/MAPS.EMF", DrawingFormat::Emf},
          Row{"a.Svg", DrawingFormat::Svg}, Row{"a.pdf", DrawingFormat::Pdf},
          Row{"a.b.PNG", DrawingFormat::Png}, Row{"maps.emf.txt", std::nullopt},
          Row{"maps.jpg", std::nullopt}, Row{"emf", std::nullopt}, Row{"", std::nullopt},
          Row{"maps.wmf", std::nullopt}}) {
        SCOPED_TRACE(row.path);
        EXPECT_EQ(DrawingFormatOf(row.path), row.format);
        EXPECT_EQ(IsDrawingFileName(row.path), row.format.has_value());
    }
    // The dialog filter string lists the four formats in the same order as the error message
    // below, separated by ";;".
    EXPECT_EQ(DrawingFileDialogFilters(), "Enhanced Metafile (*.emf);;SVG image (*.svg);;PDF "
                                          "document (*.pdf);;PNG image, 300 dpi (*.png)");
}

TEST(DrawingFormatTest, UnknownExtensionNamesTheSupportedOnes) {
    // An unknown extension is refused when the canvas is created, before anything is drawn.
    EXPECT_EQ(test::ThrownMessage([] { CreateFileCanvas("maps.jpg"); }),
              "Cannot draw into \"maps.jpg\": the file name must end in .emf, .svg, .pdf or .png");
}

// Draws a one-inch square, a grey line, a coloured text and an italic text in HiMetric units,
// where y grows upwards, so the drawing lies below the origin. The last text ends in one byte
// above 0x7F, which the SVG and PDF checks expect to come out as é.
void SampleDrawing(Surface& s) {
    s.SetMapMode(MappingMode::HiMetric);
    // The side is 2640 - 100 = 2540 hundredths of a mm, which is 25.4 mm.
    s.Rectangle(100, -1000, 2640, -3540); // one inch square
    s.SetPenColour(0x808080);
    s.MoveTo(2640, -1300);
    s.LineTo(3000, -1500);
    s.SetFontColour(0x0000FF);
    s.TextOut(3100, -1400, "T175, M12");
    s.SetItalic(true);
    s.SetFontColour(0);
    s.TextOut(3100, -2000, "D7\xE9");
}

// A format's signature and the byte offset where it must appear. The metafile's sits inside its
// header record rather than at byte 0.
struct FormatCase {
    const char* extension;
    std::string magic;
    std::size_t magicAt;
};

// Each test gets its own temporary folder, removed when the fixture is destroyed, so the checks of
// what the folder holds see only that test's files.
class FileCanvasTest : public ::testing::TestWithParam<FormatCase> {
  protected:
    void SetUp() override {
        EnsureQtGui();
        ASSERT_TRUE(dir_.isValid());
    }
    std::string Path(const std::string& name) const {
        return dir_.filePath(QString::fromStdString(name)).toStdString();
    }
    std::string Target() const { return Path(std::string("maps") + GetParam().extension); }
    // Hidden and system entries are listed too, so a leftover temporary or partial file would show
    // up here.
    QStringList Entries() const {
        return QDir(dir_.path()).entryList(QDir::Files | QDir::Hidden | QDir::System);
    }
    static void Put(const std::string& path, const QByteArray& bytes) {
        QFile f(QString::fromStdString(path));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    static QByteArray Get(const std::string& path) {
        QFile f(QString::fromStdString(path));
        // A file that cannot be opened reads as empty bytes, so a missing file never equals "old
        // contents".
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    QTemporaryDir dir_;
};

TEST_P(FileCanvasTest, CommitPutsTheCompleteFileInPlaceOfTheOldOne) {
    // An old file is put in place first, so the commit has to replace it rather than create it.
    Put(Target(), "old contents");
    auto canvas = CreateFileCanvas(Target());
    SampleDrawing(canvas->surface());
    canvas->Commit();
    const QByteArray bytes = Get(Target());
    // The file must be longer than the end of the signature, or mid() would compare a short slice.
    ASSERT_GT(bytes.size(), static_cast<qsizetype>(GetParam().magicAt + GetParam().magic.size()));
    EXPECT_EQ(bytes
                  .mid(static_cast<qsizetype>(GetParam().magicAt),
                       static_cast<qsizetype>(GetParam().magic.size()))
                  .toStdString(),
              GetParam().magic);
    // Exactly one entry means no temporary file was left beside the target.
    EXPECT_EQ(Entries(),
              QStringList{QString::fromStdString("maps" + std::string(GetParam().extension))});
    // A canvas commits at most once.
    EXPECT_THROW(canvas->Commit(), KarvelloError) << "a second commit";
}

TEST_P(FileCanvasTest, WithoutCommitNothingIsWrittenAndTheOldFileStays) {
    {
        // The canvas is destroyed at the end of this scope without a commit.
        auto canvas = CreateFileCanvas(Target());
        SampleDrawing(canvas->surface());
    }
    // Not even a partial or temporary file may remain.
    EXPECT_TRUE(Entries().isEmpty()) << Entries().join(",").toStdString();
    Put(Target(), "old contents");
    {
        auto canvas = CreateFileCanvas(Target());
        SampleDrawing(canvas->surface());
    }
    // Dropping an uncommitted canvas leaves the existing file byte for byte as it was.
    EXPECT_EQ(Get(Target()), QByteArray("old contents"));
    EXPECT_EQ(Entries().size(), 1);
}

TEST_P(FileCanvasTest, AFolderThatDoesNotExistDoesNotAllowDrawing) {
    const std::string target = Path(std::string("missing/maps") + GetParam().extension);
    // A missing folder is reported when the canvas is created, with the folder's path and the
    // system's reason.
    EXPECT_EQ(test::ThrownMessage([&target] { CreateFileCanvas(target); }),
              "Canvas does not allow drawing. Cannot create file \"" + target +
                  "\". No file can be made in the folder \"" + Path("missing") +
                  "\": No such file or directory.");
    EXPECT_TRUE(Entries().isEmpty());
}

// A small file system of its own, filled up before the commit. Mounting
// needs root; elsewhere the test says why it does not run.
TEST_P(FileCanvasTest, AFullDiskFailsTheCommitAndKeepsTheOldFile) {
    const std::string mount = Path("small");
    ASSERT_TRUE(QDir().mkdir(QString::fromStdString(mount)));
    // A 16 KiB tmpfs is small enough to fill quickly with 1 KiB blocks.
    if (::mount("tmpfs", mount.c_str(), "tmpfs", 0, "size=16k") != 0) {
        GTEST_SKIP() << "cannot mount a small tmpfs here (" << std::strerror(errno)
                     << "); run as root to test a full disk";
    }
    // The guard unmounts on every way out of the test, including a failed ASSERT. MNT_DETACH lets
    // it succeed even while the canvas still holds a file open there.
    struct Unmount {
        std::string at;
        ~Unmount() { ::umount2(at.c_str(), MNT_DETACH); }
    } unmount{mount};
    const std::string target = mount + "/maps" + GetParam().extension;
    // The old file is written before the disk is filled, so there is something to keep.
    Put(target, "old contents");
    auto canvas = CreateFileCanvas(target);
    SampleDrawing(canvas->surface());
    {
        QFile filler(QString::fromStdString(mount + "/filler"));
        // Unbuffered writes make a short write show up at once instead of being held in a buffer.
        ASSERT_TRUE(filler.open(QIODevice::WriteOnly | QIODevice::Unbuffered));
        const QByteArray block(1024, 'x');
        // Writes until a block is written short or not at all, that is, until the disk is full.
        while (filler.write(block) == block.size()) {
        }
    }
    try {
        canvas->Commit();
        FAIL() << "a full disk reported as success";
    } catch (const KarvelloError& e) {
        EXPECT_EQ(std::string(e.what()),
                  "Cannot write file \"" + target + "\". No space left on device");
    }
    // The failed commit must not have truncated or replaced the old file.
    EXPECT_EQ(Get(target), QByteArray("old contents"));
    // Only the filler and the old file remain; the commit's partial output is gone.
    EXPECT_EQ(QDir(QString::fromStdString(mount)).entryList(QDir::Files | QDir::Hidden),
              (QStringList{"filler",
                           QString::fromStdString("maps" + std::string(GetParam().extension))}));
}

TEST_P(FileCanvasTest, AFolderThatVanishesBeforeCommitLeavesNoFile) {
    const QString sub = dir_.filePath("sub");
    ASSERT_TRUE(QDir().mkdir(sub));
    const std::string target = (sub + "/maps" + GetParam().extension).toStdString();
    auto canvas = CreateFileCanvas(target);
    SampleDrawing(canvas->surface());
    // Removal can fail where an open file pins its folder. A folder that still exists would let
    // the commit succeed, so the test is skipped then.
    if (!QDir(sub).removeRecursively() || QDir(sub).exists()) {
        GTEST_SKIP() << "the folder cannot be removed while the file is open";
    }
    const std::string message = test::ThrownMessage([&] { canvas->Commit(); });
    // rfind(prefix, 0) == 0 checks only the start of the message; the reason after it comes from
    // the system and is not fixed.
    EXPECT_EQ(message.rfind("Cannot write file \"" + target + "\". ", 0), 0u) << message;
    EXPECT_FALSE(QFile::exists(QString::fromStdString(target)));
}

TEST_P(FileCanvasTest, OnlyAnImageReportsItsWritingAndACancelLeavesNoFile) {
    const std::string target =
        dir_.filePath(QStringLiteral("maps") + GetParam().extension).toStdString();
    std::vector<std::uint64_t> done;
    // The callback records each progress value and cancels by throwing at its first call.
    const ProgressFn cancelling = [&done](std::uint64_t d, std::uint64_t total) {
        done.push_back(d);
        EXPECT_LE(d, total);
        throw OperationCancelled();
    };
    auto canvas = CreateFileCanvas(target);
    const bool reports = canvas->ReportCommitProgress(cancelling);
    // Only the PNG canvas agrees to report progress.
    EXPECT_EQ(reports, std::string(GetParam().extension) == ".png");
    SampleDrawing(canvas->surface());
    if (!reports) {
        canvas->Commit();
        EXPECT_TRUE(done.empty());
        return;
    }
    EXPECT_THROW(canvas->Commit(), OperationCancelled);
    // A single call with 0 shows that progress is reported before any work, and that the exception
    // stopped the commit at once.
    EXPECT_EQ(done, (std::vector<std::uint64_t>{0}));
    // Destroying the canvas after the cancelled commit must clean up whatever the commit had
    // begun.
    canvas.reset();
    EXPECT_FALSE(QFile::exists(QString::fromStdString(target)));
}

// Positions beyond the 32-bit range of 1/100 mm are pinned to its ends on
// the way to a surface (a row of 400,000 maps, a gap of a settings file, a
// name of millions of characters), and a margin can take the page past it;
// every format refuses such a drawing with the same words and writes nothing.
TEST_P(FileCanvasTest, ADrawingTooLargeToDrawExactlyIsRefusedAndNothingWritten) {
    // One oversized case: the figure's margin and font height, what to draw, and the size the
    // message must give for it.
    struct Row {
        const char* name;
        int margin;
        int fontHeight;
        void (*draw)(Surface&);
        const char* says;
    };
    const Row rows[] = {
        {"a position pinned at the end of the range", 200, 0,
         [](Surface& s) {
             s.MoveTo(0, -100);
             // The x here is the largest 32-bit int. Width is (2147483647 - 0 + 1 + 2 × 200) / 100
             // = 21474840.48 mm, and height is (0 + 1 + 400) / 100 = 4.01 mm.
             s.LineTo(2147483647, -100);
         },
         "at least 21474840.48 mm wide and 4.01 mm high"},
        {"a margin past the range", 2147483647, 0, SampleDrawing,
         "at least 42949716.43 mm wide and at least 42949698.35 mm high"},
        {"a text wider than the range", 200, 100000,
         [](Surface& s) { s.TextOut(0, 0, std::string(40000, 'W')); },
         "at least 21474840.48 mm wide and 1121.2 mm high"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Fresh settings per row, so only the margin and font height differ from the defaults.
        FigureSettings figure;
        figure.Margin = row.margin;
        figure.FontHeight = row.fontHeight;
        std::unique_ptr<FileCanvas> canvas = CreateFileCanvas(Target(), figure);
        canvas->surface().SetMapMode(MappingMode::HiMetric);
        row.draw(canvas->surface());
        // With the huge margin, each side is the frame's side plus two margins. The frame of
        // SampleDrawing is 2541 hundredths of a mm high, and 2 × 2147483647 + 2541 gives
        // 42949698.35 mm. The limit, 21474836.47 mm, is the largest 32-bit int in hundredths of a
        // mm.
        EXPECT_EQ(test::ThrownMessage([&] { canvas->Commit(); }),
                  "Cannot write file \"" + Target() + "\". The drawing would be " + row.says +
                      ", and no format draws a page side longer than 21474836.47 mm exactly. Draw "
                      "the maps in rows (--width), fewer maps, shorter names or smaller settings.");
        // The canvas is destroyed before the folder is listed, so its cleanup on destruction is
        // part of what is checked.
        canvas.reset();
        EXPECT_TRUE(Entries().isEmpty()) << Entries().join(",").toStdString();
    }
}

// Only a regular file is replaced; a link to one stays a link, and a name is
// the bytes the system gives, whatever their encoding.
TEST(FileCanvasTargetTest, OnlyARegularFileIsReplaced) {
    EnsureQtGui();
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const std::string folder = dir.path().toStdString();
    // The three refused targets each carry a .emf name, so only their kind of entry, not their
    // extension, can be the reason.
    ASSERT_EQ(::mkfifo((folder + "/pipe.emf").c_str(), 0600), 0);
    ASSERT_TRUE(QDir().mkdir(dir.filePath("folder.emf")));
    ASSERT_EQ(::symlink((folder + "/pipe.emf").c_str(), (folder + "/to-pipe.emf").c_str()), 0);
    struct Row {
        const char* name;
        const char* reason;
    };
    // The link to the pipe is refused with the pipe's reason, so the target is judged by what the
    // link points to.
    for (const Row& row : {Row{"pipe.emf", "It is a named pipe (FIFO), not a regular file."},
                           Row{"to-pipe.emf", "It is a named pipe (FIFO), not a regular file."},
                           Row{"folder.emf", "It is a folder, not a file."}}) {
        SCOPED_TRACE(row.name);
        const std::string target = folder + "/" + row.name;
        try {
            CreateFileCanvas(target);
            ADD_FAILURE() << "no error";
        } catch (const KarvelloError& e) {
            EXPECT_EQ(std::string(e.what()),
                      "Canvas does not allow drawing. Cannot create file \"" + target + "\". " +
                          row.reason);
        }
    }

    const std::string real = folder + "/real.svg";
    const std::string link = folder + "/link.svg";
    {
        QFile old(QString::fromStdString(real));
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("old");
    }
    // Mode 0640 differs from the usual default, so keeping it shows the new file took the old
    // one's permissions.
    ASSERT_EQ(::chmod(real.c_str(), 0640), 0);
    ASSERT_EQ(::symlink(real.c_str(), link.c_str()), 0);
    // The name holds a raw byte above 0x7F that is not valid UTF-8; the file must be created under
    // exactly these bytes.
    const std::string latin1 = folder + "/lat\xE9n.png";
    // Writing through the link must replace the file it points to, not the link itself.
    for (const std::string& path : {link, latin1}) {
        auto canvas = CreateFileCanvas(path);
        SampleDrawing(canvas->surface());
        canvas->Commit();
    }
    struct stat info {};
    // lstat does not follow the link, so this sees the link itself.
    ASSERT_EQ(::lstat(link.c_str(), &info), 0);
    EXPECT_TRUE(S_ISLNK(info.st_mode)) << "the link was replaced by a file";
    // stat follows the link to the replaced file.
    ASSERT_EQ(::stat(real.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0640u) << "the new file keeps the old one's permissions";
    // More than 100 bytes shows the drawing, not the old three bytes, now sits behind the link.
    EXPECT_GT(info.st_size, 100);
    EXPECT_EQ(::stat(latin1.c_str(), &info), 0) << "the Latin-1 name was not kept byte for byte";
}

// Test names take the extension without its dot: extension + 1 skips the '.', giving e.g. "emf".
INSTANTIATE_TEST_SUITE_P(Formats, FileCanvasTest,
                         ::testing::Values(FormatCase{".emf", " EMF", 40},
                                           FormatCase{".svg", "<?xml", 0},
                                           FormatCase{".pdf", "%PDF", 0},
                                           FormatCase{".png", "\x89PNG", 0}),
                         [](const auto& info) { return std::string(info.param.extension + 1); });

class ExportTest : public ::testing::Test {
  protected:
    void SetUp() override {
        EnsureQtGui();
        ASSERT_TRUE(dir_.isValid());
    }
    // Draws into a file of the given name in the fixture's folder, commits, and returns the path.
    std::string Draw(const std::string& name, void (*draw)(Surface&) = SampleDrawing) {
        const std::string path = dir_.filePath(QString::fromStdString(name)).toStdString();
        auto canvas = CreateFileCanvas(path);
        draw(canvas->surface());
        canvas->Commit();
        return path;
    }
    QTemporaryDir dir_;
};

TEST_F(ExportTest, AllFormatsShareTheMetafilesFrameAndMeasurement) {
    const auto records = test::ReadEmfRecords(test::ReadFileBytes(Draw("maps.emf")));
    const auto frame = test::DecodeHeader(records.front()).frame;
    const TextMetrics& m = MetafileTextMetrics();
    // HiMetric y values are negated into the frame: the square gives left 100, top 1000 and bottom
    // 3540, and the first text, starting at x 3100, sets the right edge.
    EXPECT_EQ(frame, (test::EmfRect{100, 1000, 3100 + m.Width("T175, M12", false), 3540}));

    // The PNG is the frame at 300 dpi with 2 mm of room on every side.
    const QImage png(QString::fromStdString(Draw("maps.png")));
    ASSERT_FALSE(png.isNull());
    // Pixels per hundredth of a mm at 300 dpi, since an inch is 2540 hundredths.
    const double perUnit = 300.0 / 2540.0;
    const int room = 200;
    EXPECT_EQ(png.width(),
              static_cast<int>(std::ceil((frame.right - frame.left + 1 + 2 * room) * perUnit)));
    EXPECT_EQ(png.height(),
              static_cast<int>(std::ceil((frame.bottom - frame.top + 1 + 2 * room) * perUnit)));
    // 300 dots per inch is 300 / 0.0254 = 11811 dots per metre.
    EXPECT_EQ(png.dotsPerMeterX(), 11811);
    EXPECT_EQ(png.dotsPerMeterY(), 11811);
    // The room is white; the square's left edge, one inch tall, is black
    // and 0.25 pt wide (one pixel or two); inside it is white.
    EXPECT_EQ(png.pixelColor(0, 150), QColor(Qt::white));
    // 200 × 300 / 2540 = 23.6, truncated to pixel 23, where the square's left edge falls.
    const int edge = static_cast<int>(room * perUnit); // 23.6
    EXPECT_EQ(png.pixelColor(edge, 150), QColor(Qt::black));
    // Two pixels left and three right of the edge must be white, which bounds the line to one or
    // two pixels.
    EXPECT_EQ(png.pixelColor(edge - 2, 150), QColor(Qt::white));
    EXPECT_EQ(png.pixelColor(edge + 3, 150), QColor(Qt::white));
    EXPECT_EQ(png.pixelColor(150, 150), QColor(Qt::white));
    EXPECT_EQ(png.pixelColor(png.width() - 1, png.height() - 1), QColor(Qt::white));
    // Red text (0x0000FF) shows red somewhere in its cell.
    bool red = false;
    // The cell's top-left in pixels: the text's position, shifted so the frame starts at the 2 mm
    // room.
    const int cellLeft = static_cast<int>((3100 - frame.left + room) * perUnit);
    const int cellTop = static_cast<int>((1400 - frame.top + room) * perUnit);
    for (int y = cellTop; y < cellTop + 37 && y < png.height(); ++y) {
        for (int x = cellLeft; x < png.width(); ++x) {
            const QColor c = png.pixelColor(x, y);
            red = red || (c.red() > 200 && c.green() < 80 && c.blue() < 80);
        }
    }
    EXPECT_TRUE(red);

    // The SVG is the frame's size in millimetres with 2 mm of room on every
    // side, and keeps text as text.
    QFile svg(QString::fromStdString(Draw("maps.svg")));
    ASSERT_TRUE(svg.open(QIODevice::ReadOnly));
    const QString xml = QString::fromUtf8(svg.readAll());
    // Frame width plus 1, plus 200 of room on each side, in hundredths of a mm.
    const int svgWidth = frame.right - frame.left + 1 + 400;
    // Hundredths are written as millimetres with two decimals; for example, 3456 gives "34.56mm".
    EXPECT_TRUE(xml.contains(
        QString("width=\"%1.%2mm\"").arg(svgWidth / 100).arg(svgWidth % 100, 2, 10, QChar('0'))))
        << xml.left(600).toStdString();
    // The height is (3540 - 1000 + 1) + 400 = 2941.
    EXPECT_TRUE(xml.contains(QString("viewBox=\"0 0 %1 %2\"").arg(svgWidth).arg(2541 + 400)));
    // 0.25 pt is about 8.8 hundredths of a mm, written as 9.
    EXPECT_TRUE(xml.contains("stroke-width=\"9\""));
    EXPECT_TRUE(xml.contains("T175, M12"));
    EXPECT_TRUE(xml.contains(QString::fromUtf8("D7\u00E9")));
    EXPECT_TRUE(xml.contains("font-style=\"italic\""));
    EXPECT_TRUE(xml.contains("#ff0000")) << "0x0000FF is red";
    // Its coordinates are the metafile's, moved so the frame starts at 2 mm.
    EXPECT_TRUE(xml.contains("<rect x=\"200\" y=\"200\" width=\"2540\" height=\"2540\""));
    // MoveTo(2640, -1300) becomes x 2640 - 100 + 200 = 2740, y 1300 - 1000 + 200 = 500.
    // LineTo(3000, -1500) becomes 3100, 700.
    EXPECT_TRUE(xml.contains("d=\"M2740 500L3100 700\""));
}

TEST_F(ExportTest, PngIsPaintedInTilesWithoutSeams) {
    // A line 10 cm long crosses several bands of rows, one 40 cm long two
    // tiles of columns; a text cell straddles a band's edge, another a
    // tile's.
    const QImage png(QString::fromStdString(Draw("tall.png", [](Surface& s) {
        s.SetMapMode(MappingMode::HiMetric);
        s.MoveTo(0, 0);
        s.LineTo(0, -10000);
        s.MoveTo(0, -5000);
        s.LineTo(40000, -5000);
        s.TextOut(100, -1800, "WWWWWWWWWWWWWWWW");
        s.TextOut(34200, -2800, "WWWWWWWW");
    })));
    // 100 mm by 400 mm and 2 mm of room on every side.
    ASSERT_EQ(png.height(), 1229);
    // (40000 + 1 + 400) × 300 / 2540 = 4771.8, rounded up to 4772; the second text ends inside the
    // line's length.
    ASSERT_EQ(png.width(), 4772);
    const auto dark = [&png](int x, int y) { return png.pixelColor(x, y).lightness() < 100; };
    // The vertical line at x 0 lands at pixel 23, after the room. Every row but the room must be
    // dark there, so no band boundary drops a row.
    for (int y = 25; y < png.height() - 25; ++y) {
        ASSERT_TRUE(dark(23, y)) << "row " << y;
    }
    // (5000 + 200) × 300 / 2540 = 614.2.
    const int lineRow = 614; // 5 cm and the room down
    for (int x = 25; x < png.width() - 25; ++x) {
        // One pixel of slack either side allows for where the thin line is rounded to.
        ASSERT_TRUE(dark(x, lineRow) || dark(x, lineRow - 1) || dark(x, lineRow + 1))
            << "column " << x;
    }
    // The texts carry ink on both sides of the edges at row 256 and column
    // 4096.
    const auto inkInRow = [&](int y) {
        // The first text starts at (100 + 200) × 300 / 2540, about pixel 35, so its ink lies well
        // inside the first 2000 columns.
        for (int x = 1; x < 2000; ++x) {
            if (dark(x, y)) {
                return true;
            }
        }
        return false;
    };
    EXPECT_TRUE(inkInRow(250));
    EXPECT_TRUE(inkInRow(262));
    const auto inkInColumn = [&](int x) {
        // Rows 340 to 399 cover the second text, which starts about (2800 + 200) × 300 / 2540 =
        // 354 pixels down.
        for (int y = 340; y < 400; ++y) {
            if (dark(x, y)) {
                return true;
            }
        }
        return false;
    };
    EXPECT_TRUE(inkInColumn(4090));
    EXPECT_TRUE(inkInColumn(4100));
}

TEST_F(ExportTest, APngOfTooManyPixelsIsRefusedBeforeAnyPainting) {
    const std::string path = dir_.filePath("huge.png").toStdString();
    auto canvas = CreateFileCanvas(path);
    canvas->surface().SetMapMode(MappingMode::HiMetric);
    // Width (2000000000 + 1 + 400) × 300 / 2540 rounds up to 236220520 pixels, and height (2000000
    // + 1 + 400) × 300 / 2540 to 236268.
    canvas->surface().Rectangle(0, 0, 2000000000, -2000000);
    // Painting 55 billion pixels would not end in any time a test waits.
    try {
        canvas->Commit();
        FAIL() << "no error";
    } catch (const KarvelloError& e) {
        EXPECT_EQ(std::string(e.what()),
                  "Cannot write file \"" + path +
                      "\". The drawing would be a PNG image of 236220520 x 236268 pixels "
                      "(55811350 million) at 300 dpi, more than the 500 million a PNG may have. "
                      "Choose a lower resolution, or draw it as SVG or PDF.");
    }
    // The refusal comes before the file is created.
    EXPECT_FALSE(QFile::exists(QString::fromStdString(path)));
}

TEST_F(ExportTest, PngResolutionComesFromTheFigureAndSetsThePixelLimit) {
    // A square of 2 m: 561 million pixels at 300 dpi, 5.6 million at 30.
    const auto drawSquare = [this](int dpi) {
        FigureSettings figure;
        figure.Dpi = dpi;
        const std::string path = dir_.filePath("square.png").toStdString();
        auto canvas = CreateFileCanvas(path, figure);
        canvas->surface().SetMapMode(MappingMode::HiMetric);
        canvas->surface().Rectangle(0, 0, 200000, -200000);
        canvas->Commit();
        return QImage(QString::fromStdString(path));
    };
    try {
        drawSquare(300);
        FAIL() << "no error";
    } catch (const KarvelloError& e) {
        // At 300 dpi the side is (200000 + 1 + 400) × 300 / 2540 = 23669.4, rounded up to 23670.
        EXPECT_NE(std::string(e.what()).find("23670 x 23670 pixels (561 million) at 300 dpi"),
                  std::string::npos)
            << e.what();
    }
    const QImage image = drawSquare(30);
    // At 30 dpi the side is 200401 × 30 / 2540 = 2366.9, rounded up to 2367.
    EXPECT_EQ(image.width(), 2367);
    EXPECT_EQ(image.height(), 2367);
    // 30 / 0.0254 = 1181 dots per metre.
    EXPECT_EQ(image.dotsPerMeterX(), 1181);
}

TEST_F(ExportTest, PdfHoldsRealText) {
    const QString pdftotext = QStandardPaths::findExecutable("pdftotext");
    // Without pdftotext the text cannot be pulled from the PDF, so the test is skipped rather than
    // failed.
    if (pdftotext.isEmpty()) {
        GTEST_SKIP() << "pdftotext (poppler-utils) is not installed";
    }
    const std::string pdf = Draw("maps.pdf");
    QProcess process;
    process.start(pdftotext, {QString::fromStdString(pdf), "-"});
    // Waits at most 30 seconds for the process to finish.
    ASSERT_TRUE(process.waitForFinished(30000));
    const QString text = QString::fromUtf8(process.readAllStandardOutput());
    EXPECT_TRUE(text.contains("T175, M12")) << text.toStdString();
    EXPECT_TRUE(text.contains(QString::fromUtf8("D7\u00E9"))) << text.toStdString();

    // A name of a UTF-8 table reaches the page as the same characters.
    const std::string utf8 = Draw("utf8.pdf", [](Surface& s) {
        s.SetMapMode(MappingMode::HiMetric);
        // With the encoding set to UTF-8, the multi-byte sequences are read as one character each,
        // not as one character per byte.
        s.SetTextEncoding(CharacterEncoding::Utf8);
        s.TextOut(0, 0, "\xCE\xA9-\xC3\xA9t\xC3\xA9");
    });
    process.start(pdftotext, {QString::fromStdString(utf8), "-"});
    ASSERT_TRUE(process.waitForFinished(30000));
    const QString utf8Text = QString::fromUtf8(process.readAllStandardOutput());
    EXPECT_TRUE(utf8Text.contains(QString::fromUtf8("\u03A9-\u00E9t\u00E9")))
        << utf8Text.toStdString();

    // The page is the drawing's frame, 2540 + 1 by 2540 + 1 hundredths of
    // a mm plus the text's width, and 2 mm on each side, in whole points.
    const QString pdfinfo = QStandardPaths::findExecutable("pdfinfo");
    if (!pdfinfo.isEmpty()) {
        process.start(pdfinfo, {QString::fromStdString(pdf)});
        ASSERT_TRUE(process.waitForFinished(30000));
        const QString info = QString::fromUtf8(process.readAllStandardOutput());
        // The text's right end minus the frame's left edge, plus 1, plus 2 mm on each side.
        const int width = 3100 + MetafileTextMetrics().Width("T175, M12", false) - 100 + 1 + 400;
        // Hundredths of a mm to points is × 72 / 2540, rounded up to a whole point.
        const int points = static_cast<int>(std::ceil(width * 72.0 / 2540.0));
        // 2541 + 400 hundredths of a mm are just over 83 points: 84.
        EXPECT_TRUE(info.contains(QString("Page size:       %1 x 84 pts").arg(points)))
            << info.toStdString();
    }
}

TEST_F(ExportTest, AnEmptyDrawingGivesASmallBlankPage) {
    const QImage png(QString::fromStdString(Draw("empty.png", [](Surface&) {})));
    // An empty drawing gets 100 hundredths plus 400 of room: 500 × 300 / 2540 = 59.1, rounded up
    // to 60.
    EXPECT_EQ(png.width(), 60); // 1 mm and 2 mm on each side, at 300 dpi
    EXPECT_EQ(png.pixelColor(5, 5), QColor(Qt::white));
    const auto records =
        test::ReadEmfRecords(test::ReadFileBytes(Draw("empty.emf", [](Surface&) {})));
    // Right below left and bottom below top mark an empty frame, of width and height -1 - 0 + 1 =
    // 0.
    EXPECT_EQ(test::DecodeHeader(records.front()).frame, (test::EmfRect{0, 0, -1, -1}));
}

} // namespace
} // namespace karvello
