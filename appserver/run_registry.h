#pragma once

#include <QString>
#include <QStringList>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <map>
#include <mutex>

namespace appserver {

// The settlement runs under way, by the runner's session id (the SESSIONID of its calls). A run begins
// with a "Procesar" call that finds none of its calls under way, so that a cancellation never outlives
// its run; it lasts until it is closed. Called from any session's thread.
class TRunRegistry {
public:
    // A call of the session's run begins or ends; the first call of a new run clears the last run's
    // cancellation.
    void BeginCall(std::int64_t sessionId);
    void EndCall(std::int64_t sessionId);

    // Marks the run for cancellation; false, changing nothing, when none of its calls is under way.
    bool RequestCancel(std::int64_t sessionId);
    bool CancelRequested(std::int64_t sessionId) const;
    // True once the run is being closed: its calls end their worker processes.
    bool Closing(std::int64_t sessionId) const;

    // The documents a finished call answered, kept until the client has fetched them.
    void KeepDocuments(std::int64_t sessionId, const QStringList& absolutePaths);

    // Closes the run: tells its calls to stop, waits up to the given time for them to end, forgets the
    // run and answers the documents still waiting to be fetched.
    QStringList Close(std::int64_t sessionId, std::chrono::milliseconds wait);

private:
    struct TRun {
        int Calls = 0;
        bool Cancel = false;
        bool Closing = false;
        QStringList Documents;
    };

    mutable std::mutex FLock;
    std::condition_variable FCallEnded;
    std::map<std::int64_t, TRun> FRuns;
};

} // namespace appserver
