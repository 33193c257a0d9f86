#pragma once

// The tests of whole runs: the engine given what the parameter form gives it for the run's kind, format
// and demo company, a runner of its own and a PDF folder of its own; the previews a run opened are
// closed when the test ends.

#include "db/DemoData.h"
#include "library/UGnLibre.h"
#include "platform/data/ClientDataSet.h"
#include "platform/data/DataSet.h"
#include "platform/data/Field.h"
#include "platform/reporting/PreparedReport.h"
#include "platform/reporting/PreviewWindow.h"
#include "platform/rtl/DateTime.h"
#include "process/uTzrProcesoLocal.h"
#include "report/engine_fixture.h"
#include "report/screen_output.h"
#include "testing/PdfText.h"

#include <QApplication>
#include <QColor>
#include <QDate>
#include <QDir>
#include <QImage>
#include <QList>
#include <QPointer>
#include <QRgb>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <functional>
#include <map>
#include <memory>
#include <vector>

namespace engine_testing {

inline rtl::TDateTime FechaDe(const QDate& fecha)
{
    return rtl::EncodeDate(fecha.year(), fecha.month(), fecha.day());
}

// One employee's document of a preview: the texts of each object name in page order, and the first pixel
// of each signature picture.
struct TDocumentoPrevio {
    std::map<QString, QStringList> Textos;
    std::vector<QRgb> Firmas;
    // The object's texts joined by '|'; empty for an object the document lacks.
    QString Texto(const char* nombre) const
    {
        const auto found = Textos.find(QString::fromLatin1(nombre));
        return found == Textos.end() ? QString() : found->second.join(u'|');
    }
};

// The prepared pages of a preview split into the employees' documents, each starting at an object for
// which `abre` holds; the pictures named `firma` are the signatures.
inline std::vector<TDocumentoPrevio>
PartirDocumentos(const reporting::TPreparedReport& preparado,
                 const std::function<bool(const reporting::TPageObject&)>& abre, const QString& firma)
{
    std::vector<TDocumentoPrevio> documentos;
    for (const reporting::TPreparedPage& pagina : preparado.Pages)
        for (const reporting::TPageObject& objeto : pagina.Objects) {
            if (abre(objeto))
                documentos.emplace_back();
            if (documentos.empty())
                continue;
            if (objeto.Kind == reporting::TPageObjectKind::Picture && objeto.Name == firma)
                documentos.back().Firmas.push_back(objeto.Picture.pixel(0, 0));
            else
                documentos.back().Textos[objeto.Name] << objeto.Text;
        }
    return documentos;
}

class RunTest : public EngineTest {
protected:
    void TearDown() override
    {
        Engine().gzrProceso = nullptr;
        Engine().Salida = nullptr;
        FRunner.reset();
        CerrarPreliminares();
        EngineTest::TearDown();
    }

    // Closes the previews that runs opened.
    static void CerrarPreliminares()
    {
        // A preview takes its own windows with it, so the list is taken first.
        QList<QPointer<QWidget>> previews;
        for (QWidget* ventana : QApplication::topLevelWidgets())
            if (dynamic_cast<reporting::TPreviewWindow*>(ventana))
                previews.append(ventana);
        for (const QPointer<QWidget>& ventana : previews)
            delete ventana.data();
    }

    // A runner for the engine's progress, cancellation and error list, started as a run starts it, and
    // the desktop's preview and printer; the engine's PDF files go to the test's folder.
    void IniciarCorredor()
    {
        FRunner = std::make_unique<TzrProcesoLocal>(catalogue_testing::ProbeForm);
        FRunner->Init();
        FRunner->gDtmLibre().InicLog();
        Engine().DCOMCnction = &catalogue_testing::ProbeForm->DCOMCnction;
        Engine().gzrProceso = FRunner.get();
        Engine().Salida = &FPantalla;
        Engine().gStRutaPDF = FCarpeta.path();
    }

