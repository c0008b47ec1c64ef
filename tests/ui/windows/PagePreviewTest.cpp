// The page preview: its picture follows every change of what Draw would
// write, paints only what the recording holds, and zooms and pans.
#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <QWheelEvent>
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <functional>
#include <memory>

#include "WindowTestSupport.h"
#include "drawing/DrawMaps.h"
#include "drawing/SurfaceAdapters.h"
#include "mapdata/Transforms.h"
#include "platform/FileCanvases.h"
#include "platform/PagePicture.h"
#include "platform/TextMetrics.h"
#include "render/DrawingRecorder.h"
#include "tests/support/FixtureFiles.h"
#include "ui/Controls.h"
#include "ui/MainWindow.h"
#include "ui/OptionsWindow.h"
#include "ui/PagePreview.h"
#include "ui/ProgramStart.h"

namespace karvello {
namespace {

using test::Child;

// What the page window's picture holds, as the recording surface logs it.
std::string PictureText(const MainWindow& form) {
    // Replaying into a recording surface turns the picture into text, so tests can compare it with
    // EXPECT_EQ against a fresh drawing logged the same way.
    test::RecordingSurface surface;
    form.PagePreviewPicture().Replay(surface);
    return surface.Text();
}

// What DrawMaps draws for the maps with the workspace's settings and colours,
// text measured as the files measure it, as the recording surface logs it.
std::string DrawingOf(const Workspace& ws, const std::vector<LinkageMap>& maps) {
    // The value DrawMaps returns is dropped; only what reached the recorder is compared.
    DrawingRecorder recorder(MetafileTextMetrics());
    (void)DrawMaps(maps, recorder, ws.Settings(), ws.AllMarkers());
    test::RecordingSurface surface;
    recorder.Replay(surface);
    return surface.Text();
}

class PagePreviewTest : public ::testing::Test {
  protected:
    // The windows are built in the constructor body, after both members exist, so dialogs.Make()
    // runs on an already-built dialogs. Errors, options dialogs and save-file answers are then
    // scripted through dialogs and never shown.
    PagePreviewTest() { windows = CreateWindows(dialogs.Make(), PlatformServices::Default()); }
    MainWindow& form() { return *windows.Form2; }
    QListWidget* List() { return Child<QListWidget>(form(), "ListMaps"); }
    void LoadExample() {
        Child<QLineEdit>(form(), "EditInput")
            ->setText(QString::fromStdString(test::ExamplePath("mouse.raw")));
        Child<QLineEdit>(form(), "EditOutput")
            ->setText(QString::fromStdString(test::ExamplePath("mouse_tutorial.out")));
        QTest::mouseClick(Child<QAbstractButton>(form(), "ButtonLoad"), Qt::LeftButton);
        // gtest evaluates the streamed message only when the assertion fails, that is, when errors
        // is not empty, so front() is never called on an empty list.
        ASSERT_TRUE(dialogs.errors.empty()) << dialogs.errors.front().toStdString();
        // At least three maps are needed because the tests tick and select rows 0, 1 and 2.
        ASSERT_GE(List()->count(), 3);
    }

