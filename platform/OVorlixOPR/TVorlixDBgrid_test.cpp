#include "platform/OVorlixOPR/TVorlixDBgrid.h"
#include "platform/data/ClientDataSet.h"
#include "platform/data/Field.h"
#include "platform/rtl/DateTime.h"
#include "platform/rtl/Exception.h"
#include "platform/ui/ScriptedDialogs.h"
#include "testing/UiApplication.h"

#include <QCoreApplication>
#include <QDate>
#include <QMouseEvent>
#include <functional>
#include <gtest/gtest.h>
#include <vector>

namespace {

class TVorlixDBgridTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        FReplaced = ui::SetDialogs(&Script);
        Prototipos.FieldDefs() = {{QStringLiteral("COD_PROT"), data::TFieldType::ftInteger},
                                  {QStringLiteral("NOM_PROT"), data::TFieldType::ftString, 40},
                                  {QStringLiteral("FEC_CREA"), data::TFieldType::ftDate}};
        Prototipos.CreateDataSet();
        Add(1, QStringLiteral("SUELDO BASICO"), QDate(2024, 1, 31));
        Add(2, QStringLiteral("HORAS EXTRAS"), QDate(2024, 2, 29));
        Add(3, QStringLiteral("BONIFICACIONES"), QDate(2025, 12, 1));
        Prototipos.First();
        Prototipos.AfterScroll = [this](data::TDataSet&) { ++Scrolls; };
        Grid.SetDataSource(&Source);
    }
    void TearDown() override { ui::SetDialogs(FReplaced); }

    void Add(int code, const QString& name, const QDate& date)
    {
        Prototipos.Append();
        Prototipos.FieldByName(QStringLiteral("COD_PROT")).SetAsInteger(code);
        Prototipos.FieldByName(QStringLiteral("NOM_PROT")).SetAsString(name);
        Prototipos.FieldByName(QStringLiteral("FEC_CREA")).SetAsDateTime(rtl::FromQDate(date));
        Prototipos.Post();
    }

    std::vector<QStringList> Rows() const
    {
        std::vector<QStringList> rows;
        for (int row = 0; row < Grid.RecordCount(); ++row) {
            QStringList texts;
            for (int column = 0; column < Grid.model()->columnCount(); ++column)
                texts.push_back(Grid.CellText(row, column));
            rows.push_back(texts);
        }
        return rows;
    }
    QStringList Titles() const
    {
        QStringList titles;
        for (int column = 0; column < Grid.model()->columnCount(); ++column)
            titles.push_back(Grid.model()->headerData(column, Qt::Horizontal).toString());
        return titles;
    }

    // Before any widget.
    ui::TApplication& Application = testing_support::UiApplication();
    ui::TScriptedDialogs Script;
    data::TClientDataSet Prototipos{QStringLiteral("Prototipos")};
    data::TDataSource Source{&Prototipos};
    TVorlixDBgrid Grid{QStringLiteral("DBGrid1")};
    int Scrolls = 0;

private:
    ui::TDialogService* FReplaced = nullptr;
};

TEST_F(TVorlixDBgridTest, ShowsTheVisibleFieldsUnderTheirLabelsAndFollowsTheData)
{
    EXPECT_EQ(Titles(), (QStringList{QStringLiteral("COD_PROT"), QStringLiteral("NOM_PROT"),
                                     QStringLiteral("FEC_CREA")}));
    EXPECT_EQ(Rows(),
              (std::vector<QStringList>{
                  {QStringLiteral("1"), QStringLiteral("SUELDO BASICO"), QStringLiteral("31/01/2024")},
                  {QStringLiteral("2"), QStringLiteral("HORAS EXTRAS"), QStringLiteral("29/02/2024")},
                  {QStringLiteral("3"), QStringLiteral("BONIFICACIONES"), QStringLiteral("01/12/2025")}}));

    Prototipos.FieldByName(QStringLiteral("NOM_PROT")).SetDisplayLabel(QStringLiteral("Nombre Prototipo"));
    Prototipos.FieldByName(QStringLiteral("FEC_CREA")).SetDisplayFormat(QStringLiteral("yyyy"));
    Grid.SetFieldVisible(QStringLiteral("cod_prot"), false);
    EXPECT_FALSE(Grid.FieldVisible(QStringLiteral("COD_PROT")));
    EXPECT_EQ(Titles(), (QStringList{QStringLiteral("Nombre Prototipo"), QStringLiteral("FEC_CREA")}));
    EXPECT_EQ(Grid.CellText(2, 1), QStringLiteral("2025"));

    // Changes reach the grid through the dataset's own notifications.
    Prototipos.Last();
    Prototipos.Edit();
    Prototipos.FieldByName(QStringLiteral("NOM_PROT")).SetAsString(QStringLiteral("RECARGOS"));
    Prototipos.Post();
    EXPECT_EQ(Grid.CellText(2, 0), QStringLiteral("RECARGOS"));
    Add(4, QStringLiteral("COMISIONES"), QDate(2025, 1, 1));
    EXPECT_EQ(Grid.RecordCount(), 4);
    Prototipos.SetFilter(QStringLiteral("COD_PROT > 2"));
    Prototipos.SetFiltered(true);
    EXPECT_EQ(Grid.RecordCount(), 2);
    EXPECT_EQ(Grid.CellText(0, 0), QStringLiteral("RECARGOS"));
    Prototipos.Close();
    EXPECT_EQ(Grid.RecordCount(), 0);
    EXPECT_EQ(Grid.model()->columnCount(), 0);
}

