/*
 * Encodes worker messages and decodes them again in memory, without starting a process. One test
 * compares the fields of a filled request and answer after the round trip; the other gives the
 * request decoder bytes it must refuse.
 */
#include "appserver/worker_protocol.h"
#include "platform/rtl/Exception.h"

#include <gtest/gtest.h>

namespace appserver {
namespace {

TEST(WorkerProtocol, RequestAndAnswerArriveAsSent)
{
    TWorkerRequest request;
    request.DatabasePath = QStringLiteral("/srv/nómina.sqlite");
    request.RunFolder = QStringLiteral("/srv/files/Corridas/7/2");
    request.UserCode = QStringLiteral("ADMIN");
    request.Company = 4;
    // Larger than 32 bits can hold, so a narrowing on the way would show.
    request.RunSession = 4'000'000'123LL;
    request.ThreadId = 2;
    request.DebugMode = true;
    request.ProgressBuffer = 5;
    request.Parameters = rtl::Variant::ArrayOf({QStringLiteral("<%PARAMETROS%>"), rtl::Variant()});
    // One employee with two contracts: the order and the trailing space of "0002 " must both
    // survive for the vectors to compare equal.
    request.Contracts = {{1001, QStringLiteral("000001")}, {1001, QStringLiteral("0002 ")}};
    const TWorkerRequest read = DecodeWorkerRequest(EncodeWorkerRequest(request));
    EXPECT_EQ(read.DatabasePath, request.DatabasePath);
    EXPECT_EQ(read.RunFolder, request.RunFolder);
    EXPECT_EQ(read.RunSession, request.RunSession);
    EXPECT_EQ(read.ThreadId, 2);
    EXPECT_TRUE(read.DebugMode);
    EXPECT_EQ(read.Contracts, request.Contracts);
    EXPECT_EQ(read.Parameters.ArrayLength(), 2);

    TWorkerAnswer answer;
    answer.Result = 1;
    answer.Error = QStringLiteral("falló");
    answer.Processed = 3;
    answer.Cancelled = true;
    answer.NoSettlementData = true;
    answer.Documents = {{{1001, QStringLiteral("000001")}, QStringLiteral("Corridas/7/2/Liq_1_000001.pdf")}};
    const TWorkerAnswer back = DecodeWorkerAnswer(EncodeWorkerAnswer(answer));
    EXPECT_EQ(back.Result, 1);
    EXPECT_EQ(back.Error, answer.Error);
    EXPECT_EQ(back.Processed, 3);
    EXPECT_TRUE(back.Cancelled);
    EXPECT_TRUE(back.NoSettlementData);
    // ASSERT ends the test here on a wrong size, before Documents[0] is read.
    ASSERT_EQ(back.Documents.size(), 1U);
    EXPECT_EQ(back.Documents[0].Key, answer.Documents[0].Key);
    EXPECT_EQ(back.Documents[0].File, answer.Documents[0].File);
}

TEST(WorkerProtocol, OtherBytesAreRefused)
{
    const QByteArray answer = EncodeWorkerAnswer({});
    // In turn: no bytes at all; a whole answer, refused because it has 9 elements and not 14; the
    // same with one byte left over; a request cut off inside its content.
    for (const QByteArray& bytes : {QByteArray(), answer, answer + "x", EncodeWorkerRequest({}).left(10)})
        EXPECT_THROW(DecodeWorkerRequest(bytes), rtl::Exception);
}

} // namespace
} // namespace appserver
