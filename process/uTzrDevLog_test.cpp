/*
 * Runs a trace log and its error table through their public calls and compares the lines, rows,
 * files and menu actions they give with expected ones. The plain tests make their own log, and
 * since lines are collected in debug mode alone, they switch it on through a helper. The fixtures
 * for files build on each other: one points the application-data folder at a temporary one, the
 * next puts a recording script in place of the desktop opener, and the last adds a menu bar and
 * scripted dialogs. That environment has to be in place before a log works out a path or opens a
 * file. Clock values are matched by shape, so no result depends on when the tests run.
 */
#include "platform/data/Field.h"
#include "platform/ui/ScriptedDialogs.h"
#include "process/uTzrDevLog.h"
#include "testing/ScopedEnvironment.h"
#include "testing/UiApplication.h"

#include <QAction>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMenu>
#include <QMenuBar>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QThread>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <optional>
#include <stdexcept>
#include <utility>
#include <vector>

namespace {

// A pattern piece, not a time: it fixes the shape hh:mm:ss and accepts any digits, so callers must
// escape whatever literal text they join to it.
const QString Hora = QStringLiteral("\\d\\d:\\d\\d:\\d\\d");
const QString FechaHora = QStringLiteral("\\d{4}-\\d\\d-\\d\\d ") + Hora;

// The pattern is anchored at both ends, so extra text around the expected form fails too. Brackets
// and dots meant literally must arrive escaped. A mismatch is reported without ending the test.
void ExpectMatches(const QString& line, const QString& pattern)
{
    const QRegularExpression expression(QStringLiteral("^") + pattern + QStringLiteral("$"));
    EXPECT_TRUE(expression.match(line).hasMatch()) << line.toStdString() << " !~ " << pattern.toStdString();
}

// Hands back the log it was given, so that further settings can be chained. The client side is the
// default because Texts strips no other prefix than "[CLI hh:mm:ss] ".
TzrDevLog& Debugging(TzrDevLog& log, TTipoEntorno side = TTipoEntorno::teCliente)
{
    log.SetEntorno(side);
    log.SetDebugMode(true);
    return log;
}

TEST(DevLog, WithDebugModeOffNothingIsCollected)
{
    TzrDevLog log;
    // The calls must still chain while nothing is collected, so code that traces needs no debug
    // test around each call.
    log.Add(QStringLiteral("x")).AddBreak(2).AttachLog(QStringLiteral("a\r\nb"));
    log.AddBreak(QStringLiteral("-"), 0, true);
    EXPECT_FALSE(log.HayLog());
    EXPECT_EQ(log.GetLog(), QString());
}

TEST(DevLog, LinesCarryTheSidesTimePrefixAndTwoCharactersPerLevel)
{
    struct TCase {
        TTipoEntorno Side;
        // May be negative, which must act as no indentation.
        int Depth;
        QChar Character;
        QString FirstLine;
        QString Line;
    };
    // The level is worth two characters, after the blank that follows a side's prefix: depth 1
    // with a blank gives "] " plus two blanks, depth 2 with "." gives "] ....x". Without a side,
    // the heading loses its tag and the text follows the bracket directly, "]x". Depth -3 gives
    // the same line as depth 0 would.
    const std::vector<TCase> cases{
        {TTipoEntorno::teCliente, 1, u' ', QStringLiteral("\\[CLI\\] ") + FechaHora,
         QStringLiteral("\\[CLI ") + Hora + QStringLiteral("\\]   x")},
        {TTipoEntorno::teServidor, 2, u'.', QStringLiteral("\\[SRV\\] ") + FechaHora,
         QStringLiteral("\\[SRV ") + Hora + QStringLiteral("\\] \\.\\.\\.\\.x")},
        {TTipoEntorno::teNoDefinido, 0, u' ', FechaHora,
         QStringLiteral("\\[") + Hora + QStringLiteral("\\]x")},
        {TTipoEntorno::teCliente, -3, u' ', QStringLiteral("\\[CLI\\] ") + FechaHora,
         QStringLiteral("\\[CLI ") + Hora + QStringLiteral("\\] x")},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Line.toStdString());
        TzrDevLog log;
        Debugging(log, c.Side).SetProfundidad(c.Depth).SetCaracterProfundidad(c.Character);
        log.Add(QStringLiteral("x"));
        // The first Add into an empty trace writes two lines, a heading with the full date and
        // then the text. The check is fatal because the lines are indexed next.
        ASSERT_EQ(log.Lineas().size(), 2);
        ExpectMatches(log.Lineas()[0], c.FirstLine);
        ExpectMatches(log.Lineas()[1], c.Line);
        // A negative depth is not kept as given: after SetProfundidad(-3) the log must report zero
        // or more.
        EXPECT_GE(log.Profundidad(), 0);
        // The last line is closed with CR LF as well, so the text is more than the lines joined.
        EXPECT_EQ(log.GetLog(), log.Lineas().join(QStringLiteral("\r\n")) + QStringLiteral("\r\n"));
    }
}

