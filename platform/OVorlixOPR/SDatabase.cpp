/*
 * Opens and closes one SQLite connection and brackets the work on it with BEGIN and COMMIT or
 * ROLLBACK. Whether it is open is read from the connection pointer itself, but the transaction
 * flag is kept by hand, so code that ends a transaction or the connection must clear it too.
 */
#include "platform/OVorlixOPR/SDatabase.h"

#include "platform/rtl/Exception.h"

#include <QtGlobal>

SDatabase::~SDatabase() = default;

void SDatabase::SetConnected(bool value)
{
    // Asking for the state it already has does nothing, so a second Open neither reconnects nor
    // runs AfterConnect again.
    if (value == Connected())
        return;
    if (!value) {
        FDatabase.reset();
        FInTransaction = false;
        return;
    }
    QString path = FDatabaseName;
    if (path.isEmpty())
        path = qEnvironmentVariable("VORLIX_PAYROLL_DATABASE");
    if (path.isEmpty())
        throw rtl::Exception(QStringLiteral(
            "No se ha configurado la base de datos de nómina (variable VORLIX_PAYROLL_DATABASE)"));
    // A constructor that throws leaves FDatabase null, so Connected() stays false and AfterConnect
    // does not run.
    FDatabase = std::make_unique<data::TSqliteDatabase>(path);
    if (AfterConnect)
        AfterConnect(*this);
}

data::TSqliteDatabase& SDatabase::Connection() const
{
    if (!FDatabase)
        throw rtl::Exception(QStringLiteral("La conexión a la base de datos no está abierta"));
    return *FDatabase;
}

void SDatabase::StartTransaction()
{
    if (FInTransaction)
        throw rtl::Exception(QStringLiteral("Ya hay una transacción abierta en la base de datos"));
    Connection().ExecuteScript(QStringLiteral("BEGIN"));
    FInTransaction = true;
}

void SDatabase::Commit()
{
    if (!FInTransaction)
        throw rtl::Exception(QStringLiteral("No hay una transacción abierta en la base de datos"));
    Connection().ExecuteScript(QStringLiteral("COMMIT"));
    // Cleared only after COMMIT succeeds; if it throws, the transaction still counts as open and
    // can be rolled back.
    FInTransaction = false;
}

void SDatabase::Rollback()
{
    if (!FInTransaction)
        throw rtl::Exception(QStringLiteral("No hay una transacción abierta en la base de datos"));
    // Cleared first, so the flag is down even if ROLLBACK throws.
    FInTransaction = false;
    Connection().ExecuteScript(QStringLiteral("ROLLBACK"));
}
