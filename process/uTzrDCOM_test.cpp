// The client of the server's named remote functions: the arrays it sends and unpacks, the server's trace
// and error table it merges, and the one error text of a call that fails on the way.

#include "library/procesar_contract.h"
#include "process/process_fixture.h"
#include "process/uTzrDCOM.h"
#include "testing/ScriptedProcesar.h"

namespace {

using process_testing::ProcessTest;
using rtl::Variant;
using testing_support::TScriptedProcesar;

// Runs the client against the fixture's server, with the answers of the process function scripted
// by each test.
class DCOMClientTest : public ProcessTest {
protected:
    void SetUp() override
    {
        // The base set-up comes first because Script is built on World's server.
        ProcessTest::SetUp();
        Script = std::make_unique<TScriptedProcesar>(World->Server());
    }
    void TearDown() override
    {
        // Script goes before the base tear-down, while the server it was built on is still there.
        Script.reset();
        ProcessTest::TearDown();
    }
    // What the scripted process function answers to a call without worker markers.
    void Answer(std::vector<Variant> results)
    {
        TScriptedProcesar::TGuion guion;
        guion.Respuesta = std::move(results);
        Script->SetGuion(0, guion);
    }
    std::unique_ptr<TScriptedProcesar> Script;
};

// One client makes four calls in a row, reusing out and error, so each step also shows that
// nothing of the previous answer remains.
TEST_F(DCOMClientTest, AnswersAreUnpackedWithoutTheErrorElementAndTheServerTraceIsMerged)
{
    TzrDCOMClient client(&Connection());
    // A new trace has debug mode off, and AttachLog would then drop the server's text.
    client.zrLog->SetDebugMode(true);
    Variant out;
    // Starts with text so that the later empty check proves the call cleared it.
    QString error = QStringLiteral("antes");

    Answer({});
    EXPECT_EQ(client.ExecRemoteFunction(QStringLiteral("Procesar"), Variant::Array(0), out, error), 0);
    EXPECT_TRUE(out.IsArray());
    EXPECT_EQ(out.ArrayLength(), 0);
    EXPECT_TRUE(error.isEmpty());

    // Two elements are answered and one is left: the marked text goes to the trace and 5 moves on
    // to the caller.
    Answer({std::int32_t{5}, QStringLiteral("<%TEXTOLOG%>abc")});
    EXPECT_EQ(client.ExecRemoteFunction(QStringLiteral("Procesar"), Variant::Array(0), out, error), 0);
    ASSERT_EQ(out.ArrayLength(), 1);
    EXPECT_EQ(out[0].ToInteger(), 5);
    EXPECT_TRUE(client.zrLog->GetLog().contains(QStringLiteral("abc")));

    // A table without a trace stands for the server's side; its XML travels behind the marker as a
    // single text element.
    TzrLogErrores table(nullptr);
    table.AddError(QStringLiteral("falla"), QStringLiteral("1-C1"), QString(), QStringLiteral("SRV"));
    Answer({ProcesarContract::XMLERRORS + table.GetXMLErrors()});
    EXPECT_EQ(client.ExecRemoteFunction(QStringLiteral("Procesar"), Variant::Array(0), out, error), 0);
    EXPECT_EQ(out.ArrayLength(), 0);
    // The earlier answers held no error table, so the one row comes from this call.
    EXPECT_EQ(client.zrLog->LogErrores().cdsErrores().RecordCount(), 1);

    // Without data the call holds the name alone; Ping answers the server's time.
    EXPECT_EQ(client.ExecRemoteFunction(QStringLiteral("&Ping"), Variant::Array(0), out, error), 0);
    EXPECT_EQ(out.ArrayLength(), 1);
}

TEST_F(DCOMClientTest, TheFrameworkFormSendsTheParametersAsAnEnvelope)
{
    TzrDCOMClient client(&Connection());
    client.Init().zrParams->SetParam(QStringLiteral("pA"), 1).SetParam(QStringLiteral("pB"), u"x");
    Answer({std::int32_t{7}});
    EXPECT_EQ(client.ExecRemoteFunction(QStringLiteral("Procesar")), 0);
    // The server counted two parameters, pA and pB, so the envelope arrived as such.
    EXPECT_EQ(Script->Llamadas().back().Parametros, 2);
    EXPECT_EQ(client.getDataOut(0, Variant()).ToInteger(), 7);
    // The answer has one element, so index 3 falls back to the default.
    EXPECT_EQ(client.getValueFrom(QStringLiteral("Procesar"), u"nada", 3).ToString(), QStringLiteral("nada"));
}

TEST_F(DCOMClientTest, ACallThatFailsOnTheWayAnswersOneWithTheFunctionsQuotedName)
{
    // The connection is never opened. Its pointer is not null, so the failure comes from the call
    // itself and not from the client's null check.
    SDCOMConnection closed;
    TzrDCOMClient client(&closed);
    Variant out;
    QString error;
    EXPECT_EQ(client.ExecRemoteFunction(QStringLiteral("a'b"), Variant::Array(0), out, error), 1);
    // The quote inside the name is doubled: a'b appears as 'a''b'.
    EXPECT_TRUE(error.startsWith(QStringLiteral("Error al llamar la función remota 'a''b'\r\n")))
        << error.toStdString();
    // Section -1 is the text after the last CR LF, where the cause of the failure stands.
    const QString lastLine = error.section(QStringLiteral("\r\n"), -1);
    EXPECT_TRUE(lastLine.startsWith(QStringLiteral("Error: [AppServer.Generic]."))) << lastLine.toStdString();
    EXPECT_TRUE(lastLine.contains(QStringLiteral("está cerrada")));
}

TEST(DCOMArrays, TheEnvelopeTestAndTheElementReadFollowTheArraysLength)
{
    EXPECT_TRUE(TzrDCOM::ContieneParams(Variant::ArrayOf({u"<%PARAMETROS%>", u"pA", 1})));
    EXPECT_FALSE(TzrDCOM::ContieneParams(Variant::ArrayOf({u"otro"})));
    EXPECT_FALSE(TzrDCOM::ContieneParams(Variant::Array(0)));
    // An unassigned value is no array and must answer false without an element being read.
    EXPECT_FALSE(TzrDCOM::ContieneParams(Variant()));
    const Variant data = Variant::ArrayOf({1, 2});
    EXPECT_EQ(TzrDCOM::getData(data, 1, -1).ToInteger(), 2);
    EXPECT_EQ(TzrDCOM::getData(data, 2, -1).ToInteger(), -1);
    EXPECT_EQ(TzrDCOM::getData(data, -1, -1).ToInteger(), -1);
    // A plain 3 is not an array, so even index 0 gives the default.
    EXPECT_EQ(TzrDCOM::getData(Variant(3), 0, -1).ToInteger(), -1);
}

} // namespace
