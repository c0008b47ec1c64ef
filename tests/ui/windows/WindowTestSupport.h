#pragma once
// Dialogs that the test answers at once, a preview surface that records what
// the window paints, and a way to reach a window's controls by name.

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QPrinter>
#include <QRect>
#include <QString>
#include <QWidget>
#include <deque>
#include <functional>
#include <gtest/gtest.h>
#include <initializer_list>
#include <optional>
#include <ostream>
#include <stdexcept>
#include <string>
#include <vector>

#include "drawing/SurfaceAdapters.h"
#include "tests/support/RecordingSurface.h"
#include "tests/ui/windows/QtPrinters.h"
#include "ui/Dialogs.h"
#include "ui/MainWindow.h"
#include "ui/OptionsWindow.h"
#include "ui/PlatformServices.h"

namespace karvello::test {

// Runs the event loop until the page preview shows the window's latest
// state, which is recorded on a thread of its own.
inline void WaitForPage(const MainWindow& form) {
    QElapsedTimer waited;
    waited.start();
    while (!form.PageUpToDate()) {
        if (waited.elapsed() > 120000) {
            ADD_FAILURE() << "the page preview was not recorded within two minutes";
            return;
        }
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
}

// Each dialog takes the next queued answer; a dialog the test did not
// expect fails the test and is cancelled.
struct FakeDialogs {
    std::deque<std::optional<QString>> openAnswers;
    std::vector<QString> openStartFiles;
    std::vector<OpenWhat> openWhats; // what each open dialog was asked to open
    // The answers of the dialogs that take several files; an empty list
    // cancels.
    std::deque<QStringList> openManyAnswers;
    std::deque<std::optional<QString>> saveAnswers;
    int saveCalls = 0;
    std::vector<std::int32_t> saveDpis; // the PNG resolution each save dialog offered
    std::deque<std::optional<RgbColour>> colourAnswers;
    std::vector<RgbColour> colourStarts;
    std::vector<QString> errors;
    // Answers the options window, which is filled and not yet shown.
    std::function<int(OptionsWindow&)> options = [](OptionsWindow&) {
        return OptionsWindow::kResultCancel;
    };
    int optionsCalls = 0;
    std::deque<std::optional<QString>> settingsAnswers;
    std::vector<bool> settingsSaves; // one entry a settings file dialog: whether to save
    std::deque<std::optional<QString>> textAnswers;
    std::vector<QString> textStarts;
    std::vector<QString> messages; // the title and text of each information box
    // Sets up the printer of each print dialog; the dialog is cancelled
    // when there is none.
    std::deque<std::function<void(QPrinter&)>> printAnswers;

    Dialogs Make() {
        Dialogs dialogs;
        dialogs.OpenFileName = [this](QWidget*, const QString& lastFile, OpenWhat what) {
            openStartFiles.push_back(lastFile);
            openWhats.push_back(what);
            return Next(openAnswers, "open");
        };
        dialogs.OpenFileNames = [this](QWidget*, const QString& lastFile, OpenWhat what) {
            openStartFiles.push_back(lastFile);
            openWhats.push_back(what);
            if (openManyAnswers.empty()) {
                ADD_FAILURE() << "unexpected open dialog of several files";
                return QStringList();
            }
            QStringList answer = openManyAnswers.front();
            openManyAnswers.pop_front();
            return answer;
        };
        dialogs.SaveFileName = [this](QWidget*, std::int32_t pngDpi) {
            ++saveCalls;
            saveDpis.push_back(pngDpi);
            return Next(saveAnswers, "save");
        };
        dialogs.PickColour = [this](QWidget*, RgbColour start) {
            colourStarts.push_back(start);
            return Next(colourAnswers, "colour");
        };
        dialogs.ShowError = [this](QWidget*, const QString& text) { errors.push_back(text); };
        dialogs.ShowOptions = [this](OptionsWindow& window) {
            ++optionsCalls;
            return options(window);
        };
        dialogs.SettingsFileName = [this](QWidget*, bool save) {
            settingsSaves.push_back(save);
            return Next(settingsAnswers, "settings file");
        };
        dialogs.AskText = [this](QWidget*, const QString&, const QString&, const QString& start) {
            textStarts.push_back(start);
            return Next(textAnswers, "text");
        };
        dialogs.ShowMessage = [this](QWidget*, const QString& title, const QString& text) {
            messages.push_back(title + u'\n' + text);
        };
        dialogs.SetUpPrinter = [this](QWidget*, QPrinter& printer) {
            if (printAnswers.empty()) {
                ADD_FAILURE() << "unexpected print dialog";
                return false;
            }
            const auto answer = printAnswers.front();
            printAnswers.pop_front();
            if (answer) {
                answer(printer);
            }
            return static_cast<bool>(answer);
        };
        return dialogs;
    }

  private:
    template <typename T>
    static std::optional<T> Next(std::deque<std::optional<T>>& answers, const char* which) {
        if (answers.empty()) {
            ADD_FAILURE() << "unexpected " << which << " dialog";
            return std::nullopt;
        }
        // Swapped out rather than copied: GCC 12 takes a copy of an
        // optional QString for one that may be uninitialised.
        std::optional<T> answer;
        answer.swap(answers.front());
        answers.pop_front();
        return answer;
    }
};

// Hands every call on to a recording surface that outlives the paint.
class ForwardingSurface : public PassThroughSurface<PreviewSurface> {
  public:
    explicit ForwardingSurface(RecordingSurface& target) : PassThroughSurface(target) {}
    MappingMode MapMode() const override { return Target().MapMode(); }
    void FillBackground(int widthPx, int heightPx) override {
        Target().FillBackground(widthPx, heightPx);
    }
    std::pair<int, int> WindowExtent() const override { return Target().WindowExtent(); }
};

// The control of the given kind and name. Throws when there is none, which
// fails the test that asked.
template <typename T> T* Child(const QWidget& window, const char* name) {
    T* control = window.findChild<T*>(QString::fromLatin1(name));
    if (control == nullptr) {
        throw std::runtime_error(std::string("no control ") + name);
    }
    return control;
}

// Checks that keyboard focus moves through the named controls in this order,
// skipping Qt's own inner widgets (such as a number box's line edit).
inline void ExpectFocusOrder(const QWidget& window, std::initializer_list<const char*> order) {
    std::vector<QString> expected;
    for (const char* name : order) {
        expected.push_back(QString::fromLatin1(name));
    }
    QWidget* const first = window.findChild<QWidget*>(expected.front());
    ASSERT_NE(first, nullptr);
    std::vector<QString> stops{expected.front()};
    for (QWidget* current = first->nextInFocusChain();
         current != first && stops.size() < expected.size();
         current = current->nextInFocusChain()) {
        if (current->focusPolicy() != Qt::NoFocus && !current->objectName().isEmpty() &&
            !current->objectName().startsWith(QStringLiteral("qt_"))) {
            stops.push_back(current->objectName());
        }
    }
    EXPECT_EQ(stops, expected);
}

inline std::string ExamplePath(const char* name) {
    return std::string(KARVELLO_EXAMPLES_DIR) + "/" + name;
}

} // namespace karvello::test
