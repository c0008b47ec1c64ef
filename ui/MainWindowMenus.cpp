// The main window's menu bar and what it adds to the buttons: opening a pair
// through both dialogs, the recent files, settings files, copying the figure
// to the clipboard, printing it, zooming the page preview and About. A menu
// item that has a button runs the button's own handler.

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QKeySequence>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QPainter>
#include <QPrinter>
#include <QPushButton>
#include <QTemporaryDir>
#include <QUndoStack>
#include <algorithm>

#include "base/Error.h"
#include "mapdata/SettingsFile.h"
#include "ui/Controls.h"
#include "ui/MainWindow.h"
#include "ui/PagePreview.h"

namespace karvello {

namespace {

// Keeps an action available exactly while a control is: the menu item of a
// button greys out with it.
class EnabledFollower : public QObject {
  public:
    // The follower is a child of the action, so it goes when the action does. The action takes the
    // control's state at once, since the filter only hears of later changes.
    EnabledFollower(QAction* action, QWidget* control) : QObject(action), action_(action) {
        control->installEventFilter(this);
        action->setEnabled(control->isEnabled());
    }

  protected:
    // Returning false lets the control go on to handle the event as well.
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::EnabledChange) {
            action_->setEnabled(static_cast<QWidget*>(watched)->isEnabled());
        }
        return false;
    }

  private:
    QAction* action_;
};

// A default shortcut is an empty key sequence, which leaves the action with no shortcut. The
// object name lets the action be found by name.
QAction* AddAction(QMenu* menu, const char* name, const QString& text,
                   const QKeySequence& shortcut = {}) {
    QAction* action = menu->addAction(text);
    action->setObjectName(QString::fromLatin1(name));
    action->setShortcut(shortcut);
    return action;
}

// Where the README is for a reader of the installed program: beside the
// program in the installed documentation folder, else the source tree's.
QString ReadmePlace() {
    // The folder is taken from the running program's place, not from the working folder.
    const QDir programFolder(QCoreApplication::applicationDirPath());
    const QString installed =
        programFolder.absoluteFilePath(QStringLiteral("../share/doc/karvello/README.md"));
    if (QFileInfo::exists(installed)) {
        return QDir::cleanPath(installed);
    }
    // When no installed copy is found the About text names the source folder in words rather than
    // a path.
    return QStringLiteral("README.md in Karvello's source folder");
}

} // namespace

