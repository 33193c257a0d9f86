#include "library/MontoEscrito.h"

#include "platform/data/ClientDataSet.h"
#include "platform/data/Field.h"
#include "platform/rtl/Exception.h"
#include "platform/rtl/Folders.h"
#include "platform/rtl/IniFile.h"
#include "platform/rtl/NumberFormat.h"
#include "platform/rtl/Text.h"

#include <QStringList>
#include <algorithm>
#include <array>
#include <cmath>

namespace {

// The words of the figures 1 to 9: as units, as tens and as hundreds.
struct TRegUnidades {
    QString lStUnidad;
    QString lStDecena;
    QString lStcentena;
};

// The hundreds word of 1 is never used: a hundred is "CIEN " or "CIENTO  ".
const std::array<TRegUnidades, 9> rStUnidades = {{
    {QStringLiteral("UN"), QStringLiteral("DIEZ"), QStringLiteral("CIEN")},
    {QStringLiteral("DOS"), QStringLiteral("VEINTE"), QStringLiteral("DOSCIENTOS")},
    {QStringLiteral("TRES"), QStringLiteral("TREINTA"), QStringLiteral("TRESCIENTOS")},
    {QStringLiteral("CUATRO"), QStringLiteral("CUARENTA"), QStringLiteral("CUATROCIENTOS")},
    {QStringLiteral("CINCO"), QStringLiteral("CINCUENTA"), QStringLiteral("QUINIENTOS")},
    {QStringLiteral("SEIS"), QStringLiteral("SESENTA"), QStringLiteral("SEISCIENTOS")},
    {QStringLiteral("SIETE"), QStringLiteral("SETENTA"), QStringLiteral("SETECIENTOS")},
    {QStringLiteral("OCHO"), QStringLiteral("OCHENTA"), QStringLiteral("OCHOCIENTOS")},
    {QStringLiteral("NUEVE"), QStringLiteral("NOVENTA"), QStringLiteral("NOVECIENTOS")},
}};

// The currency words of the last load.
QString gStUnidad;
QString gStUnidades;
QString gStCentavos;
QString gStTerminal;
QString gStFormatoCentavo;

// Decimal figures of the number being written.
QString gStCifras;

// Selects the section of the settings file; nothing in this system chooses another one.
constexpr std::int16_t gSmNumeroSeccion = 0;

// Amounts whose integer part has more figures than this cannot be written.
constexpr int MaximoCifras = 15;

// Each currency word with its GN_EMPRE column, its settings-file key and its default, in reading order.
struct TPalabraMoneda {
    QString Columna;
    QString Clave;
    QString Defecto;
    QString* Valor;
};

const std::array<TPalabraMoneda, 5> PalabrasMoneda = {{
    {QStringLiteral("UNI_DADE"), QStringLiteral("unidad"), QStringLiteral("PESO"), &gStUnidad},
    {QStringLiteral("UNI_DADS"), QStringLiteral("unidades"), QStringLiteral("PESOS"), &gStUnidades},
    {QStringLiteral("CEN_TAVO"), QStringLiteral("Centavos"), QStringLiteral("CENTAVOS"), &gStCentavos},
    {QStringLiteral("TER_MINA"), QStringLiteral("terminal"), QStringLiteral("MCTE"), &gStTerminal},
    {QStringLiteral("FOR_CTVO"), QStringLiteral("formato_centavo"), QStringLiteral("$U"), &gStFormatoCentavo},
}};

const QString FormatoCentavosEnLetras = QStringLiteral("$U");

// ---- Currency words -------------------------------------------------------------------------------------

// The company code is a number written by the program, never text from outside.
void LeerMonedaDeEmpresa(std::int16_t pSmCodEmpr, data::TDataSet* pDsDatos)
{
    if (pDsDatos == nullptr)
        throw rtl::Exception(QStringLiteral("DataSet No Asignado"));
    pDsDatos->Close();
    const QString sql =
        QStringLiteral(
            "SELECT UNI_DADE, UNI_DADS, CEN_TAVO, TER_MINA, FOR_CTVO  FROM GN_EMPRE WHERE COD_EMPR = ") +
        rtl::IntToStr(pSmCodEmpr);
    if (!AsignarSQLDataset(pDsDatos, QStringLiteral("SQL"), sql))
        throw rtl::Exception(QStringLiteral("No se pudo asignar la consulta de la moneda al dataset %1")
                                 .arg(pDsDatos->Name()));
    pDsDatos->Open();
    for (const TPalabraMoneda& palabra : PalabrasMoneda)
        *palabra.Valor = CampoComoTexto(pDsDatos, palabra.Columna, palabra.Defecto);
}

QString SeccionTextos(std::int16_t pSmNumero)
{
    return pSmNumero == 1 ? QStringLiteral("MONTO") : QStringLiteral("MONTO") + rtl::IntToStr(pSmNumero);
}

// Without the file the words stay as the last load left them.
void LeerMonedaDeTextos()
{
    const QString archivo = rtl::JoinPath(rtl::VorlixRoot(), QStringLiteral("Version/Textos.ini"));
    if (!rtl::FileExists(archivo))
        return;
    try {
        const rtl::TIniFile textos(archivo);
        const QString seccion = SeccionTextos(gSmNumeroSeccion);
        for (const TPalabraMoneda& palabra : PalabrasMoneda)
            *palabra.Valor = textos.ReadString(seccion, palabra.Clave, palabra.Defecto);
    } catch (...) {
        // A file that cannot be read is treated as a missing one: the amount is still written.
    }
}

// ---- Figures --------------------------------------------------------------------------------------------

const TRegUnidades& Cifra(int pInFigura)
{
    return rStUnidades[static_cast<std::size_t>(pInFigura - 1)];
}

QString DecenasYUnidades(int pInDecena, int pInUnidad)
{
    if (pInDecena == 0)
        return pInUnidad == 0 ? QString() : Cifra(pInUnidad).lStUnidad + u' ';
    if (pInUnidad == 0)
        return Cifra(pInDecena).lStDecena + u' ';
    if (pInDecena == 1)
        return TextoOnceADiecinueve(rtl::IntToStr(10 + pInUnidad)) + u' ';
    if (pInDecena == 2)
        return QStringLiteral("VEINTI") + Cifra(pInUnidad).lStUnidad + u' ';
    return Cifra(pInDecena).lStDecena + QStringLiteral(" Y ") + Cifra(pInUnidad).lStUnidad + u' ';
}

// The words of a group of three figures; nothing for 000.
QString PalabrasDelGrupo(int pInValor)
{
    const int centena = pInValor / 100;
    const int decena = pInValor / 10 % 10;
    const int unidad = pInValor % 10;
    QString texto;
    if (centena == 1)
        texto = decena == 0 && unidad == 0 ? QStringLiteral("CIEN ") : QStringLiteral("CIENTO  ");
    else if (centena > 1)
        texto = Cifra(centena).lStcentena + u' ';
    return texto + DecenasYUnidades(decena, unidad);
}

// The word after a group: groups 0 units, 1 thousands, 2 millions, 3 thousands of millions, 4 billions.
// pInMillones is the value of figures 7 to 12 from the right; pBoRedondo tells that the number has seven
// figures or more and ends in six zeros, so that "DE " follows the lowest of the millions and billions
// words that is written.
QString PalabraTrasGrupo(int pInGrupo, int pInValor, qint64 pInMillones, bool pBoRedondo)
{
    const QString de = pBoRedondo ? QStringLiteral("DE ") : QString();
    switch (pInGrupo) {
    case 1:
    case 3:
        return pInValor == 0 ? QString() : QStringLiteral("MIL ");
    case 2:
        if (pInMillones == 0)
            return {};
        return (pInMillones == 1 ? QStringLiteral("MILLON ") : QStringLiteral("MILLONES ")) + de;
    case 4:
        return (pInValor == 1 ? QStringLiteral("BILLON ") : QStringLiteral("BILLONES ")) +
               (pInMillones == 0 ? de : QString());
    default:
        return {};
    }
}

// ---- Cents ----------------------------------------------------------------------------------------------

QString ParteCentavos(int pInCentavos)
{
    if (pInCentavos == 0)
        return {};
    const QString cifra = rtl::IntToStr(pInCentavos);
    if (gStFormatoCentavo == FormatoCentavosEnLetras) {
        int cifras = 0;
        CargarCifras(cifras, pInCentavos);
        return QStringLiteral("CON ") + CifrasALetras(cifras) + gStCentavos + u' ';
    }
    const qsizetype posicion = gStFormatoCentavo.indexOf(u'U');
    if (posicion >= 0)
        return QStringLiteral("CON ") + QString(gStFormatoCentavo).replace(posicion, 1, cifra) + u' ' +
               gStCentavos + u' ';
    return QStringLiteral("CON ") + cifra + gStCentavos + u' ';
}

} // namespace

