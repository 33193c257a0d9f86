/*
 * Shows the progress of a running process on a gauge and labels, read from a registry row that
 * comes from the server or from a dataset in memory. The free functions forward to one shared
 * poller, which IniciarEstadoProceso must create before the others have an effect. In remote mode
 * a refresh or a timer tick leads to ActEstado, which opens the source, shows the row and pauses
 * twice. In local mode RegistrarProceso writes the row and refreshes at once. Clock readings and
 * pauses go through a replaceable TRelojProceso.
 */
#include "process/UEstProc.h"

#include "library/UGnLibre.h"
#include "platform/OVorlixOPR/SDCOMConnection.h"
#include "platform/data/Field.h"
#include "platform/data/FieldTypes.h"
#include "platform/data/Params.h"
#include "platform/rtl/Exception.h"
#include "platform/rtl/Text.h"
#include "platform/rtl/Variant.h"
#include "platform/ui/Application.h"
#include "platform/ui/Dialogs.h"

#include <QColor>
#include <QEventLoop>
#include <QScopeGuard>
#include <algorithm>
#include <utility>
#include <vector>

namespace {

// The mutable clock, built on first use. Other units get it const through RelojProceso and change
// it through SetRelojProceso, which also passes the new period to the poller's timer.
TRelojProceso& Reloj()
{
    static TRelojProceso reloj;
    return reloj;
}

// Owns the shared poller. It answers a reference to the pointer itself, so that callers can fill
// it or reset it; it is empty before the first start and after LiberarEstadoProceso.
std::unique_ptr<TEstTimer>& Poller()
{
    static std::unique_ptr<TEstTimer> poller;
    return poller;
}

rtl::TDateTime AhoraServidor(SDCOMConnection* conexion)
{
    // AhoraServidorProceso takes a reference, so a null connection has to be turned into an
    // exception before it is dereferenced.
    if (!conexion)
        throw rtl::Exception(QStringLiteral("No hay conexión con el servidor para leer su fecha"));
    return AhoraServidorProceso(*conexion);
}

// The columns carry the names MostrarFila reads from either source, so one display routine serves
// both modes. The string sizes are the limits to which RegistrarProceso's texts are cut, such as
// 128 characters for NOM_EMPL.
data::TFieldDefs ColumnasRegistro()
{
    using data::TFieldType;
    return {{QStringLiteral("RMT_IPRO"), TFieldType::ftInteger},
            {QStringLiteral("COD_EMPR"), TFieldType::ftSmallint},
            {QStringLiteral("COD_EMPL"), TFieldType::ftFloat},
            {QStringLiteral("NOM_EMPL"), TFieldType::ftString, 128},
            {QStringLiteral("NRO_REGI"), TFieldType::ftInteger},
            {QStringLiteral("COD_USUA"), TFieldType::ftString, 8},
            {QStringLiteral("COD_PROG"), TFieldType::ftString, 8},
            {QStringLiteral("RES_RGPR"), TFieldType::ftString, 1},
            {QStringLiteral("DES_RGPR"), TFieldType::ftString, 255},
            {QStringLiteral("FEC_RGPR"), TFieldType::ftDateTime},
            {QStringLiteral("NUM_RGPR"), TFieldType::ftFloat}};
}

void Mostrar(QLabel* label, const QString& texto)
{
    // The bound labels are QPointers, which turn null when their label is destroyed, so this one
    // test covers both a label never given and one already freed.
    if (label)
        label->setText(texto);
}

// Half-way through the known total the ramp stops adding red and starts taking the green away.
constexpr double MitadDelTotal = 0.5;

} // namespace

const TRelojProceso& RelojProceso()
{
    return Reloj();
}

TRelojProceso SetRelojProceso(TRelojProceso pReloj)
{
    // The exchange comes first, so that the period read below is the new one. pReloj is moved from
    // here and must not be read afterwards.
    TRelojProceso anterior = std::exchange(Reloj(), std::move(pReloj));
    if (TEstTimer* poller = EstadoProceso())
        poller->FTimer->setInterval(Reloj().IntervaloMs);
    return anterior;
}

rtl::TDateTime AhoraLocalProceso()
{
    // An empty std::function tests false; calling it would throw std::bad_function_call.
    const auto& ahora = RelojProceso().AhoraLocal;
    return ahora ? ahora() : rtl::Now();
}

rtl::TDateTime AhoraServidorProceso(SDCOMConnection& pConexion)
{
    const auto& ahora = RelojProceso().AhoraServidor;
    return ahora ? ahora(pConexion) : BuscarFechaServidor(pConexion);
}

