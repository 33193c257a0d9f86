#include "platform/reporting/PdfFilePool.h"

#include <QThread>
#include <QThreadPool>
#include <algorithm>
#include <exception>
#include <utility>

namespace reporting {
namespace {

// One document handed to a worker, with the promise its caller waits on.
struct TPdfJob {
    TPreparedReport Report;
    TPdfExportOptions Options;
    std::promise<void> Written;
};

void SaveInto(TPdfJob& job, const QString& path)
{
    try {
        SavePdf(job.Report, job.Options, path);
        job.Written.set_value();
    } catch (...) {
        job.Written.set_exception(std::current_exception());
    }
}

} // namespace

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
    FWorkers = std::make_unique<QThreadPool>();
    FWorkers->setMaxThreadCount(FThreads);
}

TPdfFilePool::~TPdfFilePool()
{
    WaitForDone();
}

void TPdfFilePool::WaitForDone()
{
    if (FWorkers)
        FWorkers->waitForDone();
}

std::future<void> TPdfFilePool::Save(TPreparedReport report, TPdfExportOptions options, const QString& path)
{
    auto job = std::make_shared<TPdfJob>(TPdfJob{std::move(report), std::move(options), {}});
    std::future<void> written = job->Written.get_future();
    if (!FWorkers) {
        SaveInto(*job, path);
        return written;
    }
    {
        std::unique_lock lock(FMutex);
        FChanged.wait(lock, [&] { return FWriting.size() <= FThreads && !FWriting.contains(path); });
        FWriting.append(path);
    }
    FWorkers->start([this, path, job]() mutable {
        SaveInto(*job, path);
        // The pages leave memory before the next document may come in.
        job.reset();
        Written(path);
    });
    return written;
}

void TPdfFilePool::Written(const QString& path)
{
    {
        const std::lock_guard lock(FMutex);
        FWriting.removeOne(path);
    }
    FChanged.notify_all();
}

} // namespace reporting
