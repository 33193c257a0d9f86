/*
 * Hands reports to worker threads that write them as PDF files, or writes them at once when the
 * pool has a single thread. Save queues a job in FWaiting and its path in FWriting; Work takes the
 * oldest job, writes it without holding the lock and then removes the path. FMutex guards both
 * lists and FClosing, and FChanged serves waits of different kinds, so changes notify all of them.
 */
#include "platform/reporting/PdfFilePool.h"

#include <QThread>
#include <algorithm>
#include <exception>
#include <utility>

namespace reporting {

// One document handed over, with the promise its caller waits on.
struct TPdfFilePool::TJob {
    TPreparedReport Report;
    TPdfExportOptions Options;
    QString Path;
    std::promise<void> Written;

    void Save()
    {
        try {
            SavePdf(Report, Options, Path);
            Written.set_value();
        } catch (...) {
            // An exception leaving a worker's function would end the process; the future carries
            // it to the caller instead.
            Written.set_exception(std::current_exception());
        }
    }
};

int PdfWriterThreads()
{
    bool number = false;
    const int wanted = qEnvironmentVariableIntValue("VORLIX_PDF_THREADS", &number);
    return number && wanted >= 1 ? wanted : std::max(1, QThread::idealThreadCount());
}

TPdfFilePool::TPdfFilePool(int threads) : FThreads(std::max(1, threads))
{
    if (FThreads == 1)
        return;
    FWorkers.reserve(static_cast<std::size_t>(FThreads));
    for (int i = 0; i < FThreads; ++i)
        FWorkers.emplace_back([this] { Work(); });
}

TPdfFilePool::~TPdfFilePool()
{
    WaitForDone();
    {
        const std::lock_guard lock(FMutex);
        // Set under the lock, so a worker cannot miss it between testing its condition and going
        // to sleep.
        FClosing = true;
    }
    FChanged.notify_all();
    for (std::thread& worker : FWorkers)
        worker.join();
}

void TPdfFilePool::WaitForDone()
{
    std::unique_lock lock(FMutex);
    FChanged.wait(lock, [&] { return FWriting.isEmpty(); });
}

std::future<void> TPdfFilePool::Save(TPreparedReport report, TPdfExportOptions options, const QString& path)
{
    auto job = std::make_shared<TJob>(TJob{std::move(report), std::move(options), path, {}});
    std::future<void> written = job->Written.get_future();
    if (FWorkers.empty()) {
        job->Save();
        return written;
    }
    {
        std::unique_lock lock(FMutex);
        // With 4 threads a fifth path is let in while four are listed; a sixth waits.
        FChanged.wait(lock, [&] { return FWriting.size() <= FThreads && !FWriting.contains(path); });
        FWriting.append(path);
        FWaiting.push_back(std::move(job));
    }
    FChanged.notify_all();
    return written;
}

void TPdfFilePool::Work()
{
    for (;;) {
        std::shared_ptr<TJob> job;
        {
            std::unique_lock lock(FMutex);
            FChanged.wait(lock, [&] { return FClosing || !FWaiting.empty(); });
            if (FWaiting.empty())
                return;
            job = std::move(FWaiting.front());
            FWaiting.pop_front();
        }
        job->Save();
        // Copied out because the job is released before the path is removed.
        const QString path = job->Path;
        // The pages leave memory before the next document may come in.
        job.reset();
        {
            const std::lock_guard lock(FMutex);
            FWriting.removeOne(path);
        }
        FChanged.notify_all();
    }
}

} // namespace reporting
