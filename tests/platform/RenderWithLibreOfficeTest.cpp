// The example's metafile as other programs see it: LibreOffice renders it
// into a PDF, and every framework marker name of the drawn maps must be
// there to read; Inkscape imports a metafile of the figure layout at its true
// size.

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QUrl>

#include "drawing/DrawMaps.h"
#include "platform/FileCanvases.h"
#include "platform/QtRuntime.h"
#include "tests/platform/ExampleMaps.h"

namespace karvello {
namespace {

QString RunProgram(const QString& program, const QStringList& arguments, int timeoutMs) {
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(program, arguments);
    if (!process.waitForFinished(timeoutMs)) {
        process.kill();
        process.waitForFinished();
        return QString("timed out: ") + program;
    }
    return QString::fromLocal8Bit(process.readAll());
}

TEST(RenderWithLibreOfficeTest, EveryFrameworkMarkerNameCanBeReadFromTheRenderedMetafile) {
    const QString soffice = QStandardPaths::findExecutable("soffice");
    const QString pdftotext = QStandardPaths::findExecutable("pdftotext");
    if (soffice.isEmpty() || pdftotext.isEmpty()) {
        GTEST_SKIP() << "needs soffice (libreoffice-draw-nogui) and pdftotext (poppler-utils)";
    }
    EnsureQtGui();
    const test::ExampleMaps example = test::LoadBundledExample();
    ASSERT_FALSE(example.maps.empty());
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString emf = dir.filePath("example-maps.emf");
    {
        auto canvas = CreateFileCanvas(emf.toStdString());
        (void)DrawMaps(example.maps, canvas->surface(), PageLengths{}, example.markers);
        canvas->Commit();
    }
    // A profile of its own, so that the test neither needs nor disturbs one.
    const QString profile = QUrl::fromLocalFile(dir.filePath("profile")).toString();
    const QString log = RunProgram(soffice,
                                   {"-env:UserInstallation=" + profile, "--headless",
                                    "--convert-to", "pdf", "--outdir", dir.path(), emf},
                                   180000);
    const QString pdf = dir.filePath("example-maps.pdf");
    ASSERT_TRUE(QFileInfo::exists(pdf)) << log.toStdString();
    const QString text = RunProgram(pdftotext, {pdf, "-"}, 60000);
    // Kept for a look at the picture: KARVELLO_KEEP_RENDER=folder.
    if (const QByteArray keep = qgetenv("KARVELLO_KEEP_RENDER"); !keep.isEmpty()) {
        QFile::copy(pdf, QDir(QString::fromLocal8Bit(keep)).filePath("example-maps.pdf"));
        QFile::copy(emf, QDir(QString::fromLocal8Bit(keep)).filePath("example-maps.emf"));
    }

    int names = 0;
    for (const LinkageMap& map : example.maps) {
        for (const MapEntry& entry : map.Markers) {
            const std::string& name =
                example.markers[static_cast<std::size_t>(entry.MarkerIndex)].Name;
            if (!name.empty()) {
                ++names;
                EXPECT_TRUE(text.contains(QString::fromLatin1(name.c_str())))
                    << "map " << map.MapNumber << ": " << name;
            }
        }
    }
    EXPECT_GT(names, 20);
}

// Inkscape takes the figure layout's mapping mode at its word: the drawing
// it imports fills the page less the edge room to within 1 %, where a
// classic metafile's content comes out about 26 times its page.
TEST(RenderWithInkscapeTest, AFigureLayoutMetafileImportsAtItsTrueSize) {
    const QString inkscape = QStandardPaths::findExecutable("inkscape");
    if (inkscape.isEmpty()) {
        GTEST_SKIP() << "needs inkscape";
    }
    EnsureQtGui();
    const test::ExampleMaps example = test::LoadBundledExample();
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString emf = dir.filePath("figure.emf");
    const QString svg = dir.filePath("figure.svg");
    FigureSettings figure;
    figure.RowWidth = 17500;
    figure.Height = 23000;
    figure.FontFace = "Arial"; // a face Inkscape has, measured as the metafile's is
    {
        auto canvas = CreateFileCanvas(emf.toStdString(), figure);
        (void)DrawMaps(example.maps, canvas->surface(), PageLengths{}, example.markers, figure);
        canvas->Commit();
    }
    const QString log =
        RunProgram(inkscape, {emf, "--export-type=svg", "--export-filename=" + svg}, 180000);
    ASSERT_TRUE(QFileInfo::exists(svg)) << log.toStdString();
    QFile file(svg);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(file.readAll());
    const auto millimetres = [&text](const QString& attribute) {
        const QRegularExpression pattern(attribute + QStringLiteral("=\"([0-9.]+)mm\""));
        return pattern.match(text).captured(1).toDouble();
    };
    const double pageWidth = millimetres(QStringLiteral("width"));
    const double pageHeight = millimetres(QStringLiteral("height"));
    EXPECT_GT(pageWidth, 50.0);
    EXPECT_LE(pageWidth, 175.0);
    EXPECT_LE(pageHeight, 230.0);
    // The whole drawing's box, in pixels of 1/96 in: id,x,y,width,height.
    const QStringList box = RunProgram(inkscape, {"--query-all", svg}, 180000)
                                .split(u'\n')
                                .filter(QStringLiteral("svg"))
                                .value(0)
                                .split(u',');
    ASSERT_EQ(box.size(), 5) << box.join(u',').toStdString();
    const double perPixel = 25.4 / 96.0;
    const double edge = 2 * kDefaultEdgeRoom / 100.0;
    EXPECT_NEAR(box[3].toDouble() * perPixel, pageWidth - edge, 0.01 * (pageWidth - edge));
    EXPECT_NEAR(box[4].toDouble() * perPixel, pageHeight - edge, 0.01 * (pageHeight - edge));
}

} // namespace
} // namespace karvello
