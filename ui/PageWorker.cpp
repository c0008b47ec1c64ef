/*
 * Runs page drawings on one thread of the worker's own. Start and Cancel raise the atomic
 * generation under the mutex and hand over the new job or the unwanted ones through pending_ and
 * garbage_, waking the thread with the condition variable. Work takes at most one pending job per
 * wake, after destroying the unwanted ones. Run's progress callback compares its generation with
 * latest_ and throws to stop superseded work. A finished result is queued to the object's thread,
 * where Deliver checks the generation again before calling done_.
 */
#include "ui/PageWorker.h"

#include <utility>

namespace karvello {

// thread_ is the last member declared, so it starts only after the mutex, queue and flags it reads
// have been built.
PageWorker::PageWorker(DoneFn done, QObject* parent)
    : QObject(parent), done_(std::move(done)), thread_([this] { Work(); }) {}

PageWorker::~PageWorker() {
    {
        const std::lock_guard<std::mutex> lock(mutex_);
        stopping_ = true;
        // Raising the generation makes a drawing under way throw at its next progress call, so the
        // join below waits no longer than one map.
        ++latest_;
    }
    wake_.notify_one();
    thread_.join();
}

void PageWorker::Start(std::unique_ptr<FigureRecording> recording, DrawFn draw) {
    {
        const std::lock_guard<std::mutex> lock(mutex_);
        // The work under way sees the new generation at its next map.
        const std::uint64_t generation = ++latest_;
        progress_ = 0;
        // A job still pending never began; its recording goes to garbage so that the thread, not
        // the caller, frees it.
        if (pending_) {
            garbage_.push_back(std::move(*pending_));
        }
        pending_ = Job{generation, std::move(recording), std::move(draw)};
    }
    wake_.notify_one();
}

void PageWorker::Cancel() {
    {
        const std::lock_guard<std::mutex> lock(mutex_);
        // delivered_ now equals the new latest_, so Busy turns false at once, and any result still
        // on its way fails Deliver's check.
        delivered_ = ++latest_;
        if (pending_) {
            garbage_.push_back(std::move(*pending_));
            pending_.reset();
        }
    }
    wake_.notify_one();
}

void PageWorker::Dispose(std::unique_ptr<FigureRecording> recording) {
    if (recording == nullptr) {
        return;
    }
    {
        const std::lock_guard<std::mutex> lock(mutex_);
        // Generation 0 with no draw function: garbage is only ever destroyed, never run.
        garbage_.push_back(Job{0, std::move(recording), {}});
    }
    wake_.notify_one();
}

void PageWorker::Work() {
    for (;;) {
        std::optional<Job> job;
        std::vector<Job> garbage;
        {
            std::unique_lock<std::mutex> lock(mutex_);
            wake_.wait(lock, [this] { return stopping_ || pending_ || !garbage_.empty(); });
            // Garbage is taken before the stop check, so on stopping it is destroyed here as the
            // local vector goes out of scope.
            garbage.swap(garbage_);
            if (stopping_) {
                return;
            }
            job.swap(pending_);
        }
        // What is no longer wanted goes first, so that its memory serves the
        // new recording.
        garbage.clear();
        if (job) {
            Run(std::move(*job));
        }
    }
}

void PageWorker::Run(Job job) {
    const std::uint64_t generation = job.Generation;
    // Runs on the worker thread; the throw unwinds out of Draw. At 250 maps done of 1000,
    // progress_ becomes 250 thousandths.
    const ProgressFn progress = [this, generation](std::uint64_t done, std::uint64_t total) {
        if (latest_.load() != generation) {
            throw OperationCancelled();
        }
        progress_ = static_cast<int>(done * 1000 / total);
    };
    Result result;
    try {
        job.Draw(job.Recording->Recorder(), progress);
        if (latest_.load() == generation) {
            result.Overview = MakeOverview(*job.Recording);
        }
        result.Recording = std::move(job.Recording);
    } catch (...) {
        // The exception may be OperationCancelled. The recording then stays in job and is freed on
        // this thread when Run returns.
        result.Error = std::current_exception();
    }
    if (latest_.load() != generation) {
        return; // superseded: its recording is destroyed here
    }
    // Held by a shared pointer, as Qt copies the function it queues.
    auto shared = std::make_shared<Result>(std::move(result));
    // The queued call runs in the event loop of the thread that owns this object.
    QMetaObject::invokeMethod(
        this, [this, generation, shared] { Deliver(generation, std::move(*shared)); },
        Qt::QueuedConnection);
}

void PageWorker::Deliver(std::uint64_t generation, Result result) {
    // Start or Cancel may have raised latest_ after Run's check.
    if (generation != latest_.load()) {
        // Superseded while it was on its way.
        Dispose(std::move(result.Recording));
        return;
    }
    delivered_ = generation;
    done_(std::move(result.Recording), std::move(result.Overview), result.Error);
}

} // namespace karvello
