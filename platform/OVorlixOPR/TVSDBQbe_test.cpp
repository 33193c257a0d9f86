/*
 * Exercises a query-by-example button end to end on a demo server: conditions go in, and the
 * resulting SQL text, bound parameters and row counts are checked. The fixture gives the button a
 * dataset and a base text, then replaces its dialog with a function that records what it was
 * offered and returns a prepared answer. Searches reach the dataset through Buscar, Vquery or a
 * click; expected counts come from a second dataset running SQL written by the test. The order is
 * fixed: the dataset gets its text first, then Inicializar takes it as the base, then searches may
 * run.
 */
#include "platform/OVorlixOPR/SClientDataSet.h"
#include "platform/OVorlixOPR/TVSDBQbe.h"
#include "platform/data/Field.h"
#include "platform/rtl/Exception.h"
#include "platform/ui/ScriptedDialogs.h"
#include "testing/DemoServer.h"
#include "testing/UiApplication.h"

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTimer>
#include <gtest/gtest.h>
#include <memory>
#include <optional>
#include <ostream>
#include <vector>

// Readable failures.
void PrintTo(const TCondicionQbe& condicion, std::ostream* out)
{
    *out << condicion.Campo.toStdString() << " " << TVSDBQbe::TituloOperador(condicion.Operador).toStdString()
         << " «" << condicion.Valor.toStdString() << "»";
}

namespace {

// Ends inside an open where clause, so a narrowing that starts with " AND " can be appended
// directly. Base and Count share it, which keeps both sides of a comparison on the same join.
const QString Joined =
    QStringLiteral("FROM BI_EMPLE a, NM_CONTR b WHERE a.cod_empr = b.cod_empr AND a.cod_empl = b.cod_empl "
                   "AND a.cod_empr = 1");
// cod_empl and cod_empr are in both tables: a condition must name them as the select list does.
const QString Base =
    QStringLiteral("SELECT a.cod_empl, a.nom_empl, b.nro_cont, b.fec_ingr, b.sue_basi AS sueldo ") + Joined +
    QStringLiteral(" ORDER BY a.cod_empl");

class TVSDBQbeTest : public ::testing::Test {
protected:
    // One server serves the whole suite, and the application object is requested before it starts.
    static void SetUpTestSuite()
    {
        testing_support::UiApplication();
        Server = std::make_unique<testing_support::DemoServer>();
    }
    static void TearDownTestSuite() { Server.reset(); }

    void SetUp() override
    {
        FReplaced = ui::SetDialogs(&Script);
        Empleados.SetRemoteServer(&Server->Connection());
        Empleados.SetProviderName(QStringLiteral("DtsPTemporal"));
        Empleados.SetCommandText(Base);
        Qbe.SetDataset(&Empleados);
        // Tag 1 says the base text already has a where clause, so conditions join it with AND;
        // with Tag 0 the first one brings its own WHERE.
        Qbe.SetTag(1);
        Qbe.SetUpperSql(true);
        Qbe.Inicializar();
        // The lambda reads Answer when the dialog is asked for, so a test may set it at any time
        // before the click. An empty optional plays the cancelled dialog.
        Qbe.SetDialogo([this](QWidget*, const QString& caption, const std::vector<TCampoQbe>& campos,
                              const std::vector<TCondicionQbe>& anteriores) {
            Captions.push_back(caption);
            Offered = campos;
            Previous = anteriores;
            return Answer;
        });
    }
    // Script dies with the fixture, so the dialog service that was there before must be put back
    // first.
    void TearDown() override { ui::SetDialogs(FReplaced); }

    // The number of rows of a text the test writes itself.
    static int Count(const QString& where)
    {
        // A dataset of its own leaves the text, rows and cursor of Empleados untouched while
        // counting.
        SClientDataSet count(QStringLiteral("Cuenta"));
        count.SetRemoteServer(&Server->Connection());
        count.SetProviderName(QStringLiteral("DtsPTemporal"));
        count.SetCommandText(QStringLiteral("SELECT COUNT(*) AS N ") + Joined + where);
        count.Open();
        return count.FieldByName(QStringLiteral("N")).AsInteger();
    }

