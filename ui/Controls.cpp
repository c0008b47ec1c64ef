/*
 * Provides the small widgets and helpers the windows share: the window font, colour packing, a
 * clickable colour swatch, a free-text integer box, divider lines, absolutely placed labels and
 * buttons, and list entries. MapList reorders its own entries by drag and drop, but it does not
 * move anything itself; it reports the source and target rows through OnMove. MarkerComboBox adds
 * type-ahead search that works both on the closed box and in its open popup. PlaceInside and
 * KeepInsideScreen move a window so that its frame stays within the usable screen area.
 */
#include "ui/Controls.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QDataStream>
#include <QDateTime>
#include <QDrag>
#include <QDropEvent>
#include <QFile>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QLocale>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QScreen>
#include <algorithm>
#include <limits>

#include "base/Numbers.h"
#include "mapdata/TextLines.h"
#include "platform/Windows1252.h"

namespace karvello {

QFont WindowFont() {
    // The static local runs its initialiser once, so the substitution is registered on the first
    // call only; Liberation Sans then stands in where MS Sans Serif is missing.
    static const bool substituted = [] {
        QFont::insertSubstitution(QStringLiteral("MS Sans Serif"),
                                  QStringLiteral("Liberation Sans"));
        return true;
    }();
    (void)substituted;
    QFont font(QStringLiteral("MS Sans Serif"));
    // A pixel size, not a point size, so the font has the same height in pixels whatever the
    // screen's DPI.
    font.setPixelSize(11);
    return font;
}

std::string FileName(const QString& path) {
    // Converts the path to the local 8-bit file-system encoding that standard file functions
    // expect.
    return QFile::encodeName(path).toStdString();
}

// Red goes in the low byte, green in the next and blue in the third. For example (0x12, 0x34,
// 0x56) becomes 0x563412.
RgbColour FromQColor(const QColor& colour) {
    const QColor rgb = colour.toRgb();
    return static_cast<RgbColour>(rgb.red()) | (static_cast<RgbColour>(rgb.green()) << 8) |
           (static_cast<RgbColour>(rgb.blue()) << 16);
}

// --- ColourSwatch ---

ColourSwatch::ColourSwatch(QWidget* parent) : QWidget(parent) {
    setFocusPolicy(Qt::StrongFocus);
}

void ColourSwatch::SetColour(RgbColour colour) {
    colour_ = colour;
    update();
}

void ColourSwatch::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setPen(Qt::black);
    painter.setBrush(ToQColor(colour_));
    // Shrunk by one pixel because a rectangle's outline is drawn on its right and bottom
    // coordinates, which would otherwise fall outside the widget.
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
    if (hasFocus()) {
        // The focus shows as a dotted frame inside the outline.
        QPen dotted(palette().color(QPalette::Highlight), 1, Qt::DotLine);
        painter.setPen(dotted);
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(rect().adjusted(2, 2, -3, -3));
    }
}

void ColourSwatch::keyPressEvent(QKeyEvent* event) {
    // Space or Enter picks a colour, as a click does.
    if (event->key() == Qt::Key_Space || event->key() == Qt::Key_Return ||
        event->key() == Qt::Key_Enter) {
        emit mouseUp();
        return;
    }
    QWidget::keyPressEvent(event);
}

void ColourSwatch::focusInEvent(QFocusEvent* event) {
    QWidget::focusInEvent(event);
    // Repaints so that the dotted focus frame appears; focusOutEvent does the same to remove it.
    update();
}

void ColourSwatch::focusOutEvent(QFocusEvent* event) {
    QWidget::focusOutEvent(event);
    update();
}

void ColourSwatch::mouseReleaseEvent(QMouseEvent* event) {
    // A release outside the swatch is the user changing their mind.
    if (rect().contains(event->position().toPoint())) {
        emit mouseUp();
    }
}

// --- NumberBox ---

NumberBox::NumberBox(QWidget* parent) : QAbstractSpinBox(parent) {
    // Connections run in the order they are made, so the colour and tooltip are already updated
    // when TextChanged reaches listeners.
    connect(lineEdit(), &QLineEdit::textChanged, this, &NumberBox::ShowValidity);
    connect(lineEdit(), &QLineEdit::textChanged, this, &NumberBox::TextChanged);
    SetValue(0);
}

std::int32_t NumberBox::Value() const {
    // Text that does not parse as an integer reads as 0 rather than failing.
    return ParseDecimalInt32(Text().toStdString()).value_or(0);
}

