#pragma once

#include "appserver/mail_relay.h"

#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QList>

namespace appserver {

// The environment variable that may hold the relay's password; a password never comes on the command
// line, where any user of the machine could read it.
inline constexpr char RelayPasswordVariable[] = "VORLIX_SMTP_PASSWORD";

// The server's command-line options of the mail relay ("--smtp-…").
QList<QCommandLineOption> RelayOptions();

// The relay the command line sets; Host stays empty when it sets none. The password is read from the file
// of --smtp-password-file, else from RelayPasswordVariable. Raises rtl::Exception with a Spanish message
// for a setting that cannot be used.
TRelaySettings RelaySettingsFrom(const QCommandLineParser& parser);

} // namespace appserver
