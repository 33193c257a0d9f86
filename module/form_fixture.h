#pragma once

// The parameter form's tests: the module loaded against the demo payroll world of this process, its form
// answering dialogs and input boxes from scripts.

#include "module/UNmFespo.h"
#include "module/module_startup.h"
#include "platform/OVorlixOPR/TVsCmbCodigo.h"
#include "platform/rtl/Variant.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/OptionControls.h"
#include "platform/ui/ScriptedDialogs.h"
#include "testing/DemoServer.h"
#include "testing/UiApplication.h"

#include <QCoreApplication>
#include <QRadioButton>
#include <QString>
#include <QStringList>
#include <gtest/gtest.h>
#include <initializer_list>
#include <memory>

namespace form_testing {

// The module loaded against the demo world for company 1, its form answering dialogs and input boxes
// from scripts. The demo companies: 1 country 1, 2 country 2, 3 country 6, 4 country 11, 5 country 12,
// 6 Tarvo, 7 Brelda, 8 Quelvar (the last three of country 1).
class ParameterFormTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        testing_support::UiApplication();
        FServer = std::make_unique<testing_support::DemoServer>();
    }
    static void TearDownTestSuite() { FServer.reset(); }

    void SetUp() override
    {
        FReplaced = ui::SetDialogs(&Dialogs);
        Load();
    }

    static void Load(const QString& user = QStringLiteral("ADMIN"))
    {
        TLoadArguments arguments;
        arguments[laProtocol] = QStringLiteral("DCOM");
        arguments[laAlias] = QStringLiteral("VORLIX");
        arguments[laServer] = QStringLiteral("local");
        arguments[laUser] = user;
        arguments[laPassword] = testing_support::DemoServer::Password();
        arguments[laCompany] = QStringLiteral("1");
        arguments[laVersionAndDate] = QStringLiteral("25.0.11.51;27/12/2026");
        LoadModule(arguments);
        ASSERT_NE(FrmNmFespo, nullptr);
    }

    // A fresh load: the state a company change leaves depends on the state it starts from.
    static void Reload(const QString& user = QStringLiteral("ADMIN"))
    {
        UnloadModule();
        Load(user);
    }
    void TearDown() override
    {
        UnloadModule();
        QCoreApplication::processEvents(); // messages posted to the form die with it
        ui::SetDialogs(FReplaced);
    }

    static TFrmNmFespo& Form() { return *FrmNmFespo; }

    // The company chosen in the combo, as a user's choice runs the change; its failures raise here.
    static void Choose(int company)
    {
        ASSERT_TRUE(Form().cmbEmpresa->SelectCodigo(QString::number(company)));
        Form().cmbEmpresaChange();
    }

    // A radio button clicked by the user.
    static void Click(ui::TRadioGroup* group, int index) { group->Button(index)->click(); }

    template <class T = QWidget> static T* Control(const QString& name)
    {
        T* control = Form().findChild<T*>(name);
        EXPECT_NE(control, nullptr) << name.toStdString();
        return control;
    }

    // A remote function on the form's connection; its first answer.
    static QString Remote(const QString& name, std::initializer_list<rtl::Variant> arguments)
    {
        rtl::Variant result;
        QString error;
        EXPECT_FALSE(Form().ExecRemoteFunction(name, rtl::Variant::ArrayOf(arguments), result, error))
            << error.toStdString();
        return result.ArrayLength() > 0 ? result.Elements()[0].ToString() : QString();
    }

    // The server's file root, where a test puts the pictures the server hands out.
    static QString FileRoot() { return FServer->FileRoot(); }
    static const testing_support::DemoServer& Server() { return *FServer; }
    // The application server itself, for the tests that install a process function on it.
    static appserver::TAppServer& AppServer() { return FServer->Server(); }

    QString ShownTexts() const
    {
        QStringList texts;
        for (const ui::TShownDialog& shown : Dialogs.Shown())
            texts << shown.Text;
        return texts.join(QStringLiteral(" / "));
    }

    // The last input box asked: "caption | prompt | text offered".
    QString LastPrompt() const
    {
        for (auto shown = Dialogs.Shown().rbegin(); shown != Dialogs.Shown().rend(); ++shown)
            if (shown->Kind == ui::TMessageKind::Confirmation)
                return shown->Caption + QStringLiteral(" | ") + shown->Text + QStringLiteral(" | ") +
                       shown->Offered;
        return {};
    }

    ui::TScriptedDialogs Dialogs;

private:
    static inline std::unique_ptr<testing_support::DemoServer> FServer;
    ui::TDialogService* FReplaced = nullptr;
};

} // namespace form_testing