    static inline std::unique_ptr<testing_support::DemoServer> Server;
    ui::TScriptedDialogs Script;
    // Declared before Qbe, which is given its address, so it is destroyed after it.
    SClientDataSet Empleados{QStringLiteral("QryEmpleado")};
    TVSDBQbe Qbe{QStringLiteral("VSDBQbe1")};
    std::optional<std::vector<TCondicionQbe>> Answer;
    std::vector<QString> Captions;
    std::vector<TCampoQbe> Offered;
    std::vector<TCondicionQbe> Previous;

private:
    ui::TDialogService* FReplaced = nullptr;
};

TEST_F(TVSDBQbeTest, ConditionsNarrowTheBaseTextAsParameters)
{
    Qbe.Vquery(QString());
    const int all = Empleados.RecordCount();
    ASSERT_GT(all, 3);
    // The sample values come from a real record, so conditions built to match them find at least
    // that row.
    Empleados.SetRecNo(2);
    const QString code = Empleados.FieldByName(QStringLiteral("cod_empl")).AsString();
    const QString name = Empleados.FieldByName(QStringLiteral("nom_empl")).AsString();
    const QString contract = Empleados.FieldByName(QStringLiteral("nro_cont")).AsString();
    const QDate hired = rtl::ToQDate(Empleados.FieldByName(QStringLiteral("fec_ingr")).AsDateTime());
    using enum TOperadorQbe;
    struct Case {
        const char* Name;
        std::vector<TCondicionQbe> Conditions;
        QString Where; // the same narrowing, written by the test
    };
    // Where repeats each condition with literals instead of parameters. For a name GARCIA, mid(1,
    // 3) in lower case is "arc" and '%%1%' becomes '%arc%'. A hiring date of 5 March 2021 is typed
    // 05/03/2021 but compared as 2021-03-05.
    const std::vector<Case> cases = {
        {"no condition", {}, QString()},
        {"a shared column, by number",
         {{QStringLiteral("COD_EMPL"), Igual, code}},
         QStringLiteral(" AND a.cod_empl = ") + code},
        {"text ignoring case",
         {{QStringLiteral("nom_empl"), Igual, name.toLower()}},
         QStringLiteral(" AND UPPER(a.nom_empl) = UPPER('%1')").arg(name.toLower())},
        {"contains",
         {{QStringLiteral("nom_empl"), Contiene, name.mid(1, 3).toLower()}},
         QStringLiteral(" AND UPPER(a.nom_empl) LIKE UPPER('%%1%')").arg(name.mid(1, 3).toLower())},
        {"starts with",
         {{QStringLiteral("nro_cont"), EmpiezaPor, contract.left(1)}},
         QStringLiteral(" AND b.nro_cont LIKE '%1%'").arg(contract.left(1))},
        {"a date in the button's format",
         {{QStringLiteral("fec_ingr"), MayorIgual, hired.toString(QStringLiteral("dd/MM/yyyy"))}},
         QStringLiteral(" AND b.fec_ingr >= '%1'").arg(hired.toString(QStringLiteral("yyyy-MM-dd")))},
        {"an aliased column",
         {{QStringLiteral("SUELDO"), Mayor, QStringLiteral("1500000")}},
         QStringLiteral(" AND b.sue_basi > 1500000")},
        {"not empty, and a second condition",
         {{QStringLiteral("fec_ingr"), NoEsNulo, QString()}, {QStringLiteral("cod_empl"), Distinto, code}},
         QStringLiteral(" AND b.fec_ingr IS NOT NULL AND a.cod_empl <> ") + code},
    };
    // Nothing is reset between rounds: a search starts again from the base text, so a condition
    // left over from the previous case would make the counts differ.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        Qbe.Buscar(c.Conditions);
        EXPECT_EQ(Empleados.RecordCount(), Count(c.Where));
        EXPECT_EQ(Qbe.Condiciones(), c.Conditions);
    }
    Qbe.Buscar({{QStringLiteral("sueldo"), TOperadorQbe::Mayor, QStringLiteral("0")}});
    EXPECT_TRUE(Empleados.CommandText().contains(QStringLiteral(" AND b.sue_basi > :QBE_1 ")))
        << "an alias is not a column of the where clause";
    // Equal counts would prove little if the test's own conditions narrowed nothing. The indexes
    // are positions in the table above, so reordering the cases breaks these two checks.
    EXPECT_EQ(Count(cases[1].Where), 1);
    EXPECT_LT(Count(cases[3].Where), all);