bool NumberBox::HoldsWholeNumber() const {
    return ParseDecimalInt32(Text().toStdString()).has_value();
}

void NumberBox::ShowValidity() {
    QPalette colours = palette();
    if (HoldsWholeNumber()) {
        colours.setColor(QPalette::Base, QApplication::palette(this).color(QPalette::Base));
        setToolTip(QString());
    } else {
        // A light red background and a tooltip quoting the text mark a box whose text is not a
        // whole number.
        colours.setColor(QPalette::Base, ErrorColour());
        setToolTip(QStringLiteral("\u201C") + Text() +
                   QStringLiteral("\u201D is not a whole number, so it counts as 0."));
    }
    setPalette(colours);
}

QColor ErrorColour() {
    return QColor(0xFF, 0xC8, 0xC8);
}

void NumberBox::SetValue(std::int32_t value) {
    SetText(QString::number(value));
}

QString NumberBox::Text() const {
    return lineEdit()->text();
}

void NumberBox::SetText(const QString& text) {
    lineEdit()->setText(text);
}

void NumberBox::stepBy(int steps) {
    // Widened so that a step past either end of the 32-bit range stops there
    // rather than overflowing.
    const std::int64_t stepped = static_cast<std::int64_t>(Value()) + steps;
    const std::int64_t lowest = std::numeric_limits<std::int32_t>::min();
    const std::int64_t highest = std::numeric_limits<std::int32_t>::max();
    SetValue(static_cast<std::int32_t>(std::clamp(stepped, lowest, highest)));
}

QValidator::State NumberBox::validate(QString&, int&) const {
    // Keys are filtered as they are typed; pasted text is taken as it is and
    // simply reads as 0 when it is no integer.
    return QValidator::Acceptable;
}

QAbstractSpinBox::StepEnabled NumberBox::stepEnabled() const {
    // Both directions are always on; stepBy's clamping handles the ends of the range.
    return StepUpEnabled | StepDownEnabled;
}

void NumberBox::keyPressEvent(QKeyEvent* event) {
    const int key = event->key();
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
        // The window's default button takes it, as from any other box.
        event->ignore();
        return;
    }
    const QString text = event->text();
    const bool printable = text.size() == 1 && text.front().isPrint();
    // Only digits, signs and the locale's decimal point get through; any other printable key beeps
    // and is swallowed. Keys with Ctrl or Alt go to the base class, so shortcuts such as paste
    // still work. Text with a decimal point is then marked by ShowValidity as not whole.
    if (printable && !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
        const QChar c = text.front();
        const QString decimalPoint = QLocale().decimalPoint();
        const bool allowed =
            (c >= u'0' && c <= u'9') || c == u'+' || c == u'-' || QString(c) == decimalPoint;
        if (!allowed) {
            QApplication::beep();
            event->accept();
            return;
        }
    }
    QAbstractSpinBox::keyPressEvent(event);
}

// --- DividerLine ---

DividerLine::DividerLine(Edge edge, QWidget* parent) : QFrame(parent), edge_(edge) {
    setFrameShape(edge == Edge::Bottom ? QFrame::HLine : QFrame::VLine);
    setFrameShadow(QFrame::Sunken);
}

void DividerLine::Place(int left, int top, int width, int height) {
    if (edge_ == Edge::Bottom) {
        // A Bottom divider is a 2-pixel line along the bottom of the given rectangle; the other
        // edge gives a 2-pixel line down its left side.
        setGeometry(left, top + height - 2, width, 2);
    } else {
        setGeometry(left, top, 2, height);
    }
}

// --- labels and buttons ---

QLabel* AddLabel(QWidget* parent, const char* name, const char* text, int left, int top) {
    auto* label = Named(new QLabel(QString::fromLatin1(text), parent), name);
    label->move(left, top);
    // These labels sit in no layout, so they are sized to fit their text here.
    label->adjustSize();
    return label;
}

QPushButton* AddButton(QWidget* parent, const char* name, const char* text, const QRect& rect) {
    auto* button = Named(new QPushButton(QString::fromLatin1(text), parent), name);
    button->setGeometry(rect);
    return button;
}

// --- lists ---

QListWidgetItem* AddListEntry(QListWidget& list, const QString& text) {
    auto* item = new QListWidgetItem(text, &list);
    // At least the line of the list's font, which may be larger than the
    // windows' own (the main window takes the system's).
    item->setSizeHint(QSize(0, std::max(13, list.fontMetrics().height() + 2)));
    return item;
}