// The buttons and the map list must exist before this runs, as each EnabledFollower installs its
// filter on one of them at once.
void MainWindow::CreateMenus() {
    QMenu* file = menuBar()->addMenu(QStringLiteral("&File"));
    file->setObjectName(QStringLiteral("MenuFile"));
    connect(AddAction(file, "ActionOpenPair", QStringLiteral("&Open Mapmaker pair..."),
                      QKeySequence::Open),
            &QAction::triggered, this, &MainWindow::OpenPairClick);
    connect(AddAction(file, "ActionOpenMapFile", QStringLiteral("Open &map file...")),
            &QAction::triggered, this, &MainWindow::OpenMapTableClick);
    // recentMenu_ is set before FillRecentMenu, which does nothing while it is null; recent files
    // set earlier reach the menu through this call.
    recentMenu_ = file->addMenu(QStringLiteral("Open &recent"));
    recentMenu_->setObjectName(QStringLiteral("MenuRecent"));
    FillRecentMenu();
    file->addSeparator();
    connect(AddAction(file, "ActionLoadSettings", QStringLiteral("&Load settings...")),
            &QAction::triggered, this, &MainWindow::LoadSettingsClick);
    connect(AddAction(file, "ActionSaveSettings", QStringLiteral("Sa&ve settings...")),
            &QAction::triggered, this, &MainWindow::SaveSettingsClick);
    file->addSeparator();
    QAction* saveFigure = AddAction(file, "ActionSaveFigure", QStringLiteral("&Save figure as..."),
                                    QKeySequence::Save);
    connect(saveFigure, &QAction::triggered, this, &MainWindow::DrawClick);
    // The follower is owned by the action, so nothing else keeps or deletes it.
    new EnabledFollower(saveFigure, drawButton_);
    QAction* copy = AddAction(file, "ActionCopyFigure", QStringLiteral("&Copy figure"),
                              QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_C));
    connect(copy, &QAction::triggered, this, &MainWindow::CopyFigureClick);
    new EnabledFollower(copy, drawButton_);
    QAction* print =
        AddAction(file, "ActionPrint", QStringLiteral("&Print..."), QKeySequence::Print);
    connect(print, &QAction::triggered, this, &MainWindow::PrintClick);
    new EnabledFollower(print, drawButton_);
    file->addSeparator();
    connect(
        AddAction(file, "ActionQuit", QStringLiteral("&Quit"), QKeySequence(Qt::CTRL | Qt::Key_Q)),
        &QAction::triggered, this, &MainWindow::ExitClick);

    QMenu* edit = menuBar()->addMenu(QStringLiteral("&Edit"));
    edit->setObjectName(QStringLiteral("MenuEdit"));
    // Undo and redo name the step they take back or make again.
    QAction* undo = undoStack_->createUndoAction(edit, QStringLiteral("&Undo"));
    undo->setObjectName(QStringLiteral("ActionUndo"));
    undo->setShortcuts(QKeySequence::Undo);
    edit->addAction(undo);
    QAction* redo = undoStack_->createRedoAction(edit, QStringLiteral("&Redo"));
    redo->setObjectName(QStringLiteral("ActionRedo"));
    // Ctrl+Shift+Z and Ctrl+Y on every platform, whichever it names first.
    QList<QKeySequence> redoKeys = QKeySequence::keyBindings(QKeySequence::Redo);
    for (const QKeySequence& key :
         {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z), QKeySequence(Qt::CTRL | Qt::Key_Y)}) {
        if (!redoKeys.contains(key)) {
            redoKeys.append(key);
        }
    }
    redo->setShortcuts(redoKeys);
    edit->addAction(redo);
    edit->addSeparator();
    QAction* options = AddAction(edit, "ActionOptions", QStringLiteral("&Options..."));
    connect(options, &QAction::triggered, this, &MainWindow::OptionsClick);
    new EnabledFollower(options, optionsButton_);
    QAction* title = AddAction(edit, "ActionMapTitle", QStringLiteral("Map &title..."),
                               QKeySequence(Qt::Key_F2));
    // With no map selected the row passed on is -1; the action follows only the list's enabled
    // state, not its selection.
    connect(title, &QAction::triggered, this,
            [this] { EditTitle(MapIndexAt(SelectedRow(*mapList_))); });
    new EnabledFollower(title, mapList_);
    QAction* annotations = AddAction(edit, "ActionAnnotations", QStringLiteral("&Annotations..."));
    // The menu item clicks the button itself, so it runs exactly what the button runs.
    connect(annotations, &QAction::triggered, annotationsButton_, &QPushButton::click);
    new EnabledFollower(annotations, annotationsButton_);
    edit->addSeparator();
    QAction* up = AddAction(edit, "ActionMoveMapUp", QStringLiteral("Move map &up"),
                            QKeySequence(Qt::ALT | Qt::Key_Up));
    connect(up, &QAction::triggered, this, [this] { MoveSelectedMap(-1); });
    new EnabledFollower(up, mapList_);
    QAction* down = AddAction(edit, "ActionMoveMapDown", QStringLiteral("Move map &down"),
                              QKeySequence(Qt::ALT | Qt::Key_Down));
    connect(down, &QAction::triggered, this, [this] { MoveSelectedMap(1); });
    new EnabledFollower(down, mapList_);

    QMenu* view = menuBar()->addMenu(QStringLiteral("&View"));
    view->setObjectName(QStringLiteral("MenuView"));
    QAction* page = AddAction(view, "ActionPagePreview", QStringLiteral("&Page preview"));
    connect(page, &QAction::triggered, pagePreviewButton_, &QPushButton::click);
    new EnabledFollower(page, pagePreviewButton_);
    // steps is read only when neither fit nor trueSize is set.
    const struct {
        const char* name;
        QString text;
        QKeySequence shortcut;
        int steps;
        bool fit;
        bool trueSize;
    } zooms[] = {
        {"ActionZoomIn", QStringLiteral("Zoom &in"), QKeySequence::ZoomIn, 1, false, false},
        {"ActionZoomOut", QStringLiteral("Zoom &out"), QKeySequence::ZoomOut, -1, false, false},
        {"ActionFitPage", QStringLiteral("&Fit page"), QKeySequence(Qt::CTRL | Qt::Key_9), 0, true,
         false},
        {"ActionTrueSize", QStringLiteral("&100 % (true size)"), QKeySequence(Qt::CTRL | Qt::Key_0),
         0, false, true},
    };
    for (const auto& zoom : zooms) {
        QAction* action = AddAction(view, zoom.name, zoom.text, zoom.shortcut);
        // The row is captured by copy, so the lambda does not refer into the table, which ends
        // with this function.
        connect(action, &QAction::triggered, this,
                [this, zoom] { ZoomClick(zoom.steps, zoom.fit, zoom.trueSize); });
        new EnabledFollower(action, pagePreviewButton_);
    }

    QMenu* help = menuBar()->addMenu(QStringLiteral("&Help"));
    help->setObjectName(QStringLiteral("MenuHelp"));
    connect(AddAction(help, "ActionAbout", QStringLiteral("&About Karvello")), &QAction::triggered,
            this, &MainWindow::AboutClick);
}

