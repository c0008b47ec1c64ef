#pragma once
// The main window: the two file boxes, "Load", the maps list, the preview,
// "Flip vertically", "Options", "Draw" and "Exit", under a menu bar whose
// File, Edit, View and Help menus run the same code as the buttons and add
// what has no button (settings files, copying and printing the figure, the
// recent files, zoom, About). Each event handler reads
// its controls, runs one operation of the workspace and shows the result;
// errors end the event in the standard error box and the program goes on.

#include <QMainWindow>
#include <QString>
#include <QStringList>
#include <array>
#include <functional>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/PagePicture.h"
#include "ui/Dialogs.h"
#include "ui/PlatformServices.h"
#include "workspace/Workspace.h"

class QAction;
class QCheckBox;
class QMenu;
class QLabel;
class QLineEdit;
class QListWidget;
class QPainter;
class QPlainTextEdit;
class QPushButton;
class QToolButton;
class QUndoStack;

namespace karvello {

class MapList;
class OptionsWindow;
class PagePreviewWindow;
class AnnotationsWindow;
class PreviewBox;

class MainWindow : public QMainWindow {
    Q_OBJECT
  public:
    // Creates the window with the workspace's defaults: nothing
    // loaded, the map controls unavailable, the input-file box focused.
    MainWindow(const Dialogs& dialogs, const PlatformServices& platform, QWidget* parent = nullptr);
    ~MainWindow() override;

    // The options window that "Options" shows; created after this window.
    void SetOptionsWindow(OptionsWindow* optionsWindow) { optionsWindow_ = optionsWindow; }

    const Workspace& workspace() const { return ws_; }
    // Puts the files into their boxes and loads them, as "Load" does: a
    // Mapmaker pair, or with output empty a map file of another program.
    void OpenFiles(const QString& input, const QString& output);
    // The page preview's picture and window; the window is hidden until
    // "Page preview" shows it.
    const PagePicture& PagePreviewPicture() const { return pagePicture_; }
    PagePreviewWindow& PageWindow() { return *pageWindow_; }
    AnnotationsWindow& annotationsWindow() { return *annotationsWindow_; }

    // The size the window opens with before it has a size kept from an
    // earlier run; it grows from there, the preview taking the room.
    static constexpr int kStartWidth = 760;
    static constexpr int kStartHeight = 540;

    // The files loaded last, most recent first: an input file and an output
    // file, or a map file and an empty text. "Open recent" offers them.
    using RecentFiles = std::vector<std::pair<QString, QString>>;
    const RecentFiles& Recent() const { return recent_; }
    void SetRecent(RecentFiles recent);
    static constexpr std::size_t kRecentCount = 8;
    // Reads settings kept from an earlier run (a settings file's text) over
    // the current ones and applies them; text that does not read changes
    // nothing and is named in the status line.
    void RestoreSettings(const std::string& text);

  protected:
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    // Files dropped on the window open as "Open map table..." opens one
    // (one file) or as a Mapmaker pair (two files; the one that begins like
    // an input file is the input).
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

  private:
    void BrowseInputClick();
    void BrowseOutputClick();
    void LoadClick();
    void OpenMapTableClick();
    void MapListClick();
    void MapListTick(int row, bool ticked);
    void FlipClick(bool state);
    void PaintPreview(QPainter& painter);
    void OptionsClick();
    void DrawClick();
    void ExitClick();
    // What the menus add to the buttons (ui/MainWindowMenus.cpp).
    void CreateMenus();
    void OpenPairClick();
    void LoadSettingsClick();
    void SaveSettingsClick();
    void CopyFigureClick();
    void PrintClick();
    void AboutClick();
    void ZoomClick(int steps, bool fit, bool trueSize);
    // Puts the files just loaded first in "Open recent".
    void RememberRecent(const QString& input, const QString& output);
    void FillRecentMenu();
    // Takes the settings chosen in the options window or read from a
    // settings file into the workspace, and shows them.
    void ApplySettings(AllSettings chosen);
    void TickAll(bool ticked);
    void ShowPageWindow();
    // Records the page preview's picture anew from the workspace, as the
    // last step of every event that changes what Draw would write. Throws
    // what the drawing throws, leaving an empty picture.
    void RefreshPage();
    // Takes the annotations window's choices into the workspace.
    void ApplyAnnotations();
    // Asks for the title of the map of the list entry.
    void EditTitle(int mapIndex);

