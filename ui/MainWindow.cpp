#include "ui/MainWindow.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QFileInfo>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QListWidget>
#include <QMenuBar>
#include <QMimeData>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QResizeEvent>
#include <QSignalBlocker>
#include <QSplitter>
#include <QTimer>
#include <QToolButton>
#include <QUndoStack>
#include <QUrl>
#include <algorithm>
#include <exception>
#include <new>
#include <string>

#include "base/Text.h"
#include "drawing/FigureLayout.h"
#include "mapdata/DrawSettingsTable.h"
#include "mapdata/FigureSettingsTable.h"
#include "mapdata/MapFileFormats.h"
#include "platform/Windows1252.h"
#include "ui/AnnotationsWindow.h"
#include "ui/Controls.h"
#include "ui/OptionsWindow.h"
#include "ui/PagePreview.h"
#include "ui/ProgressWindow.h"
#include "ui/WindowWords.h"

namespace karvello {

// The preview box: a plain widget whose painting is the main window's.
class PreviewBox : public QWidget {
  public:
    using QWidget::QWidget;
    std::function<void(QPainter&)> OnPaint;

  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        if (OnPaint) {
            OnPaint(painter);
        }
    }
};

namespace {

// What would make a figure fit, named by the windows' controls as their
// settings' rows label them.
FitRemedyWords WindowRemedyWords() {
    const auto quoted = [](std::string_view label) { return "\"" + std::string(label) + "\""; };
    const auto figure = [&](std::string_view name) {
        return quoted(FindFigureSetting(name)->Label);
    };
    FitRemedyWords words;
    words.WiderBox = "a larger " + quoted(FindDrawSetting("PageWidth")->Label);
    words.TallerBox = "a larger " + figure("Height");
    words.SmallerFont = "a smaller " + figure("FontHeight");
    words.OneNamePerLine = figure("NamesPerLine") + " 1";
    words.ShowOnly = quoted(AnnotationsWindow::kShowOnlyLabel) + " in Annotations";
    words.Collapse = quoted(AnnotationsWindow::kCollapseLabel) + " in Annotations";
    words.NoLabels = figure("Labels") + " none";
    words.Rows = figure("Rows");
    return words;
}

// The information text ends its lines with CR LF; the text box wants LF.
QString MemoText(const std::string& text, CharacterEncoding encoding) {
    QString shown = TextToQString(text, encoding);
    shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    if (shown.endsWith(u'\n')) {
        shown.chop(1);
    }
    return shown;
}

} // namespace