    Qbe.Buscar({{QStringLiteral("cod_empl"), Igual, code},
                {QStringLiteral("nom_empl"), Contiene, QStringLiteral("x")}});
    // Conditions go in before ORDER BY, and their parameters are numbered from 1 in the order
    // given.
    EXPECT_EQ(Empleados.CommandText(),
              QStringLiteral("SELECT a.cod_empl, a.nom_empl, b.nro_cont, b.fec_ingr, b.sue_basi AS sueldo ") +
                  Joined +
                  QStringLiteral(" AND a.cod_empl = :QBE_1 AND UPPER(a.nom_empl) LIKE UPPER(:QBE_2) ESCAPE "
                                 "'\\' ORDER BY a.cod_empl"));
    EXPECT_EQ(Empleados.Params().ParamByName(QStringLiteral("QBE_1")).AsInteger(), code.toInt());
    // The wildcards are part of the bound value, x becoming %x%, so the SQL text holds only the
    // placeholder.
    EXPECT_EQ(Empleados.Params().ParamByName(QStringLiteral("QBE_2")).AsString(), QStringLiteral("%x%"));
}

// Whatever the user types stays a value: it never becomes SQL text, and a field the dataset does not
// offer cannot be named.
TEST_F(TVSDBQbeTest, WhatTheUserTypesNeverBecomesSql)
{
    using enum TOperadorQbe;
    // Pasted between quotes, this would close the literal and add a condition that is true for
    // every row; bound as a value, it is just a name nobody has.
    const QString injected = QStringLiteral("x' OR '1'='1");
    Qbe.Buscar({{QStringLiteral("nom_empl"), Igual, injected}});
    EXPECT_EQ(Empleados.RecordCount(), 0);
    EXPECT_FALSE(Empleados.CommandText().contains(injected));
    // Unescaped, the pattern would be %%% and match any name.
    Qbe.Buscar({{QStringLiteral("nom_empl"), Contiene, QStringLiteral("%")}});
    EXPECT_EQ(Empleados.RecordCount(), 0) << "the user's % is a character, not a wildcard";

    // The last search left no rows, so the base text is run again to get a count worth comparing.
    Qbe.Vquery(QString());
    const int all = Empleados.RecordCount();
    // cod_empr is a real column of both tables but not in the select list: names are checked
    // against the dataset's fields, not against the tables.
    for (const QString& field : {QStringLiteral("nom_empl = nom_empl OR 1"), QStringLiteral("cod_empr"),
                                 QStringLiteral("1=1) --")}) {
        SCOPED_TRACE(field.toStdString());
        EXPECT_THROW(Qbe.Buscar({{field, Igual, QStringLiteral("1")}}), rtl::EConvertError);
        EXPECT_EQ(Empleados.RecordCount(), all) << "the dataset is left as it was";
    }
}