QString MontoALetras(std::int16_t pSmCodEmpr, data::TDataSet* pDsDatos, long double pExMonto)
{
    CargarMonedaEmpresa(pSmCodEmpr, pDsDatos);
    if (pExMonto == 0)
        return QStringLiteral("CERO ") + gStUnidades + u' ' + gStTerminal;
    const QString prefijo = pExMonto < 0 ? QStringLiteral("MENOS ") : QString();
    const long double monto = std::fabs(pExMonto);
    long double entero = std::trunc(monto);
    long double centavos = std::nearbyint((monto - entero) * 100);
    // A fraction of 0.995 or more is a whole unit, not "CON CIEN CENTAVOS".
    if (centavos == 100) {
        entero += 1;
        centavos = 0;
    }
    int cifras = 0;
    CargarCifras(cifras, entero);
    const QString palabras = CifrasALetras(cifras);
    return prefijo + palabras + gStUnidades + u' ' + ParteCentavos(static_cast<int>(centavos)) + u' ' +
           gStTerminal + QStringLiteral(" *****");
}

void CargarMonedaEmpresa(std::int16_t pSmCodEmpr, data::TDataSet* pDsDatos)
{
    try {
        LeerMonedaDeEmpresa(pSmCodEmpr, pDsDatos);
    } catch (...) {
        LeerMonedaDeTextos();
    }
}