MapList::MapList(QWidget* parent) : QListWidget(parent) {
    setDragEnabled(true);
    setAcceptDrops(true);
    setDropIndicatorShown(true);
    setDragDropMode(QAbstractItemView::InternalMove);
    setDefaultDropAction(Qt::MoveAction);
}

void MapList::startDrag(Qt::DropActions) {
    // Only the current item is dragged, and only while it is selected; the actions the view offers
    // are ignored.
    QListWidgetItem* item = currentItem();
    if (item == nullptr || !item->isSelected()) {
        return;
    }
    auto* drag = new QDrag(this);
    drag->setMimeData(model()->mimeData({indexFromItem(item)}));
    drag->setPixmap(viewport()->grab(visualItemRect(item)));
    // The drop moves the entry through OnMove; whatever the drag's result,
    // the source removes nothing.
    static_cast<void>(drag->exec(Qt::MoveAction, Qt::MoveAction));
}

int MapList::DraggedRow(const QDropEvent& event) const {
    // The model's first MIME type is the list's own item format.
    const QString format = model()->mimeTypes().value(0);
    // Drags whose source is another widget are refused. A drag with no source widget passes on to
    // the format check.
    if ((event.source() != nullptr && event.source() != this) ||
        !event.mimeData()->hasFormat(format)) {
        return -1;
    }
    QByteArray encoded = event.mimeData()->data(format);
    QDataStream stream(&encoded, QIODevice::ReadOnly);
    int row = -1;
    int column = 0;
    QMap<int, QVariant> roles;
    // Reads the first item of the model's standard encoding: its row, its column and its map of
    // role values.
    stream >> row >> column >> roles;
    // An entry of another list would carry another entry's data.
    if (stream.status() != QDataStream::Ok || row < 0 || row >= count() ||
        roles.value(Qt::UserRole) != item(row)->data(Qt::UserRole)) {
        return -1;
    }
    return row;
}

void MapList::dragEnterEvent(QDragEnterEvent* event) {
    if (DraggedRow(*event) < 0) {
        event->ignore();
        return;
    }
    QListWidget::dragEnterEvent(event);
    event->setDropAction(Qt::MoveAction);
    event->accept();
}

void MapList::dropEvent(QDropEvent* event) {
    // The base dropEvent is not called, so the auto-scrolling and the drag state are reset here
    // and the drop indicator is repainted away.
    stopAutoScroll();
    setState(NoState);
    viewport()->update();
    const int from = DraggedRow(*event);
    if (from < 0) {
        event->ignore();
        return;
    }
    // Dropped on the upper half of an entry it goes before that entry, on
    // the lower half after it, below the last entry at the end.
    const QPoint place = event->position().toPoint();
    const QModelIndex at = indexAt(place);
    int before = count();
    if (at.isValid()) {
        before = at.row() + (place.y() >= visualRect(at).center().y() ? 1 : 0);
    }
    // Removing the entry shifts the later rows up by one. For example, from 1 dropped before row 4
    // gives to 3. From 1 dropped on the lower half of row 1 gives before 2 and to 1, which equals
    // from, so nothing moves.
    const int to = before > from ? before - 1 : before;
    event->setDropAction(Qt::MoveAction);
    event->accept();
    if (to != from && OnMove) {
        OnMove(from, to);
    }
}

int SelectedRow(const QListWidget& list) {
    const QList<QListWidgetItem*> selected = list.selectedItems();
    // Returns the row of the first selected item, or -1 when nothing is selected.
    return selected.isEmpty() ? -1 : list.row(selected.front());
}

// --- the open-folder picture ---

namespace {

// One picture, drawn in the given colours, so that the greyed image has the
// same shape as the normal one.
QPixmap DrawFolder(const QColor& outline, const QColor& back, const QColor& front) {
    QPixmap pixmap(16, 16);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    // Antialiasing is off so that the outline stays on whole pixels in the 16-by-16 image.
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setPen(outline);
    // The back of the folder with its tab.
    QPainterPath back_shape;
    back_shape.moveTo(1, 3);
    back_shape.lineTo(5, 3);
    back_shape.lineTo(6, 4);
    back_shape.lineTo(12, 4);
    back_shape.lineTo(12, 13);
    back_shape.lineTo(1, 13);
    back_shape.closeSubpath();
    painter.setBrush(back);
    painter.drawPath(back_shape);
    // The open front flap, tilted forward.
    QPainterPath front_shape;
    front_shape.moveTo(3, 7);
    front_shape.lineTo(15, 7);
    front_shape.lineTo(12, 13);
    front_shape.lineTo(1, 13);
    front_shape.closeSubpath();
    painter.setBrush(front);
    painter.drawPath(front_shape);
    return pixmap;
}

} // namespace

