#pragma once

#include <QString>

class SDCOMConnection;

// Fetches a file of the application server's file root into a local file, replacing it only once the
// whole file is there. False, with the server's error text (or "Error: Archivo no recuperado" for an
// answer without the file), when the server does not give it. Raises rtl::Exception when the call itself
// fails, when a successful answer is not an array, or when the local file cannot be written.
bool ObtenerArchivoServidor(const QString& pStArchivoServidor, const QString& pStArchivoLocal,
                            SDCOMConnection& pDcomCnction, QString& pStError);
