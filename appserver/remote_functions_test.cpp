/*
 * Drives an application server in the same process through its remote calls and checks four
 * things: the answers, the files below the file root, the outbox and the database rows. A test
 * normally names a function and its data; the fixture puts the name in front, sends the array
 * through "Generic" and splits what comes back into a result code, an error text and results. Each
 * test has its own database, server and logged-in session, so files, settings and runs do not
 * carry over. Tests of limits build a second server on changed options over the same database. The
 * mail tests extend the fixture with reviewers and read the written messages back from the outbox.
 */
#include "appserver/AppServer.h"
#include "library/uTzrParametros.h"
#include "platform/remote/Session.h"
#include "platform/rtl/Exception.h"
#include "platform/rtl/IniFile.h"
#include "testing/PayrollDatabase.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <gtest/gtest.h>
#include <thread>
#include <tuple>

namespace {

using rtl::Variant;

// One reply to "Generic", taken apart: Result is the call's return value, Error the first element
// of DataOut, and Results whatever follows it. Results[0] is therefore DataOut[1].
struct GenericAnswer {
    std::int32_t Result = 0;
    QString Error;
    std::vector<Variant> Results;
};

// A server over a payroll database whose file root holds a PDF, a picture and a text file, beside a
// folder "outside" with a secret and a link into it.
class RemoteFunctionsTest : public ::testing::Test {
protected:
    // The files must exist before a test runs; a failed ASSERT here makes googletest skip the test
    // body.
    void SetUp() override
    {
        ASSERT_TRUE(Root().mkpath(QStringLiteral("pdf")));
        ASSERT_TRUE(QDir(Base()).mkpath(QStringLiteral("outside")));
        // The bytes run through 0 to 255 again and again, ending at 231 (999 % 256). Zero bytes,
        // line breaks and values above 127 all occur, so a transfer that treated the file as text
        // would not give the same bytes back.
        for (int i = 0; i < 1000; ++i)
            FPdfBytes.append(static_cast<char>(i % 256));
        Write(Root().filePath(QStringLiteral("pdf/100_C1.pdf")), FPdfBytes);
        // Just the PNG signature is genuine and the dots are no picture data, so a check that
        // accepts this file cannot depend on decoding the image.
        Write(Root().filePath(QStringLiteral("logo.png")), "\x89PNG\r\n\x1a\n....");
        Write(Root().filePath(QStringLiteral("notas.txt")), "texto");
        Write(QDir(Base()).filePath(QStringLiteral("outside/secret.pdf")), "secret");
        // The path "fuera/secret.pdf" looks as if it lay below the root but resolves to a file
        // outside it. It separates a check on the resolved path from one on the text of the path.
        ASSERT_TRUE(QFile::link(QDir(Base()).filePath(QStringLiteral("outside")),
                                Root().filePath(QStringLiteral("fuera"))));
        FConnection = Connect(FServer, &FSessionId);
    }

    // The folder that holds the database file; "outside" is created here so that it is not below
    // the file root.
    QString Base() const { return QFileInfo(FDatabase.Path()).path(); }
    QDir Root() const { return QDir(FDatabase.FileRoot()); }
    QStringList Outbox() const
    {
        return QDir(FDatabase.Outbox()).entryList({QStringLiteral("*.eml")}, QDir::Files);
    }

    // The ASSERT leaves this function alone, not the calling test, which goes on after a failed
    // open. The bytes reach the disk when the QFile is destroyed on return.
    static void Write(const QString& path, const QByteArray& bytes)
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }

    std::unique_ptr<remote::TConnection> Connect() { return Connect(FServer); }

    // A login of the user; its session id goes to sessionId when given.
    static std::unique_ptr<remote::TConnection>
    Connect(appserver::TAppServer& server, std::int32_t* sessionId = nullptr,
            const QString& user = testing_support::TestUser,
            const QString& password = testing_support::TestPassword)
    {
        // The second and third login arguments are outputs: an array that starts with the session
        // id, and the error text printed if the login fails. A failed login is reported through
        // EXPECT, since ASSERT cannot be used in a function that returns a value, and the
        // connection is returned all the same.
        auto connection = remote::ConnectInProcess(server);
        std::vector<Variant> login = {Variant::ArrayOf({u"vorlix", user, password, u"A", std::int32_t{1},
                                                        u"VNmFespo", u"127.0.0.1", u"DCOM", u"N"}),
                                      Variant(), QString()};
        EXPECT_EQ(connection->Call(QStringLiteral("ProgramLogin"), login), 0)
            << login[2].ToString().toStdString();
        // A login that answered no array leaves the caller's id as it was instead of indexing into
        // nothing.
        if (sessionId && login[1].IsArray())
            *sessionId = login[1][0].ToInteger();
        return connection;
    }

    // A second user, OTRO, with the password "otra".
    void AddOtherUser() { FDatabase.AddUser(QStringLiteral("OTRO"), 11, QStringLiteral("otra")); }

    static GenericAnswer Generic(remote::TConnection& connection, const Variant& dataIn)
    {
        // The second argument starts as an empty array and is overwritten by the call, so DataOut
        // has to be read from this vector afterwards.
        std::vector<Variant> arguments = {dataIn, Variant::Array(0)};
        GenericAnswer answer;
        answer.Result = connection.Call(QStringLiteral("Generic"), arguments);
        const std::vector<Variant>& dataOut = arguments[1].Elements();
        EXPECT_FALSE(dataOut.empty()) << "DataOut lacks its error element";
        // An empty DataOut has already been recorded as a failure; the guard keeps front() and
        // begin() + 1 valid so that the test can go on.
        if (!dataOut.empty()) {
            answer.Error = dataOut.front().ToString();
            answer.Results.assign(dataOut.begin() + 1, dataOut.end());
        }
        return answer;
    }

