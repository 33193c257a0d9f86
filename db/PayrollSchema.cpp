#include "db/PayrollSchema.h"

#include "platform/rtl/Exception.h"

#include <QFile>
#include <QtGlobal>

// The resource lives in a static library: register it explicitly, since nothing else would pull its
// object file into the program.
static void InitSchemaResource()
{
    Q_INIT_RESOURCE(schema);
}

namespace db {

QString PayrollSchema()
{
    InitSchemaResource();
    QFile file(QStringLiteral(":/db/schema.sql"));
    if (!file.open(QIODevice::ReadOnly))
        throw rtl::Exception(QStringLiteral("No se encontró el esquema de la base de datos de nómina"));
    return QString::fromUtf8(file.readAll());
}

} // namespace db
