#pragma once

#include "library/uTzrParametros.h"
#include "platform/rtl/Variant.h"
#include "process/uTzrDevLog.h"

#include <QString>
#include <cstdint>
#include <memory>

class SDCOMConnection;

// The arrays of a call of the application server's generic method: what to send (vDataIn, without the
// function name), what came back (vDataOut, without the error element), the parameters to send as an
// envelope, and the trace with its error table. An instance belongs to one thread.
class TzrDCOM {
public:
    TzrDCOM();
    virtual ~TzrDCOM();
    TzrDCOM(const TzrDCOM&) = delete;
    TzrDCOM& operator=(const TzrDCOM&) = delete;

    rtl::Variant vDataIn = rtl::Variant::Array(0);
    rtl::Variant vDataOut = rtl::Variant::Array(0);
    std::unique_ptr<TzrParametros> zrParams;
    std::unique_ptr<TzrDevLog> zrLog;

    const QString& StError() const { return FStError; }
    void SetStError(const QString& pValor) { FStError = pValor; }
    const QString& wErrorText() const { return FStError; }
    const QString& JSONParams() const { return FJSONParams; }
    void SetJSONParams(const QString& pValor) { FJSONParams = pValor; }

    // Both arrays empty, the error text and JSONParams empty, the parameters cleared.
    virtual void Inicializar();

    // True when the array's element 0 is the envelope's tag "<%PARAMETROS%>".
    static bool ContieneParams(const rtl::Variant& pVarArray);
    // Element pIndex of a non-empty array when it lies within it, else pDefault.
    static rtl::Variant getData(const rtl::Variant& pData, int pIndex, const rtl::Variant& pDefault);
    // The marker routines of the parameter list, on any array.
    static void IncluirParametro(const QString& pParametro, const QString& pValor, rtl::Variant& pVarArray);
    static int GetIndexParametro(const QString& pParametro, const rtl::Variant& pVarArray);
    static QString ExtraerParametro(const QString& pParametro, rtl::Variant& pVarArray);

    rtl::Variant getDataIn(int pIndex, const rtl::Variant& pDefault) const;
    rtl::Variant getDataOut(int pIndex, const rtl::Variant& pDefault) const;

protected:
    QString FStError;

private:
    QString FJSONParams;
};

// The client of the server's named remote functions over a borrowed connection. Its trace is the
// client's side; the server's trace and error table that come back in an answer are merged into it.
class TzrDCOMClient : public TzrDCOM {
public:
    explicit TzrDCOMClient(SDCOMConnection* pDCOM);

    TzrDCOMClient& Init();
    TzrDCOMClient& setDataIn(const rtl::Variant& pData);

    // One call: DataIn is [name, the elements of pDataIn]; pDataOut the answer without its error element,
    // with the server's trace and error-table markers taken out and merged. Never raises: every failure
    // of building, calling or unpacking answers 1 with "Error al llamar la función remota 'name'" + CR LF +
    // "Error: " + the failure.
    std::int32_t ExecRemoteFunction(const QString& pFunctionName, const rtl::Variant& pDataIn,
                                    rtl::Variant& pDataOut, QString& pStError);
    // The framework's form: traces the call, sends zrParams as the envelope when it holds any (replacing
    // vDataIn), and keeps the answer in vDataOut and StError.
    std::int32_t ExecRemoteFunction(const QString& pFunctionName);
    // Element pIndex of the answer of a successful call, else pDefault.
    rtl::Variant getValueFrom(const QString& pFunctionName, const rtl::Variant& pDefault, int pIndex);

private:
    SDCOMConnection* FDCOM;
};