// The lines after the first, without their time prefix.
QStringList Texts(const TzrDevLog& log)
{
    // Drops the dated heading; an empty trace gives an empty list. Lines that lack the client
    // prefix pass through unchanged.
    QStringList texts = log.Lineas().mid(1);
    for (QString& text : texts)
        text.remove(QRegularExpression(QStringLiteral("^\\[CLI ") + Hora + QStringLiteral("\\] ")));
    return texts;
}

TEST(DevLog, TheListingOperationsWriteTheirLineForms)
{
    // Created without records on purpose: the record case first prints the empty set and then
    // appends its row, so it depends on no earlier case touching this set.
    data::TClientDataSet rows;
    rows.FieldDefs() = {{QStringLiteral("A"), data::TFieldType::ftInteger},
                        {QStringLiteral("B"), data::TFieldType::ftString, 5}};
    rows.CreateDataSet();
    data::TParams params;
    params.CreateParam(data::TFieldType::ftInteger, QStringLiteral("P_UNO"), data::TParamType::ptInput)
        .SetAsInteger(7);
    TzrParametros parametros;
    parametros.SetParam(QStringLiteral("pStNombre"), QStringLiteral("Ana"));

    struct TCase {
        const char* What;
        std::function<void(TzrDevLog&)> Write;
        QStringList Expected;
    };
    // Each case gets a fresh log in debug mode on the client side, and its expected list leaves
    // out the heading and the time prefixes.
    const std::vector<TCase> cases{
        {"AddNear on the last line",
         [](TzrDevLog& log) { log.Add(QStringLiteral("a")).AddNear(QStringLiteral("b"), 2.5); },
         {QStringLiteral("a b = 2.5")}},
        {"levels above the trace's are left out",
         [](TzrDevLog& log) {
             // With the trace at level 1, the level 1 text "uno" is kept and "dos" at level 2 is
             // dropped. "+" is then joined to "uno" after a blank, while the level 2 "x" leaves
             // the line as it was.
             log.SetNivel(1).AddLvl(QStringLiteral("uno"), 1).AddLvl(QStringLiteral("dos"), 2);
             log.AddNearLvl(QStringLiteral("+"), 1).AddNearLvl(QStringLiteral("x"), 2, 3);
         },
         {QStringLiteral("uno +")}},
        {"an array element by element",
         [](TzrDevLog& log) {
             // An array gives its name and then one line per element, numbered from 0 behind three
             // blanks. The null value writes no line at all, and a plain number is written on the
             // name's own line with a thousands separator, 1500.25 as 1,500.25.
             log.AttachOleArrayToLog(QStringLiteral("datos"),
                                     rtl::Variant::ArrayOf({1, QStringLiteral("b")}));
             log.AttachOleArrayToLog(QStringLiteral("nulo"), rtl::Variant::Null());
             log.AttachOleArrayToLog(QStringLiteral("valor"), 1500.25);
         },
         {QStringLiteral("datos"), QStringLiteral("   0 = 1"), QStringLiteral("   1 = b"),
          QStringLiteral("valor = 1,500.25")}},
        {"a record or its absence",
         [&rows](TzrDevLog& log) {
             // With no record to show, a fixed notice is written in place of the field lines.
             log.PrintCurrentRecord(rows);
             rows.Append();
             rows.FieldByName(QStringLiteral("A")).SetAsInteger(4);
             rows.FieldByName(QStringLiteral("B")).SetAsString(QStringLiteral("x"));
             rows.Post();
             log.PrintCurrentRecord(rows);
         },
         {QStringLiteral(" < DataSet sin registros >"), QStringLiteral("A = 4"), QStringLiteral("B = x")}},
        {"variants and parameter lists, indented",
         [&](TzrDevLog& log) {
             // Depth 1 puts titles behind two blanks and elements behind four. A value that is no
             // array is listed as element 0.
             log.SetProfundidad(1);
             log.PrintOleVariant(QStringLiteral("solo"), QStringLiteral("Uno:"));
             // The nested array at index 1 ends the listing: "0 = 1" is written, but neither the
             // inner 2 nor the 3 that follows.
             log.PrintOleVariant(rtl::Variant::ArrayOf({1, rtl::Variant::ArrayOf({2}), 3}),
                                 QStringLiteral("Roto:"));
             // Back at depth 0, both kinds of parameter list give the same form: the title
             // "TParams:", then name and value separated by a blank.
             log.SetProfundidad(0).PrintParams(params).PrintParams(parametros);
         },
         {QStringLiteral("  Uno:"), QStringLiteral("    0 = solo"), QStringLiteral("  Roto:"),
          QStringLiteral("    0 = 1"), QStringLiteral("TParams:"), QStringLiteral("P_UNO 7"),
          QStringLiteral("TParams:"), QStringLiteral("pStNombre Ana")}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.What);
        TzrDevLog log;
        c.Write(Debugging(log));
        EXPECT_EQ(Texts(log), c.Expected);
    }
}

