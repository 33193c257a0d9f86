/*
 * The constructor lays out the folder, runs the schema and inserts the first rows through the same
 * Execute that tests use, so an object is ready as soon as it exists. Path, FileRoot and Outbox
 * are derived from the temporary folder, and Options bundles them for a server over the same
 * files. AddUser puts further accounts beside the first one.
 */
#pragma once

// A payroll database in a temporary folder, created from the project's schema, with one company and
// one user (a reviewer's employee code), for tests of the application server and everything above it.

#include "appserver/AppServer.h"
#include "appserver/Passwords.h"
#include "db/PayrollSchema.h"
#include "platform/data/SqliteDatabase.h"

#include <QDir>
#include <QTemporaryDir>
#include <memory>

namespace testing_support {

inline const QString TestUser = QStringLiteral("ADMIN");
inline const QString TestPassword = QStringLiteral("clave-de-prueba");
inline constexpr int TestCompany = 1;
inline constexpr double TestUserEmployee = 10;

class PayrollDatabase {
public:
    PayrollDatabase()
    {
        QDir(FDir.path()).mkpath(QStringLiteral("files"));
        QDir(FDir.path()).mkpath(QStringLiteral("outbox"));
        FDatabase = std::make_unique<data::TSqliteDatabase>(Path(), true);
        FDatabase->ExecuteScript(db::PayrollSchema());
        // The salt goes both into the hash and into its own column, because a password can be
        // checked against the stored hash only with the salt it was made from.
        const QString salt = appserver::NewSalt();
        Execute(QStringLiteral("INSERT INTO GN_EMPRE (COD_EMPR, NOM_EMPR) VALUES (:C, 'Empresa de prueba')"),
                {{QStringLiteral("C"), TestCompany}});
        Execute(QStringLiteral("INSERT INTO GN_USUAR (COD_USUA, COD_EMPL, NOM_USUA, TIP_USUA, HAS_CLAV, "
                               "SAL_CLAV) VALUES (:U, :E, 'Administrador', 'A', :H, :S)"),
                {{QStringLiteral("U"), TestUser},
                 {QStringLiteral("E"), TestUserEmployee},
                 {QStringLiteral("H"), appserver::PasswordHash(TestPassword, salt)},
                 {QStringLiteral("S"), salt}});
    }

    // Another user of type 'U' who logs in with the password.
    void AddUser(const QString& code, double employee, const QString& password)
    {
        const QString salt = appserver::NewSalt();
        // :U stands twice, so the code also serves as the user's name: code ANA fills both
        // COD_USUA and NOM_USUA with ANA.
        Execute(QStringLiteral("INSERT INTO GN_USUAR (COD_USUA, COD_EMPL, NOM_USUA, TIP_USUA, HAS_CLAV, "
                               "SAL_CLAV) VALUES (:U, :E, :U, 'U', :H, :S)"),
                {{QStringLiteral("U"), code},
                 {QStringLiteral("E"), employee},
                 {QStringLiteral("H"), appserver::PasswordHash(password, salt)},
                 {QStringLiteral("S"), salt}});
    }

    QString Path() const { return FDir.filePath(QStringLiteral("payroll.sqlite")); }
    QString FileRoot() const { return FDir.filePath(QStringLiteral("files")); }
    QString Outbox() const { return FDir.filePath(QStringLiteral("outbox")); }
    appserver::TServerOptions Options() const { return {Path(), FileRoot(), Outbox()}; }

    // Runs one statement with named values.
    int Execute(const QString& sql, const QHash<QString, rtl::Variant>& values = {})
    {
        // A name that is absent from values yields a default-constructed Variant here, not an
        // error, so a misspelled key is not noticed by this lookup.
        return FDatabase->Execute(sql, [&](const QString& name) { return values.value(name); });
    }
    data::TSqliteDatabase& Database() { return *FDatabase; }

private:
    // Declared before FDatabase and so destroyed after it: the database object goes first, then
    // the folder that holds its file.
    QTemporaryDir FDir;
    std::unique_ptr<data::TSqliteDatabase> FDatabase;
};

} // namespace testing_support