void CargarCifras(int& pInCifras, long double pExNumero)
{
    static const long double limite = std::pow(10.0L, MaximoCifras);
    if (!(pExNumero >= 0 && pExNumero < limite && std::trunc(pExNumero) == pExNumero))
        throw rtl::Exception(QStringLiteral("El número %1 no se puede escribir en letras: debe ser entero, "
                                            "no negativo y de %2 cifras como máximo")
                                 .arg(rtl::FloatToStr(static_cast<double>(pExNumero)))
                                 .arg(MaximoCifras));
    gStCifras = QString::number(static_cast<qint64>(pExNumero));
    pInCifras = static_cast<int>(gStCifras.size());
}

QString CifrasALetras(int pInCifras)
{
    const QString cifras = gStCifras.left(pInCifras);
    const qsizetype cantidad = cifras.size();
    // The value of the figures desde+1 to hasta counted from the right (0 where there are none).
    const auto valor = [&](qsizetype desde, qsizetype hasta) {
        const qsizetype inicio = std::max<qsizetype>(cantidad - hasta, 0);
        const qsizetype fin = std::max<qsizetype>(cantidad - desde, 0);
        return cifras.mid(inicio, fin - inicio).toLongLong();
    };
    const qint64 millones = valor(6, 12);
    const bool redondo = cantidad >= 7 && valor(0, 6) == 0;
    QString texto;
    for (int grupo = 0; grupo * 3 < cantidad; ++grupo) {
        const int grupoValor = static_cast<int>(valor(3 * grupo, 3 * grupo + 3));
        texto.prepend(PalabraTrasGrupo(grupo, grupoValor, millones, redondo));
        texto.prepend(PalabrasDelGrupo(grupoValor));
    }
    return texto;
}

QString TextoOnceADiecinueve(const QString& pStNumero)
{
    static const QStringList palabras = {
        QStringLiteral("ONCE"),       QStringLiteral("DOCE"),      QStringLiteral("TRECE"),
        QStringLiteral("CATORCE"),    QStringLiteral("QUINCE"),    QStringLiteral("DIECISEIS"),
        QStringLiteral("DIECISIETE"), QStringLiteral("DIECIOCHO"), QStringLiteral("DIECINUEVE")};
    int numero = 0;
    if (!rtl::TryStrToInt(pStNumero, numero) || numero < 11 || numero > 19)
        return {};
    return palabras[numero - 11];
}

QString CampoComoTexto(const data::TDataSet* pDsDatos, const QString& pStCampo, const QString& pStDefecto)
{
    if (pDsDatos == nullptr)
        throw rtl::Exception(QStringLiteral("DataSet No Asignado"));
    const data::TField* campo = pDsDatos->FindField(pStCampo);
    if (campo == nullptr)
        throw rtl::Exception(QStringLiteral("Campo No Asignado"));
    return campo->IsNull() ? pStDefecto : campo->AsString();
}

bool AsignarSQLDataset(data::TDataSet* pDsDatos, const QString& pStPropiedad, const QString& pStTexto)
{
    auto* consulta = dynamic_cast<data::TClientDataSet*>(pDsDatos);
    if (consulta == nullptr || !rtl::SameText(pStPropiedad, QStringLiteral("SQL")))
        return false;
    try {
        consulta->SetCommandText(pStTexto);
        return true;
    } catch (...) {
        return false;
    }
}