MainWindow::MainWindow(const Dialogs& dialogs, const PlatformServices& platform, QWidget* parent)
    : QMainWindow(parent), dialogs_(dialogs), platform_(platform) {
    setObjectName(QStringLiteral("MainWindow"));
    setWindowTitle(QString::fromLatin1(kAppTitle));
    // The window's font is the system's, so that its text is as large as
    // the user chose; the layouts give every control the room its text needs.
    setAutoFillBackground(true);
    auto* content = Named(new QWidget(this), "Content");
    content_ = content;
    setCentralWidget(content);

    QLabel* inputLabel = AddLabel(content, "LabelInput", "Mapmaker input file", 0, 8);
    inputBox_ = Named(new QLineEdit(content), "EditInput");
    browseInputButton_ = Named(new QToolButton(content), "ButtonBrowseInput");
    QLabel* outputLabel = AddLabel(content, "LabelOutput", "Mapmaker output file", 0, 32);
    outputBox_ = Named(new QLineEdit(content), "EditOutput");
    browseOutputButton_ = Named(new QToolButton(content), "ButtonBrowseOutput");
    for (QToolButton* button : {browseInputButton_, browseOutputButton_}) {
        button->setIcon(OpenFolderIcon());
        button->setIconSize(QSize(16, 16));
        button->setAutoRaise(true);
        button->setFocusPolicy(Qt::StrongFocus);
    }
    loadButton_ = AddButton(content, "ButtonLoad", "Load", QRect(104, 48, 75, 25));
    // What a load or a drawing found odd is said here, without a box to
    // dismiss; the whole text is in the tooltip when it does not fit.
    statusLine_ = Named(new QLabel(content), "StatusLine");
    statusLine_->setWordWrap(true);
    statusLine_->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    statusLine_->setTextFormat(Qt::PlainText);
    // What a load, a drawing or the annotations warn of stands whole below
    // it, where it can be read at length, selected and copied; hidden while
    // there is nothing to say.
    warningsBox_ = Named(new QPlainTextEdit(content), "EditWarnings");
    warningsBox_->setReadOnly(true);
    warningsBox_->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    warningsBox_->setTabChangesFocus(true);
    warningsBox_->setMaximumHeight(warningsBox_->fontMetrics().lineSpacing() * 5 +
                                   2 * warningsBox_->frameWidth() + 8);
    warningsBox_->hide();
    auto* filesRule = Named(new DividerLine(DividerLine::Edge::Bottom, content), "RuleBelowFiles");
    filesRule->setFixedHeight(10);

    mapsLabel_ = AddLabel(content, "LabelMaps", "Maps detected:", 0, 88);
    mapList_ = Named(new MapList(content), "ListMaps");
    mapList_->setSelectionMode(QAbstractItemView::SingleSelection);
    mapList_->setUniformItemSizes(true);
    tickHint_ = AddLabel(content, "LabelTickHint", "(tick those to draw)", 8, 224);
    drawButton_ = AddButton(content, "ButtonDraw", "Draw", QRect(8, 240, 121, 25));
    informationLabel_ = AddLabel(content, "LabelInformation", "Extra information:", 0, 272);
    informationBox_ = Named(new QPlainTextEdit(content), "EditInformation");
    informationBox_->setLineWrapMode(QPlainTextEdit::NoWrap);
    informationBox_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // Tab moves on to the next control, so that the keyboard never gets
    // caught in the box; nobody types into the information text.
    informationBox_->setTabChangesFocus(true);
    previewLabel_ = AddLabel(content, "LabelPreview", "Preview:", 136, 88);
    previewBox_ = Named(new PreviewBox(content), "PreviewBox");
    previewBox_->OnPaint = [this](QPainter& painter) { PaintPreview(painter); };
    flipBox_ = Named(new QCheckBox(QStringLiteral("Flip vertically"), content), "CheckFlip");
    optionsButton_ = AddButton(content, "ButtonOptions", "Options", QRect(248, 296, 75, 25));
    exitButton_ = AddButton(content, "ButtonExit", "Exit", QRect(352, 296, 75, 25));
    tickAllButton_ = AddButton(content, "ButtonTickAll", "Tick all", QRect(8, 325, 59, 22));
    tickNoneButton_ = AddButton(content, "ButtonTickNone", "Tick none", QRect(70, 325, 59, 22));
    pagePreviewButton_ =
        AddButton(content, "ButtonPagePreview", "Page preview...", QRect(136, 325, 97, 22));
    pagePreviewButton_->setToolTip(
        QStringLiteral("The figure as Draw writes it, at any zoom, in a window of its own"));
    pageWindow_ = new PagePreviewWindow(pagePicture_, this);
    annotationsButton_ =
        AddButton(content, "ButtonAnnotations", "Annotations...", QRect(236, 325, 97, 22));
    annotationsButton_->setToolTip(
        QStringLiteral("Titles, a ruler, links between maps, QTL and the markers to label"));
    annotationsWindow_ = new AnnotationsWindow(dialogs_, this);
    // Changes typed one after another are one step of Undo.
    annotationsWindow_->OnChange = [this] {
        Edit(
            QStringLiteral("annotations"), [this] { ApplyAnnotations(); }, 0);
    };
    openMapTableButton_ =
        AddButton(content, "ButtonOpenMapTable", "Open map table...", QRect(336, 325, 97, 22));
    openMapTableButton_->setToolTip(QString::fromStdString(
        "A map of another program: " + OneFileFormatList() + "; files can be dropped here too"));
    loadButton_->setToolTip(
        QStringLiteral("Loads the Mapmaker pair; with the output box empty, the "
                       "first box may name a map table"));
    setAcceptDrops(true);

    // The files above; below them the maps column and the preview side by
    // side, parted by a splitter. The preview takes the room a larger window
    // gives, and the maps list and the information text share the height.
    auto* files = new QGridLayout;
    files->addWidget(inputLabel, 0, 0);
    files->addWidget(inputBox_, 0, 1);
    files->addWidget(browseInputButton_, 0, 2);
    files->addWidget(outputLabel, 1, 0);
    files->addWidget(outputBox_, 1, 1);
    files->addWidget(browseOutputButton_, 1, 2);
    auto* loadRow = new QHBoxLayout;
    loadRow->addWidget(loadButton_);
    loadRow->addWidget(statusLine_, 1);
    files->addLayout(loadRow, 2, 1, 1, 2);
    files->addWidget(warningsBox_, 3, 0, 1, 3);
    files->setColumnStretch(1, 1);

    auto* mapsPanel = Named(new QWidget(content), "PanelMaps");
    auto* maps = new QVBoxLayout(mapsPanel);
    maps->setContentsMargins(0, 0, 0, 0);
    maps->addWidget(mapsLabel_);
    maps->addWidget(mapList_, 3);
    maps->addWidget(tickHint_);
    auto* ticks = new QHBoxLayout;
    ticks->addWidget(tickAllButton_);
    ticks->addWidget(tickNoneButton_);
    maps->addLayout(ticks);
    maps->addWidget(drawButton_);
    maps->addWidget(informationLabel_);
    maps->addWidget(informationBox_, 2);
    mapList_->setMinimumSize(160, 110);
    informationBox_->setMinimumHeight(60);

    auto* previewPanel = Named(new QWidget(content), "PanelPreview");
    auto* previewColumn = new QVBoxLayout(previewPanel);
    previewColumn->setContentsMargins(0, 0, 0, 0);
    previewColumn->addWidget(previewLabel_);
    previewColumn->addWidget(previewBox_, 1);
    previewBox_->setMinimumSize(297, 185);
    auto* previewButtons = new QHBoxLayout;
    previewButtons->addWidget(flipBox_);
    previewButtons->addStretch(1);
    previewButtons->addWidget(optionsButton_);
    previewButtons->addWidget(exitButton_);
    previewColumn->addLayout(previewButtons);
    auto* windowButtons = new QHBoxLayout;
    windowButtons->addWidget(pagePreviewButton_);
    windowButtons->addWidget(annotationsButton_);
    windowButtons->addWidget(openMapTableButton_);
    windowButtons->addStretch(1);
    previewColumn->addLayout(windowButtons);

    auto* splitter = Named(new QSplitter(Qt::Horizontal, content), "SplitterMaps");
    splitter->addWidget(mapsPanel);
    splitter->addWidget(previewPanel);
    splitter->setStretchFactor(0, 0);
    splitter->setStretchFactor(1, 1);
    splitter->setChildrenCollapsible(false);

    auto* whole = new QVBoxLayout(content);
    whole->addLayout(files);
    whole->addWidget(filesRule);
    whole->addWidget(splitter, 1);

    // Tab follows the layout: the files, then the maps column, then the
    // preview's controls.
    QWidget* const focusOrder[] = {
        inputBox_,          browseInputButton_, outputBox_,         browseOutputButton_,
        loadButton_,        warningsBox_,       mapList_,           tickAllButton_,
        tickNoneButton_,    drawButton_,        informationBox_,    flipBox_,
        optionsButton_,     exitButton_,        pagePreviewButton_, annotationsButton_,
        openMapTableButton_};
    for (std::size_t k = 1; k < std::size(focusOrder); ++k) {
        setTabOrder(focusOrder[k - 1], focusOrder[k]);
    }

    // The map controls wait for the first complete load.
    for (QWidget* control : MapControls()) {
        control->setEnabled(false);
    }

    connect(browseInputButton_, &QToolButton::clicked, this, &MainWindow::BrowseInputClick);
    connect(browseOutputButton_, &QToolButton::clicked, this, &MainWindow::BrowseOutputClick);
    connect(loadButton_, &QPushButton::clicked, this, &MainWindow::LoadClick);
    connect(openMapTableButton_, &QPushButton::clicked, this, &MainWindow::OpenMapTableClick);
    // Enter in either file box loads, as "Load" does.
    connect(inputBox_, &QLineEdit::returnPressed, this, &MainWindow::LoadClick);
    connect(outputBox_, &QLineEdit::returnPressed, this, &MainWindow::LoadClick);
    connect(tickAllButton_, &QPushButton::clicked, this,
            [this] { Edit(QStringLiteral("tick all"), [this] { TickAll(true); }); });
    connect(tickNoneButton_, &QPushButton::clicked, this,
            [this] { Edit(QStringLiteral("tick none"), [this] { TickAll(false); }); });
    connect(pagePreviewButton_, &QPushButton::clicked, this, &MainWindow::ShowPageWindow);
    connect(annotationsButton_, &QPushButton::clicked, this, [this] {
        annotationsWindow_->show();
        annotationsWindow_->raise();
        annotationsWindow_->activateWindow();
    });
    // Double-clicking a map gives it a title of its own.
    connect(mapList_, &QListWidget::itemDoubleClicked, this,
            [this](QListWidgetItem* item) { EditTitle(MapIndexAt(mapList_->row(item))); });
    connect(mapList_, &QListWidget::itemSelectionChanged, this, &MainWindow::MapListClick);
    connect(mapList_, &QListWidget::itemChanged, this, [this](QListWidgetItem* item) {
        const int map = MapIndexAt(mapList_->row(item));
        const bool ticked = item->checkState() == Qt::Checked;
        Edit((ticked ? QStringLiteral("tick ") : QStringLiteral("untick ")) + MapName(map),
             [&] { MapListTick(map, ticked); });
    });
    mapList_->OnMove = [this](int from, int to) { MoveMap(from, to); };
    connect(flipBox_, &QCheckBox::toggled, this, [this](bool state) {
        Edit(QStringLiteral("flip ") + MapName(ws_.SelectedMap()), [&] { FlipClick(state); });
    });
    connect(optionsButton_, &QPushButton::clicked, this, &MainWindow::OptionsClick);
    connect(drawButton_, &QPushButton::clicked, this, &MainWindow::DrawClick);
    connect(exitButton_, &QPushButton::clicked, this, &MainWindow::ExitClick);

    undoStack_ = new QUndoStack(this);
    CreateMenus();
    resize(kStartWidth, kStartHeight);
    move(208, 189);
    inputBox_->setFocus();
}