    // Calls a function in the fixture's own session. The data is taken by value because the name
    // is inserted at index 0: Function(u"GetFile", {path}) sends {"GetFile", path}. Tests with
    // another server or session call Generic() directly.
    GenericAnswer Function(const char16_t* name, std::vector<Variant> data = {})
    {
        data.insert(data.begin(), Variant(name));
        return Generic(*FConnection, Variant(std::move(data)));
    }

    // Expects a refusal whose message holds the text.
    void ExpectRefused(const GenericAnswer& answer, const QString& text)
    {
        // A refusal is an ordinary answer with result 1, not an exception. The text is matched as
        // a part of the message, so callers can pass just the piece that identifies the reason.
        EXPECT_EQ(answer.Result, 1);
        EXPECT_TRUE(answer.Error.contains(text)) << answer.Error.toStdString();
    }

    // The declaration order matters: FServer is built from FDatabase.Options(), and destruction in
    // reverse order ends the connection before the server and the server before the database.
    testing_support::PayrollDatabase FDatabase;
    appserver::TAppServer FServer{FDatabase.Options()};
    std::unique_ptr<remote::TConnection> FConnection;
    // Filled by the login in SetUp; tests use it to name the caller's own session.
    std::int32_t FSessionId = 0;
    QByteArray FPdfBytes;
};