TEST(DevLog, ValuesAndModulesHaveTheirOwnLineForms)
{
    TzrDevLog log;
    Debugging(log);
    // The floating-point value gets a thousands separator, 1234.5 as 1,234.5. With the two module
    // lines below and the heading, five lines are expected.
    log.Add(QStringLiteral("total"), 1234.5).Add(QStringLiteral("hilos"), 3);
    // An empty module name is replaced by a placeholder text, so the entry line still has
    // something between its brackets.
    log.Entra(QString()).Sale(QStringLiteral("Procesar"));
    const QStringList& lines = log.Lineas();
    ASSERT_EQ(lines.size(), 5);
    EXPECT_TRUE(lines[1].endsWith(QStringLiteral("] total = 1,234.5")));
    EXPECT_TRUE(lines[2].endsWith(QStringLiteral("] hilos = 3")));
    EXPECT_TRUE(lines[3].endsWith(QStringLiteral("] Entra a: [<Módulo no Especificado>]")));
    EXPECT_TRUE(lines[4].endsWith(QStringLiteral("] Sale de: [Procesar]")));
}

TEST(DevLog, AnAttachedTextFollowsAnEmptyLineAndOnlyItsFirstLineIsIndented)
{
    struct TCase {
        const char* What;
        bool Existing;
        QStringList Expected; // after the existing lines
    };
    // "antes" at depth 1 makes two lines, the heading and the text. The attachment then adds an
    // empty line, "a" behind two blanks, "b" and "c" as they came, and a closing empty line. An
    // empty trace gets neither the leading empty line nor a heading.
    const std::vector<TCase> cases{
        {"into a trace with two lines",
         true,
         {QString(), QStringLiteral("  a"), QStringLiteral("b"), QStringLiteral("c"), QString()}},
        {"into an empty trace",
         false,
         {QStringLiteral("  a"), QStringLiteral("b"), QStringLiteral("c"), QString()}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.What);
        TzrDevLog log;
        Debugging(log).SetProfundidad(1);
        if (c.Existing)
            log.Add(QStringLiteral("antes"));
        // Taken as a copy before attaching, so the check also shows that the lines already there
        // stay untouched.
        const QStringList before = log.Lineas();
        log.AttachLog(QStringLiteral("a\r\nb\r\nc"));
        EXPECT_EQ(log.Lineas(), before + c.Expected);
    }
}

TEST(DevLog, SeparatorLinesLineUpUnderTheTextAfterTheTimePrefix)
{
    TzrDevLog log;
    Debugging(log).SetProfundidad(1);
    log.Add(QStringLiteral("Resumen"));
    // Length 0 takes the length of the last text: "Resumen" has seven letters, so seven "=" are
    // drawn. The true flag also puts the separator above that line, which moves it from index 1 to
    // index 2.
    log.AddBreak(QStringLiteral("="), 0, true);
    // The 17 blanks are the 14 characters of "[CLI hh:mm:ss]", the blank after it and two for
    // depth 1.
    const QString separator = QString(17, u' ') + QStringLiteral("=======");
    ASSERT_EQ(log.Lineas().size(), 4);
    EXPECT_EQ(log.Lineas()[1], separator) << "also above the line it underlines";
    EXPECT_TRUE(log.Lineas()[2].endsWith(QStringLiteral("]   Resumen")));
    EXPECT_EQ(log.Lineas()[3], separator);

    // With a length given and the flag off, a single line is added without indentation. An empty
    // text gives an empty line, whatever the length.
    log.AddBreak(QStringLiteral("-"), 3, false).AddBreak(QString(), 5, false);
    EXPECT_EQ(log.Lineas().mid(4), (QStringList{QStringLiteral("---"), QString()}));
}

// An error table with its trace, debug mode on.
class ErrorTable : public ::testing::Test {
protected:
    // Log is already constructed here although it is declared last, because members are
    // initialised before the constructor body runs. Its side is the client, hence "CLI" in the
    // rows added through it.
    ErrorTable() { Debugging(Log); }