MainWindow::~MainWindow() = default;

std::array<QWidget*, 13> MainWindow::MapControls() const {
    return {mapsLabel_,      tickHint_,          previewLabel_,     mapList_,        drawButton_,
            flipBox_,        optionsButton_,     informationLabel_, informationBox_, tickAllButton_,
            tickNoneButton_, pagePreviewButton_, annotationsButton_};
}

void MainWindow::ApplyAnnotations() {
    RunEvent([this] {
        ws_.SetAnnotations(annotationsWindow_->Annotations());
        // Names to label that no marker has are said as they are typed, as
        // the command line warns of them; the warning goes when they do.
        const std::string unknown =
            ws_.Annotations().ShowOnly
                ? MarkersNoMapHas(*ws_.Annotations().ShowOnly, ws_.AllMarkers())
                : std::string();
        if (!unknown.empty()) {
            ShowWarnings(QStringLiteral("Some names to label are no marker's:"),
                         {"\"" + std::string(AnnotationsWindow::kShowOnlyLabel) + "\" names " +
                          unknown + "."});
            showOnlyWarned_ = true;
        } else if (showOnlyWarned_) {
            ShowStatus(QString(), false);
        }
        const QString path = annotationsWindow_->QtlPath();
        if (path != qtlPath_) {
            try {
                if (path.isEmpty()) {
                    ws_.SetQtlTable(std::nullopt);
                } else {
                    ws_.LoadQtlTable(FileName(path));
                    ShowQtlTableWarnings();
                }
                qtlPath_ = path;
            } catch (...) {
                // The former table stays, and the window shows it again.
                annotationsWindow_->Fill(ws_.Annotations(), qtlPath_, ws_.TextEncoding());
                throw;
            }
        }
        RefreshPage();
    });
}

