/*
 * Compares the summary that LlenarTotalCesantias builds in CdsTotCesan with one SQL statement over
 * the same employee query. Both results become lines of text through Row and are sorted before
 * they are compared. The summary is built twice on one engine to show that a repeated call starts
 * afresh.
 */
#include "platform/data/Field.h"
#include "platform/rtl/DateFormat.h"
#include "platform/rtl/Text.h"
#include "report/engine_fixture.h"
#include "testing/QtPrinters.h"

#include <QStringList>
#include <gtest/gtest.h>

namespace {

using engine_testing::EngineTest;

// A summary row as text, to compare the rows as one sorted list.
QString Row(const data::TDataSet& rows, const QString& year, const QString& fund)
{
    // Employee codes lose their decimals, values get two, and padded texts are trimmed, so only
    // real differences count. Company 1, employee 7, year 2025, kind P, no fund and 1234.5 give
    // "1|7|2025|P||1234.50".
    return QStringLiteral("%1|%2|%3|%4|%5|%6")
        .arg(rows.FieldByName(QStringLiteral("COD_EMPR")).AsInteger())
        .arg(rows.FieldByName(QStringLiteral("COD_EMPL")).AsFloat(), 0, 'f', 0)
        .arg(year, rtl::Trim(rows.FieldByName(QStringLiteral("TIP_CESA")).AsString()), rtl::Trim(fund))
        .arg(rows.FieldByName(QStringLiteral("VAL_CESA")).AsFloat(), 0, 'f', 2);
}

TEST_F(EngineTest, TheSeveranceFundSummaryListsEveryRegisterRowOfTheRunsEmployeesWithItsFund)
{
    OpenEmployees(1);
    Preparar();
    // Every severance row of each employee row of the run, and the savings-fund account the contract had
    // on the severance date, else its account without history.
    const auto expected = OpenText(
        QStringLiteral(
            "SELECT c.COD_EMPR, c.COD_EMPL, c.FEC_CESA, c.TIP_CESA, c.VAL_CESA, "
            "  COALESCE((SELECT MIN(n.NOM_ENTI) FROM NM_HCUEN h, NM_ENTID n WHERE h.COD_EMPR = 1 "
            "    AND h.COD_EMPL = c.COD_EMPL AND h.NRO_CONT = c.NRO_CONT AND h.TIP_ENTI = 'AFC' "
            "    AND h.FEC_MOVI = c.FEC_CESA AND n.COD_EMPR = h.COD_EMPR AND n.TIP_ENTI = h.TIP_ENTI "
            "    AND n.COD_ENTI = h.COD_ENTI AND n.COD_SUCU = 0), "
            "   (SELECT MIN(n.NOM_ENTI) FROM NM_HCUEN h, NM_ENTID n WHERE h.COD_EMPR = 1 "
            "    AND h.COD_EMPL = c.COD_EMPL AND h.NRO_CONT = c.NRO_CONT AND h.TIP_ENTI = 'AFC' "
            "    AND n.COD_EMPR = h.COD_EMPR AND n.TIP_ENTI = h.TIP_ENTI AND n.COD_ENTI = h.COD_ENTI "
            "    AND n.COD_SUCU = 0), '') AS FONDO "
            "FROM NM_CESAN c, (") +
        Catalogue().QryEmpleado.CommandText() +
        QStringLiteral(") e WHERE c.COD_EMPR = e.cod_empr AND c.COD_EMPL = e.cod_empl"));
    QStringList want;
    int withFund = 0;
    for (expected->First(); !expected->Eof(); expected->Next()) {
        const QString fund = expected->FieldByName(QStringLiteral("FONDO")).AsString();
        withFund += fund.isEmpty() ? 0 : 1;
        want << Row(*expected,
                    rtl::FormatDateTime(QStringLiteral("yyyy"),
                                        expected->FieldByName(QStringLiteral("FEC_CESA")).AsDateTime()),
                    fund);
    }
    // Neither side promises an order. Sorting removes that difference but keeps repeated lines, so
    // a row listed once too often still fails.
    want.sort();
    // Two empty lists would be equal, so the test first makes sure that there are rows, and then
    // that some of them have a fund.
    ASSERT_GT(want.size(), 5) << "the demo world registers severance in company 1";
    ASSERT_GT(withFund, 0);

    data::TClientDataSet& summary = Engine().CdsTotCesan;
    // On the second pass a summary that was not emptied would hold each row twice.
    for (int pass = 0; pass < 2; ++pass) {
        SCOPED_TRACE(pass);
        Engine().LlenarTotalCesantias();
        QStringList got;
        for (summary.First(); !summary.Eof(); summary.Next())
            got << Row(summary, summary.FieldByName(QStringLiteral("ANO_CESA")).AsString(),
                       summary.FieldByName(QStringLiteral("FON_CESA")).AsString());
        got.sort();
        EXPECT_EQ(got, want) << "a second summary replaces the first";
    }
}

} // namespace
