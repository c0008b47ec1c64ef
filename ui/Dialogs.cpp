/*
 * Puts the system's own modal dialogs behind the Dialogs function table and builds the filter
 * lists they offer. Each System function sets up a Qt dialog, runs it with exec and turns cancel
 * into an empty result. The file dialogs all go through RunFileDialog, which keeps one remembered
 * folder per kind ("open", "save", "settings", "qtl"), so that dialogs of one kind open where the
 * last of that kind left off. SaveFilters and OpenFilters build the filter texts from the drawing
 * formats and map-file formats, and ErrorBoxText shapes the messages of the layers below for the
 * error box.
 */
#include "ui/Dialogs.h"

#include <QColorDialog>
#include <QFileDialog>
#include <QInputDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPrinter>
#include <QStringList>
#include <algorithm>

#include "mapdata/MapFileFormats.h"
#include "mapdata/QtlTable.h"
#include "platform/FileCanvases.h"

#include "ui/Controls.h"
#include "ui/OptionsWindow.h"
#include "ui/RememberedState.h"

namespace karvello {

namespace {

// Runs a file dialog of one kind ("open", "save", "settings"), opened on
// the folder that kind of dialog last chose a file in unless it is given a
// file to start on; the folder of the file chosen is kept for the next run.
std::optional<QString> RunFileDialog(QFileDialog& dialog, const QString& kind,
                                     const QString& startFile = QString()) {
    // A start file takes precedence over the remembered folder; with neither, the dialog opens
    // wherever Qt puts it.
    if (!startFile.isEmpty()) {
        dialog.selectFile(startFile);
    } else if (const QString folder = RememberedFolder(kind); !folder.isEmpty()) {
        dialog.setDirectory(folder);
    }
    // On cancel, or an accepted dialog with no file, the remembered folder is left as it was.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) {
        return std::nullopt;
    }
    const QString chosen = dialog.selectedFiles().front();
    // Only the first selected file's folder is kept, so a multi-file choice is remembered by its
    // first file.
    RememberFolder(kind, chosen);
    return chosen;
}

std::optional<QString> SystemOpenFileName(QWidget* parent, const QString& lastFile, OpenWhat what) {
    QFileDialog dialog(parent);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
    const QStringList filters = OpenFilters(what);
    dialog.setNameFilters(filters);
    // front() always exists, because OpenFilters appends "Text files" and "All files" in every
    // case.
    dialog.selectNameFilter(filters.front());
    // QTL tables keep a folder of their own; the maps share one.
    return RunFileDialog(
        dialog, what == OpenWhat::QtlTable ? QStringLiteral("qtl") : QStringLiteral("open"),
        lastFile);
}

QStringList SystemOpenFileNames(QWidget* parent, const QString& lastFile, OpenWhat what) {
    QFileDialog dialog(parent);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFiles);
    const QStringList filters = OpenFilters(what);
    dialog.setNameFilters(filters);
    dialog.selectNameFilter(filters.front());
    // RunFileDialog is only a success test here; the full list is read from the dialog afterwards.
    // This dialog always uses the "open" folder, whatever what asks for.
    if (!RunFileDialog(dialog, QStringLiteral("open"), lastFile)) {
        return {};
    }
    return dialog.selectedFiles();
}

std::optional<QString> SystemSaveFileName(QWidget* parent, std::int32_t pngDpi) {
    QFileDialog dialog(parent);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    const std::vector<SaveFilter> filters = SaveFilters(pngDpi);
    QStringList names;
    for (const SaveFilter& filter : filters) {
        names << filter.Name;
    }
    dialog.setNameFilters(names);
    dialog.selectNameFilter(names.front());
    // Starts as the first filter's suffix; after SaveFilters' partition that is the metafile's
    // "emf".
    dialog.setDefaultSuffix(filters.front().Suffix);
    // A name typed without an extension gets that of the chosen filter, so
    // the format follows the filter; "All files" keeps the metafile's.
    QObject::connect(&dialog, &QFileDialog::filterSelected, &dialog,
                     [&dialog, filters](const QString& chosen) {
                         // filters is captured by copy, so the lambda holds its own list for as
                         // long as the dialog lives. Choosing "All files (*)" matches that entry
                         // and sets "emf" again.
                         for (const SaveFilter& filter : filters) {
                             if (chosen == filter.Name) {
                                 dialog.setDefaultSuffix(filter.Suffix);
                             }
                         }
                     });
    // The dialog asks before it overwrites and takes only existing folders.
    return RunFileDialog(dialog, QStringLiteral("save"));
}