void MainWindow::EditTitle(int mapIndex) {
    if (mapIndex < 0 || static_cast<std::size_t>(mapIndex) >= ws_.Maps().size()) {
        return;
    }
    const LinkageMap& map = ws_.Maps()[static_cast<std::size_t>(mapIndex)];
    FigureAnnotations annotations = ws_.Annotations();
    const auto given = annotations.TitleTexts.find(map.MapNumber);
    const std::string current = given != annotations.TitleTexts.end() ? given->second
                                : map.GroupName.empty() ? "Map " + std::to_string(map.MapNumber)
                                                        : map.GroupName;
    const auto text = dialogs_.AskText(
        this, QStringLiteral("Map title"),
        QStringLiteral("The title of map %1 (empty: the usual one):").arg(map.MapNumber),
        TextToQString(current, ws_.TextEncoding()));
    if (!text) {
        return;
    }
    if (text->trimmed().isEmpty()) {
        annotations.TitleTexts.erase(map.MapNumber);
    } else {
        annotations.TitleTexts[map.MapNumber] = QStringToText(*text, ws_.TextEncoding());
    }
    Edit(QStringLiteral("title ") + MapName(mapIndex), [&] {
        ws_.SetAnnotations(std::move(annotations));
        annotationsWindow_->Fill(ws_.Annotations(), qtlPath_, ws_.TextEncoding());
        RunEvent([this] { RefreshPage(); });
    });
}

