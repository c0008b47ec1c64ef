// Undo and redo of the main window, and moving maps in the list. Each step
// keeps the workspace's edits from before and after the change; undo puts
// the first back and redo the second, and the controls, the preview and the
// page follow. A load clears the steps: they name maps by their place among
// the maps loaded, and keeping the maps themselves would hold a whole data
// set a step.

#include <QCheckBox>
#include <QFile>
#include <QListWidget>
#include <QSignalBlocker>
#include <QUndoCommand>
#include <QUndoStack>
#include <utility>

#include "platform/Windows1252.h"
#include "ui/AnnotationsWindow.h"
#include "ui/Controls.h"
#include "ui/MainWindow.h"

namespace karvello {

namespace {

class EditCommand : public QUndoCommand {
  public:
    using PutBack = std::function<void(const Workspace::EditState&)>;
    EditCommand(const QString& text, Workspace::EditState before, Workspace::EditState after,
                int mergeKey, PutBack putBack)
        : QUndoCommand(text), before_(std::move(before)), after_(std::move(after)),
          mergeKey_(mergeKey), putBack_(std::move(putBack)) {}

    void undo() override { putBack_(before_); }
    void redo() override {
        // Pushed after the change is made: the first redo has nothing to do.
        if (done_) {
            done_ = false;
            return;
        }
        putBack_(after_);
    }
    int id() const override { return mergeKey_; }
    bool mergeWith(const QUndoCommand* other) override {
        after_ = static_cast<const EditCommand*>(other)->after_;
        return true;
    }

  private:
    Workspace::EditState before_;
    Workspace::EditState after_;
    int mergeKey_;
    PutBack putBack_;
    bool done_ = true;
};

} // namespace

void MainWindow::Edit(const QString& what, const std::function<void()>& change, int mergeKey) {
    Workspace::EditState before = ws_.Edits();
    change();
    Workspace::EditState after = ws_.Edits();
    if (after == before) {
        return;
    }
    undoStack_->push(
        new EditCommand(what, std::move(before), std::move(after), mergeKey,
                        [this](const Workspace::EditState& edits) { PutBackEdits(edits); }));
}

void MainWindow::PutBackEdits(const Workspace::EditState& edits) {
    RunEvent([&] {
        ws_.RestoreEdits(edits);
        ShowEdits();
    });
}

void MainWindow::ShowEdits() {
    qtlPath_ = ws_.QtlTable() ? QFile::decodeName(ws_.QtlTable()->FileName.c_str()) : QString();
    annotationsWindow_->Fill(ws_.Annotations(), qtlPath_, ws_.TextEncoding());
    RefreshMapList();
    {
        const QSignalBlocker blocker(flipBox_);
        flipBox_->setChecked(ws_.FlipBox());
    }
    RequestPreview();
    RefreshPage();
}

void MainWindow::MoveMap(int from, int to) {
    const int map = MapIndexAt(from);
    Edit(QStringLiteral("move ") + MapName(map), [&] {
        RunEvent([&] {
            ws_.MoveMap(from, to);
            RefreshMapList();
            RefreshPage();
        });
    });
}

void MainWindow::MoveSelectedMap(int step) {
    const int from = SelectedRow(*mapList_);
    const int to = from + step;
    if (from < 0 || to < 0 || to >= mapList_->count()) {
        return;
    }
    MoveMap(from, to);
    mapList_->scrollToItem(mapList_->currentItem());
}

QString MainWindow::MapName(int mapIndex) const {
    if (mapIndex < 0 || static_cast<std::size_t>(mapIndex) >= ws_.Maps().size()) {
        return QString();
    }
    const LinkageMap& map = ws_.Maps()[static_cast<std::size_t>(mapIndex)];
    const QString name = map.GroupName.empty() ? QStringLiteral("map %1").arg(map.MapNumber)
                                               : TextToQString(map.GroupName, ws_.TextEncoding());
    // A menu item shows "&&" as "&".
    return QString(name).replace(u'&', QStringLiteral("&&"));
}

} // namespace karvello