void EsperarProceso(int pInMs)
{
    if (const auto& dormir = RelojProceso().Dormir) {
        dormir(pInMs);
        return;
    }
    // A nested event loop: timers, input and repaints are handled while the caller waits. Callers
    // can therefore be entered again during the pause, which is what FEnConsulta guards against in
    // ActEstado.
    QEventLoop espera;
    QTimer::singleShot(pInMs, &espera, &QEventLoop::quit);
    espera.exec();
}

rtl::TDateTime BuscarFechaServidor(SDCOMConnection& pConexion)
{
    // The call needs a slot to write the date into, hence the one empty Variant. A result other
    // than 0 counts as failure, and the slot is then not read.
    std::vector<rtl::Variant> argumentos{rtl::Variant()};
    if (pConexion.Call(QStringLiteral("BuscarFechaServidor"), argumentos) != 0)
        throw rtl::Exception(QStringLiteral("No se pudo leer la fecha del servidor"));
    return argumentos.at(0).ToDateTime();
}

TEstTimer::TEstTimer() : FTimer(std::make_unique<QTimer>())
{
    FTimer->setInterval(RelojProceso().IntervaloMs);
    // The lambda keeps a bare this. That holds because the connection ends with FTimer, which the
    // poller owns, and because the poller cannot be copied.
    QObject::connect(FTimer.get(), &QTimer::timeout, [this] { TimerActualizar(); });
}

TEstTimer::~TEstTimer() = default;

// The failure has to be handled here because Qt does not support exceptions thrown out of a slot.
// A direct call of ActEstado or ActualizarEstado raises to its caller instead.
void TEstTimer::TimerActualizar()
{
    // A tick is an event of the message loop: a failing poll is shown, as the loop shows any failure.
    ui::RunHandler([this] { ActEstado(); });
}

void TEstTimer::Inicializar(TGauge* pBarra, std::int32_t pInCantReg, QLabel* pLblInformacion,
                            QLabel* pLblTiempo, QLabel* pLblItemActual, QLabel* pLblDesProc, bool pBoLocal)
{
    // Only the dataset of the chosen mode is renewed; AbrirOrigen picks by the same flag. The new
    // local dataset has no columns yet, so polls find nothing to show until RegistrarProceso
    // writes a row.
    FBoLocal = pBoLocal;
    if (FBoLocal)
        FVdsGnRgpro = std::make_unique<data::TClientDataSet>(QStringLiteral("VdsGnRgpro"));
    else
        FCdsGnRgpro = std::make_unique<SClientDataSet>(QStringLiteral("CdsGnRgpro"));

    FCantRegis = pInCantReg;
    if (pBarra)
        FBarra = pBarra;
    if (pLblInformacion)
        FLblInfo = pLblInformacion;
    if (pLblTiempo)
        FLblTiempo = pLblTiempo;
    if (pLblItemActual)
        FLblItemActual = pLblItemActual;
    if (pLblDesProc)
        FLblDesProc = pLblDesProc;

    Mostrar(FLblInfo, QString());
    Mostrar(FLblTiempo, QStringLiteral("0D:0H:0M:0S"));
    Mostrar(FLblItemActual, QStringLiteral("0 de ") + QString::number(FCantRegis));
    // The test is on the parameter, not on the bound label: a description label kept from an
    // earlier run keeps its text.
    if (pLblDesProc)
        Mostrar(FLblDesProc, QStringLiteral("Procesando..."));

    FCodEmpl = 0;
    FColorRojo = 0;
    FColorVerde = 255;
    if (FBarra) {
        FBarra->SetMaxValue(FCantRegis);
        FBarra->SetProgress(0);
        FBarra->SetForeColor(QColor(0, 255, 0));
    }
    // Without a count the step waits for the first total a row brings (AvanzarColor).
    FPasosDeColor = FCantRegis > 0 ? 255.0 / (FCantRegis / 2.0) : 0.0;
}