    // Tipo, Mensaje and Entorno of every row.
    std::vector<QStringList> Rows()
    {
        // Walks the log's own table and moves its cursor to the end, so a test must not count on
        // the current row after this call.
        data::TClientDataSet& table = Log.LogErrores().cdsErrores();
        std::vector<QStringList> rows;
        for (table.First(); !table.Eof(); table.Next())
            rows.push_back({table.FieldByName(QStringLiteral("Tipo")).AsString(),
                            table.FieldByName(QStringLiteral("Mensaje")).AsString(),
                            table.FieldByName(QStringLiteral("Entorno")).AsString()});
        return rows;
    }
    // The XML of a table of its own holding one error per message.
    static QString TableOf(const QStringList& messages)
    {
        // Debug mode stays off here, and the rows are collected all the same: error rows, unlike
        // trace lines, don't depend on it. The server side makes them distinguishable from those
        // of the fixture's log.
        TzrDevLog other;
        other.SetEntorno(TTipoEntorno::teServidor);
        for (const QString& message : messages)
            other.AddError(message, QString(), QString(), QString());
        return other.GetXMLErrors();
    }

    TzrDevLog Log;
};

TEST_F(ErrorTable, EachRowIsStoredAndWrittenToTheTrace)
{
    // The arguments are message, key, parameters and module. In the trace the module goes in
    // square brackets, the key in round ones and the parameters after "PARAMS = "; an empty
    // argument leaves out its part together with its decoration.
    Log.AddError(QStringLiteral("boom"), QString(), QStringLiteral("p"), QStringLiteral("m"));
    // Added on the table itself rather than through the log, yet it must reach the trace too.
    Log.LogErrores().AddWarning(QStringLiteral("aviso"), QStringLiteral("k"), QString(), QString());
    ASSERT_EQ(Log.Lineas().size(), 3);
    EXPECT_TRUE(Log.Lineas()[1].endsWith(QStringLiteral("] ERROR: [m] boom PARAMS = p")));
    EXPECT_TRUE(Log.Lineas()[2].endsWith(QStringLiteral("] WARNING: (k) aviso")));
    EXPECT_EQ(Rows(), (std::vector<QStringList>{
                          {QStringLiteral("ERROR"), QStringLiteral("boom"), QStringLiteral("CLI")},
                          {QStringLiteral("WARNING"), QStringLiteral("aviso"), QStringLiteral("CLI")}}));
    // These two questions come before the filter check on purpose: the table must afterwards be
    // unfiltered and show both rows again.
    EXPECT_TRUE(Log.HayErrores());
    EXPECT_TRUE(Log.HayWarnings());
    EXPECT_FALSE(Log.LogErrores().cdsErrores().Filtered()) << "the filter of the questions is removed";
    EXPECT_EQ(Log.LogErrores().cdsErrores().RecordCount(), 2);
}

TEST_F(ErrorTable, ATableOfItsOwnLeavesTheSideNull)
{
    // Without a log behind it the table has no side to record, so the field stays null, not an
    // empty text. Rows can still be added and counted by type.
    TzrLogErrores table(nullptr);
    table.AddWarning(QStringLiteral("aviso"), QString(), QString(), QString());
    EXPECT_TRUE(table.cdsErrores().FieldByName(QStringLiteral("Entorno")).Value().IsNull());
    EXPECT_TRUE(table.HayWarnings());
    EXPECT_FALSE(table.HayErrores());
}

TEST_F(ErrorTable, AnotherSidesRowsAreTakenOverOrAppended)
{
    EXPECT_EQ(Log.GetXMLErrors(), QString()) << "no rows, no XML";
    // The first call meets an empty table and the second one with two rows, so both ways in are
    // covered. The rows keep the sender's "SRV" although the receiving log is on the client side.
    Log.AppendErrors(TableOf({QStringLiteral("uno"), QStringLiteral("dos")}));
    ASSERT_EQ(Rows().size(), 2u);
    EXPECT_EQ(Rows()[0][2], QStringLiteral("SRV"));
    Log.AppendErrors(TableOf({QStringLiteral("tres")}));
    ASSERT_EQ(Rows().size(), 3u);
    EXPECT_EQ(Rows()[2][1], QStringLiteral("tres"));

    // None of these texts carries rows: an empty one, the word NULL in either case, and XML that
    // can't be parsed. Each must leave the three rows in place without throwing.
    for (const QString& nothing :
         {QString(), QStringLiteral("NULL"), QStringLiteral("null"), QStringLiteral("<roto")}) {
        SCOPED_TRACE(nothing.toStdString());
        Log.AppendErrors(nothing);
        EXPECT_EQ(Rows().size(), 3u);
    }
}