std::optional<QString> SystemSettingsFileName(QWidget* parent, bool save) {
    QFileDialog dialog(parent);
    dialog.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    dialog.setFileMode(save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    dialog.setNameFilters(
        {QStringLiteral("Settings files (*.json)"), QStringLiteral("All files (*)")});
    // A name saved without an extension gets ".json" whichever filter is chosen.
    dialog.setDefaultSuffix(QStringLiteral("json"));
    return RunFileDialog(dialog, QStringLiteral("settings"));
}

std::optional<RgbColour> SystemPickColour(QWidget* parent, RgbColour start) {
    // getColor returns an invalid colour when the user cancels, which becomes nothing here.
    const QColor chosen = QColorDialog::getColor(ToQColor(start), parent);
    if (!chosen.isValid()) {
        return std::nullopt;
    }
    return FromQColor(chosen);
}

void SystemShowError(QWidget* parent, const QString& text) {
    QMessageBox box(QMessageBox::Critical, QString::fromLatin1(kAppTitle), text, QMessageBox::Ok,
                    parent);
    box.exec();
}

int SystemShowOptions(OptionsWindow& window) {
    return window.exec();
}

std::optional<QString> SystemAskText(QWidget* parent, const QString& title, const QString& label,
                                     const QString& start) {
    bool ok = false;
    const QString text = QInputDialog::getText(parent, title, label, QLineEdit::Normal, start, &ok);
    if (!ok) {
        return std::nullopt;
    }
    return text;
}

void SystemShowMessage(QWidget* parent, const QString& title, const QString& text) {
    QMessageBox::about(parent, title, text);
}

bool SystemSetUpPrinter(QWidget* parent, QPrinter& printer) {
    QPrintDialog dialog(&printer, parent);
    return dialog.exec() == QDialog::Accepted;
}

} // namespace

std::vector<SaveFilter> SaveFilters(std::int32_t pngDpi) {
    std::vector<SaveFilter> filters;
    for (const DrawingFormatInfo& info : DrawingFormats()) {
        const QString extension = QString::fromLatin1(
            info.Extension.data(), static_cast<qsizetype>(info.Extension.size()));
        QString description =
            info.Format == DrawingFormat::Emf
                ? QStringLiteral("Metafiles")
                : QString::fromLatin1(info.Description.data(),
                                      static_cast<qsizetype>(info.Description.size()));
        if (info.Format == DrawingFormat::Png) {
            // The image at the resolution the figure settings give, whatever
            // the format's own description says after its name.
            description = description.section(u',', 0, 0) + QStringLiteral(", %1 dpi").arg(pngDpi);
        }
        filters.push_back({description + QStringLiteral(" (*") + extension + QStringLiteral(")"),
                           extension.mid(1)});
    }
    // The metafile stays first whatever order the formats come in.
    std::stable_partition(filters.begin(), filters.end(), [](const SaveFilter& filter) {
        return filter.Suffix == QStringLiteral("emf");
    });
    // Appended after the partition so that it always comes last. Its suffix keeps a typed name
    // saving as a metafile.
    filters.push_back({QStringLiteral("All files (*)"), QStringLiteral("emf")});
    return filters;
}

QStringList OpenFilters(OpenWhat what) {
    QStringList filters;
    // The QTL case offers only its own filter ahead of the shared text and all-files entries.
    if (what == OpenWhat::QtlTable) {
        filters << QString::fromUtf8(kQtlTableFilter.data(),
                                     static_cast<qsizetype>(kQtlTableFilter.size()));
    } else {
        for (const std::string& filter : MapFileDialogFilters()) {
            filters << QString::fromStdString(filter);
        }
    }
    if (what == OpenWhat::MapFile) {
        // The filter of the first format tried, the map table's, leads.
        const std::string_view first = MapFileFormats().front().FilterName;
        const auto leads = [first](const QString& filter) {
            // The trailing space makes the match the whole filter name followed by its pattern
            // list, not just any filter that shares its first letters.
            return filter.startsWith(
                QString::fromUtf8(first.data(), static_cast<qsizetype>(first.size())) + u' ');
        };
        // MapmakerFile skips this step and keeps MapFileDialogFilters' own order, whose first
        // filter is Mapmaker's.
        std::stable_partition(filters.begin(), filters.end(), leads);
    }
    filters << QStringLiteral("Text files (*.txt)") << QStringLiteral("All files (*)");
    return filters;
}

Dialogs Dialogs::System() {
    // Aggregate initialisation, so the order must follow the member order of Dialogs.
    return Dialogs{SystemOpenFileName,     SystemOpenFileNames, SystemSaveFileName,
                   SystemPickColour,       SystemShowError,     SystemShowOptions,
                   SystemSettingsFileName, SystemAskText,       SystemShowMessage,
                   SystemSetUpPrinter};
}

QString ErrorBoxText(std::string_view message) {
    // The message is decoded in the system's 8-bit encoding, as the layers below write it.
    QString text = QString::fromLocal8Bit(message.data(), static_cast<qsizetype>(message.size()));
    // The byte is compared unsigned, so non-ASCII last bytes also sort after '.'. "File not found"
    // gets a full stop; "Done." and "(x)" get none, because '.' and ')' do not sort after '.'.
    if (!message.empty() && static_cast<unsigned char>(message.back()) > '.') {
        text += u'.';
    }
    return text;
}

} // namespace karvello
