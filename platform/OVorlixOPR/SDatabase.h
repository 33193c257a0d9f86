#pragma once

#include "platform/data/SqliteDatabase.h"

#include <QString>
#include <functional>
#include <memory>

// The suite's direct connection to the payroll database. The database file comes from configuration:
// the path set with SetDatabaseName, else the environment variable VORLIX_PAYROLL_DATABASE; none is
// built in. The embedded database answers as driver "ORA".
class SDatabase {
public:
    SDatabase() = default;
    ~SDatabase();
    SDatabase(const SDatabase&) = delete;
    SDatabase& operator=(const SDatabase&) = delete;

    const QString& DatabaseName() const { return FDatabaseName; }
    void SetDatabaseName(const QString& value) { FDatabaseName = value; }
    const QString& DriverName() const { return FDriverName; }
    void SetDriverName(const QString& value) { FDriverName = value; }

    bool Connected() const { return FDatabase != nullptr; }
    // Raises rtl::Exception in Spanish when no database is configured or it cannot be opened.
    void SetConnected(bool value);
    void Open() { SetConnected(true); }
    void Close() { SetConnected(false); }
    // Runs right after the connection opens.
    std::function<void(SDatabase& database)> AfterConnect;

    void StartTransaction();
    void Commit();
    void Rollback();
    bool InTransaction() const { return FInTransaction; }

    // The open connection; raises rtl::Exception when closed.
    data::TSqliteDatabase& Connection() const;

private:
    QString FDatabaseName;
    QString FDriverName = QStringLiteral("ORA");
    std::unique_ptr<data::TSqliteDatabase> FDatabase;
    bool FInTransaction = false;
};