    // Shows text in the status line beside "Load"; an empty text clears it.
    // A warning shows in the error colour. The warnings panel empties.
    void ShowStatus(const QString& text, bool warning);
    // Shows the summary in the status line, in the error colour, and the
    // warnings whole in the panel below it, one a line, in the window's words.
    void ShowWarnings(const QString& summary, const std::vector<std::string>& warnings);
    static QString WarningText(std::string_view warning);
    // Shows the warnings of the QTL table just loaded, if it has any.
    void ShowQtlTableWarnings();

    // Shows the open dialog on the file last chosen through either picture
    // button, as one dialog serves both; a file chosen replaces box's text,
    // and cancelling changes nothing.
    void ChooseFile(QLineEdit& box);
    // Runs one event's body; an error ends it in the standard error box.
    void RunEvent(const std::function<void()>& body);
    void ShowError(std::string_view message);
    // Asks for a repaint of the preview as the last step of an event; an
    // error of that paint is then reported once.
    void RequestPreview();
    // The entries anew, in the workspace's order of the maps, with their
    // ticks and the selection: a sex-specific map's lengths follow the sex
    // the options choose, and the order the map order they give.
    void RefreshMapList();
    // The map of the list entry at row, -1 for none.
    int MapIndexAt(int row) const;

    // Undo and redo (ui/MainWindowEdits.cpp). Every change of the maps
    // loaded or of the settings (ticks, flips, titles, order, options,
    // settings loaded, annotations) runs through Edit: change runs, reporting
    // its own errors, and when it changed what Workspace::Edits holds it
    // becomes one step of the Edit menu's Undo, named what ("tick
    // 2170LG3"). Steps of one mergeKey (0 or more) that follow one another
    // are one step.
    void Edit(const QString& what, const std::function<void()>& change, int mergeKey = -1);
    // Puts the edits taken earlier back into the workspace and shows them.
    void PutBackEdits(const Workspace::EditState& edits);
    // Shows what the edits hold in the controls: the list's order, ticks and
    // texts, the flip box, the annotations window, the preview and the page.
    void ShowEdits();
    // Moves the map at row from of the list to row to, as one step.
    void MoveMap(int from, int to);
    // Moves the selected map step rows up (less than 0) or down.
    void MoveSelectedMap(int step);
    // The map as an Undo item names it: its group, else "map <number>".
    QString MapName(int mapIndex) const;
    // The controls that become available with the first complete load, in
    // the order they do.
    std::array<QWidget*, 13> MapControls() const;

    Dialogs dialogs_;
    PlatformServices platform_;
    Workspace ws_;
    OptionsWindow* optionsWindow_ = nullptr;
    QString lastOpenFile_;
    bool previewErrorPending_ = false;

    QLineEdit* inputBox_ = nullptr;
    QLineEdit* outputBox_ = nullptr;
    QToolButton* browseInputButton_ = nullptr;
    QToolButton* browseOutputButton_ = nullptr;
    QPushButton* loadButton_ = nullptr;
    QLabel* mapsLabel_ = nullptr;
    MapList* mapList_ = nullptr;
    QLabel* tickHint_ = nullptr;
    QPushButton* drawButton_ = nullptr;
    QLabel* informationLabel_ = nullptr;
    QPlainTextEdit* informationBox_ = nullptr;
    QLabel* previewLabel_ = nullptr;
    PreviewBox* previewBox_ = nullptr;
    QCheckBox* flipBox_ = nullptr;
    QPushButton* optionsButton_ = nullptr;
    QPushButton* exitButton_ = nullptr;
    QLabel* statusLine_ = nullptr;
    QPlainTextEdit* warningsBox_ = nullptr;
    // The panel shows the names to label that no marker has.
    bool showOnlyWarned_ = false;
    QPushButton* tickAllButton_ = nullptr;
    QPushButton* tickNoneButton_ = nullptr;
    QPushButton* pagePreviewButton_ = nullptr;
    PagePicture pagePicture_;
    PagePreviewWindow* pageWindow_ = nullptr;
    QPushButton* annotationsButton_ = nullptr;
    QPushButton* openMapTableButton_ = nullptr;
    AnnotationsWindow* annotationsWindow_ = nullptr;
    // The QTL table the workspace holds, as the user named it.
    QString qtlPath_;
    // The area under the menu bar that holds the controls.
    QWidget* content_ = nullptr;
    QMenu* recentMenu_ = nullptr;
    QUndoStack* undoStack_ = nullptr;
    RecentFiles recent_;
};

} // namespace karvello
