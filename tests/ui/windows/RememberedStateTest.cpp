// What the windows keep between runs: recent files, the main window's size,
// the settings that hold for any maps, and each file dialog's last folder;
// kept in the temporary settings place the test program sets up.
#include <QByteArray>
#include <QDir>
#include <QLabel>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "mapdata/SettingsFile.h"
#include "tests/ui/windows/WindowTestSupport.h"
#include "ui/MainWindow.h"
#include "ui/ProgramStart.h"
#include "ui/RememberedState.h"

namespace karvello {
namespace {

class RememberedStateTest : public ::testing::Test {
  protected:
    // Each call builds a fresh set of windows on the same fake dialogs, so two runs in one test
    // share the queued answers and the recorded errors.
    ProgramWindows Open() { return CreateWindows(dialogs.Make(), PlatformServices::Default()); }
    static QString StatusOf(const MainWindow& window) {
        return test::Child<QLabel>(window, "StatusLine")->text();
    }

    test::FakeDialogs dialogs;
};

TEST_F(RememberedStateTest, TheSettingsPlaceIsTheTestsOwn) {
    // The test program points this variable at its own temporary place; if it is empty, the
    // settings would land in the user's real folder, so the test stops here.
    const QString place = QString::fromLocal8Bit(qgetenv("XDG_CONFIG_HOME"));
    ASSERT_FALSE(place.isEmpty());
    EXPECT_TRUE(ProgramSettings()->fileName().startsWith(place))
        << ProgramSettings()->fileName().toStdString();
    EXPECT_FALSE(ProgramSettings()->fileName().startsWith(QDir::homePath() + "/.config"));
}

TEST_F(RememberedStateTest, ANewRunGetsTheRecentFilesTheSizeAndTheSettingsForAnyMaps) {
    const QTemporaryDir folder;
    // Holds what the first run saves and the second run reads, kept apart from the program's own
    // settings file.
    QSettings kept(folder.filePath(QStringLiteral("kept.ini")), QSettings::IniFormat);
    MainWindow::RecentFiles recent;
    {
        ProgramWindows first = Open();
        MainWindow& window = *first.Form2;
        window.OpenFiles(QString::fromStdString(test::ExamplePath("mouse.raw")),
                         QString::fromStdString(test::ExamplePath("mouse_tutorial.out")));
        // The message is built only when the check fails, so front() is read only when there is at
        // least one error.
        ASSERT_TRUE(dialogs.errors.empty()) << dialogs.errors.front().toStdString();
        AllSettings settings = window.workspace().SettingsFile();
        settings.Figure.Dpi = 150;
        settings.Annotations.Titles = true;
        // Of one data set only: not kept.
        settings.Annotations.TitleTexts[1] = "Chromosome 1";
        // The map order and the colour ranges also belong to the loaded maps, and the second run
        // expects both gone.
        settings.Figure.MapOrder = "2,1";
        settings.Ranges = {{0, 2, 0x0000FF}};
        // The settings pass through their text form, as a settings file would carry them.
        window.RestoreSettings(WriteSettingsText(settings, window.workspace().AllMarkers()));
        ASSERT_EQ(window.workspace().Figure().Dpi, 150);
        // One title text here shows the restore took it, so its absence after the second run comes
        // from what is saved, not from a lost edit.
        ASSERT_EQ(window.workspace().Annotations().TitleTexts.size(), 1u);
        window.resize(700, 520);
        recent = window.Recent();
        ASSERT_EQ(recent.size(), 1u);
        SaveWindowState(window, kept);
    }
    ProgramWindows second = Open();
    MainWindow& window = *second.Form2;
    // The second run opens no files, so everything it shows must come from the kept file.
    RestoreWindowState(window, kept);
    EXPECT_EQ(window.Recent(), recent);
    EXPECT_EQ(window.size(), QSize(700, 520));
    EXPECT_EQ(window.workspace().Figure().Dpi, 150);
    EXPECT_TRUE(window.workspace().Annotations().Titles);
    EXPECT_TRUE(window.workspace().Annotations().TitleTexts.empty());
    EXPECT_TRUE(window.workspace().Figure().MapOrder.empty());
    EXPECT_TRUE(window.workspace().ColourRanges().empty());
    EXPECT_TRUE(dialogs.errors.empty());
}

TEST_F(RememberedStateTest, KeptSettingsThatDoNotReadLeaveTheDefaultsAndSaySo) {
    const QTemporaryDir folder;
    QSettings kept(folder.filePath(QStringLiteral("kept.ini")), QSettings::IniFormat);
    // This JSON has no closing brace, so it cannot be read.
    kept.setValue(QStringLiteral("Settings/Json"), QByteArray("{\"Dpi\": 0"));
    kept.setValue(QStringLiteral("Recent/Files"), QStringList{QStringLiteral("no line end")});
    ProgramWindows windows = Open();
    // Read before the restore, so the check can show that a failed read changes nothing.
    const std::int32_t dpi = windows.Form2->workspace().Figure().Dpi;
    RestoreWindowState(*windows.Form2, kept);
    EXPECT_EQ(windows.Form2->workspace().Figure().Dpi, dpi);
    EXPECT_EQ(StatusOf(*windows.Form2),
              QStringLiteral("The settings of the last run are not taken:"));
    const QString said = test::Child<QPlainTextEdit>(*windows.Form2, "EditWarnings")->toPlainText();
    EXPECT_TRUE(said.startsWith(QStringLiteral("Settings file \"the settings kept from the last "
                                               "run\"")))
        << said.toStdString();
    EXPECT_TRUE(windows.Form2->Recent().empty());
    EXPECT_TRUE(dialogs.errors.empty());
}

TEST_F(RememberedStateTest, EachFileDialogKeepsItsOwnLastFolder) {
    const QTemporaryDir maps;
    const QTemporaryDir figures;
    // Each key names one dialog, and the folder of the given file is kept rather than the file
    // itself.
    RememberFolder(QStringLiteral("open"), maps.filePath(QStringLiteral("a.csv")));
    RememberFolder(QStringLiteral("save"), figures.filePath(QStringLiteral("f.svg")));
    EXPECT_EQ(RememberedFolder(QStringLiteral("open")), QDir(maps.path()).absolutePath());
    EXPECT_EQ(RememberedFolder(QStringLiteral("save")), QDir(figures.path()).absolutePath());
    // A key that was never saved gives an empty string.
    EXPECT_EQ(RememberedFolder(QStringLiteral("never used")), QString());
}

} // namespace
} // namespace karvello