TEST_F(ErrorTable, ABadTextIntoAnEmptyTableLeavesItUsable)
{
    for (const QString& text : {QStringLiteral("NULL"), QStringLiteral("<roto")}) {
        SCOPED_TRACE(text.toStdString());
        Log.AppendErrors(text);
        EXPECT_FALSE(Log.HayErrorOAviso());
        // Adding a row after the bad text shows that the table still has its fields and accepts
        // data.
        Log.AddError(QStringLiteral("después"), QString(), QString(), QString());
        EXPECT_TRUE(Log.HayErrores());
        // Empties the table again, so the second text also meets one without rows.
        Log.ClearErrors();
    }
}

TEST_F(ErrorTable, ClearingTheLinesKeepsTheRowsUnlessAsked)
{
    Log.AddError(QStringLiteral("boom"), QString(), QString(), QString());
    // With false the lines go and the error rows stay; ClearLog further down removes both.
    Log.Clear(false);
    EXPECT_FALSE(Log.HayLog());
    EXPECT_TRUE(Log.HayErrorOAviso());
    Log.Add(QStringLiteral("x"));
    Log.ClearLog();
    EXPECT_FALSE(Log.HayLog());
    EXPECT_FALSE(Log.HayErrorOAviso());
}

// A local application-data folder of its own; the environment is put back afterwards.
class LocalFolder : public ::testing::Test {
protected:
    // Runs before a test body can make a log, so paths built from the user's data folder land in
    // the temporary one.
    LocalFolder() { SetEnvironment("XDG_DATA_HOME", QFile::encodeName(FTemp.path())); }

    void SetEnvironment(const char* name, const QByteArray& value) { FEnvironment.Set(name, value); }
    QString ProductPath(const QString& subPath) const
    {
        return QDir(FTemp.path()).filePath(QStringLiteral("Selvanorte/Vorlix/") + subPath);
    }

    QTemporaryDir FTemp;

private:
    // Declared after FTemp and therefore destroyed before it: the variables are restored while the
    // folder they point to still exists.
    testing_support::ScopedEnvironment FEnvironment;
};

TEST_F(LocalFolder, AMarkerBesideTheTraceFileSwitchesDebugModeOnOnce)
{
    TzrDevLog log;
    log.CheckDebugRequest();
    EXPECT_FALSE(log.DebugMode()) << "no file, no marker";

    // The blanks are deliberate: the program code is kept exactly as given, while the file name is
    // built from the trimmed text.
    log.setRutaArchivo(QStringLiteral(" VNmFespo "));
    EXPECT_EQ(log.CodPrograma(), QStringLiteral(" VNmFespo "));
    EXPECT_EQ(log.Archivo(), ProductPath(QStringLiteral("Wrk/VNmFespo.log")));
    EXPECT_TRUE(QFileInfo(log.Archivo()).dir().exists()) << "the folder is made";

    log.CheckDebugRequest();
    EXPECT_FALSE(log.DebugMode());

    // The marker shares the trace file's folder and base name and differs in its extension. An
    // empty file is enough.
    const QString marker = QFileInfo(log.Archivo()).dir().filePath(QStringLiteral("VNmFespo.bgr"));
    QFile file(marker);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    log.CheckDebugRequest();
    EXPECT_TRUE(log.DebugMode());
    EXPECT_FALSE(QFile::exists(marker)) << "the marker is used up";

    // The marker was deleted by the check that found it, so checking again after switching off
    // must not turn debug mode back on.
    log.SetDebugMode(false);
    log.CheckDebugRequest();
    EXPECT_FALSE(log.DebugMode());
}