// The values are stored before the poll because ActEstado takes all its input from the fields.
void TEstTimer::ActualizarEstado(SDCOMConnection* pDcomClient, std::int16_t pSmCodEmpr,
                                 std::int32_t pInSessionID, TGauge* pBarra, QLabel* pLblInformacion,
                                 QLabel* pLblTiempo, QLabel* pLblItemActual, rtl::TDateTime pDtHorInic,
                                 QLabel* pLblDesProc, const QString& pStResRgpr)
{
    FDComCnction = pDcomClient;
    FCodEmpr = pSmCodEmpr;
    FInSessionID = pInSessionID;
    // Unlike in Inicializar, a null gauge or label here unbinds the control; the description label
    // below is the exception.
    FBarra = pBarra;
    FLblInfo = pLblInformacion;
    FLblTiempo = pLblTiempo;
    FLblItemActual = pLblItemActual;
    if (pLblDesProc)
        FLblDesProc = pLblDesProc;
    FDtHorInic = pDtHorInic;
    FStKeyPrg = pStResRgpr;

    // The timer is held during the poll, whose pauses run the message loop, and then starts a full
    // period afterwards. If the poll raises, the start is not reached and the timer stays stopped.
    FTimer->stop();
    ActEstado();
    if (!FBoLocal)
        FTimer->start();
}

// The answer is borrowed from the poller's own datasets; null means that there is no local
// registry to read yet.
data::TDataSet* TEstTimer::AbrirOrigen()
{
    if (FBoLocal) {
        // A missing COD_EMPL shows that the columns were not created, so reading fields by name
        // would fail.
        if (!FVdsGnRgpro || !FVdsGnRgpro->FindField(QStringLiteral("COD_EMPL")))
            return nullptr;
        return FVdsGnRgpro.get();
    }
    if (!FCdsGnRgpro)
        FCdsGnRgpro = std::make_unique<SClientDataSet>(QStringLiteral("CdsGnRgpro"));
    SClientDataSet& lector = *FCdsGnRgpro;
    // The reader is closed first so that Open fetches the row afresh with the present connection
    // and parameters.
    lector.Close();
    lector.SetRemoteServer(FDComCnction);
    lector.SetProviderName(QStringLiteral("DtsPGnRgpro"));
    data::TParams& parametros = lector.Params();
    // The parameters are created on the reader's first poll; later polls refresh the company and
    // session in place instead of adding duplicates.
    if (parametros.Count() == 0) {
        using data::TFieldType;
        using data::TParamType;
        parametros.CreateParam(TFieldType::ftSmallint, QStringLiteral("PSM_COD_EMPR"), TParamType::ptInput);
        parametros.CreateParam(TFieldType::ftInteger, QStringLiteral("PIN_RMT_IPRO"), TParamType::ptInput);
        parametros.CreateParam(TFieldType::ftString, QStringLiteral("PST_COD_PROG"), TParamType::ptInput);
        parametros.CreateParam(TFieldType::ftString, QStringLiteral("PST_COD_USUA"), TParamType::ptInput);
    }
    parametros.ParamByName(QStringLiteral("PSM_COD_EMPR")).SetAsSmallInt(FCodEmpr);
    parametros.ParamByName(QStringLiteral("PIN_RMT_IPRO")).SetAsInteger(FInSessionID);
    lector.Open();
    return &lector;
}

void TEstTimer::ActEstado()
{
    // A poll lets the message queue run; a tick or a refresh that arrives meanwhile waits for the next.
    if (FEnConsulta)
        return;
    FEnConsulta = true;
    // The guard clears the flag on the early return and on exceptions too. Without it one failed
    // poll would make every later one return at once.
    const auto fin = qScopeGuard([this] { FEnConsulta = false; });
    data::TDataSet* origen = AbrirOrigen();
    if (!origen)
        return;
    // With an empty key, as RegistrarProceso passes it, the current row is taken without a search.
    if (!FStKeyPrg.isEmpty())
        origen->Locate(QStringLiteral("RES_RGPR"), FStKeyPrg, data::loCaseInsensitive);
    // An item number of 0, or no row at all, leaves the labels as they were and does not advance
    // the colour.
    if (origen->FieldByName(QStringLiteral("NRO_REGI")).AsInteger() > 0)
        MostrarFila(*origen);
    // The pauses follow even when nothing was shown. With the default PausaMs of 666 they add up
    // to 1332 ms, during which FEnConsulta turns other polls away.
    if (!FBoLocal) {
        EsperarProceso(RelojProceso().PausaMs);
        EsperarProceso(RelojProceso().PausaMs);
    }
}

