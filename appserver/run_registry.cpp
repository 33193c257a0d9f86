#include "appserver/run_registry.h"

namespace appserver {

void TRunRegistry::BeginCall(std::int64_t sessionId)
{
    const std::lock_guard lock(FLock);
    TRun& run = FRuns[sessionId];
    if (run.Calls == 0) {
        run.Cancel = false;
        run.Closing = false;
    }
    ++run.Calls;
}

void TRunRegistry::EndCall(std::int64_t sessionId)
{
    {
        const std::lock_guard lock(FLock);
        const auto found = FRuns.find(sessionId);
        if (found != FRuns.end() && found->second.Calls > 0)
            --found->second.Calls;
    }
    FCallEnded.notify_all();
}

bool TRunRegistry::RequestCancel(std::int64_t sessionId)
{
    const std::lock_guard lock(FLock);
    const auto found = FRuns.find(sessionId);
    if (found == FRuns.end() || found->second.Calls == 0)
        return false;
    found->second.Cancel = true;
    return true;
}

bool TRunRegistry::CancelRequested(std::int64_t sessionId) const
{
    const std::lock_guard lock(FLock);
    const auto found = FRuns.find(sessionId);
    return found != FRuns.end() && found->second.Cancel;
}

bool TRunRegistry::Closing(std::int64_t sessionId) const
{
    const std::lock_guard lock(FLock);
    const auto found = FRuns.find(sessionId);
    return found != FRuns.end() && found->second.Closing;
}

void TRunRegistry::KeepDocuments(std::int64_t sessionId, const QStringList& absolutePaths)
{
    const std::lock_guard lock(FLock);
    FRuns[sessionId].Documents << absolutePaths;
}

QStringList TRunRegistry::Close(std::int64_t sessionId, std::chrono::milliseconds wait)
{
    std::unique_lock lock(FLock);
    const auto found = FRuns.find(sessionId);
    if (found == FRuns.end())
        return {};
    found->second.Closing = true;
    FCallEnded.wait_for(lock, wait, [&] {
        const auto run = FRuns.find(sessionId);
        return run == FRuns.end() || run->second.Calls == 0;
    });
    const auto run = FRuns.find(sessionId);
    if (run == FRuns.end())
        return {};
    QStringList documents = std::move(run->second.Documents);
    run->second.Documents.clear();
    // A call that did not end in time still sees the run closing and ends its workers.
    if (run->second.Calls == 0)
        FRuns.erase(run);
    return documents;
}

} // namespace appserver
