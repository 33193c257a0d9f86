// Where a layout goes: the printer, the preview window, or one password-protected PDF file per employee
// contract of the run; and the titles of format A.

#include "library/UGnLibre.h"
#include "platform/OVorlixOPR/SClientDataSet.h"
#include "platform/data/DataSet.h"
#include "platform/data/Field.h"
#include "platform/reporting/PdfExport.h"
#include "platform/reporting/PdfFilePool.h"
#include "platform/rtl/Exception.h"
#include "platform/rtl/Text.h"
#include "process/run_progress.h"
#include "report/DNmReporte.h"
#include "report/contract_list.h"
#include "report/document_choice.h"
#include "report/document_display.h"

#include <chrono>
#include <deque>
#include <exception>
#include <future>
#include <memory>
#include <utility>

namespace {

QString Mensaje(const std::exception& error)
{
    // An rtl::Exception hands over its text as a QString; for other exceptions the bytes of what()
    // are read as UTF-8.
    if (const auto* propio = dynamic_cast<const rtl::Exception*>(&error))
        return propio->Message();
    return QString::fromUtf8(error.what());
}

// Code 123, contract 000001 and the message "sin datos" give "Error generando reporte para:
// 123(000001). Mensaje: sin datos".
QString ErrorEmpleado(const QString& codigo, const QString& contrato, const std::exception& error)
{
    return QStringLiteral("Error generando reporte para: ") + codigo + u'(' + contrato +
           QStringLiteral(").") + QStringLiteral(" Mensaje: ") + Mensaje(error);
}

QString Texto(const data::TDataSet& dataSet, const QString& field)
{
    return dataSet.FieldByName(field).AsString();
}

// Empties the condition as well as switching it off, so that turning the filter on later cannot
// bring back the last contract.
void SinFiltro(data::TDataSet& dataSet)
{
    dataSet.SetFiltered(false);
    dataSet.SetFilter(QString());
    dataSet.First();
}

// The employees' files in the loop's order, those still being written and those that failed before they
// were handed over, so that their failures reach the run's error list in the employees' order.
class TArchivosEnCurso {
public:
    TArchivosEnCurso(TzrProgreso& pProgreso, std::vector<TDtmNmReporte::TDocumentoPdf>& pEscritos)
        : FProgreso(pProgreso), FEscritos(pEscritos)
    {
    }

    void Agregar(TDtmNmReporte::TDocumentoPdf pDocumento, const QString& pCodigo, std::future<void> pEscrito)
    {
        FArchivos.push_back({std::move(pDocumento), pCodigo, std::move(pEscrito)});
    }

    // An employee whose document failed before it reached a writer; called inside the handler.
    void AgregarFallo(TDtmNmReporte::TDocumentoPdf pDocumento, const QString& pCodigo)
    {
        std::promise<void> fallo;
        fallo.set_exception(std::current_exception());
        Agregar(std::move(pDocumento), pCodigo, fallo.get_future());
    }

    // Records the files done so far, in order, as written or as failed; with pEsperar waits for every
    // file.
    void Anotar(bool pEsperar)
    {
        while (!FArchivos.empty() && (pEsperar || Terminado(FArchivos.front().Escrito))) {
            TArchivo archivo = std::move(FArchivos.front());
            FArchivos.pop_front();
            try {
                archivo.Escrito.get();
                FEscritos.push_back(std::move(archivo.Documento));
            } catch (const std::exception& error) {
                FProgreso.GrabarError(ErrorEmpleado(archivo.Codigo, archivo.Documento.NroCont, error));
            }
        }
    }

private:
    static bool Terminado(const std::future<void>& pEscrito)
    {
        return pEscrito.wait_for(std::chrono::seconds(0)) == std::future_status::ready;
    }

    struct TArchivo {
        TDtmNmReporte::TDocumentoPdf Documento;
        QString Codigo;
        std::future<void> Escrito;
    };
    TzrProgreso& FProgreso;
    std::vector<TDtmNmReporte::TDocumentoPdf>& FEscritos;
    std::deque<TArchivo> FArchivos;
};

// The title a reader's program shows for an employee's file: what it settles and for whom.
QString TituloDocumento(const QString& subtitulo, const QString& nombre)
{
    const QString liquidacion = rtl::Trim(subtitulo);
    return liquidacion.isEmpty() ? nombre : liquidacion + QStringLiteral(" - ") + nombre;
}

} // namespace

TSalidaDocumentos& TDtmNmReporte::SalidaDocumentos() const
{
    if (!Salida)
        throw rtl::Exception(QStringLiteral("Esta corrida solo puede generar archivos PDF."));
    return *Salida;
}

