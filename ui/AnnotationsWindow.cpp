/*
 * Builds a top-level window of check boxes, a QTL table path row, a free-text marker list and a
 * count box, and converts between those controls and a FigureAnnotations value. Fill loads a value
 * into the controls, and Annotations and QtlPath read the current state back. Every control's
 * change signal goes through Changed, which calls OnChange only when it is set and no Fill is in
 * progress. Marker names pass between the stored text and QString through the encoding given to
 * the last Fill.
 */
#include "ui/AnnotationsWindow.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include "platform/Windows1252.h"
#include "ui/Controls.h"

namespace karvello {

AnnotationsWindow::AnnotationsWindow(const Dialogs& dialogs, QWidget* parent)
    : QWidget(parent, Qt::Window), dialogs_(dialogs) {
    setObjectName(QStringLiteral("AnnotationsWindow"));
    setWindowTitle(QStringLiteral("Annotations - Karvello"));
    setFont(WindowFont());

    const auto text = [](std::string_view label) {
        return QString::fromUtf8(label.data(), static_cast<qsizetype>(label.size()));
    };
    titles_ = Named(new QCheckBox(text(kTitlesLabel), this), "CheckTitles");
    titles_->setToolTip(QStringLiteral(
        "Each map's group name, or \"Map N\"; double-click a map in the list to give it a title"));
    ruler_ = Named(new QCheckBox(text(kRulerLabel), this), "CheckRuler");
    links_ = Named(new QCheckBox(text(kLinksLabel), this), "CheckLinks");
    qtlPath_ = Named(new QLineEdit(this), "EditQtlTable");
    qtlPath_->setPlaceholderText(QStringLiteral("none"));
    qtlPath_->setToolTip(QStringLiteral("A table with the columns map, name, start, end, and "
                                        "optionally inner start, inner end, colour"));
    auto* choose = Named(new QPushButton(QStringLiteral("Choose..."), this), "ButtonChooseQtl");
    auto* clear = Named(new QPushButton(QStringLiteral("None"), this), "ButtonNoQtl");
    showOnly_ = Named(new QPlainTextEdit(this), "EditShowOnly");
    showOnly_->setPlaceholderText(QStringLiteral("every marker; or names, one a line or "
                                                 "separated by commas"));
    showOnly_->setTabChangesFocus(true);
    collapse_ = Named(new QSpinBox(this), "SpinCollapse");
    // A value of 0 shows the special text "never" instead of a number. The upper bound caps the
    // count that can be typed.
    collapse_->setRange(0, 1000000);
    collapse_->setSpecialValueText(QStringLiteral("never"));
    collapse_->setToolTip(
        QStringLiteral("A position with more names shows its first name and (+K)"));

    auto* qtlRow = new QHBoxLayout;
    qtlRow->addWidget(qtlPath_, 1);
    qtlRow->addWidget(choose);
    qtlRow->addWidget(clear);
    auto* form = new QFormLayout;
    // Form labels are the shared label constants with a colon appended, for example "QTL table:".
    const auto label = [&text](std::string_view name) { return text(name) + u':'; };
    form->addRow(label(kQtlLabel), qtlRow);
    form->addRow(label(kShowOnlyLabel), showOnly_);
    form->addRow(label(kCollapseLabel), collapse_);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(titles_);
    layout->addWidget(ruler_);
    layout->addWidget(links_);
    layout->addLayout(form);

    // toggled also fires for the setChecked calls in Fill; Changed drops those because filling_ is
    // set.
    for (QCheckBox* box : {titles_, ruler_, links_}) {
        connect(box, &QCheckBox::toggled, this, &AnnotationsWindow::Changed);
    }
    // editingFinished fires on Return or on losing focus even when nothing was typed, so only a
    // real edit notifies. Clearing the flag stops a later focus change from reporting the same
    // edit again.
    connect(qtlPath_, &QLineEdit::editingFinished, this, [this] {
        if (qtlPath_->isModified()) {
            qtlPath_->setModified(false);
            Changed();
        }
    });
    connect(choose, &QPushButton::clicked, this, &AnnotationsWindow::ChooseQtlTable);
    connect(clear, &QPushButton::clicked, this, [this] {
        qtlPath_->clear();
        Changed();
    });
    connect(showOnly_, &QPlainTextEdit::textChanged, this, &AnnotationsWindow::Changed);
    // Like the other signals, this one also fires while Fill sets the value, and Changed ignores
    // it then.
    connect(collapse_, &QSpinBox::valueChanged, this, &AnnotationsWindow::Changed);
    resize(440, 300);
}

void AnnotationsWindow::Fill(const FigureAnnotations& annotations, const QString& qtlPath,
                             CharacterEncoding encoding) {
    // Set for the whole of Fill so that the setters below, which emit change signals, do not reach
    // OnChange.
    filling_ = true;
    encoding_ = encoding;
    // Kept so that Annotations can return the map titles, which this window has no control for.
    filled_ = annotations;
    titles_->setChecked(annotations.Titles);
    ruler_->setChecked(annotations.Ruler);
    links_->setChecked(annotations.Links);
    qtlPath_->setText(qtlPath);
    QStringList names;
    if (annotations.ShowOnly) {
        for (const std::string& name : *annotations.ShowOnly) {
            names << TextToQString(name, encoding_);
        }
        // Sorted so the box lists names alphabetically whatever order the container holds. An
        // absent ShowOnly leaves the box empty, and Annotations reads that back as absent.
        names.sort();
    }
    showOnly_->setPlainText(names.join(u'\n'));
    collapse_->setValue(annotations.Collapse);
    filling_ = false;
}

FigureAnnotations AnnotationsWindow::Annotations() const {
    FigureAnnotations annotations;
    annotations.TitleTexts = filled_.TitleTexts;
    annotations.Titles = titles_->isChecked();
    annotations.Ruler = ruler_->isChecked();
    annotations.Links = links_->isChecked();
    annotations.Collapse = collapse_->value();
    const QString text = showOnly_->toPlainText();
    // Whitespace-only text leaves ShowOnly absent. Any other text yields a present set, split on
    // newlines and then commas. For example "a, b\nc" gives a, b and c, while a lone "," gives a
    // present but empty set.
    if (!text.trimmed().isEmpty()) {
        annotations.ShowOnly.emplace();
        for (const QString& line : text.split(u'\n')) {
            for (const QString& name : line.split(u',')) {
                const QString trimmed = name.trimmed();
                if (!trimmed.isEmpty()) {
                    annotations.ShowOnly->insert(QStringToText(trimmed, encoding_));
                }
            }
        }
    }
    return annotations;
}

QString AnnotationsWindow::QtlPath() const {
    // Surrounding spaces are dropped, so a path of only spaces reads as empty.
    return qtlPath_->text().trimmed();
}

void AnnotationsWindow::Changed() {
    if (!filling_ && OnChange) {
        OnChange();
    }
}

void AnnotationsWindow::ChooseQtlTable() {
    // A cancelled dialog returns nothing, which leaves the path unchanged and sends no
    // notification.
    if (const auto chosen = dialogs_.OpenFileName(this, qtlPath_->text(), OpenWhat::QtlTable)) {
        qtlPath_->setText(*chosen);
        Changed();
    }
}

void AnnotationsWindow::showEvent(QShowEvent* event) {
    // Runs after the base show so that the frame geometry used for the placement is current.
    QWidget::showEvent(event);
    KeepInsideScreen(*this);
}

} // namespace karvello
