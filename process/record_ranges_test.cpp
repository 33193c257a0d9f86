// How the remote runner shares its records between workers: the worker count, the plain ranges, and the
// ranges that keep equal keys together.

#include "platform/data/ClientDataSet.h"
#include "platform/data/Field.h"
#include "process/record_ranges.h"

#include <gtest/gtest.h>
#include <vector>

namespace {

TEST(RecordRanges, TheWorkerCountKeepsTheMinimumOfRecordsPerWorker)
{
    struct Case {
        int Records, Minimum, Asked, Expected;
    };
    const std::vector<Case> cases = {
        {35, 10, 4, 3}, // 35 div 10: never a worker with fewer than ten
        {100, 10, 10, 10}, {100, 10, 20, 10}, {40, 10, 4, 4},
        {9, 10, 4, 1},     {0, 10, 4, 1},     {500, 10, 4, 4}, // never more than asked for
        {50, 10, 1, 1},    {50, 0, 3, 3},
    };
    for (const Case& c : cases)
        EXPECT_EQ(HilosParaRegistros(c.Records, c.Minimum, c.Asked), c.Expected)
            << c.Records << " records, minimum " << c.Minimum << ", " << c.Asked << " asked";
}

TEST(RecordRanges, PlainRangesCoverEveryRecordOnceAndTheLastWorkerTakesTheRest)
{
    struct Case {
        int Records, Workers;
        std::vector<TRangoHilo> Expected;
    };
    const std::vector<Case> cases = {
        {35, 3, {{1, 11}, {12, 22}, {23, 35}}},
        {40, 4, {{1, 10}, {11, 20}, {21, 30}, {31, 40}}},
        {50, 1, {{1, 50}}},
        {0, 1, {{0, 0}}},
    };
    for (const Case& c : cases) {
        const int perWorker = RegistrosPorHilo(c.Records, c.Workers);
        for (int i = 1; i <= c.Workers; ++i)
            EXPECT_EQ(RangoPorPosicion(i, c.Workers, perWorker, c.Records), c.Expected[i - 1])
                << c.Records << " records, worker " << i << " of " << c.Workers;
    }
}

// Records whose key field "K" holds the given values, in that order.
class KeyedRecords : public ::testing::Test {
protected:
    void Fill(const std::vector<rtl::Variant>& keys)
    {
        Records.FieldDefs() = {{QStringLiteral("K"), data::TFieldType::ftString, 10},
                               {QStringLiteral("N"), data::TFieldType::ftInteger}};
        Records.CreateDataSet();
        int n = 0;
        for (const rtl::Variant& key : keys) {
            Records.Append();
            Records.FieldByName(QStringLiteral("K")).SetValue(key);
            Records.FieldByName(QStringLiteral("N")).SetAsInteger(++n);
            Records.Post();
        }
    }
    std::vector<TRangoHilo> Ranges(int workers, int perWorker, const QString& keys = QStringLiteral("K"))
    {
        TCampos campos;
        campos.SetDataset(&Records);
        campos.SetCamposLlave(keys);
        campos.SetRegistrosPorHilo(perWorker);
        campos.SetNumHilos(workers);
        std::vector<TRangoHilo> ranges;
        for (int i = 1; i <= workers; ++i) {
            campos.SetThreadId(i);
            campos.GetNextMaxMin();
            ranges.push_back(campos.Rango());
        }
        return ranges;
    }
    data::TClientDataSet Records;
};

std::vector<rtl::Variant> Keys(const QString& letters)
{
    std::vector<rtl::Variant> keys;
    for (QChar letter : letters)
        keys.emplace_back(letter == u'_' ? rtl::Variant::Null() : rtl::Variant(QString(letter)));
    return keys;
}

TEST_F(KeyedRecords, ARangeTakesInTheRunOfEqualKeysAfterItsEnd)
{
    // Records 8 to 11 share a key; eight records a worker.
    Fill(Keys(QStringLiteral("abcdefghhhhijklmnopqrs")));
    const auto ranges = Ranges(2, 8);
    EXPECT_EQ(ranges[0], (TRangoHilo{1, 11}));
    EXPECT_EQ(ranges[1], (TRangoHilo{12, 22}));
}

TEST_F(KeyedRecords, NullKeysAreEqualAndOnlyTheAdjacentRunIsAbsorbed)
{
    // Null keys at 3 to 5; the later "c" is not next to the end of the first range.
    Fill(Keys(QStringLiteral("ab___cdc")));
    EXPECT_EQ(Ranges(2, 3)[0], (TRangoHilo{1, 5}));
    // An unordered copy shows that only the records right after the end are taken in.
    Records.Close();
    Fill(Keys(QStringLiteral("aabaxa")));
    EXPECT_EQ(Ranges(3, 2)[0], (TRangoHilo{1, 2}));
}

TEST_F(KeyedRecords, ARunReachingTheEndLeavesNothingForTheWorkersAfterIt)
{
    Fill(Keys(QStringLiteral("abcccccccc")));
    const auto ranges = Ranges(3, 3);
    EXPECT_EQ(ranges[0], (TRangoHilo{1, 10}));
    // Nothing changes for the next workers: the launch stops at the first range that reaches the end.
    EXPECT_EQ(ranges[1], (TRangoHilo{11, 10}));
}

TEST_F(KeyedRecords, SiblingsNeedKeysAndCompareOnlyTheFieldsTheDataHas)
{
    Fill(Keys(QStringLiteral("aab")));
    TCampos campos;
    campos.SetDataset(&Records);
    Records.First();
    campos.AsignarValoresCampos();
    EXPECT_FALSE(campos.SonHermanos()) << "without key fields";

    campos.SetCamposLlave(QStringLiteral("K;FALTA"));
    Records.First();
    campos.AsignarValoresCampos();
    Records.Next();
    EXPECT_TRUE(campos.SonHermanos());
    Records.Next();
    EXPECT_FALSE(campos.SonHermanos());
}

TEST_F(KeyedRecords, AClosedOrEmptyDatasetLeavesTheRangeAlone)
{
    TCampos campos;
    campos.SetDataset(&Records);
    campos.SetCamposLlave(QStringLiteral("K"));
    campos.SetRegistrosPorHilo(5);
    campos.SetNumHilos(2);
    campos.SetThreadId(1);
    campos.GetNextMaxMin();
    EXPECT_EQ(campos.Rango(), (TRangoHilo{0, 0}));
    Fill({});
    campos.GetNextMaxMin();
    EXPECT_EQ(campos.Rango(), (TRangoHilo{0, 0}));
}

} // namespace
