/*
 * Builds and runs the windowed program. RunWindows makes the QApplication before anything else,
 * then sets the title and icon and creates the windows. It restores the remembered state into the
 * main window before showing it, and saves that state once the loop returns.
 */
#include "ui/ProgramStart.h"

#include <QApplication>
#include <QFile>
#include <QIcon>

#include "ui/MainWindow.h"
#include "ui/OptionsWindow.h"
#include "ui/RememberedState.h"

namespace karvello {

ProgramWindows CreateWindows(const Dialogs& dialogs, const PlatformServices& platform) {
    ProgramWindows windows;
    windows.Form2 = std::make_unique<MainWindow>(dialogs, platform);
    // The main window is the options window's parent, so Qt deletes it with Form2; OptionFrm only
    // points at it.
    windows.OptionFrm = new OptionsWindow(dialogs, windows.Form2.get());
    windows.Form2->SetOptionsWindow(windows.OptionFrm);
    return windows;
}

void SetApplicationTitle() {
    QCoreApplication::setApplicationName(QString::fromLatin1(kAppTitle));
}

void SetApplicationIcon() {
    QIcon icon;
    for (const int size : {16, 32, 48, 128, 256}) {
        icon.addFile(QStringLiteral(":/karvello/karvello-%1.png").arg(size), QSize(size, size));
    }
    QApplication::setWindowIcon(icon);
    QGuiApplication::setDesktopFileName(QStringLiteral("karvello"));
}

int RunWindows(int& argc, char** argv, const std::optional<FilesToOpen>& open) {
    QApplication application(argc, argv);
    SetApplicationTitle();
    SetApplicationIcon();
    const ProgramWindows windows = CreateWindows(Dialogs::System(), PlatformServices::Default());
    // One settings object both restores and saves, and it outlives the message loop.
    const std::unique_ptr<QSettings> kept = ProgramSettings();
    RestoreWindowState(*windows.Form2, *kept);
    windows.Form2->show();
    if (open) {
        // decodeName turns the system's 8-bit file names into QString.
        windows.Form2->OpenFiles(QFile::decodeName(open->Input.c_str()),
                                 QFile::decodeName(open->Output.c_str()));
    }
    const int status = QApplication::exec();
    SaveWindowState(*windows.Form2, *kept);
    return status;
}

} // namespace karvello
