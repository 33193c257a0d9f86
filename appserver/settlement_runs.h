#pragma once

// The server side of "Procesar" for the settlement: each call's contracts are split into parts, each part
// run by a worker process of the server's own binary, and their answers merged into the client's
// contract (library/procesar_contract.h).

#include "appserver/AppServer.h"
#include "appserver/settlement_mail.h"
#include "appserver/worker_protocol.h"

#include <QStringList>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

namespace appserver {

struct TRunCall;

// Mails a finished run's documents and answers the mail log lines and failures
// (MailSettlementDocuments).
using TMailDocuments = std::function<TMailedDocuments(TServerSession& session, const TSettlementMailRun& run,
                                                      const std::vector<TWorkerDocument>& documents)>;

// A part gets about this many contracts at least, so that a small run does not start many processes.
inline constexpr int MinContractsPerPart = 10;

// The contracts in up to parts consecutive parts of nearly equal size, never cutting between the
// contracts of one employee; no part is empty.
std::vector<std::vector<TContractKey>> SplitContracts(const std::vector<TContractKey>& contracts, int parts);

class TSettlementRuns {
public:
    // Removes the run folders an earlier life of the server left. Raises when the file root is missing.
    TSettlementRuns(TAppServer& server, TMailDocuments mail);

    TProcessReply Run(const TProcessCall& call);

    struct TPart;

private:
    // Takes up to wanted of the pool's free slots; 0 when none is free.
    int TakeSlots(int wanted);
    void GiveSlots(int count);
    // Starts the parts' processes and waits until all have ended; the reason when they had to be ended.
    QString RunParts(TServerSession& session, const TRunCall& call, std::vector<TPart>& parts,
                     const QString& cancelFile);

    TAppServer& FServer;
    TMailDocuments FMail;
    std::mutex FPoolLock;
    int FBusy = 0;
};

// Installs the settlement runs as the server's runner of "Procesar", when it has a worker program.
void InstallSettlementRuns(TAppServer& server, TMailDocuments mail);

} // namespace appserver