// The second dialog starts at the file chosen first. Cancelling it keeps that first file as the
// next starting point but opens nothing.
void MainWindow::OpenPairClick() {
    const auto input = dialogs_.OpenFileName(this, lastOpenFile_, OpenWhat::MapmakerFile);
    if (!input) {
        return;
    }
    lastOpenFile_ = *input;
    const auto output = dialogs_.OpenFileName(this, lastOpenFile_, OpenWhat::MapmakerFile);
    if (!output) {
        return;
    }
    lastOpenFile_ = *output;
    OpenFiles(*input, *output);
}

void MainWindow::SetRecent(RecentFiles recent) {
    // The list's front is kept and the oldest entries are dropped.
    if (recent.size() > kRecentCount) {
        recent.resize(kRecentCount);
    }
    recent_ = std::move(recent);
    FillRecentMenu();
}

// Paths are made absolute so that one file reached by two relative paths is one entry; an output
// that is blank is kept as empty. Remembering B in A, B, C gives B, A, C.
void MainWindow::RememberRecent(const QString& input, const QString& output) {
    const std::pair<QString, QString> entry(
        QFileInfo(input).absoluteFilePath(),
        output.trimmed().isEmpty() ? QString() : QFileInfo(output).absoluteFilePath());
    RecentFiles recent = recent_;
    recent.erase(std::remove(recent.begin(), recent.end(), entry), recent.end());
    recent.insert(recent.begin(), entry);
    SetRecent(std::move(recent));
}

void MainWindow::FillRecentMenu() {
    if (recentMenu_ == nullptr) {
        return;
    }
    // The old actions belong to the menu and go with their connections.
    recentMenu_->clear();
    int number = 0;
    for (const auto& [input, output] : recent_) {
        ++number;
        QString text = QFileInfo(input).fileName();
        if (!output.isEmpty()) {
            text += QStringLiteral(" + ") + QFileInfo(output).fileName();
        }
        // The number becomes the item's keyboard mnemonic, and an "&" in a file name is doubled so
        // that it shows as itself.
        QAction* action =
            recentMenu_->addAction(QStringLiteral("&%1 ").arg(number) + text.replace(u'&', "&&"));
        action->setToolTip(output.isEmpty() ? input : input + u'\n' + output);
        action->setStatusTip(action->toolTip());
        // The paths are captured by copy, since a later SetRecent replaces the list the loop
        // reads.
        connect(action, &QAction::triggered, this,
                [this, input = input, output = output] { OpenFiles(input, output); });
    }
    // With no recent files the submenu is greyed out.
    recentMenu_->setEnabled(!recent_.empty());
}

void MainWindow::LoadSettingsClick() {
    const auto path = dialogs_.SettingsFileName(this, false);
    if (!path) {
        return;
    }
    // The file is read before Edit, so a file that fails makes no undo step; a file that changes
    // nothing makes none either, as Edit drops an unchanged step.
    AllSettings chosen;
    try {
        chosen = ReadSettingsFile(FileName(*path), ws_.SettingsFile(), ws_.AllMarkers());
    } catch (const std::exception& error) {
        ShowError(error.what());
        return;
    }
    Edit(QStringLiteral("load settings"), [&] { ApplySettings(std::move(chosen)); });
}

// Applied directly, not through Edit, so these settings make no undo step; a text that fails only
// brings a warning.
void MainWindow::RestoreSettings(const std::string& text) {
    try {
        ApplySettings(ReadSettingsText(text, "the settings kept from the last run",
                                       ws_.SettingsFile(), ws_.AllMarkers()));
    } catch (const std::exception& error) {
        ShowWarnings(QStringLiteral("The settings of the last run are not taken:"), {error.what()});
    }
}

void MainWindow::SaveSettingsClick() {
    const auto path = dialogs_.SettingsFileName(this, true);
    if (!path) {
        return;
    }
    // An error while saving is thrown inside RunEvent and left to it, so the status line is set
    // only after a save that worked.
    RunEvent([&] {
        ws_.SaveSettingsFile(FileName(*path));
        ShowStatus(QStringLiteral("Saved the settings into ") + QFileInfo(*path).fileName() + u'.',
                   false);
    });
}