QIcon OpenFolderIcon() {
    QIcon icon;
    // The Normal pixmap is in folder colours; the Disabled one has the same shape in greys.
    icon.addPixmap(
        DrawFolder(QColor(0x80, 0x60, 0x00), QColor(0xD8, 0xB0, 0x30), QColor(0xFF, 0xE0, 0x70)),
        QIcon::Normal);
    icon.addPixmap(
        DrawFolder(QColor(0x80, 0x80, 0x80), QColor(0xC0, 0xC0, 0xC0), QColor(0xE0, 0xE0, 0xE0)),
        QIcon::Disabled);
    return icon;
}

// --- MarkerComboBox ---

MarkerComboBox::MarkerComboBox(QWidget* parent) : QComboBox(parent) {
    // The filter on the popup view lets type-ahead work while the list is open as well as when it
    // is closed.
    view()->installEventFilter(this);
}

int MarkerComboBox::FindEntry(const QString& text) const {
    if (text.isEmpty()) {
        return -1;
    }
    const QAbstractItemModel* entries = model();
    const int rows = entries->rowCount();
    for (int row = 0; row < rows; ++row) {
        const QString entry = entries->index(row, 0).data().toString();
        // The first pass matches the typed text against the part of each entry after its first ")
        // ". Only if no entry matches that way does the second pass match the start of the whole
        // entry; both passes ignore case.
        const auto nameStart = entry.indexOf(QStringLiteral(") "));
        if (nameStart >= 0 &&
            QStringView(entry).mid(nameStart + 2).startsWith(text, Qt::CaseInsensitive)) {
            return row;
        }
    }
    for (int row = 0; row < rows; ++row) {
        if (entries->index(row, 0).data().toString().startsWith(text, Qt::CaseInsensitive)) {
            return row;
        }
    }
    return -1;
}

bool MarkerComboBox::Search(QKeyEvent* event, bool open) {
    const QString text = event->text();
    if (text.size() != 1 || !text.front().isPrint() ||
        (event->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
        return false;
    }
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    // Keys typed within the platform's keyboard input interval extend the search, so 'a' then 'b'
    // typed quickly searches "ab"; a longer pause starts a new search.
    if (now - lastKeyMs_ > QApplication::keyboardInputInterval()) {
        search_.clear();
    }
    lastKeyMs_ = now;
    search_ += text;
    const int row = FindEntry(search_);
    if (row < 0) {
        QApplication::beep();
    } else if (open) {
        view()->setCurrentIndex(model()->index(row, 0));
    } else if (row != currentIndex()) {
        setCurrentIndex(row);
        emit activated(row);
    }
    return true;
}

void MarkerComboBox::keyPressEvent(QKeyEvent* event) {
    if (Search(event, false)) {
        event->accept();
        return;
    }
    QComboBox::keyPressEvent(event);
}

bool MarkerComboBox::eventFilter(QObject* watched, QEvent* event) {
    if (watched == view() && event->type() == QEvent::KeyPress &&
        Search(static_cast<QKeyEvent*>(event), true)) {
        return true;
    }
    return QComboBox::eventFilter(watched, event);
}

// --- keeping windows on the screen ---

QPoint PlaceInside(const QRect& frame, const QRect& available) {
    const auto axis = [](int start, int length, int areaStart, int areaLength) {
        // A frame at least as long as the area starts at the area's start; otherwise it is
        // clamped. For example, left 1800 and width 300 in an area 0 to 1920 wide gives 1620.
        if (length >= areaLength) {
            return areaStart;
        }
        return std::clamp(start, areaStart, areaStart + areaLength - length);
    };
    return QPoint(axis(frame.left(), frame.width(), available.left(), available.width()),
                  axis(frame.top(), frame.height(), available.top(), available.height()));
}

void KeepInsideScreen(QWidget& window) {
    // A window may have no screen yet, so the primary screen is used instead; with neither, the
    // window is left where it is.
    const QScreen* screen = window.screen();
    if (screen == nullptr) {
        screen = QGuiApplication::primaryScreen();
    }
    if (screen == nullptr) {
        return;
    }
    const QRect frame = window.frameGeometry();
    const QPoint place = PlaceInside(frame, screen->availableGeometry());
    if (place != frame.topLeft()) {
        // move() places the frame's top-left corner for a top-level window.
        window.move(place);
    }
}

} // namespace karvello