void TEstTimer::MostrarFila(const data::TDataSet& pOrigen)
{
    const data::TField& codigo = pOrigen.FieldByName(QStringLiteral("COD_EMPL"));
    Mostrar(FLblInfo, codigo.AsString() + QStringLiteral(" ") +
                          rtl::Trim(pOrigen.FieldByName(QStringLiteral("NOM_EMPL")).AsString()));
    // The elapsed time needs both ends from the same clock: a remote caller should pass a start
    // time on the server's clock, a local one on the local clock.
    const rtl::TDateTime ahora = FBoLocal ? AhoraLocalProceso() : AhoraServidor(FDComCnction);
    Mostrar(FLblTiempo, TDtmGnLibre::TimeEllapsed(FDtHorInic, ahora));

    const auto total = static_cast<std::int32_t>(pOrigen.FieldByName(QStringLiteral("NUM_RGPR")).AsFloat());
    // The new maximum must be set before the progress. With a count of 100, a row with item 110 of
    // 120 would otherwise be held at 100. A total of 0 or less keeps the known count.
    if (total > 0 && total != FCantRegis) {
        FCantRegis = total;
        if (FBarra)
            FBarra->SetMaxValue(total);
    }
    const QString descripcion = rtl::Trim(pOrigen.FieldByName(QStringLiteral("DES_RGPR")).AsString());
    // A blank description leaves the previous text standing.
    if (!descripcion.isEmpty())
        Mostrar(FLblDesProc, descripcion);

    const std::int32_t numero = pOrigen.FieldByName(QStringLiteral("NRO_REGI")).AsInteger();
    if (FBarra)
        FBarra->SetProgress(numero);
    Mostrar(FLblItemActual, QString::number(numero) + QStringLiteral(" de ") + QString::number(FCantRegis));
    AvanzarColor(numero);
    FCodEmpl = codigo.AsFloat();
}

// Moves the ramp by one step per poll that shows a row, however many items passed since the last
// one, so the final colour depends on how often rows are shown.
void TEstTimer::AvanzarColor(std::int32_t pInNumero)
{
    const int maximo = FBarra ? FBarra->MaxValue() : FCantRegis;
    // A maximum of 10 gives 255 / 5 = 51. The step is computed while it is still 0 and then kept,
    // so a later change of total does not alter it.
    if (FPasosDeColor == 0 && maximo > 0)
        FPasosDeColor = 255.0 / (maximo / 2.0);
    // Without a gauge the number is held in range as the gauge would hold it. The inner max keeps
    // the upper bound from falling below 0, which std::clamp does not allow.
    const int progreso = FBarra ? FBarra->Progress() : std::clamp(pInNumero, 0, std::max(maximo, 0));
    const double avance = maximo > 0 ? static_cast<double>(progreso) / maximo : 0.0;
    // Exactly half still counts as the first part: item 5 of 10 adds red, item 6 takes green away.
    // Red then stays where it got to.
    if (avance > MitadDelTotal)
        FColorVerde = std::max(FColorVerde - FPasosDeColor, 0.0);
    else
        FColorRojo = std::min(FColorRojo + FPasosDeColor, 255.0);
    if (FBarra) {
        // The fractions are kept in the fields and dropped only for display, so 127.5 is shown as
        // 127.
        FBarra->SetForeColor(QColor(static_cast<int>(FColorRojo), static_cast<int>(FColorVerde), 0));
        FBarra->repaint();
    }
    // Local mode skips the pauses, so this is where queued messages get their turn during a local
    // run.
    ui::ProcessMessages();
}

void TEstTimer::FinalizarEstado()
{
    // The bindings and datasets stay, so a later ActualizarEstado can take up polling again.
    FTimer->stop();
}

