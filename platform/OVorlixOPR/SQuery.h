#pragma once

#include "platform/data/ClientDataSet.h"

#include <QString>

class SDatabase;

// The suite's query on a direct connection: the command text is its SQL, its parameters are declared
// from it. Open runs a SELECT; ExecSQL runs a write. The connection is borrowed.
class SQuery : public data::TClientDataSet {
public:
    explicit SQuery(QString name = {}) : data::TClientDataSet(std::move(name)) {}

    SDatabase* Database() const { return FDatabase; }
    void SetDatabase(SDatabase* database) { FDatabase = database; }

    // Runs the statement with the parameters and answers the rows it changed (also RowsAffected).
    int ExecSQL();
    int RowsAffected() const { return FRowsAffected; }

protected:
    data::TDataPacket FetchFromProvider() override;

private:
    SDatabase& CheckedDatabase() const;

    SDatabase* FDatabase = nullptr;
    int FRowsAffected = 0;
};