    test::FakeDialogs dialogs;
    ProgramWindows windows;
};

TEST_F(PagePreviewTest, ThePictureFollowsEveryChangeOfWhatDrawWouldWrite) {
    // Before any load the picture is empty.
    EXPECT_TRUE(form().PagePreviewPicture().Empty());
    LoadExample();
    const Workspace& ws = form().workspace();
    const QString noneTicked = QStringLiteral("No map is ticked. Tick the maps to draw.");
    // A load ticks nothing, so the picture stays empty and the page window shows the no-map
    // message instead.
    EXPECT_TRUE(form().PagePreviewPicture().Empty()) << "nothing ticked";
    EXPECT_EQ(form().PageWindow().Message(), noneTicked);

    // A selected map is not what Draw writes, so the page does not show it.
    List()->setCurrentRow(1);
    // Flip acts on the selected row 1, which is still unticked.
    QTest::mouseClick(Child<QCheckBox>(form(), "CheckFlip"), Qt::LeftButton);
    EXPECT_TRUE(form().PagePreviewPicture().Empty()) << "the selected map alone";
    EXPECT_EQ(form().PageWindow().Message(), noneTicked);

    // Ticking row 1 draws it. The expected drawing flips its own copy of map 1 with FlipMap, so
    // the preview must carry the flip set while the map was unticked.
    List()->item(1)->setCheckState(Qt::Checked);
    LinkageMap flipped = ws.Maps()[1];
    FlipMap(flipped);
    EXPECT_EQ(PictureText(form()), DrawingOf(ws, {flipped})) << "ticked, as flipped";
    EXPECT_TRUE(form().PageWindow().Message().isEmpty());
    // Unticked again, so that the next check holds only maps 0 and 2.
    List()->item(1)->setCheckState(Qt::Unchecked);

    List()->item(0)->setCheckState(Qt::Checked);
    List()->item(2)->setCheckState(Qt::Checked);
    EXPECT_EQ(PictureText(form()), DrawingOf(ws, {ws.Maps()[0], ws.Maps()[2]}))
        << "the ticked maps, whatever is selected";

    // The fake dialogs hand the options window to this lambda. It sets the bar width, clicks OK,
    // and its return value stands for the dialog's result.
    dialogs.options = [](OptionsWindow& window) {
        Child<NumberBox>(window, "SpinBarWidth")->SetValue(1500);
        QTest::mouseClick(Child<QPushButton>(window, "ButtonOk"), Qt::LeftButton);
        return window.result();
    };
    QTest::mouseClick(Child<QAbstractButton>(form(), "ButtonOptions"), Qt::LeftButton);
    // Checking the setting first means a mismatch below points at the preview and not at the
    // dialog.
    ASSERT_EQ(ws.Settings().BarWidth, 1500);
    // DrawingOf reads ws.Settings() anew, now with BarWidth 1500, so the picture must have been
    // redrawn in the new settings.
    EXPECT_EQ(PictureText(form()), DrawingOf(ws, {ws.Maps()[0], ws.Maps()[2]}))
        << "in the settings just taken";

    QTest::mouseClick(Child<QAbstractButton>(form(), "ButtonTickNone"), Qt::LeftButton);
    EXPECT_TRUE(form().PagePreviewPicture().Empty());
    EXPECT_EQ(form().PageWindow().Message(), noneTicked);

    // An output path in a folder that does not exist makes this Load fail.
    Child<QLineEdit>(form(), "EditOutput")->setText(QStringLiteral("/nonexistent/out.txt"));
    QTest::mouseClick(Child<QAbstractButton>(form(), "ButtonLoad"), Qt::LeftButton);
    EXPECT_TRUE(form().PagePreviewPicture().Empty()) << "a failed load leaves no map to show";
}

TEST_F(PagePreviewTest, TheButtonOpensTheWindowOnTheWholePage) {
    LoadExample();
    QTest::mouseClick(Child<QAbstractButton>(form(), "ButtonTickAll"), Qt::LeftButton);
    QTest::mouseClick(Child<QAbstractButton>(form(), "ButtonPagePreview"), Qt::LeftButton);
    PagePreviewWindow& window = form().PageWindow();
    EXPECT_TRUE(window.isVisible());
    // Opening the window puts the view in page fit.
    EXPECT_EQ(window.View().CurrentFit(), PageView::Fit::Page);
    // The viewport's pixels are grabbed and the exact-white ones counted.
    const QImage shown = window.View().viewport()->grab().toImage();
    int white = 0;
    for (int y = 0; y < shown.height(); ++y) {
        for (int x = 0; x < shown.width(); ++x) {
            white += shown.pixelColor(x, y) == Qt::white ? 1 : 0;
        }
    }
    // More than a tenth of the view being white shows that a page is drawn; its content is not
    // checked here.
    EXPECT_GT(white, shown.width() * shown.height() / 10) << "a white page is shown";
    window.close();
}

// A figure too tall for its box leaves the page empty and says in the page
// window, in the words of the windows' controls, the height that would fit;
// Draw refuses it in the same words. At that height it is drawn.
TEST_F(PagePreviewTest, AFigureThatDoesNotFitSaysInTheWindowsWordsWhatWouldFit) {
    LoadExample();
    // The helper scripts the options dialog to type a height. setText leaves a QLineEdit
    // unmodified, so the modified flag is set by hand, as typing would set it.
    const auto setHeight = [&](const QString& height) {
        dialogs.options = [height](OptionsWindow& window) {
            auto* edit = Child<QLineEdit>(window, "EditHeight");
            edit->setText(height);
            edit->setModified(true);
            QTest::mouseClick(Child<QPushButton>(window, "ButtonOk"), Qt::LeftButton);
            return window.result();
        };
        QTest::mouseClick(Child<QAbstractButton>(form(), "ButtonOptions"), Qt::LeftButton);
    };
    QTest::mouseClick(Child<QAbstractButton>(form(), "ButtonTickAll"), Qt::LeftButton);
    // Heights are held in hundredths of a millimetre: 20 mm is stored as 2000.
    setHeight(QStringLiteral("20mm"));
    ASSERT_EQ(form().workspace().Figure().Height, 2000);
    // The refusal must not raise an error box at this point.
    EXPECT_TRUE(dialogs.errors.empty()) << "said in the page window, not in a box";
    EXPECT_TRUE(form().PagePreviewPicture().Empty());
    const QString message = form().PageWindow().Message();
    // The page window's label must be visible and hold the same text as Message().
    const auto* shown = Child<QLabel>(form().PageWindow(), "PageMessage");
    EXPECT_FALSE(shown->isHidden());
    EXPECT_EQ(shown->text(), message);
    EXPECT_TRUE(message.startsWith(QStringLiteral("The maps do not fit a box 20 mm high at this "
                                                  "font size: they need ")))
        << message.toStdString();
    // Each remedy is named by the quoted caption of its control.
    for (const char* control : {"larger \"Figure height\"", "a smaller \"Font size\"",
                                "\"Label only\" in Annotations", "\"Labels\" none"}) {
        EXPECT_TRUE(message.contains(QString::fromUtf8(control))) << control;
    }
    EXPECT_FALSE(message.contains(QStringLiteral("--"))) << "no command-line option";

    // Draw is tried into an empty temporary folder. It must report the same message once through
    // the error box and leave the folder empty.
    const test::TempFolder folder;
    dialogs.saveAnswers = {QString::fromStdString(folder.Path("maps.svg"))};
    QTest::mouseClick(Child<QAbstractButton>(form(), "ButtonDraw"), Qt::LeftButton);
    ASSERT_EQ(dialogs.errors.size(), 1U);
    EXPECT_EQ(dialogs.errors[0], message);
    EXPECT_EQ(folder.EntryCount(), 0U) << "nothing written";

    // The number after "they need " is cut out: the start is the phrase's index plus its 10
    // characters, and the end is the next space. For a text like "they need 45 mm", needed is
    // "45".
    const qsizetype at = message.indexOf(QStringLiteral("they need ")) + 10;
    const QString needed = message.mid(at, message.indexOf(u' ', at) - at);
    // The unit is appended without a space, as in "20mm" above.
    setHeight(needed + QStringLiteral("mm"));
    EXPECT_FALSE(form().PagePreviewPicture().Empty()) << "fits the height named";
    EXPECT_TRUE(shown->isHidden());
    // Page heights are in hundredths of a millimetre, so a needed height of 45 allows a page of at
    // most 4500.
    EXPECT_LE(form().PagePreviewPicture().Page().Height(), needed.toDouble() * 100);
}

// Passes a drawing on to a file canvas and records a copy of it; the file's
// canvas answers every measure.
class CopyingSurface : public PassThroughSurface<Surface> {
  public:
    // file becomes the pass-through target; copy is held by reference and must outlive this
    // surface.
    CopyingSurface(Surface& file, Surface& copy) : PassThroughSurface(file), copy_(copy) {}
    void SetMapMode(MappingMode mode) override {
        Both([&](Surface& s) { s.SetMapMode(mode); });
    }
    void SetPenColour(RgbColour c) override {
        Both([&](Surface& s) { s.SetPenColour(c); });
    }
    void Rectangle(int x1, int y1, int x2, int y2) override {
        Both([&](Surface& s) { s.Rectangle(x1, y1, x2, y2); });
    }
    void FillRectangle(int x1, int y1, int x2, int y2, RgbColour c) override {
        Both([&](Surface& s) { s.FillRectangle(x1, y1, x2, y2, c); });
    }
    void MoveTo(int x, int y) override {
        Both([&](Surface& s) { s.MoveTo(x, y); });
    }
    void LineTo(int x, int y) override {
        Both([&](Surface& s) { s.LineTo(x, y); });
    }
    void TextOut(int x, int y, std::string_view text) override {
        Both([&](Surface& s) { s.TextOut(x, y, text); });
    }
    void SetFontColour(RgbColour c) override {
        Both([&](Surface& s) { s.SetFontColour(c); });
    }
    void SetFontStyle(const FontStyle& style) override {
        Both([&](Surface& s) { s.SetFontStyle(style); });
    }
    // The encoding goes the same way as Both: first the copy, then the base class's pass-through.
    void SetTextEncoding(CharacterEncoding encoding) override {
        copy_.SetTextEncoding(encoding);
        PassThroughSurface::SetTextEncoding(encoding);
    }