void TEstTimer::RegistrarProceso(const QString& pStCodUsua, const QString& pStCodProg, std::int32_t pInIdProc,
                                 std::int16_t pSmCodEmpr, double pDoCodEmpl, const QString& pStNomEmpl,
                                 std::int32_t pSmNroRegi, const QString& pStResRgpr,
                                 const QString& pStDesRgpr, rtl::TDateTime pDtFecRgpr,
                                 std::int32_t pInNumRgpr)
{
    if (!FBoLocal)
        return;
    // FCantRegis follows the totals of shown rows: after a row with 120, a total of 0 is stored as
    // 120.
    const std::int32_t total = pInNumRgpr == 0 ? FCantRegis : pInNumRgpr;
    try {
        if (!FVdsGnRgpro)
            FVdsGnRgpro = std::make_unique<data::TClientDataSet>(QStringLiteral("VdsGnRgpro"));
        data::TClientDataSet& registro = *FVdsGnRgpro;
        // The columns are created with the first row of a run; an active dataset keeps the ones it
        // has.
        if (!registro.Active()) {
            registro.FieldDefs() = ColumnasRegistro();
            registro.CreateDataSet();
        }
        // Emptying first keeps the registry at one row, so the poll can read it without a search.
        registro.EmptyDataSet();
        registro.Append();
        registro.FieldByName(QStringLiteral("NRO_REGI")).SetAsInteger(pSmNroRegi);
        registro.FieldByName(QStringLiteral("COD_EMPL")).SetAsFloat(pDoCodEmpl);
        registro.FieldByName(QStringLiteral("NOM_EMPL")).SetAsString(pStNomEmpl);
        registro.FieldByName(QStringLiteral("RES_RGPR")).SetAsString(pStResRgpr);
        registro.FieldByName(QStringLiteral("DES_RGPR")).SetAsString(pStDesRgpr);
        registro.FieldByName(QStringLiteral("FEC_RGPR")).SetAsDateTime(pDtFecRgpr);
        registro.FieldByName(QStringLiteral("NUM_RGPR")).SetAsFloat(total);
        registro.FieldByName(QStringLiteral("COD_EMPR")).SetValue(pSmCodEmpr);
        registro.FieldByName(QStringLiteral("RMT_IPRO")).SetAsInteger(pInIdProc);
        registro.FieldByName(QStringLiteral("COD_PROG")).SetAsString(pStCodProg);
        registro.FieldByName(QStringLiteral("COD_USUA")).SetAsString(pStCodUsua);
        registro.Post();
    } catch (const std::exception& error) {
        // A failure between Append and Post leaves the dataset inserting; Cancel drops the
        // half-filled row.
        if (FVdsGnRgpro && FVdsGnRgpro->State() == data::TDataSetState::dsInsert)
            FVdsGnRgpro->Cancel();
        throw rtl::Exception(QStringLiteral("Iniciar Registro del Proceso: ") + rtl::MessageOf(error));
    }
    // This stands outside the try, so a failure while showing the row is not reported as a failure
    // to write it. The poller's own controls and start time are handed back unchanged.
    ActualizarEstado(FDComCnction, pSmCodEmpr, pInIdProc, FBarra, FLblInfo, FLblTiempo, FLblItemActual,
                     FDtHorInic, FLblDesProc, QString());
}

TEstTimer* EstadoProceso()
{
    return Poller().get();
}

void IniciarEstadoProceso(TGauge* pBarra, std::int32_t pInCantReg, QLabel* pLblInformacion,
                          QLabel* pLblTiempo, QLabel* pLblItemActual, QLabel* pLblDesProc, bool pBoLocal)
{
    // An existing poller is reused, so controls from the previous run stay bound where null is
    // passed now.
    if (!Poller())
        Poller() = std::make_unique<TEstTimer>();
    Poller()->Inicializar(pBarra, pInCantReg, pLblInformacion, pLblTiempo, pLblItemActual, pLblDesProc,
                          pBoLocal);
}

void ActualizarEstadoProceso(SDCOMConnection* pDcomClient, std::int16_t pSmCodEmpr, std::int32_t pInSessionID,
                             TGauge* pBarra, QLabel* pLblInformacion, QLabel* pLblTiempo,
                             QLabel* pLblItemActual, rtl::TDateTime pDtHorInic, QLabel* pLblDesProc,
                             const QString& pStResRgpr)
{
    if (TEstTimer* poller = EstadoProceso())
        poller->ActualizarEstado(pDcomClient, pSmCodEmpr, pInSessionID, pBarra, pLblInformacion, pLblTiempo,
                                 pLblItemActual, pDtHorInic, pLblDesProc, pStResRgpr);
}

void FinalizarEstadoProceso()
{
    if (TEstTimer* poller = EstadoProceso())
        poller->FinalizarEstado();
}

void RegistrarEstadoProceso(const QString& pStCodUsua, const QString& pStCodProg, std::int32_t pInIdProc,
                            std::int16_t pSmCodEmpr, double pDoCodEmpl, const QString& pStNomEmpl,
                            std::int32_t pSmNroRegi, const QString& pStResRgpr, const QString& pStDesRgpr,
                            rtl::TDateTime pDtFecRgpr, std::int32_t pInNumRgpr)
{
    // The runner can report rows without asking for the mode, since RegistrarProceso returns at
    // once in remote mode.
    if (TEstTimer* poller = EstadoProceso())
        poller->RegistrarProceso(pStCodUsua, pStCodProg, pInIdProc, pSmCodEmpr, pDoCodEmpl, pStNomEmpl,
                                 pSmNroRegi, pStResRgpr, pStDesRgpr, pDtFecRgpr, pInNumRgpr);
}

void LiberarEstadoProceso()
{
    if (TEstTimer* poller = EstadoProceso())
        poller->FinalizarEstado();
    // Frees the timer and both datasets; the connection and the controls are borrowed and live on.
    Poller().reset();
}
