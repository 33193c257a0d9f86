#pragma once

#include "host/ModuleLibrary.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <cstdint>

namespace host {

// Where the module's connection finds the application server.
struct TServerChoice {
    // "host:port" of a server over TCP; empty for the server of this process over DatabasePath.
    QString Address;
    QString DatabasePath;
    // Generate the demo database first when DatabasePath does not exist.
    bool CreateDemo = false;
    int Employees = 10;
};

// How the host runs: what its command line and its settings file ask for.
struct THostOptions {
    // Every load value but the password, which never comes from either (ReadPassword), and the server,
    // which the server set-up gives.
    TSessionValues Session;
    // The company as the application object's Tag.
    std::int32_t Company = 0;
    QString PasswordFile;
    TServerChoice Server;
    QString ModulePath;
    // The batch script file, "-" for the standard input; empty for the window.
    QString BatchScript;
    bool Help = false;
};

// The options of the command line (without the program name), over the settings file it names with
// --settings (section [Sesion]): the command line wins. Relative paths of the settings file are taken
// from the settings file's folder. `hostFolder` is the folder of the host program, beside whose
// "../module" folder the module is looked for; `today` is the client date of the load call. Raises
// rtl::Exception in Spanish for an unknown option, a missing value and a value of the wrong form.
THostOptions ParseHostOptions(const QStringList& arguments, const QString& hostFolder, const QDate& today);

// The options and settings keys, for --help.
QString HostUsage();

// The session's password: the first line of `passwordFile` when one is given, else the environment
// variable VORLIX_PASSWORD, else asked on the terminal without echo. Raises rtl::Exception when there
// is none; no message names the password itself.
QString ReadPassword(const QString& passwordFile, const QString& user);

} // namespace host