TEST_F(LocalFolder, ATraceIsSavedUnderItsProgramOrAsAnEphemeralFile)
{
    TzrDevLog log;
    log.GuardarLog(QStringLiteral("VNmFespo"), false);
    EXPECT_EQ(log.Archivo(), QString()) << "nothing is saved while debug mode is off";

    Debugging(log).Add(QStringLiteral("primero"));
    log.GuardarLog(QStringLiteral(" VNmFespo "), false);
    ASSERT_EQ(log.Archivo(), ProductPath(QStringLiteral("Wrk/VNmFespo.log")));
    // Clearing makes the second save hold only the new text, under a heading of its own.
    log.Clear(false).Add(QStringLiteral("segundo"));
    // An empty program code with the append flag goes on in the file the trace already has.
    log.GuardarLog(QString(), true);
    QFile saved(log.Archivo());
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    const QStringList lines = QString::fromUtf8(saved.readAll()).split(QStringLiteral("\r\n"));
    // Heading and "primero", the empty line, heading and "segundo", plus the empty piece that
    // splitting leaves after the final CR LF.
    ASSERT_EQ(lines.size(), 6);
    EXPECT_TRUE(lines[1].endsWith(QStringLiteral("] primero")));
    EXPECT_EQ(lines[2], QString()) << "an appended trace follows an empty line";
    EXPECT_TRUE(lines[4].endsWith(QStringLiteral("] segundo")));

    const QString folder = QDir(FTemp.path()).filePath(QStringLiteral("devlog"));
    const std::unique_ptr<TzrDevLog> ephemeral = TzrDevLog::NewObj(TTipoEntorno::teServidor, folder);
    EXPECT_TRUE(ephemeral->DebugMode());
    // Without the append flag a file with a unique name is made in the folder given to NewObj. The
    // next save appends, so it must reuse that file and the count stays at one.
    ephemeral->Add(QStringLiteral("efímero")).GuardarLog(QStringLiteral("VNmFespo"), false);
    ephemeral->GuardarLog(QStringLiteral("VNmFespo"), true);
    const QStringList files = QDir(folder).entryList(QDir::Files);
    ASSERT_EQ(files.size(), 1) << "appending goes on in the file the trace already has";
    EXPECT_TRUE(
        QRegularExpression(QStringLiteral("^VNmFespo_[0-9a-f-]{36}\\.log$")).match(files[0]).hasMatch())
        << files[0].toStdString();
    ephemeral->GuardarLog(QString(), false);
    EXPECT_EQ(QDir(folder).entryList(QDir::Files).size(), 2) << "a new file without the program code";
}