TEST_F(TVSDBQbeTest, ValuesThatDoNotFitTheirFieldRaiseAndChangeNothing)
{
    Qbe.Vquery(QString());
    const QString text = Empleados.CommandText();
    const int all = Empleados.RecordCount();
    using enum TOperadorQbe;
    // In order: not a number, a date in another format, a well-formed date that does not exist, a
    // text operator on a number, and an empty value for an operator that needs one.
    const std::vector<TCondicionQbe> cases = {
        {QStringLiteral("cod_empl"), Igual, QStringLiteral("doce")},
        {QStringLiteral("fec_ingr"), Igual, QStringLiteral("2024-01-31")},
        {QStringLiteral("fec_ingr"), Igual, QStringLiteral("31/02/2024")},
        {QStringLiteral("sueldo"), Contiene, QStringLiteral("15")},
        {QStringLiteral("nom_empl"), Igual, QString()},
    };
    for (const TCondicionQbe& c : cases) {
        SCOPED_TRACE((c.Campo + QStringLiteral(" ") + c.Valor).toStdString());
        EXPECT_THROW(Qbe.Buscar({c}), rtl::EConvertError);
        // The count alone would miss a new text that had been set but not yet opened.
        EXPECT_EQ(Empleados.CommandText(), text);
        EXPECT_EQ(Empleados.RecordCount(), all);
    }
}

TEST_F(TVSDBQbeTest, TheProgramsConditionAndTheTagJoinTheBaseText)
{
    // The program's condition is raw SQL that brings its own leading AND; it is placed before
    // ORDER BY.
    Qbe.Vquery(QStringLiteral(" AND 1=0"));
    EXPECT_TRUE(Empleados.Active());
    EXPECT_EQ(Empleados.RecordCount(), 0);
    EXPECT_EQ(Empleados.CommandText(),
              QStringLiteral("SELECT a.cod_empl, a.nom_empl, b.nro_cont, b.fec_ingr, b.sue_basi AS sueldo ") +
                  Joined + QStringLiteral(" AND 1=0 ORDER BY a.cod_empl"));

    // The dataset already has a text here, yet that is not enough: the base is what Inicializar
    // took.
    TVSDBQbe fresh(QStringLiteral("SinIniciar"));
    fresh.SetDataset(&Empleados);
    EXPECT_THROW(fresh.Vquery(QString()), rtl::Exception) << "no base text before Inicializar";

    // A base text without a where clause of its own: Tag 0.
    Empleados.Close();
    // Changing the text or the tag calls for a new Inicializar, otherwise searches would still
    // build on the old base.
    Empleados.SetCommandText(QStringLiteral("SELECT COD_PROT, NOM_PROT FROM NM_TPROT"));
    Qbe.SetTag(0);
    Qbe.Inicializar();
    const std::vector<TCampoQbe> fields = Qbe.Campos();
    EXPECT_TRUE(Empleados.Active()) << "a closed dataset is opened without rows to learn its fields";
    EXPECT_EQ(Empleados.RecordCount(), 0);
    ASSERT_EQ(fields.size(), 2u);
    EXPECT_EQ(fields[1].Nombre, QStringLiteral("NOM_PROT"));
    Qbe.Buscar({{QStringLiteral("COD_PROT"), TOperadorQbe::MenorIgual, QStringLiteral("3")}});
    EXPECT_EQ(Empleados.CommandText(),
              QStringLiteral("SELECT COD_PROT, NOM_PROT FROM NM_TPROT WHERE COD_PROT <= :QBE_1"));
    EXPECT_GT(Empleados.RecordCount(), 0);
}

