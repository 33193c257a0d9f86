#pragma once

// The catalogue's tests: a catalogue created as the module creates it, connected to a process form
// logged in to the demo payroll world of this process, for company 1.

#include "catalog/DNmFespo.h"
#include "platform/OVGnProceOP/TFrmFormaProcesos.h"
#include "platform/OVGnProceOP/Ugnproce.h"
#include "platform/OVorlixOPR/SClientDataSet.h"
#include "platform/OVorlixOPR/TVsCmbCodigo.h"
#include "platform/ui/Application.h"
#include "platform/ui/ScriptedDialogs.h"
#include "process/session_context.h"
#include "testing/DemoServer.h"
#include "testing/ProcessForm.h"
#include "testing/UiApplication.h"

#include <QLabel>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

namespace catalogue_testing {

using testing_support::TProbeForm;

inline TProbeForm* ProbeForm = nullptr;

class CatalogueTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        testing_support::UiApplication();
        FDemo = std::make_unique<testing_support::DemoServer>();
    }
    static void TearDownTestSuite() { FDemo.reset(); }

    void SetUp() override
    {
        FReplaced = ui::SetDialogs(&Dialogs);
        gStParSrv = QStringLiteral("local");
        gStProtocolo = QStringLiteral("DCOM");
        gStAliasCnx = QStringLiteral("VORLIX");
        gStParUsu = QStringLiteral("admin");
        gStParPas = testing_support::DemoServer::Password();
        gStParEmp = QStringLiteral("1");
        gSlParams.reset();
        App().CreateForm(DtmNmFespo);
        App().CreateForm(ProbeForm);
        // As the parameter form connects it.
        FContext = std::make_unique<TzrContextoSesion>(*ProbeForm);
        DtmNmFespo->Connect(ProbeForm->DCOMCnction, *FContext);
        DtmNmFespo->OnRecordCount = [](int count) {
            ProbeForm->LblRegistros->setText(QString::number(count));
        };
    }
    void TearDown() override
    {
        DtmNmFespo->OnRecordCount = nullptr;
        App().FreeAndNil(ProbeForm);
        App().FreeAndNil(DtmNmFespo);
        FContext.reset();
        gSlParams.reset();
        ui::SetDialogs(FReplaced);
    }

    static ui::TApplication& App() { return ui::TApplication::Instance(); }
    static TDtmNmFespo& Catalogue() { return *DtmNmFespo; }

    // Makes the company the form's choice, as a user's choice in the combo does.
    static void ChooseCompany(int company)
    {
        ASSERT_TRUE(ProbeForm->cmbEmpresa->SelectCodigo(QString::number(company)));
        ProbeForm->cmbEmpresaChange();
    }

    // A text of the server's generic provider, opened with its parameters in order.
    static std::unique_ptr<SClientDataSet> OpenText(const QString& sql,
                                                    const std::vector<rtl::Variant>& values = {})
    {
        auto dataSet = std::make_unique<SClientDataSet>();
        dataSet->SetRemoteServer(&FDemo->Connection());
        dataSet->SetProviderName(QStringLiteral("DtsPTemporal"));
        dataSet->SetCommandText(sql);
        dataSet->Params().SetParamValues(values);
        dataSet->Open();
        return dataSet;
    }

    static testing_support::DemoServer& Demo() { return *FDemo; }

    ui::TScriptedDialogs Dialogs;

private:
    static inline std::unique_ptr<testing_support::DemoServer> FDemo;
    std::unique_ptr<TzrContextoSesion> FContext;
    ui::TDialogService* FReplaced = nullptr;
};

} // namespace catalogue_testing