    // tipo: 0 definitive, 1 partial, 2 consigned; formato: 0 A, 1 B, 2 C. A definitive run pays on the
    // demo world's process date, a partial severance run on the date of its partial advances, a consigned
    // one on the last day of the year it consigns. The signature
    // picture of Peru is a small file of the folder.
    void PrepararCorrida(int tipo, int formato, int empresa, bool pdf)
    {
        OpenEmployees(empresa, 1);
        IniciarCorredor();
        TDtmNmReporte& motor = Engine();
        motor.gSmCodEmpr = static_cast<std::int16_t>(empresa);
        motor.gInTipCesa = tipo;
        motor.gStTipCesa = QString(QChar(u"DPC"[tipo]));
        motor.gStTiposDeNominaSelec = tipo == 0 ? QStringLiteral("'D'") : QStringLiteral("'C'");
        motor.gInReporte = formato;
        // As the run request reads the company.
        TDtmGnLibre::ReConsultar(Catalogue().QryGnEmpre, {empresa});
        motor.gSmPaisEmpr = static_cast<std::int16_t>(
            Catalogue().QryGnEmpre.FieldByName(QStringLiteral("PAI_EMPR")).AsInteger());
        motor.gSmNroReli = -1;
        motor.gStDriver = QStringLiteral("ORA");
        motor.gDtFecProc = FechaDe(tipo == 0   ? db::DemoProcessDate()
                                   : tipo == 1 ? db::DemoPartialSeveranceDate()
                                               : db::DemoYearEndSeveranceDate());
        motor.gStSimboloMoneda = QStringLiteral("$");
        motor.gStFiltQryEmpleado = QStringLiteral("cod_empl > 0");
        motor.gStNombProg = QStringLiteral("NMLIDEFI");
        motor.gStCodiUsua = QStringLiteral("admin");
        motor.gBoGeneraPDF = pdf;
        motor.gStEvaAudi = pdf ? QString() : QStringLiteral("P");
        motor.gStRutaFirma = FCarpeta.filePath(QStringLiteral("firma.png"));
        QImage firma(20, 10, QImage::Format_RGB32);
        firma.fill(Qt::black);
        firma.save(motor.gStRutaFirma);
    }

    // The PDF text of each file of the folder by its identification and contract, each opened with its
    // identification; with `layout` each line of a page reads across its columns.
    std::map<QString, QString> DocumentosPdf(const QString& prefijo, bool layout = false) const
    {
        std::map<QString, QString> textos;
        for (const QString& archivo : Archivos()) {
            const QString resto = archivo.mid(prefijo.size()).chopped(4);
            const QString identificacion = resto.section(u'_', 0, 0);
            textos[resto] = testing_support::PdfText(FCarpeta.filePath(archivo), identificacion, layout);
        }
        return textos;
    }

    // The records of the company's contracts as the employee loop builds them for the format, by key,
    // before the run that frees them: a first engine runs the steps (`ajustar` sets what the test
    // changes of the run's values; `leer` sees the engine on each contract), a fresh one is left for the
    // run under test.
    std::map<QString, TRepLiqDefinitiva>
    RegistrosPrevios(int formato, int empresa, const std::function<void()>& ajustar = {},
                     const std::function<void(TDtmNmReporte&, const QString&)>& leer = {})
    {
        PrepararCorrida(0, formato, empresa, true);
        if (ajustar)
            ajustar();
        TDtmNmReporte& motor = Engine();
        motor.PrepararQuerys();
        motor.PrepararEmpresa();
        motor.PrepararDefinitiva();
        std::map<QString, TRepLiqDefinitiva> registros;
        SClientDataSet& empleados = Catalogue().QryEmpleado;
        for (empleados.First(); !empleados.Eof(); empleados.Next()) {
            const QString clave = ClaveRegistro(empleados.FieldByName(QStringLiteral("cod_empl")).AsFloat(),
                                                empleados.FieldByName(QStringLiteral("nro_cont")).AsString());
            if (const TRepLiqDefinitiva* registro = motor.gDcRegLiqDefinitiva->Find(clave)) {
                registros[clave] = *registro;
                if (leer)
                    leer(motor, clave);
            }
        }
        NuevoMotor();
        return registros;
    }

    // Each employee signs with a picture of his own colour, saved in the test's folder and loaded as the
    // employee query moves onto him, after the query's own handler; FColoresFirma keeps each picture's
    // colour by the employee's code.
    void FirmarConColores()
    {
        SClientDataSet& empleados = Catalogue().QryEmpleado;
        const auto anterior = empleados.AfterScroll;
        empleados.AfterScroll = [this, anterior](data::TDataSet& dataSet) {
            if (anterior)
                anterior(dataSet);
            const QString codigo = dataSet.FieldByName(QStringLiteral("cod_empl")).AsString();
            const QString archivo = FCarpeta.filePath(codigo + QStringLiteral(".png"));
            if (!FColoresFirma.count(codigo)) {
                QImage firma(8, 4, QImage::Format_RGB32);
                firma.fill(QColor::fromHsv(static_cast<int>(FColoresFirma.size() * 70 % 360), 255, 200));
                firma.save(archivo);
                FColoresFirma[codigo] = firma.pixel(0, 0);
            }
            Engine().gStFirma = archivo;
        };
    }

    QStringList Archivos() const
    {
        return QDir(FCarpeta.path()).entryList({QStringLiteral("*.pdf")}, QDir::Files);
    }

    // The run error list.
    QStringList Errores() const
    {
        QStringList filas;
        if (data::TClientDataSet* lista = FRunner->gDtmLibre().CdsRptErrores())
            for (lista->First(); !lista->Eof(); lista->Next())
                filas << lista->FieldByName(QStringLiteral("TXT_ERRO")).AsString();
        return filas;
    }

    QTemporaryDir FCarpeta;
    std::unique_ptr<TzrProcesoLocal> FRunner;
    TSalidaPantalla FPantalla;
    std::map<QString, QRgb> FColoresFirma;
};

} // namespace engine_testing