// The desktop's opener replaced by a script that records the files it is handed, one a line.
class Opener : public LocalFolder {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(FTemp.isValid());
        const QString bin = FTemp.filePath(QStringLiteral("bin"));
        ASSERT_TRUE(QDir().mkpath(bin));
        // Named like the command the desktop uses, and its folder goes in front of the inherited
        // PATH, so a lookup finds this script first while the shell's other tools stay reachable.
        const QString script = bin + QStringLiteral("/xdg-open");
        // Appending keeps the calls of one test in order. The record's path stands in single
        // quotes, so it must not contain one itself.
        WriteFile(script, "#!/bin/sh\nprintf '%s\\n' \"$1\" >> '" + QFile::encodeName(FRecord) + "'\n");
        ASSERT_TRUE(QFile::setPermissions(script, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
        SetEnvironment("PATH", QFile::encodeName(bin) + ':' + qgetenv("PATH"));
    }

    // Replaces an existing file. The data is on disk on return, as the file closes when it leaves
    // scope. A failed assertion ends this helper only, not the test that called it.
    static void WriteFile(const QString& fileName, const QByteArray& bytes)
    {
        QFile file(fileName);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(bytes);
    }
    // A file that can't be opened reads as empty. Opened relies on this while the script has not
    // yet made its record.
    static QString ReadFile(const QString& fileName)
    {
        QFile file(fileName);
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    }
    // The files opened so far, once there are at least `count` of them or the wait is over. The opener
    // runs on its own, so a test makes the calls that must open nothing before the ones it waits for.
    QStringList Opened(qsizetype count) const
    {
        QStringList files;
        // Reads at least once, then again every 20 ms for up to 20 seconds. When time runs out the
        // shorter list is returned, so the caller's comparison fails instead of hanging.
        QDeadlineTimer deadline(20000);
        do {
            files = ReadFile(FRecord).split(u'\n', Qt::SkipEmptyParts);
            if (files.size() < count)
                QThread::msleep(20);
        } while (files.size() < count && !deadline.hasExpired());
        return files;
    }

private:
    const QString FRecord = FTemp.filePath(QStringLiteral("abiertos.txt"));
};

TEST_F(Opener, ShowLogOpensTheTraceFileOnlyInDebugModeAndWhenItExists)
{
    const QString off = FTemp.filePath(QStringLiteral("apagado.log"));
    const QString file = FTemp.filePath(QStringLiteral("traza.log"));
    WriteFile(off, "x");
    WriteFile(file, "x");
    TzrDevLog log;
    // This file exists, so debug mode being off is the one thing that keeps it shut. The next call
    // has debug mode on but a file that is missing.
    log.SetArchivo(off);
    log.ShowLog();
    log.SetDebugMode(true);
    log.SetArchivo(FTemp.filePath(QStringLiteral("falta.log")));
    log.ShowLog();
    log.SetArchivo(file);
    log.ShowLog();
    EXPECT_EQ(Opened(1), QStringList{file});
}

// The date in front of a line of ShowErrors taken off; a line without it is marked.
QString WithoutDate(const QString& line)
{
    // The time part is optional, so a stamp of the date alone is removed as well.
    const QRegularExpression date(QStringLiteral("^\\[\\d\\d/\\d\\d/\\d{4}( ") + Hora +
                                  QStringLiteral(")?\\] "));
    const QRegularExpressionMatch match = date.match(line);
    // The mark makes a line without its date differ from the expected text, so a missing stamp
    // can't go unnoticed.
    return match.hasMatch() ? line.mid(match.capturedLength()) : QStringLiteral("(sin fecha) ") + line;
}

TEST_F(Opener, ShowErrorsWritesTheRowsOfTheTypeAskedIntoTheFileItNamesAndOpensIt)
{
    struct TCase {
        const char* What;
        TTipoEntorno Side;
        bool ProgramFile; // the trace has the file of a program
        QString Name;
        QString Type;
        QString Path; // a pattern
        QStringList Lines;
    };
    const QString given = FTemp.filePath(QStringLiteral("errores.txt"));
    // Literal paths are escaped because the dots in them would otherwise match any character. The
    // type " error " shows that blanks and case are ignored, and an empty type takes every row.
    // With neither a name nor a trace file, the name gets a stamp of 14 digits.
    const std::vector<TCase> cases{
        {"the name given, every row",
         TTipoEntorno::teCliente,
         true,
         given,
         QString(),
         QRegularExpression::escape(given),
         {QStringLiteral("[CLI] ERROR: [m] falló PARAMS = p"), QStringLiteral("[CLI] WARNING: (k) aviso")}},
        {"beside the trace's file, warnings only",
         TTipoEntorno::teServidor,
         true,
         QString(),
         QStringLiteral("WARNING"),
         QRegularExpression::escape(ProductPath(QStringLiteral("Wrk/VNmFespo.ERR"))),
         {QStringLiteral("[SRV] WARNING: (k) aviso")}},
        {"a stamped file in the product's Tmp folder, errors only, without a side",
         TTipoEntorno::teNoDefinido,
         false,
         QString(),
         QStringLiteral(" error "),
         QRegularExpression::escape(ProductPath(QStringLiteral("Tmp/ERRORS_"))) +
             QStringLiteral("\\d{14}\\.ERR"),
         {QStringLiteral("ERROR: [m] falló PARAMS = p")}},
    };
    for (std::size_t i = 0; i < cases.size(); ++i) {
        const TCase& c = cases[i];
        SCOPED_TRACE(c.What);
        TzrDevLog log;
        log.SetEntorno(c.Side);
        if (c.ProgramFile)
            log.setRutaArchivo(QStringLiteral("VNmFespo"));
        // Debug mode is off throughout: reporting errors doesn't need it.
        log.AddError(QStringLiteral("falló"), QString(), QStringLiteral("p"), QStringLiteral("m"));
        log.AddWarning(QStringLiteral("aviso"), QStringLiteral("k"), QString(), QString());
        log.ShowErrors(c.Name, c.Type);

        // The cases share one record, so case i waits for i + 1 entries. As each waits before the
        // next starts, the last entry is its own.
        const QStringList opened = Opened(static_cast<qsizetype>(i + 1));
        ASSERT_EQ(opened.size(), static_cast<qsizetype>(i + 1));
        const QString file = opened.last();
        ExpectMatches(file, c.Path);
        QStringList lines = ReadFile(file).split(QStringLiteral("\r\n"));
        // Splitting leaves an empty piece after the final CR LF; taking it off checks that ending
        // and leaves just the row lines.
        EXPECT_EQ(lines.takeLast(), QString()) << "every line ends with CR LF";
        for (QString& line : lines)
            line = WithoutDate(line);
        EXPECT_EQ(lines, c.Lines);
    }
}

TEST_F(Opener, ShowErrorsWithoutRowsOfTheTypeAskedWritesAndOpensNothing)
{
    const QString given = FTemp.filePath(QStringLiteral("errores.txt"));
    TzrDevLog log;
    // First a table without rows, then one whose only row is of another type. Both calls precede
    // the one that does open the file, so a stray opening would show up as an extra entry.
    log.ShowErrors(given, QString());
    log.AddWarning(QStringLiteral("aviso"), QString(), QString(), QString());
    log.ShowErrors(given, QStringLiteral("ERROR"));
    EXPECT_FALSE(QFile::exists(given));

    log.ShowErrors(given, QStringLiteral("WARNING"));
    EXPECT_EQ(Opened(1), QStringList{given});
}

// A form's menu bar, with the dialogs a script answers.
class DebugMenu : public Opener {
protected:
    void SetUp() override
    {
        Opener::SetUp();
        // Widgets need an application, so this has to come before the menu bar is made.
        testing_support::UiApplication();
        FPrevious = ui::SetDialogs(&Dialogs);
        MenuBar = std::make_unique<QMenuBar>();
        Log->ConfigurarMenuDebug(MenuBar.get());
    }
    // Dialogs is a member of this fixture, so the earlier service must be back before it is
    // destroyed.
    void TearDown() override { ui::SetDialogs(FPrevious); }