void MainWindow::RefreshPage() {
    QString message;
    try {
        if (ws_.MapsLoaded() && ws_.AnyTicked()) {
            pagePicture_.Record(ws_.Figure(), [this](Surface& surface) { ws_.DrawPage(surface); });
        } else {
            // The page shows what Draw writes: with no map ticked, nothing.
            pagePicture_.Clear();
            if (ws_.MapsLoaded()) {
                message = ErrorBoxText(Workspace::kNoMapTicked);
            }
        }
    } catch (const FigureDoesNotFit& misfit) {
        // Said in the page window, not in a box at every tick.
        pagePicture_.Clear();
        message = QString::fromStdString(MisfitText(misfit.Misfit(), WindowRemedyWords()));
    } catch (...) {
        pagePicture_.Clear();
        pageWindow_->ShowMessage(QString());
        pageWindow_->PictureChanged();
        throw;
    }
    pageWindow_->ShowMessage(message);
    pageWindow_->PictureChanged();
}

void MainWindow::ShowPageWindow() {
    pageWindow_->show();
    pageWindow_->raise();
    pageWindow_->activateWindow();
}

void MainWindow::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    KeepInsideScreen(*this);
}

void MainWindow::ShowStatus(const QString& text, bool warning) {
    showOnlyWarned_ = false;
    warningsBox_->clear();
    warningsBox_->hide();
    statusLine_->setText(text);
    statusLine_->setToolTip(text);
    QPalette colours = palette();
    if (warning) {
        colours.setColor(QPalette::Window, ErrorColour());
    }
    statusLine_->setAutoFillBackground(warning);
    statusLine_->setPalette(colours);
}

void MainWindow::ShowWarnings(const QString& summary, const std::vector<std::string>& warnings) {
    QStringList said;
    for (const std::string& warning : warnings) {
        said << WarningText(warning);
    }
    ShowStatus(summary, true);
    warningsBox_->setPlainText(said.join(u'\n'));
    warningsBox_->setVisible(!said.isEmpty());
}

QString MainWindow::WarningText(std::string_view warning) {
    return ErrorBoxText(InWindowWords(warning));
}

void MainWindow::ShowQtlTableWarnings() {
    if (const auto& table = ws_.QtlTable(); table && !table->Warnings.empty()) {
        ShowWarnings(table->Warnings.size() == 1
                         ? QStringLiteral("The QTL table is read, with a warning:")
                         : QStringLiteral("The QTL table is read, with %1 warnings:")
                               .arg(table->Warnings.size()),
                     table->Warnings);
    }
}

