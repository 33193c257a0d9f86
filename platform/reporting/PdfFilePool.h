#pragma once

// Prepared reports written as PDF files by a bounded pool of worker threads, so that drawing and
// encrypting one document overlaps the preparation of the next. Preparation stays with the caller: only
// the finished page model, which holds values and no live objects, crosses to a worker.

#include "platform/reporting/PdfExport.h"
#include "platform/reporting/PreparedReport.h"

#include <QString>
#include <QStringList>
#include <condition_variable>
#include <deque>
#include <future>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace reporting {

// The number of PDF writers a run uses: the setting VORLIX_PDF_THREADS when it is a whole number of at
// least 1, else the machine's cores (at least 1).
int PdfWriterThreads();

class TPdfFilePool {
public:
    // With one thread every file is written in the caller's thread before Save returns.
    explicit TPdfFilePool(int threads);
    // Waits for the files handed over.
    ~TPdfFilePool();
    TPdfFilePool(const TPdfFilePool&) = delete;
    TPdfFilePool& operator=(const TPdfFilePool&) = delete;

    int Threads() const { return FThreads; }

    // Writes the report to `path` as SavePdf does; the answer holds the failure, if any. Only the
    // workers' documents and one more wait in memory: past that, and while a file of the same path is
    // still being written (so that the later document is the one that stays), Save first waits.
    std::future<void> Save(TPreparedReport report, TPdfExportOptions options, const QString& path);

    // Waits until every file handed over is written or has failed.
    void WaitForDone();

private:
    struct TJob;

    // A worker: takes the documents handed over, in order, until the pool goes.
    void Work();

    const int FThreads;
    std::mutex FMutex;
    std::condition_variable FChanged;
    std::deque<std::shared_ptr<TJob>> FWaiting; // handed over, not yet taken by a worker
    QStringList FWriting;                       // the paths handed over and not yet written
    bool FClosing = false;
    std::vector<std::thread> FWorkers; // none with one thread; the last member, so they start last
};

} // namespace reporting
