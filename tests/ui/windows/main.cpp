// The window tests need one QApplication for the whole run; without a
// display they use Qt's offscreen platform. What the windows keep between
// runs goes into a temporary folder, never into the user's settings.
#include <QApplication>
#include <QSettings>
#include <QTemporaryDir>
#include <cstdio>
#include <gtest/gtest.h>

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    const QTemporaryDir settingsPlace;
    if (!settingsPlace.isValid()) {
        std::fprintf(stderr, "no temporary folder for the settings: %s\n",
                     qPrintable(settingsPlace.errorString()));
        return 1;
    }
    qputenv("XDG_CONFIG_HOME", settingsPlace.path().toLocal8Bit());
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, settingsPlace.path());
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, settingsPlace.path());
    ::testing::InitGoogleTest(&argc, argv);
    QApplication application(argc, argv);
    return RUN_ALL_TESTS();
}
