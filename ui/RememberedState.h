#pragma once
// What the windows keep between runs, in the platform's settings place
// (~/.config/karvello/karvello.conf on Linux, the registry on Windows): the
// recent files, each file dialog's last folder, the main window's size and
// place, and the last settings as a settings file's JSON. Settings that
// belong to one data set (colour ranges, titles, the markers to label, the
// map order and rows, the QTL and LOD tables) are not kept, as the next run
// may load other maps.

#include <QSettings>
#include <QString>
#include <memory>

namespace karvello {

class MainWindow;

// The program's settings place.
std::unique_ptr<QSettings> ProgramSettings();

// The folder the file dialog of the given kind ("open", "qtl", "save",
// "settings") last chose a file in; empty before the first choice.
QString RememberedFolder(const QString& dialog);
// Keeps the folder of file as the dialog's last folder.
void RememberFolder(const QString& dialog, const QString& file);

// Gives the window the recent files, size, place and settings kept. Kept
// settings that do not read (from another version, or edited by hand) are
// left alone, with a word in the status line.
void RestoreWindowState(MainWindow& window, QSettings& settings);
// Keeps the window's recent files, size, place and settings.
void SaveWindowState(const MainWindow& window, QSettings& settings);

} // namespace karvello