// Reading the rows makes each record current in turn; the scroll handlers of the dataset, which start
// detail queries in the suite's forms, must hear only of the moves that really happen.
TEST_F(TVorlixDBgridTest, TheCursorAndTheCurrentRowFollowEachOther)
{
    struct Case {
        const char* Name;
        std::function<void()> Move;
        int RecNo;
        int Scrolls;
    };
    const std::vector<Case> cases = {
        {"the dataset moves", [this] { Prototipos.Next(); }, 2, 1},
        {"a locate", [this] { Prototipos.Locate(QStringLiteral("COD_PROT"), 3); }, 3, 1},
        {"the user picks a row", [this] { Grid.setCurrentIndex(Grid.model()->index(0, 1)); }, 1, 1},
        {"the same row again", [this] { Grid.setCurrentIndex(Grid.model()->index(0, 0)); }, 1, 0},
        {"a refresh of the grid", [this] { Grid.Refresh(); }, 1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        Scrolls = 0;
        c.Move();
        EXPECT_EQ(Prototipos.RecNo(), c.RecNo);
        EXPECT_EQ(Grid.currentIndex().row(), c.RecNo - 1);
        EXPECT_EQ(Grid.model()->headerData(c.RecNo - 1, Qt::Vertical).toString(), QStringLiteral("\u25B6"));
        EXPECT_EQ(Scrolls, c.Scrolls);
    }
}

// A new order that leaves the current record where it was still reorders the grid; and reading the rows
// again in the middle of a walk over the dataset leaves the walk where it was, its end included.
TEST_F(TVorlixDBgridTest, OrderChangesAndWalksOverTheDataset)
{
    Prototipos.SetRecNo(2);
    Prototipos.SetIndexFieldNames(QStringLiteral("NOM_PROT"));
    EXPECT_EQ(Grid.CellText(0, 1), QStringLiteral("BONIFICACIONES"));
    EXPECT_EQ(Grid.CellText(2, 1), QStringLiteral("SUELDO BASICO"));

    QStringList walked;
    for (Prototipos.First(); !Prototipos.Eof(); Prototipos.Next()) {
        walked.push_back(Prototipos.FieldByName(QStringLiteral("NOM_PROT")).AsString());
        Prototipos.Edit();
        Prototipos.FieldByName(QStringLiteral("FEC_CREA")).SetAsDateTime(rtl::FromQDate(QDate(2026, 1, 1)));
        Prototipos.Post();
        ASSERT_LE(walked.size(), 3);
    }
    EXPECT_EQ(walked, (QStringList{QStringLiteral("BONIFICACIONES"), QStringLiteral("HORAS EXTRAS"),
                                   QStringLiteral("SUELDO BASICO")}));
    EXPECT_EQ(Grid.CellText(2, 2), QStringLiteral("01/01/2026"));
    Prototipos.SetXMLData(Prototipos.XMLData());
    EXPECT_EQ(Grid.RecordCount(), 3);
    EXPECT_TRUE(Prototipos.Bof()) << "a fresh open starts at the beginning, also after the grid read it";
}

TEST_F(TVorlixDBgridTest, TwoGridsOnOneDatasetBothFollowIt)
{
    TVorlixDBgrid other(QStringLiteral("Otra"));
    other.SetDataSource(&Source);
    Prototipos.Last();
    Add(9, QStringLiteral("EMBARGOS"), QDate(2025, 5, 5));
    EXPECT_EQ(Grid.RecordCount(), 4);
    EXPECT_EQ(other.RecordCount(), 4);
    EXPECT_EQ(other.currentIndex().row(), 3);
    EXPECT_EQ(Grid.currentIndex().row(), 3);
}

TEST_F(TVorlixDBgridTest, ADoubleClickRunsTheHandlerAndShowsItsError)
{
    Grid.resize(400, 200);
    Grid.show();
    int clicks = 0;
    Grid.OnDblClick = [&] {
        ++clicks;
        throw rtl::Exception(QStringLiteral("No hay fila elegida"));
    };
    const QPointF inside(5, 5);
    QMouseEvent press(QEvent::MouseButtonDblClick, inside, Grid.viewport()->mapToGlobal(inside),
                      Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(Grid.viewport(), &press);
    EXPECT_EQ(clicks, 1);
    ASSERT_EQ(Script.Shown().size(), 1u);
    EXPECT_EQ(Script.Shown()[0].Text, QStringLiteral("No hay fila elegida"));
}

} // namespace
