/*
 * Checks both lookups of TDtmGnLibre against real objects: a data module registered with the
 * application beside unregistered ones, and a grid with one hidden column. TDtmPrueba acts as both
 * component and dataset owner, which is what BuscarDataset needs to get from a dataset to its
 * registered namesake.
 */
#include "library/UGnLibre.h"
#include "platform/OVorlixOPR/TVorlixDBgrid.h"
#include "platform/data/ClientDataSet.h"
#include "platform/data/DataSetOwner.h"
#include "platform/data/DataSource.h"
#include "platform/ui/Application.h"
#include "platform/ui/Form.h"
#include "testing/UiApplication.h"

#include <gtest/gtest.h>

namespace {

// A data module of the kind whose further instances are named with "_" and a number.
class TDtmPrueba : public ui::TDataModule, public data::TDataSetOwner {
public:
    // The default name contains "_", so a module built without arguments takes the lookup path,
    // and two such modules share one name.
    explicit TDtmPrueba(const QString& name = QStringLiteral("DtmPrueba_1")) : ui::TDataModule(name)
    {
        // Without this owner BuscarDataset would return the dataset unchanged and the lookup would
        // not be exercised.
        CdsDatos.SetOwner(this);
    }
    QString OwnerName() const override { return ComponentName(); }
    data::TDataSet* FindDataSet(const QString& name) const override
    {
        return name.compare(CdsDatos.Name(), Qt::CaseInsensitive) == 0 ? &CdsDatos : nullptr;
    }

    // Mutable because the const FindDataSet hands out a non-const pointer to it.
    mutable data::TClientDataSet CdsDatos{QStringLiteral("CdsDatos")};
};

TEST(BuscarDatasetTest, AnInstanceNamedWithAnUnderscoreIsLookedUpInTheApplication)
{
    ui::TApplication& application = testing_support::UiApplication();
    TDtmPrueba* registered = nullptr;
    application.CreateForm(registered);

    // Another instance of the same name that the application does not own.
    TDtmPrueba copy;
    // Both modules are named "DtmPrueba_1", so comparing addresses is what tells the registered
    // dataset from the copy's.
    EXPECT_EQ(TDtmGnLibre::BuscarDataset(&copy.CdsDatos), &registered->CdsDatos);

    TDtmPrueba first(QStringLiteral("DtmPrueba"));
    EXPECT_EQ(TDtmGnLibre::BuscarDataset(&first.CdsDatos), &first.CdsDatos) << "no \"_\" in the name";
    data::TClientDataSet ownerless(QStringLiteral("CdsDatos"));
    EXPECT_EQ(TDtmGnLibre::BuscarDataset(&ownerless), &ownerless);
    TDtmPrueba unknown(QStringLiteral("DtmPrueba_2"));
    EXPECT_EQ(TDtmGnLibre::BuscarDataset(&unknown.CdsDatos), nullptr) << "no component of that name";

    application.FreeAndNil(registered);
}

TEST(NumeroColumnaTest, TheFirstShownColumnOfTheExactFieldName)
{
    testing_support::UiApplication();
    data::TClientDataSet rows(QStringLiteral("Filas"));
    rows.FieldDefs() = {{QStringLiteral("COD_EMPL"), data::TFieldType::ftFloat},
                        {QStringLiteral("NRO_CONT"), data::TFieldType::ftString, 12},
                        {QStringLiteral("NOM_EMPL"), data::TFieldType::ftString, 40}};
    rows.CreateDataSet();
    data::TDataSource source(&rows);
    TVorlixDBgrid grid(QStringLiteral("Grilla"));
    grid.SetDataSource(&source);
    // Hiding the middle field moves NOM_EMPL from index 2 to index 1, which shows that hidden
    // columns are not counted.
    grid.SetFieldVisible(QStringLiteral("NRO_CONT"), false);

    // The last pair differs from a shown field only in letter case and must give -1.
    const std::pair<QString, int> cases[] = {{QStringLiteral("COD_EMPL"), 0},
                                             {QStringLiteral("NOM_EMPL"), 1},
                                             {QStringLiteral("NRO_CONT"), -1},
                                             {QStringLiteral("nom_empl"), -1}};
    for (const auto& [field, column] : cases)
        EXPECT_EQ(TDtmGnLibre::NumeroColumna(grid, field), column) << field.toStdString();
}

} // namespace
