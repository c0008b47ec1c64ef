/*
 * A modal options window whose controls are built from two tables of settings, page lengths in
 * number boxes and figure settings in the control each row names; the checks at compile time keep
 * those tables fit for that. HandIn copies a full set of settings into the window's members and
 * FillControls writes them into the controls. Each change runs CheckControls, which reads every
 * control into copies through ReadControls, marks the wrong ones and turns OK off while any is
 * wrong. OK, Load settings and Save settings first call TakeControls, which writes those copies
 * back only when nothing is wrong. The colour ranges are edited one at a time in a panel that
 * StoreRange writes back into the selected range, with currentRange_ naming which range the panel
 * shows.
 */
#include "ui/OptionsWindow.h"
#include "platform/Windows1252.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QFileInfo>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QStringListModel>

#include <algorithm>

#include "base/Error.h"
#include "base/FileWriter.h"
#include "base/Numbers.h"
#include "mapdata/DrawSettingsTable.h"
#include "mapdata/FigureSettingsTable.h"
#include "mapdata/Lengths.h"
#include "platform/TextMetrics.h"
#include "ui/Controls.h"
#include "workspace/Workspace.h"

namespace karvello {

namespace {

// The number boxes of the page lengths that have a label take the places
// 0, 1, ... of the keyboard focus order, each once: a setting added to the
// table with a label fails to build until it has its own place.
constexpr bool EveryLabelledSettingHasItsOwnFocusPlace() {
    // The labelled rows are counted, and each place from 0 to that count less one must be held by
    // exactly one of them. Orders 0, 2, 2 over three rows fail at place 1, and so does any order
    // that is negative or too high. This is what lets the constructor fill its focus list with no
    // empty slot.
    std::size_t labelled = 0;
    for (const DrawSettingField& field : kDrawSettingFields) {
        labelled += field.Label.empty() ? 0 : 1;
    }
    for (std::size_t place = 0; place < labelled; ++place) {
        std::size_t holders = 0;
        for (const DrawSettingField& field : kDrawSettingFields) {
            holders += !field.Label.empty() && field.FocusOrder == static_cast<int>(place) ? 1 : 0;
        }
        if (holders != 1) {
            return false;
        }
    }
    return true;
}
static_assert(EveryLabelledSettingHasItsOwnFocusPlace(),
              "the page lengths with a label do not take each place of the focus order once");

// Every figure setting is shown by a control that fits its kind: a setting
// added to the table with another control fails to build.
constexpr bool EveryFigureControlFitsItsSetting() {
    // Text takes a text setting; Files takes a text setting in the map-files form; Choice takes a
    // text setting that has choices; Tick takes a flag; every other control (a spin box, WrapRows,
    // a length box) takes a whole number.
    for (const FigureSettingField& field : kFigureSettingFields) {
        const bool fits =
            field.Control == FigureControl::Text ? field.Kind == FigureSettingKind::Text
            : field.Control == FigureControl::Files
                ? field.Kind == FigureSettingKind::Text && field.Form == FigureTextForm::MapFiles
            : field.Control == FigureControl::Choice
                ? field.Kind == FigureSettingKind::Text && !field.Choices.empty()
            : field.Control == FigureControl::Tick ? field.Kind == FigureSettingKind::Flag
                                                   : field.Kind == FigureSettingKind::WholeNumber;
        // A setting with choices is picked from them, never typed.
        if (!fits || (field.Control != FigureControl::Choice && !field.Choices.empty())) {
            return false;
        }
    }
    return true;
}
static_assert(EveryFigureControlFitsItsSetting(),
              "a figure setting's control in the table does not fit its kind");

// The control's object name: its kind and the setting's name, "SpinDpi".
std::string ControlName(std::string_view kind, std::string_view setting) {
    return std::string(kind) + std::string(setting);
}

// The least number a setting's spin box shows: the least of its range, or
// its default when that lies below, and a value as the box shows it, pinned
// between that and the greatest of the range.
int LeastShown(const FigureSettingField& field) {
    // With Least 1 and a default of 0 the box starts at 0. The box's least number is the one the
    // constructor labels with DefaultShown.
    return std::min(field.Least, DefaultNumber(field));
}
int ShownCount(std::int32_t value, const FigureSettingField& field) {
    // A value of 500 with a greatest of 100 is shown as 100. ReadControls compares the box with
    // this to tell whether the user changed it.
    return std::clamp(value, LeastShown(field), field.Greatest);
}

QString FromView(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// Fills a setting's list: the default first, as DefaultShown names it, where
// it is none of the choices; then each choice. Each entry's data is the
// value it stands for.
void FillChoices(QComboBox& list, const FigureSettingField& field) {
    const std::string& byDefault = DefaultText(field);
    // The default gets a leading entry of its own only where it is none of the choices; that
    // entry's data is the default's text, not its label.
    if (!InFigureSettingRange(field, byDefault)) {
        list.addItem(FromView(field.DefaultShown), QString::fromStdString(byDefault));
    }
    for (const std::string_view choice : FigureSettingChoices(field)) {
        list.addItem(FromView(choice), FromView(choice));
    }
}

// Shows the value in a setting's list. A value that is no entry (one its
// setting does not take, handed in) is shown as a further entry of its own,
// so that OK names it rather than taking another.
void ShowChoice(QComboBox& list, const FigureSettingField& field, const std::string& value) {
    // Entries at the end that the setting does not allow are ones an earlier call added for a
    // value handed in, so they are dropped first; otherwise each filling would add another.
    while (list.count() > 0 &&
           !FigureSettingAllows(field, list.itemData(list.count() - 1).toString().toStdString())) {
        list.removeItem(list.count() - 1);
    }
    int at = list.findData(QString::fromStdString(value));
    if (at < 0) {
        // The entry's label is cut to 100 characters, while its data keeps the whole value so that
        // OK hands back the value as it came.
        list.addItem(QString::fromStdString(value).left(100), QString::fromStdString(value));
        at = list.count() - 1;
    }
    list.setCurrentIndex(at);
}

// A length in 1/100 mm as the window names it: "35.28 mm".
std::string MillimetreText(std::int32_t hundredths) {
    // 3528 gives "35.28"; 150 gives "1.50" and then "1.5"; 100 gives "1.00", then "1.", then "1".
    std::string text = QString::number(hundredths / 100.0, 'f', 2).toStdString();
    while (text.back() == '0') {
        text.pop_back();
    }
    if (text.back() == '.') {
        text.pop_back();
    }
    return text + " mm";
}

// The range of a length setting as the window names it: "from 0.01 mm to
// 35.28 mm", "from 1 mm".
std::string LengthRangeText(std::int32_t least, std::int32_t greatest) {
    std::string text = "from " + MillimetreText(least);
    // A greatest of kGreatestInt32 stands for no upper bound, so only the lower end is named.
    if (greatest != kGreatestInt32) {
        text += " to " + MillimetreText(greatest);
    }
    return text;
}

constexpr int kFigureLeft = 296 + 232; // beside the colour ranges
constexpr int kFigureBoxLeft = kFigureLeft + 128;
constexpr int kFigureRowHeight = 28;
constexpr int kChooseWidth = 60; // the "Choose..." button beside a box of files

QString MarkerName(std::int32_t index, const MarkerTable& markers, CharacterEncoding encoding) {
    // An index outside the table is shown as "#" and its number, as "#-1", rather than a name.
    if (index >= 0 && static_cast<std::size_t>(index) < markers.size()) {
        return TextToQString(markers[static_cast<std::size_t>(index)].Name, encoding);
    }
    return QStringLiteral("#") + QString::number(index);
}

} // namespace

OptionsWindow::OptionsWindow(const Dialogs& dialogs, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowStaysOnTopHint), dialogs_(dialogs) {
    setObjectName(QStringLiteral("OptionsWindow"));
    setWindowTitle(QStringLiteral("Options"));
    setFont(WindowFont());

    // The boxes are made in the settings' table order, each beside its label;
    // the keyboard goes through them in the order the table gives.
    std::vector<NumberBox*> focusOrder;
    for (const DrawSettingField& field : kDrawSettingFields) {
        if (field.Label.empty()) {
            continue;
        }
        // The label sits 4 pixels below the box's top so that its text lines up with the 22 pixel
        // high box.
        AddLabel(this, "", std::string(field.Label).c_str(), 0, field.Top + 4);
        auto* box = Named(new NumberBox(this), ControlName("Spin", field.Name).c_str());
        box->setGeometry(152, field.Top, 105, 22);
        settingBoxes_.push_back({&field, box});
        // The list grows to reach each place. The compile-time check makes every slot from 0 up
        // hold a box, so the tab-order loop below meets no null.
        const auto place = static_cast<std::size_t>(field.FocusOrder);
        focusOrder.resize(std::max(focusOrder.size(), place + 1));
        focusOrder[place] = box;
    }
    AddLabel(this, "LabelUnits", "(units are 1/100 of a mm)", 144, 344);
    Named(new DividerLine(DividerLine::Edge::Left, this), "RuleLeft")->Place(272 + 4, 0, 9, 361);

    AddLabel(this, "LabelDefaultColour", "Default marker colour", 280, 0);
    defaultColourSwatch_ = Named(new ColourSwatch(this), "SwatchDefaultColour");
    defaultColourSwatch_->setGeometry(392, 0, 13, 13);
    AddLabel(this, "LabelRanges", "Marker colour ranges:", 280, 24);
    rangeList_ = Named(new QListWidget(this), "ListRanges");
    rangeList_->setGeometry(288, 40, 217, 145);
    rangeList_->setSelectionMode(QAbstractItemView::SingleSelection);
    rangeList_->setUniformItemSizes(true);
    newRangeButton_ = AddButton(this, "ButtonNewRange", "New", QRect(288, 192, 75, 25));
    removeRangeButton_ = AddButton(this, "ButtonRemoveRange", "Remove", QRect(432, 192, 75, 25));

    rangePanel_ = Named(new QFrame(this), "PanelRange");
    rangePanel_->setFrameStyle(QFrame::Box | QFrame::Sunken);
    rangePanel_->setGeometry(288, 224, 217, 89);
    AddLabel(rangePanel_, "LabelRangeColour", "Marker colour", 8, 8);
    rangeColourSwatch_ = Named(new ColourSwatch(rangePanel_), "SwatchRangeColour");
    rangeColourSwatch_->setGeometry(132, 8, 13, 13);
    AddLabel(rangePanel_, "LabelRangeStart", "Marker start", 8, 32 + 4);
    rangeStartBox_ = Named(new MarkerComboBox(rangePanel_), "ComboRangeStart");
    rangeStartBox_->setGeometry(88, 32, 121, 21);
    AddLabel(rangePanel_, "LabelRangeEnd", "Marker end", 8, 56 + 4);
    rangeEndBox_ = Named(new MarkerComboBox(rangePanel_), "ComboRangeEnd");
    rangeEndBox_->setGeometry(88, 56, 121, 21);
    // Both marker lists show the same entries, so they share one list of
    // them, filled once per opening.
    markerEntries_ = new QStringListModel(this);
    rangeStartBox_->setModel(markerEntries_);
    rangeEndBox_->setModel(markerEntries_);

    Named(new DividerLine(DividerLine::Edge::Left, this), "RuleFigure")
        ->Place(kFigureLeft - 16, 0, 9, 361);
    // The figure settings stand one under another, kFigureRowHeight pixels apart; top is where the
    // next row goes and, after the loop, where the column ends.
    int top = 0;
    for (const FigureSettingField& field : kFigureSettingFields) {
        const QString label = FromView(field.Label);
        QWidget* control = nullptr;
        std::string_view kind;
        // A WrapRows control and a tick are both shown as a check box carrying its own label, so
        // no label is placed beside them.
        if (field.Control == FigureControl::WrapRows || field.Control == FigureControl::Tick) {
            control = new QCheckBox(label, this);
            control->setGeometry(kFigureLeft, top, 249, 22);
            kind = "Check";
        } else {
            AddLabel(this, "", std::string(field.Label).c_str(), kFigureLeft, top + 4);
            if (field.Control == FigureControl::Spin) {
                auto* spin = new QSpinBox(this);
                spin->setRange(LeastShown(field), field.Greatest);
                spin->setSpecialValueText(FromView(field.DefaultShown));
                control = spin;
                kind = "Spin";
            } else if (field.Control == FigureControl::Choice) {
                auto* list = new QComboBox(this);
                FillChoices(*list, field);
                control = list;
                kind = "Combo";
            } else {
                auto* edit = new QLineEdit(this);
                if (field.Control == FigureControl::LengthText) {
                    edit->setPlaceholderText(QStringLiteral("usual"));
                } else if (field.Control == FigureControl::Files) {
                    edit->setPlaceholderText(QStringLiteral("none"));
                    // The box and its button share the column of the other boxes.
                    auto* choose = AddButton(
                        this, ControlName("ButtonChoose", field.Name).c_str(), "Choose...",
                        QRect(kFigureBoxLeft + 121 - kChooseWidth, top, kChooseWidth, 22));
                    // The field is held by reference into the static table and the edit by pointer
                    // to a child of this window, so both outlive the connection.
                    connect(choose, &QPushButton::clicked, this,
                            [this, &field, edit] { ChooseFiles(field, *edit); });
                    choosers_.push_back(choose);
                } else {
                    edit->setPlaceholderText(QStringLiteral("Microsoft Sans Serif"));
                }
                control = edit;
                kind = "Edit";
            }
            // A Files box is made narrower by the button's width and a gap of 4 so that the box
            // and button together are as wide as the other boxes.
            control->setGeometry(
                kFigureBoxLeft, top,
                field.Control == FigureControl::Files ? 121 - kChooseWidth - 4 : 121, 22);
        }
        Named(control, ControlName(kind, field.Name).c_str())->setToolTip(FromView(field.Hint));
        figureControls_.push_back({&field, control});
        top += kFigureRowHeight;
    }
    AddLabel(this, "LabelLengths", "(lengths: 1/100 mm, or 7pt, 2mm, 1in)", kFigureLeft, top + 4);
    // The settings file's buttons stand below the figure settings: at 288
    // while the settings leave that room, lower when more of them need it.
    const int buttonsTop = std::max(288, top + 32);
    auto* loadSettings = AddButton(this, "ButtonLoadSettings", "Load settings...",
                                   QRect(kFigureLeft, buttonsTop, 121, 25));
    auto* saveSettings = AddButton(this, "ButtonSaveSettings", "Save settings...",
                                   QRect(kFigureBoxLeft, buttonsTop, 121, 25));
    loadSettings->setToolTip(QStringLiteral("Every setting, the colours and the annotations from "
                                            "a settings file"));
    saveSettings->setToolTip(QStringLiteral("Every setting, the colours and the annotations into "
                                            "a settings file"));

    // The reasons of the controls that are wrong stand below the page
    // lengths, as long as the figure settings' column leaves room.
    problemsLabel_ = Named(new QLabel(this), "LabelProblems");
    problemsLabel_->setTextFormat(Qt::PlainText);
    problemsLabel_->setWordWrap(true);
    problemsLabel_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    problemsLabel_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    problemsLabel_->setAutoFillBackground(true);
    {
        QPalette colours = problemsLabel_->palette();
        colours.setColor(QPalette::Window, ErrorColour());
        problemsLabel_->setPalette(colours);
    }
    // The label reaches down to the bottom of the settings buttons but is at least 96 pixels high:
    // with buttons at 368 that gives 368 + 25 - 372 = 21, so 96 is used.
    problemsLabel_->setGeometry(8, 372, 497, std::max(96, buttonsTop + 25 - 372));
    problemsLabel_->hide();

    Named(new DividerLine(DividerLine::Edge::Bottom, this), "RuleAboveButtons")
        ->Place(272, 312, 233, 10);
    okButton_ = AddButton(this, "ButtonOk", "OK", QRect(280, 328, 75, 25));
    cancelButton_ = AddButton(this, "ButtonCancel", "Cancel", QRect(432, 328, 75, 25));
    // Enter in any box of the window presses OK.
    okButton_->setDefault(true);

    // The keyboard goes from the range list through the page lengths in table order, then the
    // range panel, OK, Cancel, New and Remove, then the figure settings, each Files box followed
    // by its button, then the two settings buttons.
    QWidget* previous = rangeList_;
    for (NumberBox* box : focusOrder) {
        setTabOrder(previous, box);
        previous = box;
    }
    for (QWidget* next :
         {static_cast<QWidget*>(rangeStartBox_), static_cast<QWidget*>(rangeEndBox_),
          static_cast<QWidget*>(okButton_), static_cast<QWidget*>(cancelButton_),
          static_cast<QWidget*>(newRangeButton_), static_cast<QWidget*>(removeRangeButton_)}) {
        setTabOrder(previous, next);
        previous = next;
    }
    std::size_t chooser = 0;
    for (const auto& [field, control] : figureControls_) {
        setTabOrder(previous, control);
        previous = control;
        if (field->Control == FigureControl::Files) {
            // choosers_ holds the buttons in the order the Files controls were made in the same
            // loop, so the running count pairs each box with its own button.
            setTabOrder(previous, choosers_.at(chooser));
            previous = choosers_.at(chooser++);
        }
    }
    setTabOrder(previous, loadSettings);
    setTabOrder(loadSettings, saveSettings);

    // A change of selection first stores the panel into the range it showed, then shows the newly
    // selected one.
    connect(rangeList_, &QListWidget::itemSelectionChanged, this, &OptionsWindow::RangeListClick);
    // "activated" comes from the user only, so selecting an entry by program
    // runs neither change handler.
    connect(rangeStartBox_, &QComboBox::activated, this, &OptionsWindow::RangeStartChange);
    connect(rangeEndBox_, &QComboBox::activated, this, &OptionsWindow::RangeEndChange);
    connect(rangeColourSwatch_, &ColourSwatch::mouseUp, this, &OptionsWindow::RangeColourClick);
    connect(defaultColourSwatch_, &ColourSwatch::mouseUp, this, &OptionsWindow::DefaultColourClick);
    connect(okButton_, &QPushButton::clicked, this, &OptionsWindow::OkClick);
    connect(cancelButton_, &QPushButton::clicked, this, &OptionsWindow::CancelClick);
    connect(newRangeButton_, &QPushButton::clicked, this, &OptionsWindow::NewRangeClick);
    connect(removeRangeButton_, &QPushButton::clicked, this, &OptionsWindow::RemoveRangeClick);
    connect(loadSettings, &QPushButton::clicked, this, &OptionsWindow::LoadSettingsClick);
    connect(saveSettings, &QPushButton::clicked, this, &OptionsWindow::SaveSettingsClick);
    // Every control is checked as it changes.
    for (const auto& [field, box] : settingBoxes_) {
        // Each change re-reads every control, since one value can decide another's check (the row
        // width is read against the page width and margin).
        connect(box, &NumberBox::TextChanged, this, &OptionsWindow::CheckControls);
    }
    for (const auto& [field, control] : figureControls_) {
        if (auto* tick = qobject_cast<QCheckBox*>(control)) {
            connect(tick, &QCheckBox::toggled, this, &OptionsWindow::CheckControls);
        } else if (auto* spin = qobject_cast<QSpinBox*>(control)) {
            connect(spin, &QSpinBox::valueChanged, this, &OptionsWindow::CheckControls);
        } else if (auto* list = qobject_cast<QComboBox*>(control)) {
            connect(list, &QComboBox::currentIndexChanged, this, &OptionsWindow::CheckControls);
        } else if (auto* edit = qobject_cast<QLineEdit*>(control)) {
            connect(edit, &QLineEdit::textChanged, this, &OptionsWindow::CheckControls);
        }
    }

    // The window encloses its controls, a rule's full rectangle included.
    setFixedSize(childrenRect().united(QRect(0, 0, 272 + 9, 361)).size());
    move(272, 185);

    // With no range current yet, RangeListClick stores nothing and only sets the panel for the
    // selection.
    currentRange_ = -1;
    RangeListClick();
}

// Only the page lengths, the default colour and the ranges are taken; the figure settings,
// annotations and QTL file keep what a default-constructed AllSettings holds, and the text is read
// as Windows-1252.
void OptionsWindow::HandIn(const PageLengths& settings, RgbColour defaultColour,
                           const ColourRangeList& ranges, const MarkerTable& markers) {
    AllSettings file;
    file.Draw = settings;
    file.DefaultColour = defaultColour;
    file.Ranges = ranges;
    HandIn(file, markers, CharacterEncoding::Windows1252);
}

void OptionsWindow::HandIn(const AllSettings& settings, const MarkerTable& markers,
                           CharacterEncoding encoding) {
    // Only the members change here; the controls show the new values once FillControls runs.
    encoding_ = encoding;
    settings_ = settings.Draw;
    defaultColour_ = settings.DefaultColour;
    colourRanges_ = settings.Ranges;
    figure_ = settings.Figure;
    annotations_ = settings.Annotations;
    qtlFile_ = settings.QtlFile;
    markers_ = markers;
}

// The result holds the controls' values only as far as TakeControls and StoreRange have written
// them back.
AllSettings OptionsWindow::SettingsFile() const {
    AllSettings file;
    file.Draw = settings_;
    file.DefaultColour = defaultColour_;
    file.Ranges = colourRanges_;
    file.Figure = figure_;
    file.Annotations = annotations_;
    file.QtlFile = qtlFile_;
    return file;
}

QString OptionsWindow::RangeEntryText(const ColourRange& range, const MarkerTable& markers,
                                      CharacterEncoding encoding) {
    return MarkerName(range.StartIndex, markers, encoding) + QStringLiteral(" to ") +
           MarkerName(range.EndIndex, markers, encoding);
}

void OptionsWindow::FillControls() {
    // Each setter below sends a change signal, and filling_ makes CheckControls ignore those; one
    // check follows once every control is filled.
    filling_ = true;
    for (const auto& [field, box] : settingBoxes_) {
        box->SetValue(settings_.*field->Member);
    }
    defaultColourSwatch_->SetColour(defaultColour_);
    for (const auto& [field, control] : figureControls_) {
        switch (field->Control) {
        case FigureControl::WrapRows:
            // Row wrapping is ticked whenever a row width above 0 is set.
            static_cast<QCheckBox*>(control)->setChecked(figure_.*field->Number > 0);
            break;
        case FigureControl::Spin:
            static_cast<QSpinBox*>(control)->setValue(ShownCount(figure_.*field->Number, *field));
            break;
        case FigureControl::LengthText: {
            const std::int32_t value = figure_.*field->Number;
            // The default length shows as an empty box under its "usual" placeholder. setText also
            // clears the box's modified flag, which ReadControls uses to leave an untouched length
            // as it was.
            static_cast<QLineEdit*>(control)->setText(
                value == DefaultNumber(*field) ? QString()
                                               : QString::fromStdString(DecimalText(value)));
            break;
        }
        case FigureControl::Text:
        case FigureControl::Files:
            static_cast<QLineEdit*>(control)->setText(QString::fromStdString(figure_.*field->Text));
            break;
        case FigureControl::Tick:
            static_cast<QCheckBox*>(control)->setChecked(figure_.*field->Flag);
            break;
        case FigureControl::Choice:
            ShowChoice(*static_cast<QComboBox*>(control), *field, figure_.*field->Text);
            break;
        }
    }
    filling_ = false;
    CheckControls();
    {
        // With signals blocked, clearing and refilling the list does not run RangeListClick while
        // currentRange_ still names a range of the old list.
        const QSignalBlocker blocker(rangeList_);
        rangeList_->clear();
        for (const ColourRange& range : colourRanges_) {
            AddListEntry(*rangeList_, RangeEntryText(range, markers_, encoding_));
        }
    }
    // Setting currentRange_ to -1 first keeps RangeListClick from storing the panel, which still
    // shows a range of the old list, over a range just handed in.
    currentRange_ = -1;
    RangeListClick();
    QStringList entries;
    entries.reserve(static_cast<qsizetype>(markers_.size()));
    for (std::size_t k = 0; k < markers_.size(); ++k) {
        entries << QStringLiteral("(") + QString::number(k) + QStringLiteral(") ") +
                       TextToQString(markers_[k].Name, encoding_);
    }
    // setStringList would otherwise run the change handlers of both lists.
    const QSignalBlocker startBlocker(rangeStartBox_);
    const QSignalBlocker endBlocker(rangeEndBox_);
    markerEntries_->setStringList(entries);
    // A list that gains entries picks the first of its own accord; the
    // marker lists show none until a range is selected.
    rangeStartBox_->setCurrentIndex(-1);
    rangeEndBox_->setCurrentIndex(-1);
}

// Selection here is made with signals blocked; the caller runs RangeListClick itself, after any
// other bookkeeping it needs.
void OptionsWindow::SelectRangeEntry(int row) {
    const QSignalBlocker blocker(rangeList_);
    rangeList_->clearSelection();
    if (row >= 0) {
        rangeList_->setCurrentRow(row, QItemSelectionModel::ClearAndSelect);
    }
}

void OptionsWindow::RangeListClick() {
    // The panel still shows the range it showed before the click, so it is stored before
    // currentRange_ moves on; in the other order the edits would go into the newly selected range.
    if (currentRange_ >= 0) {
        StoreRange(currentRange_);
    }
    currentRange_ = SelectedRow(*rangeList_);
    const bool shown = currentRange_ >= 0;
    if (shown) {
        const ColourRange& range = colourRanges_[static_cast<std::size_t>(currentRange_)];
        // An index with no marker in the table shows no entry rather than a
        // wrong one.
        const auto entryOf = [this](std::int32_t index) {
            return index >= 0 && static_cast<std::size_t>(index) < markers_.size() ? index : -1;
        };
        const QSignalBlocker startBlocker(rangeStartBox_);
        const QSignalBlocker endBlocker(rangeEndBox_);
        rangeStartBox_->setCurrentIndex(entryOf(range.StartIndex));
        rangeEndBox_->setCurrentIndex(entryOf(range.EndIndex));
        rangeColourSwatch_->SetColour(range.Colour);
    } else {
        // With no range selected the swatch takes the window's own colour, so that it shows no
        // colour.
        rangeColourSwatch_->SetColour(FromQColor(palette().color(QPalette::Window)));
    }
    rangeStartBox_->setEnabled(shown);
    rangeEndBox_->setEnabled(shown);
    rangeColourSwatch_->setEnabled(shown);
}

void OptionsWindow::StoreRange(int i) {
    if (i < 0 || static_cast<std::size_t>(i) >= colourRanges_.size()) {
        return;
    }
    ColourRange& range = colourRanges_[static_cast<std::size_t>(i)];
    // A marker list showing no entry (its range's index lay beyond the
    // table) keeps the index it had; -1 would mean "up to the last marker".
    if (rangeStartBox_->currentIndex() >= 0) {
        // An entry's position is its marker's index, since the shared list is built from markers_
        // in order.
        range.StartIndex = rangeStartBox_->currentIndex();
    }
    if (rangeEndBox_->currentIndex() >= 0) {
        range.EndIndex = rangeEndBox_->currentIndex();
    }
    range.Colour = rangeColourSwatch_->Colour();
    // The entry's text is redone so that the list names the range's markers as the panel now has
    // them.
    if (QListWidgetItem* item = rangeList_->item(i)) {
        item->setText(RangeEntryText(range, markers_, encoding_));
    }
}

void OptionsWindow::RangeStartChange() {
    StoreRange(SelectedRow(*rangeList_));
}

void OptionsWindow::RangeEndChange() {
    StoreRange(SelectedRow(*rangeList_));
}

// The swatch is set before StoreRange, which reads the colour from the swatch.
void OptionsWindow::RangeColourClick() {
    if (const auto chosen = dialogs_.PickColour(this, rangeColourSwatch_->Colour())) {
        rangeColourSwatch_->SetColour(*chosen);
        StoreRange(SelectedRow(*rangeList_));
    }
}

// The default colour goes only to the swatch; TakeControls writes it into defaultColour_.
void OptionsWindow::DefaultColourClick() {
    if (const auto chosen = dialogs_.PickColour(this, defaultColourSwatch_->Colour())) {
        defaultColourSwatch_->SetColour(*chosen);
    }
}

// The controls are read into the given copies and every problem is collected, at most one per
// control, so that all the wrong controls can be marked at once; the window's members are not
// touched.
std::vector<OptionsWindow::ControlProblem>
OptionsWindow::ReadControls(PageLengths& settings, FigureSettings& figure) const {
    std::vector<ControlProblem> problems;
    const auto refuse = [&problems](QWidget* control, std::string_view label,
                                    const std::string& rule, const QString& value) {
        problems.push_back(
            {control, QStringLiteral("The setting \"%1\" must be %2, not %3.")
                          .arg(FromView(label), QString::fromStdString(rule), value.left(100))});
    };
    // Every value goes through its row, as a settings file's and the command
    // line's do.
    for (const auto& [field, box] : settingBoxes_) {
        // Text that is not a whole number is named as typed, trimmed and in quotes, and the row's
        // value is left as it was.
        if (!box->HoldsWholeNumber()) {
            refuse(box, field->Label, DrawSettingValueRule(*field),
                   u'"' + box->Text().trimmed() + u'"');
            continue;
        }
        // The value goes through the row's own apply step first and is then checked as stored, so
        // a value the apply step changes is checked in its changed form.
        ApplyDrawSetting(settings, *field, box->Value());
        if (!DrawSettingAllows(*field, settings.*field->Member)) {
            refuse(box, field->Label, DrawSettingValueRule(*field),
                   QString::fromStdString(DecimalText(settings.*field->Member)));
        }
    }
    for (const auto& [field, control] : figureControls_) {
        switch (field->Control) {
        case FigureControl::WrapRows: {
            if (!static_cast<QCheckBox*>(control)->isChecked()) {
                figure.*field->Number = 0;
                break;
            }
            // Rows already on over the same page keep their width, which a
            // settings file or the command line may have set otherwise.
            const bool samePage = figure_.*field->Number > 0 &&
                                  settings.PageWidth == settings_.PageWidth &&
                                  settings.RightMargin == settings_.RightMargin;
            if (samePage) {
                break;
            }
            // The subtraction is done in 64 bits so that a large width less a negative margin
            // cannot overflow. A page 21000 wide with a right margin of 2000 gives rows 19000
            // wide.
            const std::int64_t width =
                std::int64_t{settings.PageWidth} - std::int64_t{settings.RightMargin};
            if (width <= 0 || width > INT32_MAX) {
                problems.push_back(
                    {control, QStringLiteral("The page width less the right margin (%1) leaves "
                                             "no room for a row of maps.")
                                  .arg(width)});
                // continue skips the check at the end of the loop, so this control gets this one
                // problem only; the same holds for the length problems below.
                continue;
            }
            figure.*field->Number = static_cast<std::int32_t>(width);
            break;
        }
        case FigureControl::Spin:
            // A number the box cannot show (one its setting does not take)
            // stays as it was unless the user changed the box, and is named
            // below.
            if (static_cast<QSpinBox*>(control)->value() !=
                ShownCount(figure_.*field->Number, *field)) {
                figure.*field->Number = static_cast<QSpinBox*>(control)->value();
            }
            break;
        case FigureControl::LengthText: {
            auto* edit = static_cast<QLineEdit*>(control);
            // setText in FillControls clears the modified flag, so only a box typed into since
            // then is read.
            if (!edit->isModified()) {
                break; // as handed in, whatever a settings file gave
            }
            const QString text = edit->text().trimmed();
            if (text.isEmpty()) {
                figure.*field->Number = DefaultNumber(*field);
                break;
            }
            // A length is either a whole number of 1/100 mm or a number with a unit, as the
            // problem text below names them.
            const std::optional<std::int32_t> length = ParseLength(text.toStdString());
            if (!length) {
                problems.push_back(
                    {control, QStringLiteral("The %1 \"%2\" is not a length: give a whole number "
                                             "of 1/100 mm, or a number with mm, cm, in or pt "
                                             "(7pt), or nothing for the usual one.")
                                  .arg(FromView(field->Label).toLower(), text.left(100))});
                continue;
            }
            // A length typed is one of the row's range, as the command line
            // takes it; the empty box stands for the default.
            if (!InFigureSettingRange(*field, *length)) {
                refuse(control, field->Label,
                       "a length " + LengthRangeText(field->Least, field->Greatest) +
                           ", or nothing for the usual one",
                       u'"' + text + u'"');
                continue;
            }
            figure.*field->Number = *length;
            break;
        }
        case FigureControl::Text:
        case FigureControl::Files:
            figure.*field->Text = static_cast<QLineEdit*>(control)->text().trimmed().toStdString();
            break;
        case FigureControl::Tick:
            figure.*field->Flag = static_cast<QCheckBox*>(control)->isChecked();
            break;
        case FigureControl::Choice:
            figure.*field->Text =
                static_cast<QComboBox*>(control)->currentData().toString().toStdString();
            break;
        }
        // Every figure setting is checked here, including those kept as handed in, so a setting
        // that was wrong when it came is named too.
        if (!FigureSettingAllows(*field, figure)) {
            refuse(control, field->Label, FigureSettingRule(*field),
                   QString::fromStdString(FigureSettingValueText(figure, *field)));
        } else if (field->Text == &FigureSettings::FontFace && !figure.FontFace.empty()) {
            // Refused here rather than only when a drawing needs it.
            try {
                // The face is looked up at once, and an error from that lookup is listed as this
                // box's problem.
                static_cast<void>(FigureTextFont(figure.FontFace, 0));
            } catch (const KarvelloError& error) {
                problems.push_back({control, ErrorBoxText(error.what())});
            }
        }
    }
    return problems;
}

// Nothing is taken here: the controls are read into copies only to mark the wrong ones.
void OptionsWindow::CheckControls() {
    if (filling_) {
        return;
    }
    PageLengths settings = settings_;
    FigureSettings figure = figure_;
    const std::vector<ControlProblem> problems = ReadControls(settings, figure);
    // A wrong control gets the error colour as its base and a tooltip with the problem above its
    // hint; a right one gets back the application's base colour and its hint alone.
    const auto show = [&problems](QWidget* control, const QString& hint) {
        const auto problem =
            std::find_if(problems.begin(), problems.end(),
                         [control](const ControlProblem& p) { return p.Control == control; });
        QPalette colours = control->palette();
        colours.setColor(QPalette::Base,
                         problem != problems.end()
                             ? ErrorColour()
                             : QApplication::palette(control).color(QPalette::Base));
        control->setPalette(colours);
        control->setToolTip(problem == problems.end() ? hint
                            : hint.isEmpty()          ? problem->Text
                                                      : problem->Text + u'\n' + hint);
    };
    for (const auto& [field, box] : settingBoxes_) {
        show(box, QString());
    }
    for (const auto& [field, control] : figureControls_) {
        show(control, FromView(field->Hint));
    }
    QStringList lines;
    for (const ControlProblem& problem : problems) {
        lines << problem.Text;
    }
    problemsLabel_->setText(lines.join(u'\n'));
    problemsLabel_->setVisible(!problems.empty());
    // Enter presses OK as the default button, so while OK is off Enter does nothing.
    okButton_->setEnabled(problems.empty());
}

// The first problem's control gets the focus and its text is shown. The colour ranges need no
// taking here, as StoreRange keeps them up to date as they are edited.
bool OptionsWindow::TakeControls() {
    PageLengths settings = settings_;
    FigureSettings figure = figure_;
    const std::vector<ControlProblem> problems = ReadControls(settings, figure);
    if (!problems.empty()) {
        problems.front().Control->setFocus();
        dialogs_.ShowError(this, problems.front().Text);
        return false;
    }
    settings_ = settings;
    figure_ = figure;
    defaultColour_ = defaultColourSwatch_->Colour();
    return true;
}

void OptionsWindow::OkClick() {
    if (TakeControls()) {
        done(kResultOk);
    }
}

void OptionsWindow::SaveSettingsClick() {
    // The controls are taken first, so that the file holds what the window shows; a wrong control
    // stops the save before the dialog opens.
    if (!TakeControls()) {
        return;
    }
    const auto path = dialogs_.SettingsFileName(this, true);
    if (!path) {
        return;
    }
    try {
        WriteWholeFile(FileName(*path), WriteSettingsText(SettingsFile(), markers_));
    } catch (const KarvelloError& error) {
        dialogs_.ShowError(this, ErrorBoxText(error.what()));
    }
}

void OptionsWindow::ChooseFiles(const FigureSettingField& field, QLineEdit& box) {
    // The dialog opens on the file the box names, the first of a pair.
    const QString shown = box.text().trimmed();
    // A box holding "a.map,b.out" names no file of that name, so the dialog starts at "a.map"; an
    // empty box or one naming a file that exists is used as it is.
    const QString start =
        shown.isEmpty() || QFileInfo::exists(shown) ? shown : shown.section(u',', 0, 0);
    QStringList chosen = dialogs_.OpenFileNames(this, start, OpenWhat::MapFile);
    if (chosen.isEmpty()) {
        return;
    }
    // One file or a pair is taken; more are refused and the box keeps its text.
    if (chosen.size() > 2) {
        dialogs_.ShowError(this, QStringLiteral("%1 files were chosen for \"%2\": choose one map "
                                                "file, or the two files of a pair (as Mapmaker's "
                                                "input and output file).")
                                     .arg(chosen.size())
                                     .arg(FromView(field.Label)));
        return;
    }
    // Of a pair, Mapmaker's input file goes first, told by its heading as a
    // dropped pair is; the other pairs are read either way round.
    if (chosen.size() == 2 &&
        !FileBeginsLikeAnInputFile(QFile::encodeName(chosen[0]).toStdString()) &&
        FileBeginsLikeAnInputFile(QFile::encodeName(chosen[1]).toStdString())) {
        chosen.swapItemsAt(0, 1);
    }
    box.setText(chosen.join(u','));
}

void OptionsWindow::LoadSettingsClick() {
    // Taking the controls first lets the file be read over what the window now shows rather than
    // over what was last handed in.
    if (!TakeControls()) {
        return;
    }
    const auto path = dialogs_.SettingsFileName(this, false);
    if (!path) {
        return;
    }
    try {
        HandIn(ReadSettingsFile(FileName(*path), SettingsFile(), markers_), markers_, encoding_);
    } catch (const KarvelloError& error) {
        dialogs_.ShowError(this, ErrorBoxText(error.what()));
        return;
    }
    // The controls are filled only after a read that worked; a file that fails leaves the window
    // as it was.
    FillControls();
}

void OptionsWindow::CancelClick() {
    done(kResultCancel);
}

// Escape and closing the window give the same result as Cancel.
void OptionsWindow::reject() {
    done(kResultCancel);
}

void OptionsWindow::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // The window is moved back inside the screen only once it is shown, when its place on the
    // screen is known.
    KeepInsideScreen(*this);
}

void OptionsWindow::NewRangeClick() {
    // With no marker in the table there is no first marker to name, so no
    // range is added.
    if (markers_.empty()) {
        return;
    }
    // A new range runs from marker 0 to marker 0 in the default colour and is selected at once, so
    // the panel shows it ready to be edited.
    const ColourRange range{0, 0, defaultColour_};
    colourRanges_.push_back(range);
    {
        const QSignalBlocker blocker(rangeList_);
        AddListEntry(*rangeList_, RangeEntryText(range, markers_, encoding_));
    }
    SelectRangeEntry(rangeList_->count() - 1);
    RangeListClick();
}

void OptionsWindow::RemoveRangeClick() {
    const int i = SelectedRow(*rangeList_);
    if (i < 0) {
        return;
    }
    {
        const QSignalBlocker blocker(rangeList_);
        // The entry is taken out with signals blocked, so that RangeListClick does not store the
        // panel into a range at the wrong index.
        delete rangeList_->takeItem(i);
    }
    colourRanges_.erase(colourRanges_.begin() + i);
    // The entry that slid into the removed one's row is selected, or none when the last entry
    // went. currentRange_ is cleared so that the panel, which still shows the removed range, is
    // not stored over it.
    SelectRangeEntry(i < rangeList_->count() ? i : -1);
    currentRange_ = -1;
    RangeListClick();
}

} // namespace karvello