void TDtmNmReporte::GenerarPdfEmpleados(reporting::TReport& pReporte, data::TDataSet& pDatosGuia,
                                        bool pBoOmitirSinFilas, bool pBoConFirma, const QString& pStPrefijo,
                                        bool pBoLimpiar)
{
    const bool conLocal = &pDatosGuia == &QryLocal;
    if (&pDatosGuia != &cdsReporteTarvo)
        QryEmpleado->First();
    CdsEmpleados.First();
    if (conLocal)
        QryLocal.First();
    gzrProceso->LimpiarProgreso();

    const auto restaurar = [&] {
        SinFiltro(*QryEmpleado);
        SinFiltro(pDatosGuia);
    };
    // Drawing, encryption and writing go to the writers; the preparation stays here, in order.
    reporting::TPdfFilePool escritores(reporting::PdfWriterThreads());
    TArchivosEnCurso enCurso(*gzrProceso, gDocumentosPdf);
    QString contrato, codigo;
    try {
        for (; !CdsEmpleados.Eof(); CdsEmpleados.Next()) {
            const double codEmpl = CdsEmpleados.FieldByName(QStringLiteral("COD_EMPL")).AsFloat();
            codigo = Texto(CdsEmpleados, QStringLiteral("COD_EMPL"));
            contrato = Texto(CdsEmpleados, QStringLiteral("NRO_CONT"));
            const QString nombre = rtl::Trim(Texto(CdsEmpleados, QStringLiteral("NOM_EMPL"))) + u' ' +
                                   rtl::Trim(Texto(CdsEmpleados, QStringLiteral("APE_EMPL")));
            if (gzrProceso->SetProgreso(&CdsEmpleados, codEmpl, nombre,
                                        QStringLiteral("Generando PDF Local ..."),
                                        CdsEmpleados.RecordCount()) == TzrEstadoCiclo::ecCancelado)
                break;

            TDocumentoPdf documento{codEmpl, contrato, QString()};
            // The driving dataset's scroll handlers load the employee's signature too, so the filter
            // belongs to the employee's own failures.
            try {
                pDatosGuia.SetFiltered(false);
                pDatosGuia.SetFilter(settlement_sql::FiltroContrato(codEmpl, contrato));
                pDatosGuia.SetFiltered(true);
                pDatosGuia.First();
                if (pBoOmitirSinFilas && pDatosGuia.IsEmpty())
                    continue;
                if (pBoConFirma)
                    CargarTextoFirma();
                const QString identificacion = ObtenerIdentificacion(false);
                pReporte.PrepareReport(pBoLimpiar);
                reporting::TPdfExportOptions opciones;
                // The owner password stays empty: the export draws a random one, so the permissions bind
                // whoever opens the file with the identification.
                opciones.UserPassword = identificacion;
                opciones.Title = TituloDocumento(gStSubtitulo, nombre);
                documento.Archivo = ArchivoPdfEmpleado(gStRutaPDF, pStPrefijo, identificacion, contrato);
                std::future<void> escrito =
                    escritores.Save(pReporte.PreparedPages(), std::move(opciones), documento.Archivo);
                enCurso.Agregar(std::move(documento), codigo, std::move(escrito));
            } catch (const std::exception&) {
                enCurso.AgregarFallo(std::move(documento), codigo);
            }
            enCurso.Anotar(false);
        }
        // A cancelled loop still finishes the files it handed over.
        enCurso.Anotar(true);
    } catch (const std::exception& error) {
        enCurso.Anotar(true);
        restaurar();
        throw rtl::Exception(ErrorEmpleado(codigo, contrato, error));
    }
    restaurar();
}

bool TDtmNmReporte::EmitirReporte(reporting::TReport& pReporte, std::uint8_t pByModo,
                                  const QString& pStPrefijo, bool pBoLimpiar)
{
    if (gBoDisenRepor) {
        if (!rtl::Trim(gArchivoReporte).isEmpty())
            pReporte.LoadFromFile(gArchivoReporte);
        return true;
    }
    switch (pByModo) {
    case 0:
        pReporte.PrepareReport(pBoLimpiar);
        SalidaDocumentos().Imprimir(pReporte.PreparedPages());
        return true;
    case 1:
        try {
            pReporte.PrepareReport(pBoLimpiar);
            SalidaDocumentos().MostrarPreliminar(pReporte.PreparedPages());
        } catch (const std::exception& error) {
            gzrProceso->GrabarError(Mensaje(error));
        }
        return true;
    case 2:
        if (!GeneraPdf())
            return false;
        GenerarPdfEmpleados(pReporte, *QryEmpleado, false, true, pStPrefijo, pBoLimpiar);
        return true;
    default:
        return false;
    }
}

bool TDtmNmReporte::EjecutarReporte(std::uint8_t pByModo, const QString& pStPrefijo, bool pBoLimpiar)
{
    return EmitirReporte(frxReport, pByModo, pStPrefijo, pBoLimpiar);
}

bool TDtmNmReporte::ImprimirFormatoA(std::uint8_t pByModo, const QString& pStPrefijo)
{
    gStTitEmprSusPt.clear();
    if (gBoRptSusticion) {
        // The company is looked up for the contract on which QryEmpleado stands now, so the caller
        // must have placed the query before this call. Substitution is tested first and wins when
        // both switches are on.
        TDtmGnLibre::ReConsultar(*QryNmSuspg,
                                 {gSmCodEmpr, QryEmpleado->FieldByName(QStringLiteral("cod_empl")).Value(),
                                  QryEmpleado->FieldByName(QStringLiteral("nro_cont")).Value()},
                                 true);
        gReporteTitulo = QStringLiteral("EMPRESA SUSTITUTA: ") +
                         Texto(*QryNmSuspg, QStringLiteral("NOM_EMPR")) + u'\t' + QStringLiteral("Nit: ") +
                         Texto(*QryNmSuspg, QStringLiteral("NIT_EMPR"));
        gStTitEmprSusPt = QStringLiteral("EMPRESA SUSTITUIDA: ");
    } else if (gBoRptCesion) {
        gReporteTitulo = QStringLiteral("CESIÓN CONTRATO LABORAL");
    } else {
        gReporteTitulo = QStringLiteral("NOMINA");
    }
    gReporteSubtitulo = gStSubtitulo;
    EjecutarReporte(pByModo, pStPrefijo, true);
    return true;
}
