/*
 * Carries a named remote call from its input array to an unpacked answer. The one-argument
 * ExecRemoteFunction turns collected parameters into vDataIn and delegates to the four-argument
 * form, which calls the server, moves the trace and error markers out of the answer into zrLog and
 * turns an exception into result 1 with an error text.
 */
#include "process/uTzrDCOM.h"

#include "library/procesar_contract.h"
#include "platform/OVorlixOPR/RemoteFunctionCall.h"
#include "platform/rtl/Exception.h"

TzrDCOM::TzrDCOM() : zrParams(std::make_unique<TzrParametros>()), zrLog(std::make_unique<TzrDevLog>()) {}

TzrDCOM::~TzrDCOM() = default;

void TzrDCOM::Inicializar()
{
    vDataIn = rtl::Variant::Array(0);
    vDataOut = rtl::Variant::Array(0);
    FStError.clear();
    FJSONParams.clear();
    zrParams->Clear();
}

bool TzrDCOM::ContieneParams(const rtl::Variant& pVarArray)
{
    // The length test comes first, so element 0 is read only when it exists.
    return TzrParametros::LongitudVarArray(pVarArray) >= 1 && pVarArray[0].IsText() &&
           pVarArray[0].ToString() == TzrParametros::EnvelopeTag;
}

rtl::Variant TzrDCOM::getData(const rtl::Variant& pData, int pIndex, const rtl::Variant& pDefault)
{
    const int longitud = TzrParametros::LongitudVarArray(pData);
    // For [1, 2], index 1 gives 2, while indexes 2 and -1 give pDefault.
    if (longitud > 0 && pIndex >= 0 && pIndex < longitud)
        return pData[pIndex];
    return pDefault;
}

void TzrDCOM::IncluirParametro(const QString& pParametro, const QString& pValor, rtl::Variant& pVarArray)
{
    TzrParametros::IncludeSpecialParam(pParametro, pValor, pVarArray);
}

int TzrDCOM::GetIndexParametro(const QString& pParametro, const rtl::Variant& pVarArray)
{
    return TzrParametros::GetIndexParametro(pParametro, pVarArray);
}

QString TzrDCOM::ExtraerParametro(const QString& pParametro, rtl::Variant& pVarArray)
{
    return TzrParametros::ExtractSpecialParam(pParametro, pVarArray);
}

rtl::Variant TzrDCOM::getDataIn(int pIndex, const rtl::Variant& pDefault) const
{
    return getData(vDataIn, pIndex, pDefault);
}

rtl::Variant TzrDCOM::getDataOut(int pIndex, const rtl::Variant& pDefault) const
{
    return getData(vDataOut, pIndex, pDefault);
}

TzrDCOMClient::TzrDCOMClient(SDCOMConnection* pDCOM) : FDCOM(pDCOM)
{
    zrLog->SetEntorno(TTipoEntorno::teCliente);
}

TzrDCOMClient& TzrDCOMClient::Init()
{
    Inicializar();
    return *this;
}

TzrDCOMClient& TzrDCOMClient::setDataIn(const rtl::Variant& pData)
{
    // Must precede the assignment, since it empties vDataIn. It clears zrParams too, so parameters
    // set before this call are lost.
    Inicializar();
    vDataIn = pData;
    return *this;
}

std::int32_t TzrDCOMClient::ExecRemoteFunction(const QString& pFunctionName, const rtl::Variant& pDataIn,
                                               rtl::Variant& pDataOut, QString& pStError)
{
    // Clearing first keeps an earlier answer from surviving a failed call. It also means pDataIn
    // and pDataOut must be different objects.
    pDataOut = rtl::Variant::Array(0);
    pStError.clear();
    vDataIn = pDataIn;
    try {
        if (!FDCOM)
            throw rtl::Exception(QStringLiteral("[AppServer.Generic].No hay conexión con el servidor"));
        TRemoteAnswer answer = CallRemoteFunction(*FDCOM, pFunctionName, pDataIn);
        pStError = answer.Error;
        pDataOut = std::move(answer.Data);
        // Extraction removes the marker element: [5, "<%TEXTOLOG%>abc"] yields "abc" and leaves
        // [5] for the caller.
        const QString log = ExtraerParametro(ProcesarContract::TEXTOLOG, pDataOut);
        if (!log.isEmpty())
            zrLog->AttachLog(log);
        zrLog->AppendErrors(ExtraerParametro(ProcesarContract::XMLERRORS, pDataOut));
        // A nonzero result from the server passes through unchanged, with the server's own text in
        // pStError.
        return answer.Result;
    } catch (const std::exception& error) {
        pStError = RemoteFunctionError(pFunctionName, rtl::MessageOf(error));
        return 1;
    }
}

std::int32_t TzrDCOMClient::ExecRemoteFunction(const QString& pFunctionName)
{
    zrLog->Add(QStringLiteral("Ejecutando función Remota: ") + pFunctionName);
    if (zrParams->Count() > 0)
        zrParams->AssignToVarArray(vDataIn);
    vDataOut = rtl::Variant::Array(0);
    FStError.clear();
    // A copy, because the four-argument form assigns its input to vDataIn, which would otherwise
    // be assigned to itself.
    const rtl::Variant dataIn = vDataIn;
    return ExecRemoteFunction(pFunctionName, dataIn, vDataOut, FStError);
}

rtl::Variant TzrDCOMClient::getValueFrom(const QString& pFunctionName, const rtl::Variant& pDefault,
                                         int pIndex)
{
    if (ExecRemoteFunction(pFunctionName) == 0)
        return getDataOut(pIndex, pDefault);
    return pDefault;
}
