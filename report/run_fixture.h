#pragma once

// The tests of whole runs: the engine given what the parameter form gives it for the run's kind, format
// and demo company, a runner of its own and a PDF folder of its own; the previews a run opened are
// closed when the test ends.

#include "db/DemoData.h"
#include "library/UGnLibre.h"
#include "platform/data/ClientDataSet.h"
#include "platform/data/Field.h"
#include "platform/reporting/PreviewWindow.h"
#include "platform/rtl/DateTime.h"
#include "process/uTzrProcesoLocal.h"
#include "report/engine_fixture.h"
#include "report/screen_output.h"
#include "testing/PdfText.h"

#include <QApplication>
#include <QDate>
#include <QDir>
#include <QImage>
#include <QList>
#include <QPointer>
#include <QStringList>
#include <QTemporaryDir>
#include <memory>

namespace engine_testing {

inline rtl::TDateTime FechaDe(const QDate& fecha)
{
    return rtl::EncodeDate(fecha.year(), fecha.month(), fecha.day());
}

class RunTest : public EngineTest {
protected:
    void TearDown() override
    {
        Engine().gzrProceso = nullptr;
        Engine().Salida = nullptr;
        FRunner.reset();
        // A preview takes its own windows with it.
        QList<QPointer<QWidget>> previews;
        for (QWidget* ventana : QApplication::topLevelWidgets())
            if (dynamic_cast<reporting::TPreviewWindow*>(ventana))
                previews.append(ventana);
        for (const QPointer<QWidget>& ventana : previews)
            delete ventana.data();
        EngineTest::TearDown();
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
};

} // namespace engine_testing