void MainWindow::keyPressEvent(QKeyEvent* event) {
    // Enter presses the button that has the focus, as Space does; the
    // buttons pass it on outside a dialog.
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    if (enter && (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
        if (auto* button = qobject_cast<QAbstractButton*>(focusWidget());
            button != nullptr && button->isEnabled()) {
            button->click();
            return;
        }
    }
    QMainWindow::keyPressEvent(event);
}

void MainWindow::RunEvent(const std::function<void()>& body) {
    try {
        body();
    } catch (const std::bad_alloc&) {
        // The workspace names what it was doing when it can; this is the rest.
        ShowError("Not enough memory to finish this action.");
    } catch (const FigureDoesNotFit& misfit) {
        ShowError(MisfitText(misfit.Misfit(), WindowRemedyWords()));
    } catch (const std::exception& error) {
        ShowError(error.what());
    }
}

void MainWindow::ShowError(std::string_view message) {
    dialogs_.ShowError(this, ErrorBoxText(InWindowWords(message)));
}

void MainWindow::RequestPreview() {
    previewErrorPending_ = true;
    previewBox_->update();
}

void MainWindow::ChooseFile(QLineEdit& box) {
    if (const auto chosen = dialogs_.OpenFileName(this, lastOpenFile_, OpenWhat::MapmakerFile)) {
        lastOpenFile_ = *chosen;
        box.setText(*chosen);
    }
}

void MainWindow::BrowseInputClick() {
    ChooseFile(*inputBox_);
}

void MainWindow::BrowseOutputClick() {
    ChooseFile(*outputBox_);
}

void MainWindow::RefreshMapList() {
    const QSignalBlocker blocker(mapList_);
    mapList_->clear();
    const std::vector<std::string>& entries = ws_.MapListEntries();
    for (const int map : ws_.MapsInOrder()) {
        QListWidgetItem* item = AddListEntry(
            *mapList_, TextToQString(entries[static_cast<std::size_t>(map)], ws_.TextEncoding()));
        // The box is narrower than an entry with its length; the tooltip
        // shows the entry whole.
        item->setToolTip(item->text());
        item->setData(Qt::UserRole, map);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(ws_.Ticked(map) ? Qt::Checked : Qt::Unchecked);
        if (map == ws_.SelectedMap()) {
            mapList_->setCurrentItem(item);
        }
    }
}

int MainWindow::MapIndexAt(int row) const {
    const QListWidgetItem* item = row < 0 ? nullptr : mapList_->item(row);
    return item == nullptr ? -1 : item->data(Qt::UserRole).toInt();
}

void MainWindow::LoadClick() {
    QString input = inputBox_->text();
    QString output = outputBox_->text();
    // With the output box empty, the first box names a map file.
    const bool mapFile = output.trimmed().isEmpty() && !input.isEmpty();
    std::vector<std::string> notes;
    // A Mapmaker pair in each other's boxes is told by the input file's
    // heading, as a dropped pair is, and taken the right way round.
    if (!mapFile && !FileBeginsLikeAnInputFile(FileName(input)) &&
        FileBeginsLikeAnInputFile(FileName(output))) {
        std::swap(input, output);
        inputBox_->setText(input);
        outputBox_->setText(output);
        notes.push_back("The two files were in each other's boxes: " +
                        Quote(QFileInfo(input).fileName().toStdString()) +
                        " begins as Mapmaker's input file does, so it was read as the input "
                        "file.");
    }
    // The files are loaded into a copy of the workspace, which takes its
    // place only when the load is complete: a load that fails or is
    // cancelled leaves the maps, their ticks and flips, the colours, the
    // titles and the information text as they were.
    try {
        Workspace loading = ws_;
        if (mapFile) {
            loading.LoadMapFile(FileName(input));
        } else {
            ProgressWindow progress(this, QStringLiteral("Loading the maps..."));
            loading.Load(FileName(input), FileName(output), progress.Fn());
        }
        ws_ = std::move(loading);
        // The steps to undo are of the maps that are gone.
        undoStack_->clear();
    } catch (const OperationCancelled&) {
        ShowStatus(QStringLiteral("Load cancelled: the maps loaded before stay as they were."),
                   true);
        return;
    } catch (const std::bad_alloc&) {
        ShowError("Not enough memory to load the maps of " +
                  Quote(FullPathForMessage(FileName(input))) +
                  "; the maps loaded before stay as they were.");
        return;
    } catch (const std::exception& error) {
        ShowError(error.what());
        return;
    }
    RefreshMapList();
    // The annotations window takes names in the encoding of the names now
    // loaded.
    annotationsWindow_->Fill(ws_.Annotations(), qtlPath_, ws_.TextEncoding());
    for (QWidget* control : MapControls()) {
        control->setEnabled(true);
    }
    // The previews showed maps of the data that is gone.
    RequestPreview();
    RunEvent([this] { RefreshPage(); });
    RememberRecent(input, output);
    informationBox_->setPlainText(MemoText(ws_.InformationText(), ws_.TextEncoding()));
    notes.insert(notes.end(), ws_.LoadWarnings().begin(), ws_.LoadWarnings().end());
    const auto count = static_cast<qsizetype>(ws_.Maps().size());
    const QString loaded =
        count == 1 ? QStringLiteral("Loaded 1 map") : QStringLiteral("Loaded %1 maps").arg(count);
    if (notes.empty()) {
        ShowStatus(loaded + u'.', false);
    } else {
        ShowWarnings(loaded + (notes.size() == 1 ? QStringLiteral(", with a warning:")
                                                 : QStringLiteral(", with %1 warnings:")
                                                       .arg(static_cast<qsizetype>(notes.size()))),
                     notes);
    }
}

void MainWindow::OpenMapTableClick() {
    if (const auto chosen = dialogs_.OpenFileName(this, lastOpenFile_, OpenWhat::MapFile)) {
        lastOpenFile_ = *chosen;
        OpenFiles(*chosen, QString());
    }
}

void MainWindow::dragEnterEvent(QDragEnterEvent* event) {
    const QList<QUrl> urls = event->mimeData()->urls();
    const bool files =
        (urls.size() == 1 || urls.size() == 2) &&
        std::all_of(urls.begin(), urls.end(), [](const QUrl& url) { return url.isLocalFile(); });
    if (files) {
        event->acceptProposedAction();
    }
}

void MainWindow::dropEvent(QDropEvent* event) {
    const QList<QUrl> urls = event->mimeData()->urls();
    if (urls.isEmpty()) {
        return;
    }
    event->acceptProposedAction();
    QString first = urls[0].toLocalFile();
    if (urls.size() == 1) {
        OpenFiles(first, QString());
        return;
    }
    // Which of the two is the input file, "Load" tells by their content.
    OpenFiles(first, urls[1].toLocalFile());
}

void MainWindow::OpenFiles(const QString& input, const QString& output) {
    inputBox_->setText(input);
    outputBox_->setText(output);
    LoadClick();
}

void MainWindow::TickAll(bool ticked) {
    RunEvent([&] {
        ws_.SetAllTicked(ticked);
        const QSignalBlocker blocker(mapList_);
        for (int row = 0; row < mapList_->count(); ++row) {
            mapList_->item(row)->setCheckState(ticked ? Qt::Checked : Qt::Unchecked);
        }
        RefreshPage();
    });
}

void MainWindow::MapListClick() {
    RunEvent([this] {
        ws_.Select(MapIndexAt(SelectedRow(*mapList_)));
        // The box shows the map's own flag; setting it here stores the same
        // value back, so the handler need not run.
        const QSignalBlocker blocker(flipBox_);
        flipBox_->setChecked(ws_.FlipBox());
        RequestPreview();
        RefreshPage();
    });
}

void MainWindow::MapListTick(int row, bool ticked) {
    RunEvent([&] {
        ws_.SetTicked(row, ticked);
        RefreshPage();
    });
}

void MainWindow::FlipClick(bool state) {
    RunEvent([&] {
        ws_.Flip(state);
        RequestPreview();
        RefreshPage();
    });
}

void MainWindow::PaintPreview(QPainter& painter) {
    const ScreenInfo screen = PrimaryScreen();
    try {
        const std::unique_ptr<PreviewSurface> surface = platform_.CreatePreviewSurface(
            painter, WindowFont(), palette().color(QPalette::Window), screen);
        ws_.RenderPreview(*surface, previewBox_->width(), previewBox_->height(), screen.WidthPx,
                          screen.HeightPx);
    } catch (const std::exception& error) {
        // A box must never be shown from inside a paint, and a repaint that
        // fails once fails again: the error is reported once, after the
        // event that asked for this paint, and plain repaints stay quiet.
        if (previewErrorPending_) {
            QTimer::singleShot(0, this,
                               [this, message = std::string(error.what())] { ShowError(message); });
        }
    }
    previewErrorPending_ = false;
}

void MainWindow::OptionsClick() {
    if (optionsWindow_ == nullptr) {
        return;
    }
    RunEvent([this] {
        optionsWindow_->HandIn(ws_.SettingsFile(), ws_.AllMarkers(), ws_.TextEncoding());
        optionsWindow_->FillControls();
        if (dialogs_.ShowOptions(*optionsWindow_) == OptionsWindow::kResultOk) {
            Edit(QStringLiteral("options"),
                 [this] { ApplySettings(optionsWindow_->SettingsFile()); });
        }
    });
}

void MainWindow::ApplySettings(AllSettings chosen) {
    RunEvent([&] {
        std::string qtlFailure;
        try {
            ws_.ApplySettingsFile(chosen);
        } catch (const KarvelloError& error) {
            // Only the QTL table of a settings file loaded in the window
            // can fail here: the rest of the user's choices are taken,
            // with the table that was loaded before.
            qtlFailure = error.what();
            chosen.QtlFile = ws_.QtlTable() ? ws_.QtlTable()->FileName : std::string();
            ws_.ApplySettingsFile(chosen);
        }
        // A settings file loaded in the window may have brought other
        // annotations and another QTL table.
        const QString formerQtlPath = qtlPath_;
        qtlPath_ = ws_.QtlTable() ? QFile::decodeName(ws_.QtlTable()->FileName.c_str()) : QString();
        if (qtlPath_ != formerQtlPath) {
            ShowQtlTableWarnings();
        }
        annotationsWindow_->Fill(ws_.Annotations(), qtlPath_, ws_.TextEncoding());
        RefreshMapList();
        RequestPreview();
        RefreshPage();
        if (!qtlFailure.empty()) {
            ShowError(qtlFailure + " The other settings are taken; the QTL table stays as it "
                                   "was.");
        }
    });
}

void MainWindow::DrawClick() {
    RunEvent([this] {
        ws_.RequireTickedMaps();
        const auto path = dialogs_.SaveFileName(this, ws_.Figure().Dpi);
        if (!path) {
            return;
        }
        DrawReport report;
        try {
            ProgressWindow progress(this, QStringLiteral("Drawing ") + QFileInfo(*path).fileName() +
                                              "...");
            report = ws_.Draw(FileName(*path), platform_.CreateFileCanvas, progress.Fn());
        } catch (const OperationCancelled&) {
            ShowStatus(QStringLiteral("Draw cancelled: nothing was written to ") +
                           QFileInfo(*path).fileName() + u'.',
                       true);
            return;
        }
        // The drawing is written as asked; a page that leaves the bars no
        // room, or a map wider than its row, is worth a word, not a refusal.
        std::vector<std::string> warnings;
        if (std::string warning = ws_.DrawWarning(); !warning.empty()) {
            warnings.push_back(std::move(warning));
        }
        warnings.insert(warnings.end(), report.Warnings.begin(), report.Warnings.end());
        const QString drew = QStringLiteral("Drew the maps into ") + QFileInfo(*path).fileName();
        if (warnings.empty()) {
            ShowStatus(drew + u'.', false);
        } else {
            ShowWarnings(drew + (warnings.size() == 1
                                     ? QStringLiteral(", with a warning:")
                                     : QStringLiteral(", with %1 warnings:")
                                           .arg(static_cast<qsizetype>(warnings.size()))),
                         warnings);
        }
    });
}

void MainWindow::ExitClick() {
    close();
    QCoreApplication::quit();
}

} // namespace karvello
