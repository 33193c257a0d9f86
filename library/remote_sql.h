#pragma once

#include "platform/rtl/Variant.h"

#include <QString>
#include <QStringView>
#include <vector>

class SDCOMConnection;

// One statement through the application server's EjecutarSQL: its text, then its values in the order
// of its parameters; answers the number of rows it changed. The server's refusal (answer 1) raises
// rtl::Exception with `prefijoError` followed by the server's error text.
int EjecutarSQL(SDCOMConnection& conexion, QStringView sql, std::vector<rtl::Variant> valores,
                const QString& prefijoError);