    // The menus named "Opciones".
    std::vector<QMenu*> Options() const
    {
        std::vector<QMenu*> menus;
        for (QAction* action : MenuBar->actions()) {
            if (action->menu() && action->text() == QStringLiteral("Opciones"))
                menus.push_back(action->menu());
        }
        return menus;
    }
    // Fails with an exception when the menu or the action is missing, which the test framework
    // reports as a failure. The reference lasts as long as the menu, so fetch it anew after the
    // menu is replaced.
    QAction& Action(const QString& text) const
    {
        for (QAction* action : Options().at(0)->actions()) {
            if (action->text() == text)
                return *action;
        }
        throw std::runtime_error("no action " + text.toStdString());
    }

    ui::TScriptedDialogs Dialogs;
    // Made once the application exists; the trace, and with it its menu, goes first.
    std::unique_ptr<QMenuBar> MenuBar;
    std::unique_ptr<TzrDevLog> Log = std::make_unique<TzrDevLog>();

private:
    ui::TDialogService* FPrevious = nullptr;
};

TEST_F(DebugMenu, DebugTogglesTheTracesModeAndShowsIt)
{
    ASSERT_EQ(Options().size(), 1u);
    QAction& debug = Action(QStringLiteral("Debug"));
    EXPECT_FALSE(debug.isChecked());
    debug.trigger();
    EXPECT_TRUE(Log->DebugMode());
    EXPECT_TRUE(debug.isChecked());
    // Now the mark is on and the mode off. Triggering flips the mark off by itself, so the handler
    // has to set it again from the new mode, which is on.
    Log->SetDebugMode(false);
    debug.trigger();
    EXPECT_TRUE(Log->DebugMode()) << "from the trace's mode, whatever the mark showed";
    EXPECT_TRUE(debug.isChecked());
    debug.trigger();
    EXPECT_FALSE(Log->DebugMode());
    EXPECT_FALSE(debug.isChecked());

    Log->SetDebugMode(true);
    // Emitting the signal stands for opening the menu, without putting a window on the screen.
    Q_EMIT Options().at(0)->aboutToShow();
    EXPECT_TRUE(debug.isChecked()) << "an opening menu shows the mode set elsewhere";
    EXPECT_TRUE(Dialogs.Shown().empty());
}

TEST_F(DebugMenu, LogFileOpensAnExistingTraceFileOrSaysThereIsNone)
{
    const QString file = FTemp.filePath(QStringLiteral("traza.log"));
    WriteFile(file, "x");
    QAction& open = Action(QStringLiteral("Log File"));
    for (const QString& name : {QString(), FTemp.filePath(QStringLiteral("falta.log"))}) {
        SCOPED_TRACE(name.toStdString());
        Log->SetArchivo(name);
        // Counted anew each time, so every failed opening must add exactly one message.
        const std::size_t before = Dialogs.Shown().size();
        open.trigger();
        ASSERT_EQ(Dialogs.Shown().size(), before + 1);
        EXPECT_EQ(Dialogs.Shown().back().Kind, ui::TMessageKind::Error);
        EXPECT_EQ(Dialogs.Shown().back().Text,
                  QStringLiteral(
                      "No se ha definido nombre de archivo o no existe archivo en la ruta especificada"));
    }
    Log->SetArchivo(file);
    open.trigger();
    EXPECT_EQ(Opened(1), QStringList{file}) << "also with debug mode off";
    // Still the two messages from the loop: opening an existing file shows none.
    EXPECT_EQ(Dialogs.Shown().size(), 2u);
}

TEST_F(DebugMenu, TheMenuIsTheTracesOwn)
{
    Log->ConfigurarMenuDebug(MenuBar.get());
    EXPECT_EQ(Options().size(), 1u) << "a second call replaces the menu";
    // The menu bar outlives the log here, so the log has to take its menu out of the bar when it
    // is destroyed.
    Log.reset();
    EXPECT_TRUE(Options().empty()) << "the menu goes with the trace";
}

} // namespace