TEST_F(RemoteFunctionsTest, GenericRefusesMalformedCallsAndUnknownFunctions)
{
    struct Case {
        const char* Name;
        Variant DataIn;
        const char16_t* Message;
    };
    // Function names are case-sensitive, as "getfile" shows. An empty array, a plain value and an
    // array that starts with a number share one message, because each lacks a text as the first
    // element. The last two cases pass that check and fail on the function's own data.
    const std::vector<Case> cases = {
        {"unknown function", Variant::ArrayOf({u"NoExiste", 1.0}), u"Función remota desconocida: NoExiste"},
        {"name in another case", Variant::ArrayOf({u"getfile", u"a.pdf"}),
         u"Función remota desconocida: getfile"},
        {"empty DataIn", Variant::Array(0), u"DataIn debe ser un arreglo"},
        {"DataIn not an array", Variant(u"GetFile"), u"DataIn debe ser un arreglo"},
        {"name not a text", Variant::ArrayOf({5.0}), u"DataIn debe ser un arreglo"},
        {"missing data", Variant::ArrayOf({u"GetFile"}), u"le falta el dato ruta del archivo"},
        {"data of the wrong kind", Variant::ArrayOf({u"GetFile", Variant::ArrayOf({u"a.pdf"})}),
         u"valor simple"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        ExpectRefused(Generic(*FConnection, c.DataIn), QString::fromUtf16(c.Message));
    }
    // Here the argument list itself is too short, with no place for DataOut, so the call throws
    // instead of answering 1.
    std::vector<Variant> oneArgument = {Variant::ArrayOf({u"&Ping"})};
    EXPECT_THROW(FConnection->Call(QStringLiteral("Generic"), oneArgument), rtl::Exception);
}

// The function is reachable in two ways, by name through "Generic" and as a method of its own, and
// both must refuse with the same message while no runner is installed.
TEST_F(RemoteFunctionsTest, ProcesarIsNotAvailableYetAndChangesNothing)
{
    const QString message =
        QStringLiteral("La ejecución del proceso en el servidor de aplicaciones aún no está disponible");
    ExpectRefused(Function(u"Procesar", {Variant::ArrayOf({u"<%PARAMETROS%>", u"pA", 1.0, Variant()})}),
                  message);

    std::vector<Variant> arguments = {Variant::Array(0), Variant::Array(0), QString()};
    // The method has an error argument of its own, so the message is expected twice: as the first
    // element of DataOut and in the third argument.
    EXPECT_EQ(FConnection->Call(QStringLiteral("Procesar"), arguments), 1);
    EXPECT_EQ(arguments[1][0].ToString(), message);
    EXPECT_EQ(arguments[2].ToString(), message);
    EXPECT_TRUE(Outbox().isEmpty());
}

// An installed runner answers "Procesar": it gets DataIn without the name and the calling user, and a
// failure it raises is the call's error; removing it makes the function unavailable again.
TEST_F(RemoteFunctionsTest, ProcesarRunsTheInstalledRunner)
{
    // The runner writes to these two locals by reference, so it may be called only while this test
    // body is running. Removing it at the end also ends that dependency.
    std::vector<Variant> received;
    QString user;
    FServer.SetProcessRunner([&](const appserver::TProcessCall& call) {
        received = call.Data;
        user = call.UserCode;
        if (call.Data.empty())
            throw rtl::Exception(QStringLiteral("sin datos"));
        return appserver::TProcessReply{0, QString(), {std::int32_t{7}}};
    });
    // QString::arg replaces just the "%1"; the other percent signs are not followed by a digit and
    // stay. For session 7 the text is "<%__SESSIONID%>7".
    const Variant session = QStringLiteral("<%__SESSIONID%>%1").arg(FSessionId);
    const GenericAnswer answer = Function(u"Procesar", {u"a", session});
    EXPECT_EQ(answer.Result, 0);
    ASSERT_EQ(answer.Results.size(), 1u);
    EXPECT_EQ(answer.Results[0].ToInteger(), 7);
    // The name is gone but the session marker is still there, so a runner sees it among its data.
    ASSERT_EQ(received.size(), 2u);
    EXPECT_EQ(received[0].ToString(), QStringLiteral("a"));
    // The comparison ignores case and outer blanks, so it does not depend on how the user code is
    // padded or written.
    EXPECT_EQ(user.trimmed().toUpper(), testing_support::TestUser);
    // The same through the Procesar method, which takes DataIn without the name.
    std::vector<Variant> arguments = {Variant::ArrayOf({u"b", session}), Variant::Array(0), QString()};
    EXPECT_EQ(FConnection->Call(QStringLiteral("Procesar"), arguments), 0);
    EXPECT_EQ(received[0].ToString(), QStringLiteral("b"));
    // On success the method puts the runner's results at the start of DataOut, whereas "Generic"
    // keeps element 0 for the error. The same 7 is thus at index 0 here and at index 1 there.
    EXPECT_EQ(arguments[1][0].ToInteger(), 7);
    // The runner is reached only for a run of one of the caller's own open sessions.
    received.clear();
    // The id is moved well past those handed out in this test, so it names no open session. The
    // received data was cleared just before, since the earlier "b" would otherwise look like a new
    // run.
    ExpectRefused(Function(u"Procesar", {QStringLiteral("<%__SESSIONID%>%1").arg(FSessionId + 100)}),
                  QStringLiteral("no es una sesión abierta del usuario"));
    EXPECT_TRUE(received.empty());

    // A null runner counts as none installed, and the message is again that of a server that never
    // had one.
    FServer.SetProcessRunner(nullptr);
    ExpectRefused(Function(u"Procesar"), QStringLiteral("aún no está disponible"));
}

TEST_F(RemoteFunctionsTest, GetFileSendsFilesBelowTheRootOnly)
{
    // A backslash works as a separator, so the path finds the file that SetUp wrote with a forward
    // slash.
    const GenericAnswer answer = Function(u"GetFile", {u"pdf\\100_C1.pdf"});
    ASSERT_EQ(answer.Result, 0) << answer.Error.toStdString();
    ASSERT_EQ(answer.Results.size(), 1u);
    EXPECT_EQ(answer.Results[0].Type(), rtl::VarType::ByteArray);
    EXPECT_EQ(answer.Results[0].ToByteArray(), FPdfBytes);

    struct Case {
        QString Path;
        const char16_t* Message;
    };
    // The messages tell the checks apart. A ".." is refused as such, also in the middle of a path;
    // absolute paths and the link are refused for where they lead; a missing file and a folder are
    // refused although their place is allowed.
    const std::vector<Case> cases = {
        {QStringLiteral("..\\outside\\secret.pdf"), u"'..'"},
        {QStringLiteral("pdf/../../outside/secret.pdf"), u"'..'"},
        {QDir(Base()).filePath(QStringLiteral("outside/secret.pdf")), u"no está dentro"},
        {FDatabase.Path(), u"no está dentro"},
        {QStringLiteral("fuera/secret.pdf"), u"no está dentro"},
        {QStringLiteral("pdf/no-existe.pdf"), u"No existe el archivo"},
        {QStringLiteral("pdf"), u"no es un archivo"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Path.toStdString());
        const GenericAnswer refused = Function(u"GetFile", {c.Path});
        ExpectRefused(refused, QString::fromUtf16(c.Message));
        // A refusal must carry no file content beside its message.
        EXPECT_TRUE(refused.Results.empty());
    }
}

TEST_F(RemoteFunctionsTest, EliminarPDFDeletesPdfFilesBelowTheRootOnly)
{
    struct Case {
        const char16_t* Path;
        const char16_t* Message;
        QString Kept; // a file that must still be there
    };
    // Each refusal names a file that has to survive it. For "pdf/otro.pdf", which does not exist,
    // that is its neighbour, so a deletion that hit another file in the folder would show.
    const std::vector<Case> cases = {
        {u"notas.txt", u"Solo se pueden eliminar archivos PDF", Root().filePath(QStringLiteral("notas.txt"))},
        {u"../outside/secret.pdf", u"'..'", QDir(Base()).filePath(QStringLiteral("outside/secret.pdf"))},
        {u"fuera/secret.pdf", u"no está dentro", QDir(Base()).filePath(QStringLiteral("outside/secret.pdf"))},
        {u"pdf/otro.pdf", u"No existe el archivo", Root().filePath(QStringLiteral("pdf/100_C1.pdf"))},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(QString::fromUtf16(c.Path).toStdString());
        ExpectRefused(Function(u"EliminarPDF", {c.Path}), QString::fromUtf16(c.Message));
        EXPECT_TRUE(QFile::exists(c.Kept));
    }
    // This comes after the refusals because the last of them expects the same file to be present.
    // Its first byte is 0, so the function cannot be telling PDF files by their content.
    EXPECT_EQ(Function(u"EliminarPDF", {u"pdf\\100_C1.pdf"}).Result, 0);
    EXPECT_FALSE(QFile::exists(Root().filePath(QStringLiteral("pdf/100_C1.pdf"))));
}

TEST_F(RemoteFunctionsTest, ValidarImagenAcceptsPicturesBelowTheRootOnly)
{
    EXPECT_EQ(Function(u"ValidarImagen", {u"logo.png", u"S"}).Result, 0);
    ExpectRefused(Function(u"ValidarImagen", {u"notas.txt", u"N"}), QStringLiteral("no es una imagen"));
    ExpectRefused(Function(u"ValidarImagen", {u"../outside/secret.pdf", u"N"}), QStringLiteral("'..'"));
    // The second datum is required even though this picture was accepted above.
    ExpectRefused(Function(u"ValidarImagen", {u"logo.png"}),
                  QStringLiteral("le falta el dato indicador Tarvo"));
}

TEST_F(RemoteFunctionsTest, SettingsSectionsRoundTripAndReplaceOnlyTheirOwnSection)
{
    // This text has no line break at its end and the next one ends in a bare "\n"; both must come
    // back as proper lines of the section.
    ASSERT_EQ(Function(u"GuardarArchivoIni", {u"1", u"RutaPDF=/srv/pdf\r\nGeneraPDF=S"}).Result, 0);
    ASSERT_EQ(Function(u"GuardarArchivoIni", {u"PERU", u"RutaFirma=firmas\\gerente.png\n"}).Result, 0);
    // Returns the whole section with its header line. A missing result becomes an empty text, so
    // the comparison fails without indexing an empty vector.
    const auto section = [&](const char16_t* name) {
        const GenericAnswer answer = Function(u"LeerArchivoIni", {name});
        EXPECT_EQ(answer.Result, 0) << answer.Error.toStdString();
        return answer.Results.empty() ? QString() : answer.Results[0].ToString();
    };
    EXPECT_EQ(section(u"1"), QStringLiteral("[1]\r\nRutaPDF=/srv/pdf\r\nGeneraPDF=S\r\n"));
    // The answer includes its "[PERU]" header, so it can be parsed as a complete ini text. The
    // backslash in the value must come through unchanged.
    const rtl::TIniFile peru = rtl::TIniFile::FromText(section(u"PERU"));
    EXPECT_EQ(peru.ReadString(QStringLiteral("PERU"), QStringLiteral("RutaFirma"), QString()),
              QStringLiteral("firmas\\gerente.png"));
    // Reading a section that was never saved is no error: the answer is its header with no lines
    // below.
    EXPECT_EQ(section(u"Tarvo_1"), QStringLiteral("[Tarvo_1]\r\n"));

    // Saving replaces the section as a whole and does not merge keys, so RutaPDF disappears
    // although the new text does not mention it.
    ASSERT_EQ(Function(u"GuardarArchivoIni", {u"1", u"GeneraPDF=N"}).Result, 0);
    EXPECT_EQ(section(u"1"), QStringLiteral("[1]\r\nGeneraPDF=N\r\n"));
    // An empty text clears the section, which then reads like one never saved.
    ASSERT_EQ(Function(u"GuardarArchivoIni", {u"1", u""}).Result, 0);
    EXPECT_EQ(section(u"1"), QStringLiteral("[1]\r\n"));
    EXPECT_TRUE(section(u"PERU").contains(QStringLiteral("RutaFirma=firmas\\gerente.png")));

    QFile file(Root().filePath(QStringLiteral("VNmFespo.ini")));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // The bytes before the refused calls, to be compared with the file after them.
    const QByteArray stored = file.readAll();
    struct Case {
        const char16_t* Section;
        const char16_t* Text;
        const char16_t* Message;
    };
    // The text is written below a header, so a header line inside it would start or reopen another
    // section: the first case would change PERU through a save to "1". Leading blanks do not hide
    // such a line. A "]" or a line break in the name would spoil the header itself, and a name of
    // blanks counts as empty.
    const std::vector<Case> refusals = {
        {u"1", u"A=1\r\n[PERU]\r\nRutaFirma=otra.png", u"trae la línea de sección '[PERU]'"},
        {u"1", u"  [Nueva]", u"línea de sección '[Nueva]'"},
        {u"1", u"sin igual", u"no tiene la forma clave=valor"},
        {u"1", u"=valor", u"no tiene la forma clave=valor"},
        {u"a]b", u"A=1", u"no es válido"},
        {u"a\nb", u"A=1", u"no es válido"},
        {u" ", u"A=1", u"está vacío"},
    };
    for (const Case& c : refusals) {
        SCOPED_TRACE(QString::fromUtf16(c.Text).toStdString());
        ExpectRefused(Function(u"GuardarArchivoIni", {c.Section, c.Text}), QString::fromUtf16(c.Message));
    }
    // The first readAll left the position at the end, so it has to go back before the second.
    file.seek(0);
    EXPECT_EQ(file.readAll(), stored) << "a refused text changed the file";
}

// No user fills the shared settings file: a section's text and the whole file are bounded.
TEST_F(RemoteFunctionsTest, SettingsSectionsAndTheFileAreBounded)
{
    // The limits are changed in the options before the server is built from them, and this server
    // needs a login of its own.
    appserver::TServerOptions options = FDatabase.Options();
    options.MaxSettingsSectionSize = 100;
    options.MaxSettingsFileSize = 250;
    appserver::TAppServer server(options);
    const auto connection = Connect(server);
    const auto save = [&](const QString& section, const QString& text) {
        return Generic(*connection, Variant::ArrayOf({u"GuardarArchivoIni", section, text}));
    };
    // The line has 6 + 60 = 66 characters. One fits the section limit of 100; two with a line
    // break make 66 + 2 + 66 = 134 and do not.
    const QString line = QStringLiteral("clave=") + QString(60, u'v');
    EXPECT_EQ(save(QStringLiteral("UNO"), line).Result, 0);
    ExpectRefused(save(QStringLiteral("DOS"), line + QStringLiteral("\r\n") + line),
                  QStringLiteral("el máximo es 100"));
    EXPECT_EQ(save(QStringLiteral("DOS"), line).Result, 0);
    // In the form that LeerArchivoIni answers, UNO and DOS take 75 bytes each and TRES 76,
    // together 226 of the 250 allowed. CUATRO would add 78 and reach 304, so it fails on the file
    // limit although its text is within the section limit.
    EXPECT_EQ(save(QStringLiteral("TRES"), line).Result, 0);
    ExpectRefused(save(QStringLiteral("CUATRO"), line), QStringLiteral("tamaño máximo de 250 bytes"));
    // The refused section must read as one never saved, with nothing of its text kept.
    const GenericAnswer read = Generic(*connection, Variant::ArrayOf({u"LeerArchivoIni", u"CUATRO"}));
    ASSERT_EQ(read.Result, 0);
    EXPECT_EQ(read.Results[0].ToString(), QStringLiteral("[CUATRO]\r\n"))
        << "a refused section is not stored";
}

TEST_F(RemoteFunctionsTest, ConcurrentWritesFromTwoSessionsKeepBothSections)
{
    // Each thread gets a connection of its own, so the two writers meet in the server and not in a
    // shared connection.
    auto second = Connect();
    // Only this writer writes its section, so reading it back must show its last value: a write of the
    // other session that started from an older file would have put an earlier one back.
    const auto writer = [this](remote::TConnection* connection, const char16_t* section) {
        // Every round writes and reads back at once, because a lost update can be repaired by the
        // next write and would not show in the final file.
        for (int i = 0; i < 40; ++i) {
            const QString line = QStringLiteral("Vuelta=%1").arg(i);
            const GenericAnswer written =
                Generic(*connection, Variant::ArrayOf({u"GuardarArchivoIni", section, line}));
            EXPECT_EQ(written.Result, 0) << written.Error.toStdString();
            const GenericAnswer read = Generic(*connection, Variant::ArrayOf({u"LeerArchivoIni", section}));
            ASSERT_EQ(read.Results.size(), 1u);
            // The line break is part of the search, since "Vuelta=1" alone would also be found in
            // "Vuelta=12".
            EXPECT_TRUE(read.Results[0].ToString().contains(line + QStringLiteral("\r\n")))
                << read.Results[0].ToString().toStdString();
        }
    };
    // The threads get plain pointers; the connections are owned by the fixture and this test and
    // stay alive until both joins are done.
    std::thread first(writer, FConnection.get(), u"1");
    std::thread other(writer, second.get(), u"2");
    first.join();
    other.join();
    const rtl::TIniFile ini(Root().filePath(QStringLiteral("VNmFespo.ini")));
    // The rounds count from 0 to 39, so 39 is the last value of each writer, and both sections
    // must hold it in the one file.
    EXPECT_EQ(ini.ReadString(QStringLiteral("1"), QStringLiteral("Vuelta"), QString()), QStringLiteral("39"));
    EXPECT_EQ(ini.ReadString(QStringLiteral("2"), QStringLiteral("Vuelta"), QString()), QStringLiteral("39"));
}

// A cancellation belongs to the run of one of the caller's own sessions that is under way, and the next
// run of the session starts without it.
TEST_F(RemoteFunctionsTest, SolicitarCancelacionMarksTheRunUnderWayOfTheCallersOwnSession)
{
    // Packs a single named parameter the way TzrParametros does and returns the elements, which
    // Function() then sends after the function name.
    const auto envelope = [](const QString& name, const Variant& value) {
        TzrParametros params;
        Variant data;
        params.SetParam(name, value).AssignToVarArray(data);
        return data.Elements();
    };
    appserver::TRunRegistry& runs = FServer.Runs();
    // With no run under way the request is still answered with 0, but it must leave no mark that a
    // later run could pick up.
    EXPECT_EQ(Function(u"&SolicitarCancelacion", envelope(QStringLiteral("gInSesionID"), FSessionId)).Result,
              0);
    EXPECT_FALSE(runs.CancelRequested(FSessionId)) << "no run was under way";

    // BeginCall and EndCall bracket a run in the registry. Calling them directly puts the session
    // in that state without running a process.
    runs.BeginCall(FSessionId);
    EXPECT_EQ(Function(u"&SolicitarCancelacion", envelope(QStringLiteral("gInSesionID"), FSessionId)).Result,
              0);
    EXPECT_TRUE(runs.CancelRequested(FSessionId));
    runs.EndCall(FSessionId);
    runs.BeginCall(FSessionId);
    EXPECT_FALSE(runs.CancelRequested(FSessionId)) << "the next run starts afresh";

    AddOtherUser();
    std::int32_t other = 0;
    const auto otherConnection = Connect(FServer, &other, QStringLiteral("OTRO"), QStringLiteral("otra"));
    // The other user's run is under way, so a request wrongly accepted for it would leave a mark
    // that the check after the loop finds.
    runs.BeginCall(other);
    struct Case {
        const char* Name;
        std::vector<Variant> Data;
        QString Message;
    };
    // The first two cases name a session that is not the caller's, one open and one not. The rest
    // fail earlier, while the id is being read: a parameter of another name, a text that is no
    // number, and a bare id outside the envelope.
    const std::vector<Case> cases = {
        {"another user's session", envelope(QStringLiteral("gInSesionID"), other),
         QStringLiteral("La sesión %1 no es una sesión abierta del usuario ADMIN").arg(other)},
        {"no open session", envelope(QStringLiteral("gInSesionID"), other + 50),
         QStringLiteral("no es una sesión abierta")},
        {"no session parameter", envelope(QStringLiteral("gInOtro"), FSessionId),
         QStringLiteral("no trae el parámetro gInSesionID")},
        {"not a number", envelope(QStringLiteral("gInSesionID"), u"cuarenta"),
         QStringLiteral("no es un número de sesión")},
        {"no envelope", {FSessionId}, QStringLiteral("gInSesionID")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        ExpectRefused(Function(u"&SolicitarCancelacion", c.Data), c.Message);
    }
    EXPECT_FALSE(runs.CancelRequested(other));
    runs.EndCall(other);
    // Ends the run begun for the check that the next run starts afresh.
    runs.EndCall(FSessionId);
}

TEST_F(RemoteFunctionsTest, CerrarProcesoMarksTheUsersOwnRunFinishedAndDeletesNoRow)
{
    std::int32_t second = 0;
    // A second session of the same user, to show that closing one run does not touch the user's
    // other one.
    const auto secondConnection = Connect(FServer, &second);
    AddOtherUser();
    std::int32_t other = 0;
    const auto otherConnection = Connect(FServer, &other, QStringLiteral("OTRO"), QStringLiteral("otra"));
    // The rows separate the two conditions for closing. Session A has two rows of ADMIN, which
    // must both change, and one of OTRO, which must not; B has a row of the same user in another
    // session; O belongs to the other user altogether.
    FDatabase.Execute(
        QStringLiteral(
            "INSERT INTO GN_RGPRO (RMT_IPRO, COD_EMPR, COD_USUA, COD_PROG, NRO_REGI, RES_RGPR) VALUES "
            "(:A, 1, 'ADMIN', 'VNmFespo', 5, 'N'), (:A, 2, 'ADMIN', 'VNmFespo', 3, 'N'), "
            "(:A, 1, 'OTRO', 'VNmFespo', 1, 'N'), (:B, 1, 'ADMIN', 'VNmFespo', 1, 'N'), "
            "(:O, 1, 'OTRO', 'VNmFespo', 1, 'N')"),
        {{QStringLiteral("A"), FSessionId}, {QStringLiteral("B"), second}, {QStringLiteral("O"), other}});
    // Renders each row as session/COD_EMPR/COD_USUA:RES_RGPR/NRO_REGI, with a letter in place of
    // the session id so that the expected texts do not depend on the numbers handed out. The rows
    // are ordered by id, so the order A, B, O relies on ids rising with each login.
    const auto results = [&] {
        const data::TDataPacket rows = FDatabase.Database().Query(
            QStringLiteral("SELECT RMT_IPRO, COD_EMPR, COD_USUA, RES_RGPR, NRO_REGI FROM GN_RGPRO "
                           "ORDER BY RMT_IPRO, COD_USUA, COD_EMPR"),
            [](const QString&) { return Variant(); });
        QStringList lines;
        for (const auto& row : rows.Rows)
            lines << QStringLiteral("%1/%2/%3:%4/%5")
                         .arg(row[0].ToInteger() == FSessionId ? QStringLiteral("A")
                              : row[0].ToInteger() == second   ? QStringLiteral("B")
                                                               : QStringLiteral("O"))
                         .arg(row[1].ToInteger())
                         .arg(row[2].ToString(), row[3].ToString())
                         .arg(row[4].ToInteger());
        return lines;
    };
    const QStringList untouched = results();
    // A text that is no number and a missing datum get the same kind of message; an open session
    // of another user is refused by naming it.
    ExpectRefused(Function(u"&CerrarProceso", {u"siete"}), QStringLiteral("id de sesión"));
    ExpectRefused(Function(u"&CerrarProceso"), QStringLiteral("id de sesión"));
    ExpectRefused(Function(u"&CerrarProceso", {other}),
                  QStringLiteral("La sesión %1 no es una sesión abierta del usuario ADMIN").arg(other));
    EXPECT_EQ(results(), untouched);

    FServer.Runs().BeginCall(FSessionId);
    FServer.Runs().BeginCall(second);
    // RequestCancel returns true because both runs are under way. Only A's run is then ended and
    // closed, while B's goes on with its request pending.
    EXPECT_TRUE(FServer.Runs().RequestCancel(FSessionId));
    EXPECT_TRUE(FServer.Runs().RequestCancel(second));
    FServer.Runs().EndCall(FSessionId);
    EXPECT_EQ(Function(u"&CerrarProceso", {FSessionId}).Result, 0);
    // For A just the state of ADMIN's rows goes from N to T: "A/1/ADMIN:N/5" becomes
    // "A/1/ADMIN:T/5". The number at the end is unchanged and all five rows are still there.
    EXPECT_EQ(results(), (QStringList{QStringLiteral("A/1/ADMIN:T/5"), QStringLiteral("A/2/ADMIN:T/3"),
                                      QStringLiteral("A/1/OTRO:N/1"), QStringLiteral("B/1/ADMIN:N/1"),
                                      QStringLiteral("O/1/OTRO:N/1")}));
    // Closing a run drops its cancellation request, and only its own.
    EXPECT_FALSE(FServer.Runs().CancelRequested(FSessionId));
    EXPECT_TRUE(FServer.Runs().CancelRequested(second));
    FServer.Runs().EndCall(second);
}

TEST_F(RemoteFunctionsTest, PingAnswersTheServerTime)
{
    const GenericAnswer answer = Function(u"&Ping");
    EXPECT_EQ(answer.Result, 0);
    ASSERT_EQ(answer.Results.size(), 1u);
    // Just the type is checked, since the value moves with the clock.
    EXPECT_EQ(answer.Results[0].Type(), rtl::VarType::Date);
}

// The reviewer ADMIN (employee 10) decides on the settlement of employee 100, contract C1, made by LIQUI;
// REV2 (employee 20) reviews the same contract.
class ReviewMailTest : public RemoteFunctionsTest {
protected:
    // The base SetUp comes first because it creates the files and logs ADMIN in.
    void SetUp() override
    {
        RemoteFunctionsTest::SetUp();
        // The UPDATE has no WHERE, so it must run before the other users are inserted or it would
        // overwrite their data too. ADMIN is already logged in at this point, so a mail that shows
        // this name cannot have taken it from the login. The accents exercise the encoding of the
        // mails.
        FDatabase.Execute(QStringLiteral("UPDATE GN_USUAR SET COD_EMPL = 10, NOM_USUA = 'José Núñez'"));
        for (const auto& [code, employee, name] :
             {std::tuple{u"LIQUI", 30.0, u"Liquidadora"}, std::tuple{u"REV2", 20.0, u"Segunda Revisora"}}) {
            const QString salt = appserver::NewSalt();
            FDatabase.Execute(
                QStringLiteral("INSERT INTO GN_USUAR (COD_USUA, COD_EMPL, NOM_USUA, TIP_USUA, HAS_CLAV, "
                               "SAL_CLAV) VALUES (:U, :E, :N, 'U', :H, :S)"),
                {{QStringLiteral("U"), code},
                 {QStringLiteral("E"), employee},
                 {QStringLiteral("N"), name},
                 {QStringLiteral("H"), appserver::PasswordHash(QStringLiteral("x"), salt)},
                 {QStringLiteral("S"), salt}});
        }
        // The third row has the same reviewer REV2 and the same contract code C1 but employee 101.
        // A search for reviewers by contract alone would find REV2 twice.
        FDatabase.Execute(
            QStringLiteral("INSERT INTO NM_MREVI (COD_EMPR, COD_EMPL, NRO_CONT, SEC_UENC, COD_REMP, "
                           "NRO_RCON) VALUES (1, 10, 'R1', 1, 100, 'C1'), (1, 20, 'R2', 1, 100, 'C1'), "
                           "(1, 20, 'R2', 2, 101, 'C1')"));
    }

    // The ten data of a review mail in the order the function expects, with the state last at
    // index 9. The tests vary the kind, the reviewer and the state; the rest stays fixed and
    // reappears in the mail text.
    static std::vector<Variant> Decision(const char16_t* kind, const char16_t* reviewer,
                                         const char16_t* state)
    {
        return {std::int32_t{1},     kind, reviewer, u"LIQUI", 100.0, u"C1", u"ANA", u"PÉREZ",
                u"Falta el soporte", state};
    }

    QByteArray Mail(const QString& fileName) const
    {
        QFile file(QDir(FDatabase.Outbox()).filePath(fileName));
        EXPECT_TRUE(file.open(QIODevice::ReadOnly));
        return file.readAll();
    }

    static QByteArray Header(const QByteArray& mail, const QByteArray& name)
    {
        // A long header may be folded over several lines that start with a space, so these are
        // joined before the search. Splitting at "\n" leaves a "\r" that trimmed() removes. A
        // missing header gives an empty value.
        QByteArray headers = mail.left(mail.indexOf("\r\n\r\n"));
        headers.replace("\r\n ", " ");
        for (const QByteArray& line : headers.split('\n'))
            if (line.startsWith(name + ": "))
                return line.mid(name.size() + 2).trimmed();
        return {};
    }

    static QString TextBody(const QByteArray& mail)
    {
        // Takes the text from the blank line after the part's headers up to the next "--", which
        // opens the boundary. The base64 alphabet has no "-", so the search cannot stop inside the
        // content, and fromBase64 skips the line breaks.
        const qsizetype part = mail.indexOf("Content-Type: text/plain");
        const qsizetype start = mail.indexOf("\r\n\r\n", part) + 4;
        return QString::fromUtf8(QByteArray::fromBase64(mail.mid(start, mail.indexOf("--", start) - start)));
    }
};

TEST_F(ReviewMailTest, EnviarCorreoRevisoresWritesOneMessageForEachOtherPersonConcerned)
{
    // The reviewer is given in lower case and still matches the session's user ADMIN. Two mails
    // follow, to LIQUI who made the settlement and to the other reviewer REV2; ADMIN, who decided,
    // gets none.
    const GenericAnswer answer = Function(u"EnviarCorreoRevisores", Decision(u"RV", u"admin", u"R"));
    ASSERT_EQ(answer.Result, 0) << answer.Error.toStdString();
    ASSERT_EQ(answer.Results.size(), 1u);
    const QStringList log = answer.Results[0].ToString().split(QStringLiteral("\r\n"));
    ASSERT_EQ(log.size(), 2);
    EXPECT_TRUE(log[0].contains(QStringLiteral("Correo a LIQUI <liqui@localhost>"))) << log[0].toStdString();
    EXPECT_TRUE(log[1].contains(QStringLiteral("Correo a REV2 <rev2@localhost>"))) << log[1].toStdString();

    const QStringList files = Outbox();
    ASSERT_EQ(files.size(), 2);
    QStringList recipients;
    for (const QString& fileName : files) {
        SCOPED_TRACE(fileName.toStdString());
        EXPECT_TRUE(log.join(u'\n').contains(fileName)) << "the log names the file";
        const QByteArray mail = Mail(fileName);
        recipients << QString::fromLatin1(Header(mail, "To"));
        EXPECT_TRUE(Header(mail, "From").endsWith("<admin@localhost>"));
        EXPECT_EQ(Header(mail, "MIME-Version"), "1.0");
        EXPECT_FALSE(Header(mail, "Date").isEmpty());
        EXPECT_FALSE(Header(mail, "Message-ID").isEmpty());
        // The subject must start as a base64 encoded-word in UTF-8, because a header cannot carry
        // accented letters as plain ASCII.
        EXPECT_TRUE(Header(mail, "Subject").startsWith("=?UTF-8?B?"));
        const QString body = TextBody(mail);
        EXPECT_TRUE(body.contains(
            QStringLiteral("ANA PÉREZ (identificación 100, contrato C1) fue rechazada por José Núñez")))
            << body.toStdString();
        EXPECT_TRUE(body.contains(QStringLiteral("Observaciones: Falta el soporte")));
    }
    // The outbox is listed by file name, which need not follow the order of sending, so the
    // recipients are sorted before they are compared.
    recipients.sort();
    EXPECT_EQ(recipients, (QStringList{QStringLiteral("\"Liquidadora\" <liqui@localhost>"),
                                       QStringLiteral("\"Segunda Revisora\" <rev2@localhost>")}));
}

// Each session may write so many mails an hour; the rest are refused, logged and not written.
TEST_F(ReviewMailTest, EnviarCorreoRevisoresKeepsToTheSessionsHourlyQuota)
{
    appserver::TServerOptions options = FDatabase.Options();
    // A decision makes two mails, so a quota of 3 runs out in the middle of the second one: the
    // first writes two, the second writes one and has the other refused.
    options.MailsPerHour = 3;
    appserver::TAppServer server(options);
    const auto session = Connect(server);
    const auto decide = [](remote::TConnection& connection) {
        std::vector<Variant> data = Decision(u"RV", u"ADMIN", u"A");
        data.insert(data.begin(), Variant(u"EnviarCorreoRevisores"));
        return Generic(connection, Variant(std::move(data)));
    };
    EXPECT_EQ(decide(*session).Result, 0);
    // The call answers 1 although one of its mails was written, so a refusal here does not mean
    // that nothing was sent. The log has that one mail, and the outbox holds 2 + 1 = 3.
    const GenericAnswer over = decide(*session);
    ExpectRefused(over, QStringLiteral("la sesión ya envió 3 correos en la última hora, su máximo"));
    ASSERT_EQ(over.Results.size(), 1u);
    EXPECT_EQ(over.Results[0].ToString().count(QStringLiteral("Correo a ")), 1) << "the one still allowed";
    EXPECT_EQ(Outbox().size(), 3);

    // The same user logs in again and both mails go out, which brings the outbox to 5; the quota
    // is counted by session and not by user.
    const auto another = Connect(server);
    EXPECT_EQ(decide(*another).Result, 0) << "another session has a quota of its own";
    EXPECT_EQ(Outbox().size(), 5);
}

TEST_F(ReviewMailTest, EnviarCorreoRevisoresAnswersTheLogAlsoWhenTheMailCannotBeWritten)
{
    // With an ordinary file in the place of the folder, no message can be created below that path.
    ASSERT_TRUE(QDir(FDatabase.Outbox()).removeRecursively());
    Write(FDatabase.Outbox(), "a file where the outbox folder should be");
    const GenericAnswer answer = Function(u"EnviarCorreoRevisores", Decision(u"RV", u"ADMIN", u"A"));
    EXPECT_EQ(answer.Result, 1);
    EXPECT_TRUE(answer.Error.contains(QStringLiteral("No se pudo escribir el correo a LIQUI")))
        << answer.Error.toStdString();
    // The message to REV2 is attempted although the one to LIQUI failed, and the error text
    // gathers both failures.
    EXPECT_TRUE(answer.Error.contains(QStringLiteral("No se pudo escribir el correo a REV2")));
    ASSERT_EQ(answer.Results.size(), 1u);
    // The log is answered beside the error and still has one line for each recipient.
    EXPECT_EQ(answer.Results[0].ToString().split(QStringLiteral("\r\n")).size(), 2);
}

TEST_F(ReviewMailTest, EnviarCorreoRevisoresRefusesBadDecisionsWithoutWritingMail)
{
    struct Case {
        const char* Name;
        std::vector<Variant> Data;
        const char16_t* Message;
    };
    std::vector<Variant> tooShort = Decision(u"RV", u"ADMIN", u"A");
    // Cuts the tenth datum, the state, and leaves the other nine valid.
    tooShort.resize(9);
    // REV2 does review this contract, but the session belongs to ADMIN: being a reviewer is not
    // enough, the decision must come from that user's own session.
    const std::vector<Case> cases = {
        {"another kind of mail", Decision(u"XX", u"ADMIN", u"A"), u"Tipo de correo desconocido 'XX'"},
        {"a reviewer who is not the session's user", Decision(u"RV", u"REV2", u"A"),
         u"no es el usuario de la sesión"},
        {"an unknown state", Decision(u"RV", u"ADMIN", u"Z"), u"El estado 'Z'"},
        {"a missing state", tooShort, u"le falta el dato estado"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        ExpectRefused(Function(u"EnviarCorreoRevisores", c.Data), QString::fromUtf16(c.Message));
        // Checked after each case, so a mail written before the refusal is traced to the case that
        // caused it.
        EXPECT_TRUE(Outbox().isEmpty());
    }
}

} // namespace
