/*
 * Tests the merging of answers in memory, without a server or worker processes. Small builders
 * make settled, empty and failed answers, and two readers reduce the merged result to contract
 * names and a row count that can be compared. A table of cases runs through MergeAnswers, and a
 * second test passes its result on to AddServerErrors to check that the server's rows follow the
 * workers'.
 */
#include "appserver/run_answers.h"
#include "platform/data/DataPacket.h"

#include <gtest/gtest.h>

namespace appserver {
namespace {

// Each contract adds one document and one to Processed, so the two agree after a merge. Result
// keeps its default, which the merge takes as success even when an error row is given: a single
// employee's failure does not fail the part.
TWorkerAnswer Settled(std::initializer_list<const char*> contracts, const QString& errorRow = {})
{
    TWorkerAnswer answer;
    for (const char* contract : contracts) {
        answer.Documents.push_back(
            {{100, QString::fromLatin1(contract)},
             QStringLiteral("Corridas/5/1-1/%1.pdf").arg(QString::fromLatin1(contract))});
        ++answer.Processed;
    }
    if (!errorRow.isEmpty()) {
        data::TDataPacket errors;
        // One column is enough here, since merging takes over whatever columns the first packet
        // has.
        errors.Fields = {{QStringLiteral("Mensaje"), data::TFieldType::ftString, 200}};
        errors.Rows = {{errorRow}};
        answer.ErrorsXml = data::PacketToXml(errors);
    }
    return answer;
}

// Result is 1 as in a failure; the flag alone makes the merge treat the part differently.
TWorkerAnswer NothingToSettle()
{
    TWorkerAnswer answer;
    answer.Result = 1;
    answer.Error = QStringLiteral("No se hallaron registros para reportar en este periodo.");
    answer.NoSettlementData = true;
    return answer;
}

// Settled without contracts supplies the optional error row, and that row decides FailureRecorded.
// An empty error without a row stands for a worker that could tell nothing, which brings out the
// numbered fallback text.
TWorkerAnswer Failed(const QString& error, bool withRow)
{
    TWorkerAnswer answer =
        Settled({}, withRow ? QStringLiteral("Error General del proceso: ") + error : QString());
    answer.Result = 1;
    answer.Error = error;
    return answer;
}

std::vector<std::string> Contracts(const TMergedAnswers& merged)
{
    std::vector<std::string> contracts;
    for (const TWorkerDocument& document : merged.Documents)
        contracts.push_back(document.Key.Contract.toStdString());
    return contracts;
}

// An empty string is not a packet, so it counts as zero rows without being parsed.
int ErrorRows(const TMergedAnswers& merged)
{
    return merged.ErrorsXml.isEmpty() ? 0
                                      : static_cast<int>(data::PacketFromXml(merged.ErrorsXml).Rows.size());
}

TEST(MergeAnswers, AFailureOrNothingToSettleEverywhereFailsTheCallAndOnlyThat)
{
    struct TCase {
        const char* Name;
        std::vector<TWorkerAnswer> Answers;
        QString Failure;
        bool Recorded;
        std::vector<std::string> Contracts;
        int ErrorRows;
    };
    const QString none = NothingToSettle().Error;
    const std::vector<TCase> cases = {
        {"settled parts keep their order",
         {Settled({"A", "B"}), Settled({"C"})},
         {},
         false,
         {"A", "B", "C"},
         0},
        {"an employee's failure is an error row of a call that goes through",
         {Settled({"A"}), Settled({"C"}, QStringLiteral("el contrato B no tiene salario"))},
         {},
         false,
         {"A", "C"},
         1},
        {"a part with nothing to settle leaves the others' documents",
         {Settled({"A"}), NothingToSettle(), Settled({"C"})},
         {},
         false,
         {"A", "C"},
         0},
        {"nothing to settle in every part fails, for the server to record",
         {NothingToSettle(), NothingToSettle()},
         none,
         false,
         {},
         0},
        {"a worker's answered failure is recorded by it once",
         {Settled({"A"}), Failed(QStringLiteral("La empresa 99 no existe"), true)},
         QStringLiteral("La empresa 99 no existe"),
         true,
         {},
         0},
        {"a failure the worker could not record is the server's to record",
         {Failed(QString(), false), Settled({"A"})},
         QStringLiteral("El proceso de trabajo 1 de la corrida falló"),
         false,
         {},
         0},
    };
    for (const TCase& c : cases) {
        // Adds the case's name to the messages of any check that fails in this pass.
        SCOPED_TRACE(c.Name);
        const TMergedAnswers merged = MergeAnswers(c.Answers);
        EXPECT_EQ(merged.Failure, c.Failure);
        EXPECT_EQ(merged.FailureRecorded, c.Recorded);
        EXPECT_EQ(Contracts(merged), c.Contracts);
        EXPECT_EQ(ErrorRows(merged), c.ErrorRows);
        // A failed call is not checked for its count. Otherwise it equals the contracts: A and B
        // in one part and C in another make 3.
        if (c.Failure.isEmpty()) {
            EXPECT_EQ(merged.Processed, static_cast<int>(c.Contracts.size()));
        }
    }
}

// A run whose mail failed for one employee answers that failure among its error rows, after the workers'
// own, whether or not a worker had any.
TEST(MergeAnswers, TheServersOwnFailuresJoinTheWorkersErrorRows)
{
    const QString mail = QStringLiteral("No se envió el correo (Ana, contrato 7): no tiene dirección");
    // Without a worker row the server starts a packet with its own columns; with one it extends
    // the packet it finds.
    for (const bool workerRow : {false, true}) {
        SCOPED_TRACE(workerRow);
        TWorkerAnswer answer = Settled({"A"});
        if (workerRow) {
            TMergedAnswers worker;
            // The worker's row is made by AddServerErrors because the one-column packet of Settled
            // would lack the Tipo and Entorno columns read below.
            AddServerErrors(worker, {QStringLiteral("el contrato B no tiene salario")});
            answer.ErrorsXml = worker.ErrorsXml;
        }
        TMergedAnswers merged = MergeAnswers({answer});
        // An empty list must change nothing, so ErrorsXml is still empty exactly when the worker
        // had no row.
        AddServerErrors(merged, {});
        EXPECT_EQ(merged.ErrorsXml.isEmpty(), !workerRow);
        AddServerErrors(merged, {mail});

        const data::TDataPacket packet = data::PacketFromXml(merged.ErrorsXml);
        ASSERT_EQ(packet.Rows.size(), workerRow ? 2U : 1U);
        const auto column = [&](const QString& name) {
            // Reads the last row, which must be the server's since its failures are appended after
            // the workers'.
            for (std::size_t i = 0; i < packet.Fields.size(); ++i)
                if (packet.Fields[i].Name == name)
                    return packet.Rows.back()[i].ToString();
            return QStringLiteral("(sin columna)");
        };
        EXPECT_EQ(column(QStringLiteral("Mensaje")), mail);
        EXPECT_EQ(column(QStringLiteral("Tipo")), QStringLiteral("ERROR"));
        EXPECT_EQ(column(QStringLiteral("Entorno")), QStringLiteral("SRV"));
    }
}

} // namespace
} // namespace appserver