TEST_F(TVSDBQbeTest, AClickRunsTheFormsHandlerThenTheDialog)
{
    Qbe.SetEmpresa(QStringLiteral("Empresa Demo"));
    bool handled = false;
    Qbe.OnClick = [&] {
        // The form restores the base text and the dataset is closed when the dialog opens.
        handled = true;
        Empleados.Close();
    };
    const std::vector<TCondicionQbe> wanted{
        {QStringLiteral("nom_empl"), TOperadorQbe::Contiene, QStringLiteral("a")}};
    Answer = wanted;
    Qbe.click();
    EXPECT_TRUE(handled);
    EXPECT_EQ(Captions, std::vector<QString>{QStringLiteral("Consulta por ejemplo - Empresa Demo")});
    // The five columns of Base, named as in its select list without the table prefix.
    ASSERT_EQ(Offered.size(), 5u);
    EXPECT_EQ(Offered[0].Nombre, QStringLiteral("COD_EMPL"));
    EXPECT_EQ(Offered[4].Nombre, QStringLiteral("sueldo")) << "an alias keeps its case";
    EXPECT_EQ(Empleados.RecordCount(), Count(QStringLiteral(" AND UPPER(a.nom_empl) LIKE '%A%'")));

    // The next dialog starts with the last search; a cancelled one changes nothing.
    const int found = Empleados.RecordCount();
    // No answer means cancelled. The handler still runs and closes the dataset, which explains the
    // zero rows below.
    Answer.reset();
    Qbe.Click();
    EXPECT_EQ(Previous, wanted);
    EXPECT_EQ(Empleados.RecordCount(), 0) << "closed by the handler and opened without rows for the dialog";
    // With false the last search is kept for the next dialog; the plain call further down forgets
    // it.
    Qbe.Inicializar(false);
    Qbe.Click();
    EXPECT_EQ(Previous, wanted);
    Qbe.Inicializar();
    Qbe.Click();
    EXPECT_TRUE(Previous.empty());
    // Rules out that the counts compared after the first click were both zero.
    EXPECT_GT(found, 0);

    // A search that fails from a press is shown to the user.
    Answer =
        std::vector<TCondicionQbe>{{QStringLiteral("cod_empl"), TOperadorQbe::Igual, QStringLiteral("doce")}};
    // The text "doce" does not fit a numeric field; the exception stays inside the click and
    // becomes one error message.
    Qbe.click();
    ASSERT_EQ(Script.Shown().size(), 1u);
    EXPECT_EQ(Script.Shown()[0].Kind, ui::TMessageKind::Error);
}

// The real dialog, answered once it is open, as a user would answer it.
TEST_F(TVSDBQbeTest, TheRealDialogHandsBackTheLinesWithAValue)
{
    // An empty function brings back the built-in dialog in place of the fixture's.
    Qbe.SetDialogo({});
    Qbe.Buscar({{QStringLiteral("nom_empl"), TOperadorQbe::EmpiezaPor, QStringLiteral("zz")}});
    int polls = 0;
    QTimer timer;
    // Click does not return while the modal dialog is open, so the answers come from a timer that
    // fires in the dialog's own event loop.
    QObject::connect(&timer, &QTimer::timeout, [&] {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        // At 10 ms a tick this is about three seconds, after which a modal dialog that is not the
        // expected one is dismissed rather than waited on.
        if (++polls > 300 && dialog)
            dialog->reject();
        if (!dialog || dialog->objectName() != QStringLiteral("DlgQbe"))
            return;
        // Stopped before the dialog is touched, so a later tick cannot answer it twice.
        timer.stop();
        auto* table = dialog->findChild<QTableWidget*>();
        ASSERT_EQ(table->rowCount(), 1) << "the last search";
        // Column 2 holds the value and column 1 the operator, which is picked by its position in
        // the list.
        qobject_cast<QLineEdit*>(table->cellWidget(0, 2))->setText(QStringLiteral("a"));
        qobject_cast<QComboBox*>(table->cellWidget(0, 1))->setCurrentIndex(6); // contiene
        for (QPushButton* button : dialog->findChildren<QPushButton*>())
            if (button->text() == QStringLiteral("Agregar condición"))
                button->click(); // a line left without a value
        for (QPushButton* button : dialog->findChildren<QPushButton*>())
            if (button->text() == QStringLiteral("Aceptar"))
                button->click();
    });
    // Has to be started before Click, which blocks until the dialog closes.
    timer.start(10);
    Qbe.Click();
    // The line without a value is dropped, and the field comes back as NOM_EMPL, the dataset's
    // spelling, although the earlier search wrote it in lower case.
    const std::vector<TCondicionQbe> expected{
        {QStringLiteral("NOM_EMPL"), TOperadorQbe::Contiene, QStringLiteral("a")}};
    EXPECT_EQ(Qbe.Condiciones(), expected);
    EXPECT_EQ(Empleados.RecordCount(), Count(QStringLiteral(" AND UPPER(a.nom_empl) LIKE '%A%'")));
}

} // namespace
