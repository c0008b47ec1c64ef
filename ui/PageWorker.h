#pragma once
// Records the page preview's drawing on a thread of its own, so that the
// window keeps answering while a figure of thousands of maps is drawn. Each
// start supersedes the work before it: work not yet begun never begins, work
// under way stops at its next map, and only the newest work's result comes
// back, on the window's thread, in the order the work was started.

#include <QObject>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

#include "base/Progress.h"
#include "drawing/Surface.h"
#include "platform/FileCanvases.h"
#include "platform/PagePicture.h"

namespace karvello {

class PageWorker : public QObject {
  public:
    // Draws onto the surface, telling progress how far it has come (which
    // throws OperationCancelled once the work is superseded).
    using DrawFn = std::function<void(Surface&, const ProgressFn&)>;
    // The recording drawn with its overview, or the error that ended the
    // drawing (the recording is then null).
    using DoneFn =
        std::function<void(std::unique_ptr<FigureRecording>, PageOverview, std::exception_ptr)>;

    // done hears the result of the newest work, on the thread of parent.
    explicit PageWorker(DoneFn done, QObject* parent = nullptr);
    // Stops the work under way and waits for the thread, which ends at the
    // drawing's next map.
    ~PageWorker() override;
    PageWorker(const PageWorker&) = delete;
    PageWorker& operator=(const PageWorker&) = delete;

    // Records what draw draws into recording on the thread, and paints its
    // overview (MakeOverview), in place of any work started before.
    void Start(std::unique_ptr<FigureRecording> recording, DrawFn draw);
    // Drops the work started: no result of it comes.
    void Cancel();
    // Whether the result of the work started last is still to come.
    bool Busy() const { return delivered_ != latest_.load(); }
    // How far the work started last has come, in thousandths.
    int Progress() const { return progress_.load(); }
    // Destroys recording on the thread: giving back the memory of a large
    // recording takes a while.
    void Dispose(std::unique_ptr<FigureRecording> recording);

  private:
    struct Job {
        std::uint64_t Generation = 0;
        std::unique_ptr<FigureRecording> Recording;
        DrawFn Draw;
    };
    void Work();
    void Run(Job job);
    struct Result {
        std::unique_ptr<FigureRecording> Recording;
        PageOverview Overview;
        std::exception_ptr Error;
    };
    void Deliver(std::uint64_t generation, Result result);

    DoneFn done_;
    std::mutex mutex_;
    std::condition_variable wake_;
    std::optional<Job> pending_;
    std::vector<Job> garbage_;
    bool stopping_ = false;
    // The generation of the work started last; work of any other stops.
    std::atomic<std::uint64_t> latest_{0};
    std::atomic<int> progress_{0};
    // The generation whose result was handed on last (or dropped by Cancel);
    // read and written on the window's thread only.
    std::uint64_t delivered_ = 0;
    std::thread thread_;
};

} // namespace karvello
