/*
 * Packs a statement and its values into one server call and turns the answer into a row count or
 * an exception.
 */
#include "library/remote_sql.h"

#include "platform/OVorlixOPR/SDCOMConnection.h"
#include "platform/rtl/Exception.h"

int EjecutarSQL(SDCOMConnection& conexion, QStringView sql, std::vector<rtl::Variant> valores,
                const QString& prefijoError)
{
    valores.insert(valores.begin(), sql.toString());
    std::vector<rtl::Variant> argumentos{rtl::Variant(std::move(valores)), rtl::Variant(), QString()};
    if (conexion.Call(QStringLiteral("EjecutarSQL"), argumentos) == 1)
        throw rtl::Exception(prefijoError + argumentos[2].ToString());
    // A count slot without a number is answered as 0.
    return argumentos[1].IsNumeric() ? argumentos[1].ToInteger() : 0;
}
