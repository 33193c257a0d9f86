#pragma once

// The pictures a run prints (signatures, header logos) live on the application server; a run prints
// them from a local copy in the program's temporary folder.

#include <QString>

class SDCOMConnection;

// Fetches the server file into the local temporary folder of the program, under its own file name, and
// answers the local path. A failed fetch raises pStMensaje followed by the server's error text.
QString CopiaLocalDeImagen(const QString& pStRutaServidor, SDCOMConnection& pConexion,
                           const QString& pStMensaje);
