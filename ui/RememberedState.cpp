/*
 * Keeps the windows' state between runs through QSettings, under the keys below.
 * RestoreWindowState and SaveWindowState mirror each other: the recent pairs as a string list, the
 * geometry as bytes, and the settings as JSON from which WithoutDataSet has stripped what belongs
 * to one data set. The folder functions open a fresh settings object on each call.
 */
#include "ui/RememberedState.h"

#include <QFileInfo>
#include <QStringList>
#include <string>

#include "mapdata/SettingsFile.h"
#include "ui/MainWindow.h"

namespace karvello {

namespace {

// Restore and save share these keys; renaming one loses what earlier runs kept under it.
const QString kRecentKey = QStringLiteral("Recent/Files");
const QString kGeometryKey = QStringLiteral("MainWindow/Geometry");
const QString kSettingsKey = QStringLiteral("Settings/Json");

// The settings that hold for any maps: those of one data set are dropped.
AllSettings WithoutDataSet(AllSettings settings) {
    settings.Ranges.clear();
    settings.QtlFile.clear();
    settings.Annotations.TitleTexts.clear();
    settings.Annotations.ShowOnly.reset();
    settings.Figure.MapOrder.clear();
    settings.Figure.Rows.clear();
    settings.Figure.LodFile.clear();
    return settings;
}

} // namespace

// The same format, scope and names on every call, so each object opens the same place.
std::unique_ptr<QSettings> ProgramSettings() {
    return std::make_unique<QSettings>(QSettings::NativeFormat, QSettings::UserScope,
                                       QStringLiteral("karvello"), QStringLiteral("karvello"));
}

QString RememberedFolder(const QString& dialog) {
    return ProgramSettings()->value(QStringLiteral("Folders/") + dialog).toString();
}

void RememberFolder(const QString& dialog, const QString& file) {
    // The folder that holds the file is kept: "/data/a.map" keeps "/data".
    ProgramSettings()->setValue(QStringLiteral("Folders/") + dialog,
                                QFileInfo(file).absolutePath());
}

void RestoreWindowState(MainWindow& window, QSettings& settings) {
    MainWindow::RecentFiles recent;
    const QStringList entries = settings.value(kRecentKey).toStringList();
    // Each entry is the input file and the output file (empty for a map
    // file), parted by a line end, which no file name of the dialogs holds.
    for (const QString& entry : entries) {
        const QStringList files = entry.split(u'\n');
        // split keeps empty parts, so "a.map\n" gives ("a.map", ""). An entry with no line end, or
        // with two, is dropped.
        if (files.size() == 2 && !files[0].isEmpty()) {
            recent.emplace_back(files[0], files[1]);
        }
    }
    window.SetRecent(std::move(recent));
    const QByteArray geometry = settings.value(kGeometryKey).toByteArray();
    // Nothing is kept before the first run, and the window keeps its default size and place.
    if (!geometry.isEmpty()) {
        window.restoreGeometry(geometry);
    }
    const QByteArray json = settings.value(kSettingsKey).toByteArray();
    if (!json.isEmpty()) {
        window.RestoreSettings(json.toStdString());
    }
}

void SaveWindowState(const MainWindow& window, QSettings& settings) {
    QStringList entries;
    for (const auto& [input, output] : window.Recent()) {
        entries << input + u'\n' + output;
    }
    settings.setValue(kRecentKey, entries);
    settings.setValue(kGeometryKey, window.saveGeometry());
    settings.setValue(kSettingsKey,
                      QByteArray::fromStdString(WriteSettingsText(
                          WithoutDataSet(window.workspace().SettingsFile()), MarkerTable{})));
    // sync writes at once rather than when the object is destroyed.
    settings.sync();
}

} // namespace karvello