  private:
    // Each call reaches the copy first, then the file surface. The lambdas capture the arguments
    // by reference, which stay valid for the length of this call.
    void Both(const std::function<void(Surface&)>& call) {
        call(copy_);
        call(Target());
    }
    Surface& copy_;
};

// The platform's own file canvas, with a copy of what Draw draws on it.
class CopyingCanvas : public FileCanvas {
  public:
    // file_ is declared before surface_, so it is initialised first and file_->surface() is valid
    // when surface_ is built. Swapping the two declarations would dereference an empty pointer.
    CopyingCanvas(std::unique_ptr<FileCanvas> file, Surface& copy)
        : file_(std::move(file)), surface_(file_->surface(), copy) {}
    Surface& surface() override { return surface_; }
    // Only the file is committed; the copy is a recorder that is read by replay.
    void Commit() override { file_->Commit(); }

  private:
    std::unique_ptr<FileCanvas> file_;
    CopyingSurface surface_;
};

// The page window shows the very drawing Draw writes into every format, for
// each figure setting that changes it: the same measure, face, size, line
// width, edge room and rows.
TEST(PreviewIsTheFileTest, ThePagePreviewHoldsTheDrawingDrawWritesForEveryFigureSetting) {
    test::FakeDialogs dialogs;
    std::unique_ptr<DrawingRecorder> copy;
    PlatformServices platform = PlatformServices::Default();
    // Every file canvas made replaces copy with a new recorder, so after each Draw it holds that
    // file's drawing alone. copy is declared before windows and so outlives them.
    platform.CreateFileCanvas = [&copy](const std::string& path, const FigureSettings& figure) {
        copy = std::make_unique<DrawingRecorder>(MetafileTextMetrics());
        // The unqualified call finds the namespace-scope CreateFileCanvas, not the member being
        // replaced, so the lambda does not call itself.
        return std::make_unique<CopyingCanvas>(CreateFileCanvas(path, figure), *copy);
    };
    ProgramWindows windows = CreateWindows(dialogs.Make(), platform);
    MainWindow& form = *windows.Form2;
    Child<QLineEdit>(form, "EditInput")
        ->setText(QString::fromStdString(test::ExamplePath("mouse.raw")));
    Child<QLineEdit>(form, "EditOutput")
        ->setText(QString::fromStdString(test::ExamplePath("mouse_tutorial.out")));
    QTest::mouseClick(Child<QAbstractButton>(form, "ButtonLoad"), Qt::LeftButton);
    QTest::mouseClick(Child<QAbstractButton>(form, "ButtonTickAll"), Qt::LeftButton);
    ASSERT_TRUE(dialogs.errors.empty());

    // Like setHeight above, type marks the edit as modified after setText, as typing would.
    const auto type = [](OptionsWindow& window, const char* box, const char* text) {
        auto* edit = Child<QLineEdit>(window, box);
        edit->setText(QString::fromUtf8(text));
        edit->setModified(true);
    };
    // If the text is missing, findText gives -1 and setCurrentIndex(-1) leaves the combo with no
    // selection.
    const auto pick = [](OptionsWindow& window, const char* list, const char* text) {
        auto* combo = Child<QComboBox>(window, list);
        combo->setCurrentIndex(combo->findText(QString::fromUtf8(text)));
    };
    // In hundredths of a millimetre, 9000 is a 90 mm page width. The right margin goes to zero and
    // the row-width box is ticked.
    const auto rows = [](OptionsWindow& window) {
        Child<NumberBox>(window, "SpinPageWidth")->SetValue(9000);
        Child<NumberBox>(window, "SpinRightMargin")->SetValue(0);
        Child<QCheckBox>(window, "CheckRowWidth")->setChecked(true);
    };
    const struct {
        const char* What;
        std::function<void(OptionsWindow&)> Set;
    } cases[] = {
        {"the defaults", [](OptionsWindow&) {}},
        {"a serif face at 12 pt",
         [&](OptionsWindow& w) {
             type(w, "EditFontFace", "Liberation Serif");
             type(w, "EditFontHeight", "12pt");
         }},
        {"a small font, wide lines and edge room",
         [&](OptionsWindow& w) {
             type(w, "EditFontHeight", "5pt");
             type(w, "EditLineWidth", "1pt");
             type(w, "EditMargin", "7mm");
         }},
        {"classic rows 90 mm wide", [&](OptionsWindow& w) { rows(w); }},
        {"the figure layout in a box",
         [&](OptionsWindow& w) {
             rows(w);
             // 17500 (175 mm) overrides the 9000 that rows set.
             Child<NumberBox>(w, "SpinPageWidth")->SetValue(17500);
             type(w, "EditHeight", "150mm");
             pick(w, "ComboDistances", "positions");
         }},
    };
    test::TempFolder folder;
    // Each case applies its settings, checks that the preview equals the drawing written to all
    // three formats, checks the SVG page size, and then restores the defaults.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.What);
        dialogs.options = [&c](OptionsWindow& window) {
            c.Set(window);
            QTest::mouseClick(Child<QPushButton>(window, "ButtonOk"), Qt::LeftButton);
            return window.result();
        };
        QTest::mouseClick(Child<QAbstractButton>(form, "ButtonOptions"), Qt::LeftButton);
        ASSERT_TRUE(dialogs.errors.empty()) << dialogs.errors.front().toStdString();
        const PagePicture& picture = form.PagePreviewPicture();
        ASSERT_FALSE(picture.Empty());
        // The preview's text is taken once; each of the three Draws below must match it.
        const std::string shown = PictureText(form);
        for (const char* name : {"maps.pdf", "maps.emf", "maps.svg"}) {
            SCOPED_TRACE(name);
            // Each Draw answers the save dialog with a different file name in the same folder.
            dialogs.saveAnswers = {QString::fromStdString(folder.Path(name))};
            QTest::mouseClick(Child<QAbstractButton>(form, "ButtonDraw"), Qt::LeftButton);
            ASSERT_TRUE(dialogs.errors.empty()) << dialogs.errors.front().toStdString();
            test::RecordingSurface written;
            // copy now holds the recorder made during this Draw, since the canvas factory replaced
            // it.
            copy->Replay(written);
            EXPECT_EQ(shown, written.Text());
        }
        // The page: that of the SVG, PDF and PNG files, edge room included.
        const std::string svg = folder.Read("maps.svg");
        // Finds the first attribute="…" in the SVG text and parses the number after the quote;
        // strtod stops at the first character that is not part of a number, so a unit after it is
        // ignored. A missing attribute yields -1 and fails the check.
        const auto size = [&svg](const std::string& attribute) {
            const auto at = svg.find(attribute + "=\"");
            return at == std::string::npos
                       ? -1.0
                       : std::strtod(svg.c_str() + at + attribute.size() + 2, nullptr);
        };
        // Page sizes are in hundredths of a millimetre; divided by 100 they become millimetres,
        // matched to within 0.005.
        EXPECT_NEAR(size("width"), picture.Page().Width() / 100.0, 0.005);
        EXPECT_NEAR(size("height"), picture.Page().Height() / 100.0, 0.005);
        // Back to the defaults for the next case.
        dialogs.options = [](OptionsWindow& window) {
            // Default settings, an empty marker table and Windows-1252 are handed in, and
            // FillControls puts them in the controls, so OK takes the defaults back.
            window.HandIn(AllSettings{}, MarkerTable{}, CharacterEncoding::Windows1252);
            window.FillControls();
            QTest::mouseClick(Child<QPushButton>(window, "ButtonOk"), Qt::LeftButton);
            return window.result();
        };
        QTest::mouseClick(Child<QAbstractButton>(form, "ButtonOptions"), Qt::LeftButton);
    }
}

// A picture of the example's first three maps, as Draw writes them.
class PictureTest : public ::testing::Test {
  protected:
    void SetUp() override {
        Workspace ws;
        // The workspace is loaded straight from the example files, without any window, and its
        // first three maps are ticked before recording.
        ws.Load(test::ExamplePath("mouse.raw"), test::ExamplePath("mouse_tutorial.out"));
        for (int i = 0; i < 3; ++i) {
            ws.SetTicked(i, true);
        }
        picture.Record(ws.Figure(), [&](Surface& surface) { ws.DrawPage(surface); });
    }
    // The page painted at scale into an image the size of the whole page,
    // only the part in visible.
    QImage Painted(double scale, const QRect& visible) const {
        // The image is one pixel larger than page times scale on each side, to hold the last
        // partial pixel: a 21000-wide page at 0.01 gives 211 pixels. It is filled gray so
        // unpainted pixels stand apart from the white page.
        const PageBox page = picture.Page();
        QImage image(static_cast<int>(page.Width() * scale) + 1,
                     static_cast<int>(page.Height() * scale) + 1, QImage::Format_RGB32);
        image.fill(Qt::gray);
        QPainter painter(&image);
        // The page origin is the image's corner, and visible limits what is painted.
        picture.Paint(painter, scale, QPointF(0, 0), visible);
        return image;
    }
    PagePicture picture;
};

TEST_F(PictureTest, APartPaintedAloneLooksAsInTheWholePage) {
    // Legible text (0.1 pixel per 1/100 mm: 28-pixel letters), and letters
    // too small to read.
    for (const double scale : {0.1, 0.01}) {
        SCOPED_TRACE(scale);
        // A 100000-pixel square covers the whole image at either scale, so this paints the whole
        // page.
        const QImage whole = Painted(scale, QRect(QPoint(0, 0), QSize(100000, 100000)));
        // The part is the middle third across, starting a quarter of the way down and a third of
        // the height tall.
        const QRect part(whole.width() / 3, whole.height() / 4, whole.width() / 3,
                         whole.height() / 3);
        const QImage alone = Painted(scale, part);
        // Painted alone, the part must match the same pixels of the whole page exactly.
        EXPECT_EQ(alone.copy(part), whole.copy(part));
        // The pixel just above and to the left of the part must stay at the gray fill.
        EXPECT_EQ(alone.pixelColor(part.left() - 1, part.top() - 1), QColor(Qt::gray))
            << "nothing is painted outside the part";
        int drawn = 0;
        for (int y = part.top(); y <= part.bottom(); ++y) {
            for (int x = part.left(); x <= part.right(); ++x) {
                drawn += alone.pixelColor(x, y) != QColor(Qt::white) ? 1 : 0;
            }
        }
        // More than 50 non-white pixels rule out a part that is only blank page.
        EXPECT_GT(drawn, 50) << "the part holds drawing, not only white page";
    }
}

TEST_F(PictureTest, AnEmptyPictureIsAMillimetreOfWhitePage) {
    PagePicture empty;
    EXPECT_TRUE(empty.Empty());
    // In hundredths of a millimetre, 100 is the one-millimetre page of an empty picture.
    EXPECT_EQ(empty.Page().Width(), 100);
    EXPECT_FALSE(picture.Empty());
    // Clear brings a recorded picture back to empty.
    picture.Clear();
    EXPECT_TRUE(picture.Empty());
}

class PageViewTest : public PictureTest {
  protected:
    // The view is shown and events are processed, so the viewport has its real size before the
    // tests measure it.
    void SetUp() override {
        PictureTest::SetUp();
        view = std::make_unique<PageView>(picture);
        view->resize(600, 400);
        view->show();
        QCoreApplication::processEvents();
    }
    std::unique_ptr<PageView> view;
};

TEST_F(PageViewTest, FitsZoomsAboutTheCursorAndPansByDragging) {
    const PageBox page = picture.Page();
    const QSize area = view->viewport()->size();
    view->SetFit(PageView::Fit::Page);
    // Page fit leaves a 16-pixel border on each side, 32 in all; the page must be no larger than
    // the viewport minus 31, which allows one pixel of rounding.
    EXPECT_LE(page.Width() * view->PixelsPerUnit(), area.width() - 31);
    EXPECT_LE(page.Height() * view->PixelsPerUnit(), area.height() - 31);
    // Each term is how far a side falls short of the view minus 32. At least one side must come
    // within a pixel of filling it.
    EXPECT_GE(std::max(page.Width() * view->PixelsPerUnit() - (area.width() - 32),
                       page.Height() * view->PixelsPerUnit() - (area.height() - 32)),
              -1.0)
        << "one of the two fills the view";

    view->SetFit(PageView::Fit::Width);
    EXPECT_NEAR(page.Width() * view->PixelsPerUnit(), view->viewport()->width() - 32, 1.0);

    view->SetZoom(1.0);
    EXPECT_EQ(view->Zoom(), 1.0);
    // Setting a zoom by hand drops any fit.
    EXPECT_EQ(view->CurrentFit(), PageView::Fit::None);

    // Ctrl+wheel zooms by a quarter and keeps the page point under the
    // cursor; the page is larger than the view, whose 16-pixel border
    // scrolls with it.
    view->SetZoom(3.0);
    const QPoint cursor(200, 150);
    const auto scrollAt = [&] {
        return QPointF(view->horizontalScrollBar()->value(), view->verticalScrollBar()->value());
    };
    const auto pagePointAt = [&] {
        // The page point under the cursor: take away the 16-pixel border, add the scroll offset,
        // then divide by pixels per unit.
        return (QPointF(cursor) - QPointF(16, 16) + scrollAt()) / view->PixelsPerUnit();
    };
    const QPointF pointBefore = pagePointAt();
    // An angle delta of 120 with Ctrl held is one wheel notch up.
    QWheelEvent wheel(cursor, view->viewport()->mapToGlobal(cursor), QPoint(), QPoint(0, 120),
                      Qt::NoButton, Qt::ControlModifier, Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(view->viewport(), &wheel);
    // One notch multiplies the zoom by 1.25: 3.0 × 1.25 = 3.75.
    EXPECT_DOUBLE_EQ(view->Zoom(), 3.75);
    const QPointF pointAfter = pagePointAt();
    // The point may drift by one pixel's worth of page units, plus 1, from rounding of the scroll
    // values.
    EXPECT_NEAR(pointAfter.x(), pointBefore.x(), 1.0 / view->PixelsPerUnit() + 1);
    EXPECT_NEAR(pointAfter.y(), pointBefore.y(), 1.0 / view->PixelsPerUnit() + 1);

    const QPointF before = scrollAt();
    QTest::mousePress(view->viewport(), Qt::LeftButton, {}, QPoint(300, 200));
    QTest::mouseMove(view->viewport(), QPoint(260, 170));
    QTest::mouseRelease(view->viewport(), Qt::LeftButton, {}, QPoint(260, 170));
    // Dragging from (300, 200) to (260, 170) moves the mouse by (-40, -30), so the scroll values
    // grow by (40, 30).
    EXPECT_EQ(scrollAt(), before + QPointF(40, 30)) << "the page follows the mouse";

    view->SetZoom(1000);
    // Zoom is clamped to kMaxZoom.
    EXPECT_EQ(view->Zoom(), PageView::kMaxZoom);
}

TEST(PageWindow, FitPageFitsTheLargestPageADrawingCanHave) {
    PagePicture picture;
    picture.Record(FigureSettings{}, [](Surface& surface) {
        surface.MoveTo(0, 0);
        // A line reaching down to -(INT32_MAX - 1000) gives a page height near the limit of a
        // 32-bit int.
        surface.LineTo(1000, -(INT32_MAX - 1000));
    });
    ASSERT_GE(picture.Page().Height(), INT32_MAX - 1000);
    PagePreviewWindow window(picture);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    QTest::mouseClick(Child<QPushButton>(window, "ButtonFitPage"), Qt::LeftButton);
    const PageView& view = window.View();
    const double shown = picture.Page().Height() * view.PixelsPerUnit();
    EXPECT_LE(shown, view.viewport()->height() - 31);
    // Between the view height minus 33 and minus 31, the page height fills the view apart from its
    // 32-pixel border.
    EXPECT_GE(shown, view.viewport()->height() - 33) << "the height fills the view";
    const QString label = Child<QLabel>(window, "ZoomLabel")->text();
    // At this page size the zoom label must start with "0.00".
    EXPECT_TRUE(label.startsWith(QStringLiteral("0.00"))) << label.toStdString();
}

TEST(PageWindow, CtrlPlusAndMinusZoomAndTheButtonsFit) {
    // An empty picture, a page one millimetre square, is enough to work the zoom keys and fit
    // buttons.
    PagePicture picture;
    PagePreviewWindow window(picture);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    QTest::mouseClick(Child<QPushButton>(window, "ButtonActualSize"), Qt::LeftButton);
    EXPECT_EQ(window.View().Zoom(), 1.0);
    EXPECT_EQ(Child<QLabel>(window, "ZoomLabel")->text(), QStringLiteral("100 %"));
    // Ctrl+Plus multiplies the zoom by 1.25: 1.0 becomes 1.25.
    QTest::keyClick(&window, Qt::Key_Plus, Qt::ControlModifier);
    EXPECT_DOUBLE_EQ(window.View().Zoom(), 1.25);
    QTest::keyClick(&window, Qt::Key_Minus, Qt::ControlModifier);
    QTest::keyClick(&window, Qt::Key_Minus, Qt::ControlModifier);
    // Two Ctrl+Minus divide by 1.25 twice: 1.25 becomes 1.0, then 0.8.
    EXPECT_DOUBLE_EQ(window.View().Zoom(), 0.8);
    // The label shows the zoom as a percentage: 0.8 is "80 %".
    EXPECT_EQ(Child<QLabel>(window, "ZoomLabel")->text(), QStringLiteral("80 %"));
    QTest::mouseClick(Child<QPushButton>(window, "ButtonFitWidth"), Qt::LeftButton);
    EXPECT_EQ(window.View().CurrentFit(), PageView::Fit::Width);
    QTest::mouseClick(Child<QPushButton>(window, "ButtonFitPage"), Qt::LeftButton);
    EXPECT_EQ(window.View().CurrentFit(), PageView::Fit::Page);
}

} // namespace
} // namespace karvello
