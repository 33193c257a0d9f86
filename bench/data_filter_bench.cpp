// Filtering an in-memory dataset to one employee contract, as the report driver does once per contract,
// must cost the same whatever the number of contracts: the time per filter at 10,000 contracts is
// compared with the time at 1,000 (five records each).

#include "platform/data/ClientDataSet.h"

#include <chrono>
#include <cstdio>

namespace {

constexpr int RecordsPerContract = 5;

void Fill(data::TClientDataSet& set, int contracts)
{
    set.FieldDefs() = {{QStringLiteral("COD_EMPL"), data::TFieldType::ftFloat},
                       {QStringLiteral("NRO_CONT"), data::TFieldType::ftString, 12},
                       {QStringLiteral("COD_CONC"), data::TFieldType::ftSmallint},
                       {QStringLiteral("VAL_ACUM"), data::TFieldType::ftFloat}};
    set.CreateDataSet();
    for (int c = 0; c < contracts; ++c)
        for (int r = 0; r < RecordsPerContract; ++r) {
            set.Append();
            set.Fields(0).SetAsFloat(1000000.0 + c);
            set.Fields(1).SetAsString(QStringLiteral("C-%1").arg(c % 7));
            set.Fields(2).SetAsInteger(r);
            set.Fields(3).SetAsFloat(c * 10.0 + r);
            set.Post();
        }
}

// Seconds per filter, over every contract once, reading each contract's records.
double SecondsPerFilter(int contracts)
{
    data::TClientDataSet set;
    Fill(set, contracts);
    set.SetFiltered(true);
    double checksum = 0;
    const auto start = std::chrono::steady_clock::now();
    for (int c = 0; c < contracts; ++c) {
        set.SetFilter(QStringLiteral("COD_EMPL = %1 AND NRO_CONT = 'C-%2'").arg(1000000 + c).arg(c % 7));
        for (set.First(); !set.Eof(); set.Next())
            checksum += set.Fields(3).AsFloat();
    }
    const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
    if (set.RecordCount() != RecordsPerContract || checksum <= 0)
        std::printf("unexpected result\n");
    return elapsed.count() / contracts;
}

} // namespace

int main()
{
    SecondsPerFilter(1000); // warm-up
    const double small = SecondsPerFilter(1000);
    const double large = SecondsPerFilter(10000);
    const double ratio = large / small;
    std::printf("filter per contract: %.2f us at 1,000 contracts, %.2f us at 10,000 contracts\n", small * 1e6,
                large * 1e6);
    std::printf("ratio 10,000 / 1,000: %.2f (target < 2)\n", ratio);
    return ratio < 2 ? 0 : 1;
}