void MainWindow::CopyFigureClick() {
    RunEvent([this] {
        ws_.RequireTickedMaps();
        // Drawn as "Draw" draws into a file, so that what is pasted is what
        // a file would hold.
        QTemporaryDir folder;
        if (!folder.isValid()) {
            throw KarvelloError("Cannot copy the figure: there is no room for its temporary "
                                "files (" +
                                folder.errorString().toStdString() + ").");
        }
        const QString svgPath = folder.filePath(QStringLiteral("figure.svg"));
        const QString pngPath = folder.filePath(QStringLiteral("figure.png"));
        static_cast<void>(ws_.Draw(FileName(svgPath), platform_.CreateFileCanvas));
        QFile svg(svgPath);
        if (!svg.open(QIODevice::ReadOnly)) {
            throw KarvelloError("Cannot copy the figure: its SVG could not be read back (" +
                                svg.errorString().toStdString() + ").");
        }
        auto data = std::make_unique<QMimeData>();
        data->setData(QStringLiteral("image/svg+xml"), svg.readAll());
        // The picture for programs that take no SVG; a figure too large
        // for an image is copied as SVG alone.
        std::string note;
        // Only a KarvelloError from drawing the PNG is caught; its text tells why the copy holds
        // SVG alone.
        try {
            static_cast<void>(ws_.Draw(FileName(pngPath), platform_.CreateFileCanvas));
            QImage image(pngPath);
            if (!image.isNull()) {
                data->setImageData(image);
            }
        } catch (const KarvelloError& error) {
            note = error.what();
        }
        // The clipboard takes over the data, so the pointer is released rather than deleted.
        QGuiApplication::clipboard()->setMimeData(data.release());
        if (note.empty()) {
            ShowStatus(QStringLiteral("Copied the figure as SVG and PNG."), false);
        } else {
            ShowWarnings(QStringLiteral("Copied the figure as SVG only:"), {note});
        }
    });
}

void MainWindow::PrintClick() {
    RunEvent([this] {
        ws_.RequireTickedMaps();
        // The page is refreshed first so that what is printed follows the current settings.
        RefreshPage();
        if (pagePicture_.Empty()) {
            throw KarvelloError(pageWindow_->Message().isEmpty()
                                    ? std::string("There is nothing to print.")
                                    : pageWindow_->Message().toStdString());
        }
        QPrinter printer(QPrinter::HighResolution);
        printer.setDocName(QStringLiteral("Karvello figure"));
        // A false result here ends printing with no message.
        if (!dialogs_.SetUpPrinter(this, printer)) {
            return;
        }
        QPainter painter;
        if (!painter.begin(&printer)) {
            throw KarvelloError("Cannot print: the printer could not be started.");
        }
        // At its true size where it fits the paper, else made smaller to fit.
        const QRect paper = printer.pageLayout().paintRectPixels(printer.resolution());
        const PageBox page = pagePicture_.Page();
        // A printer's resolution is in dots per inch and an inch is 2540 hundredths of a mm; at
        // 1200 dpi this gives about 0.47 dots a unit. A page 21000 units wide on paper 9600 dots
        // wide gives 9600 / 21000, about 0.46, so the smaller is used and the figure shrinks to
        // fit.
        double pxPerUnit = printer.resolution() / 2540.0;
        // A page measure below 1 counts as 1, so an empty page cannot divide by zero.
        pxPerUnit = std::min({pxPerUnit, paper.width() / std::max(1.0, double(page.Width())),
                              paper.height() / std::max(1.0, double(page.Height()))});
        // The painter's origin is the paintable area's corner, so the figure starts at its top
        // left.
        pagePicture_.Paint(painter, pxPerUnit, QPointF(0, 0), QRect(QPoint(0, 0), paper.size()));
        if (!painter.end()) {
            throw KarvelloError("Cannot print: the printer did not take the page.");
        }
        ShowStatus(QStringLiteral("Sent the figure to the printer."), false);
    });
}

void MainWindow::ZoomClick(int steps, bool fit, bool trueSize) {
    // The page window is shown first so that the zoom is seen at once.
    ShowPageWindow();
    PageView& view = pageWindow_->View();
    // Fit wins over true size, and both win over steps.
    if (fit) {
        view.SetFit(PageView::Fit::Page);
    } else if (trueSize) {
        view.SetZoom(1.0);
    } else {
        view.ZoomBy(steps);
    }
}

void MainWindow::AboutClick() {
    // The text is rich text, so the README's place is escaped before it is put in; the version
    // comes from the build's KARVELLO_VERSION.
    dialogs_.ShowMessage(
        this, QStringLiteral("About Karvello"),
        QStringLiteral("<p><b>Karvello %1</b></p>"
                       "<p>Draws genetic linkage maps (Mapmaker pairs and the map files of other "
                       "mapping programs) as EMF, SVG, PDF and PNG figures.</p>"
                       "<p>The README, which describes every option and the command line "
                       "(<tt>karvello --help</tt>): %2</p>")
            .arg(QStringLiteral(KARVELLO_VERSION), ReadmePlace().toHtmlEscaped()));
}

} // namespace karvello
