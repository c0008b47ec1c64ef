// The system's own dialogs, driven by a timer while they wait modally.
#include <QApplication>
#include <QFileDialog>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>

#include "tests/ui/windows/WindowTestSupport.h"
#include "ui/Dialogs.h"

namespace karvello {
namespace {

// Runs answer on the modal dialog of kind T as soon as it is open. A dialog
// that never opens leaves the test to fail on its missing result, and one
// that answer does not close is closed, so nothing is left waiting.
template <typename T> void WhenOpen(const std::function<void(T&)>& answer) {
    // The timer is parented to the application rather than to this function, so it outlives the
    // call. It keeps firing while the code under test waits in the dialog's own event loop.
    auto* poll = new QTimer(qApp);
    // The count is held by a shared pointer because the lambda is not mutable, so its captures are
    // const. The pointer lets each call raise the one count.
    auto tries = std::make_shared<int>(0);
    // Every 10 ms the active modal widget is checked. After 500 tries, about five seconds, polling
    // ends without answering.
    QObject::connect(poll, &QTimer::timeout, poll, [poll, tries, answer] {
        if (auto* dialog = qobject_cast<T*>(QApplication::activeModalWidget())) {
            // Stopping first keeps a later tick from answering the same dialog again while the
            // answer runs.
            poll->stop();
            answer(*dialog);
            // A dialog still shown after the answer would keep the test waiting. It is therefore
            // rejected and the test marked failed.
            if (dialog->isVisible()) {
                ADD_FAILURE() << "the dialog was left open";
                dialog->reject();
            }
            // deleteLater is used because the timer is still inside its own timeout signal here.
            poll->deleteLater();
        } else if (++*tries > 500) {
            poll->deleteLater();
        }
    });
    poll->start(10);
}

// The metafile filter is selected first among five. A name typed without an extension, "maps",
// therefore comes back as "maps.emf" in the chosen folder.
TEST(SystemDialogs, SaveGivesANameWithoutExtensionTheMetafileExtension) {
    const QTemporaryDir folder;
    WhenOpen<QFileDialog>([&](QFileDialog& dialog) {
        EXPECT_EQ(dialog.selectedNameFilter(), QStringLiteral("Metafiles (*.emf)"));
        EXPECT_EQ(dialog.nameFilters().size(), 5);
        dialog.setDirectory(folder.path());
        dialog.selectFile(QStringLiteral("maps"));
        // QFileDialog declares its accept override protected. Calling it through QDialog's public
        // accept still reaches the override by virtual dispatch.
        static_cast<QDialog&>(dialog).accept();
    });
    const std::optional<QString> path = Dialogs::System().SaveFileName(nullptr, 300);
    ASSERT_TRUE(path.has_value());
    EXPECT_EQ(*path, folder.filePath(QStringLiteral("maps.emf")));
}

// The PNG filter names the resolution the figure settings give; it once
// said 300 dpi whatever the resolution chosen.
TEST(SystemDialogs, SaveOffersThePngImageAtTheResolutionChosen) {
    WhenOpen<QFileDialog>([&](QFileDialog& dialog) {
        EXPECT_TRUE(dialog.nameFilters().contains(QStringLiteral("PNG image, 600 dpi (*.png)")))
            << dialog.nameFilters().join(u';').toStdString();
        dialog.reject();
    });
    // The dialog is cancelled, so no name is given back.
    EXPECT_EQ(Dialogs::System().SaveFileName(nullptr, 600), std::nullopt);
    // Returns the name of the first filter whose suffix is "png", or an empty string if there is
    // none, which then fails both comparisons.
    const auto pngFilter = [](std::int32_t dpi) {
        for (const SaveFilter& filter : SaveFilters(dpi)) {
            if (filter.Suffix == QStringLiteral("png")) {
                return filter.Name;
            }
        }
        return QString();
    };
    EXPECT_EQ(pngFilter(72), QStringLiteral("PNG image, 72 dpi (*.png)"));
    EXPECT_EQ(pngFilter(300), QStringLiteral("PNG image, 300 dpi (*.png)"));
}

TEST(SystemDialogs, SaveOffersEveryDrawingFormatAfterTheMetafile) {
    const std::vector<SaveFilter> filters = SaveFilters(300);
    std::vector<QString> suffixes;
    for (const SaveFilter& filter : filters) {
        suffixes.push_back(filter.Suffix);
    }
    // The last "emf" belongs to "All files (*)", so a name saved under that filter still gets the
    // metafile suffix.
    EXPECT_EQ(suffixes, (std::vector<QString>{"emf", "svg", "pdf", "png", "emf"}));
    EXPECT_EQ(filters.front().Name, QStringLiteral("Metafiles (*.emf)"));
    EXPECT_EQ(filters.back().Name, QStringLiteral("All files (*)"));
}

TEST(SystemDialogs, OpenStartsOnTheLastFileWithTheFilterOfWhatItOpensAndCancelGivesNothing) {
    const QString last = QString::fromStdString(test::ExamplePath("mouse.raw"));
    // For each kind, the dialog starts on the last file, shows that kind's own filter list with
    // its first filter chosen, and gives nothing when cancelled.
    for (const OpenWhat what : {OpenWhat::MapmakerFile, OpenWhat::MapFile, OpenWhat::QtlTable}) {
        SCOPED_TRACE(static_cast<int>(what));
        WhenOpen<QFileDialog>([&](QFileDialog& dialog) {
            EXPECT_EQ(dialog.selectedFiles(), QStringList{last});
            EXPECT_EQ(dialog.nameFilters(), OpenFilters(what));
            EXPECT_EQ(dialog.selectedNameFilter(), OpenFilters(what).front());
            dialog.reject();
        });
        EXPECT_EQ(Dialogs::System().OpenFileName(nullptr, last, what), std::nullopt);
    }
}

TEST(SystemDialogs, OpenOfSeveralFilesTakesMoreThanOneAndCancelGivesNone) {
    const QString last = QString::fromStdString(test::ExamplePath("mouse.raw"));
    WhenOpen<QFileDialog>([&](QFileDialog& dialog) {
        // Several existing files may be picked at once. Cancelling yields an empty list rather
        // than no value.
        EXPECT_EQ(dialog.fileMode(), QFileDialog::ExistingFiles);
        EXPECT_EQ(dialog.selectedFiles(), QStringList{last});
        EXPECT_EQ(dialog.selectedNameFilter(), OpenFilters(OpenWhat::MapFile).front());
        dialog.reject();
    });
    EXPECT_EQ(Dialogs::System().OpenFileNames(nullptr, last, OpenWhat::MapFile), QStringList());
}

// One map file opens on map tables, a QTL table on QTL tables; a folder of
// them no longer looks empty behind the Mapmaker filter.
TEST(SystemDialogs, AMapFileOpensOnMapTablesAndAQtlTableOnQtlTables) {
    const QStringList mapFile = OpenFilters(OpenWhat::MapFile);
    EXPECT_EQ(mapFile.front(),
              QStringLiteral("Map tables (*.csv *.tsv *.txt *.map *.qtab *.mct *.bim)"));
    // Sorted copies are compared, so the map file and Mapmaker lists must hold the same filters
    // and may differ only in which comes first.
    QStringList sorted = mapFile;
    QStringList pair = OpenFilters(OpenWhat::MapmakerFile);
    sorted.sort();
    pair.sort();
    EXPECT_EQ(sorted, pair) << "the same filters, another first";
    EXPECT_EQ(OpenFilters(OpenWhat::QtlTable),
              (QStringList{QStringLiteral("QTL tables (*.csv *.tsv *.txt)"),
                           QStringLiteral("Text files (*.txt)"), QStringLiteral("All files (*)")}));
}

TEST(SystemDialogs, OpenShowsMapmakerFilesFirstThenMapTablesAndAllFilesLast) {
    // Called with no kind, the list begins with the Mapmaker filter and ends with the catch-all.
    EXPECT_EQ(
        OpenFilters(),
        (QStringList{QStringLiteral("Mapmaker files (*.raw *.out *.txt *.log)"),
                     QStringLiteral("Lep-MAP3 files (*.txt *.call)"),
                     QStringLiteral("R/qtl gary files (markerpos.txt chrid.dat)"),
                     QStringLiteral("Map tables (*.csv *.tsv *.txt *.map *.qtab *.mct *.bim)"),
                     QStringLiteral("Text files (*.txt)"), QStringLiteral("All files (*)")}));
}

TEST(SystemDialogs, TheErrorBoxHasTheTitleAnErrorIconAndOneOkButton) {
    // seen proves the box opened at all, since WhenOpen gives up silently on a dialog that never
    // appears.
    bool seen = false;
    WhenOpen<QMessageBox>([&](QMessageBox& box) {
        seen = true;
        EXPECT_EQ(box.windowTitle(), QStringLiteral("Karvello"));
        EXPECT_EQ(box.icon(), QMessageBox::Critical);
        EXPECT_EQ(box.text(), QStringLiteral("Canvas does not allow drawing."));
        EXPECT_EQ(box.buttons().size(), 1);
        EXPECT_EQ(box.standardButton(box.buttons().front()), QMessageBox::Ok);
        // Clicking the one button closes the box, so ShowError returns and WhenOpen finds nothing
        // left open.
        box.buttons().front()->click();
    });
    Dialogs::System().ShowError(nullptr, QStringLiteral("Canvas does not allow drawing."));
    EXPECT_TRUE(seen);
}

} // namespace
} // namespace karvello
