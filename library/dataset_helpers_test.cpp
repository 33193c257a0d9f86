/*
 * Checks the dataset helpers on small in-memory tables built row by row for the tests. One fixture
 * supplies a filled source table, and a second one derived from it adds an empty destination with
 * one more field. Many tests loop over a list of cases, put the source back on a known record
 * before each call, and then look at the result, the record number and the state of the controls.
 * Two of the reading helpers move the cursor of the table they read, so a table's own position has
 * to be checked before they run on it.
 */
#include "library/dataset_helpers.h"
#include "platform/data/ClientDataSet.h"
#include "platform/data/Field.h"
#include "platform/data/FieldTypes.h"
#include "platform/rtl/Exception.h"
#include "testing/QtPrinters.h"

#include <QByteArray>
#include <QString>
#include <cstddef>
#include <functional>
#include <gtest/gtest.h>
#include <utility>
#include <vector>

using data::TClientDataSet;
using data::TDataSetState;
using data::TFieldType;
using rtl::Variant;

namespace {

QString S(const char* utf8)
{
    return QString::fromUtf8(utf8);
}

// Opens the table on the field definitions, appends the rows (one value per definition, in order) and goes
// to its first record.
void Fill(TClientDataSet& set, data::TFieldDefs defs, const std::vector<data::TRecordValues>& rows)
{
    set.FieldDefs() = std::move(defs);
    set.CreateDataSet();
    for (const data::TRecordValues& row : rows) {
        set.Append();
        // Values are matched through the definitions and not through the table's fields, so a
        // calculated field added beforehand takes no value from the row. A row may be shorter than
        // the definitions, which leaves the remaining fields unset, but must not be longer.
        for (std::size_t i = 0; i < row.size(); ++i)
            set.FieldByName(set.FieldDefs()[i].Name).SetValue(row[i]);
        set.Post();
    }
    if (!rows.empty())
        set.First();
}

// Walks the table to its end and leaves the cursor there, so a check of the record number has to
// come first.
std::vector<int> Ids(TClientDataSet& set)
{
    std::vector<int> ids;
    for (set.First(); !set.Eof(); set.Next())
        ids.push_back(set.FieldByName(QStringLiteral("ID")).AsInteger());
    return ids;
}

// The explicit length of 2 keeps the leading zero byte, which would otherwise end the literal.
// Photo(3) is the bytes 00 and FF followed by the digit 3; FF never occurs in UTF-8, so a detour
// through text would show up as a changed value.
QByteArray Photo(int id)
{
    return QByteArray("\x00\xff", 2) + QByteArray::number(id);
}

// Five employees; the second has no photo.
class Empleados : public testing::Test {
protected:
    void SetUp() override
    {
        // Each ID equals its record number, which lets the tests compare the two directly. The
        // line break in the memo is a CR LF pair because XML parsing turns an unescaped pair into
        // a single LF.
        std::vector<data::TRecordValues> rows;
        for (int id = 1; id <= 5; ++id)
            rows.push_back({id, QStringLiteral("Nombre %1").arg(id),
                            id == 2 ? Variant::Null() : Variant(Photo(id)),
                            QStringLiteral("nota\r\n%1").arg(id)});
        Fill(FOrigen, EmployeeFields(), rows);
    }

    // The order of the definitions matters: the rows above list their values in it, and an empty
    // name list returns the values in it.
    static data::TFieldDefs EmployeeFields()
    {
        return {{QStringLiteral("ID"), TFieldType::ftInteger},
                {QStringLiteral("NOMBRE"), TFieldType::ftString, 20},
                {QStringLiteral("FOTO"), TFieldType::ftBlob},
                {QStringLiteral("NOTA"), TFieldType::ftMemo}};
    }

    // Covers both things a saved cursor has to undo: the move away from the record and the
    // disabling of the controls.
    void ExpectPositionKept(int recNo)
    {
        EXPECT_EQ(FOrigen.RecNo(), recNo);
        EXPECT_FALSE(FOrigen.ControlsDisabled());
    }

    TClientDataSet FOrigen{QStringLiteral("Origen")};
};

// ---- Record ranges as data packets ----------------------------------------------------------------------

struct RangeCase {
    int Primero;
    int Ultimo;
    std::vector<int> Ids;
};

TEST_F(Empleados, RangoRegistrosXMLHoldsTheRecordsOfTheRange)
{
    // Both bounds are inclusive and get clamped to the five records: 0..1 becomes 1..1 and 5..9
    // becomes 5..5. 6..9 becomes 6..5 and is as empty as 4..2.
    const std::vector<RangeCase> cases = {
        {2, 4, {2, 3, 4}}, {1, 5, {1, 2, 3, 4, 5}}, {3, 3, {3}}, {4, 2, {}}, {0, 1, {1}}, {5, 9, {5}},
        {6, 9, {}},
    };
    for (const RangeCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.Primero << ".." << c.Ultimo);
        // No exported range stops on record 2, so finding the source there afterwards means that
        // the cursor was really put back.
        FOrigen.SetRecNo(2);
        const QString xml = RangoRegistrosXML(FOrigen, c.Primero, c.Ultimo);
        ExpectPositionKept(2);
        // A range without records still gives a packet with the field definitions; the empty text
        // is kept for a closed table or a failure.
        ASSERT_FALSE(xml.isEmpty());
        TClientDataSet range;
        range.SetXMLData(xml);
        EXPECT_EQ(Ids(range), c.Ids);
        EXPECT_EQ(range.FieldCount(), FOrigen.FieldCount());
    }
}

TEST_F(Empleados, RangoRegistrosXMLCopiesValuesOfEveryKind)
{
    TClientDataSet range;
    range.SetXMLData(RangoRegistrosXML(FOrigen, 1, 2));
    // The range starts at record 1, so both tables can be walked in step. The shorter one ends the
    // loop after two records, the second of which has the null photo.
    for (range.First(), FOrigen.First(); !range.Eof(); range.Next(), FOrigen.Next())
        for (int i = 0; i < FOrigen.FieldCount(); ++i) {
            SCOPED_TRACE(FOrigen.Fields(i).FieldName().toStdString());
            EXPECT_EQ(range.Fields(i).Value(), FOrigen.Fields(i).Value());
            // Compared on top of the value, so that a value that comes back equal but with another
            // type fails too.
            EXPECT_EQ(range.Fields(i).Value().Type(), FOrigen.Fields(i).Value().Type());
        }
}

TEST(RangoRegistrosXML, LeavesOutCalculatedFieldsAndTheValuesOfReadOnlyOnes)
{
    TClientDataSet source;
    source.AddField({QStringLiteral("DOBLE"), TFieldType::ftInteger}, data::TFieldKind::fkCalculated);
    source.OnCalcFields = [](data::TDataSet& set) {
        set.FieldByName(QStringLiteral("DOBLE"))
            .SetAsInteger(2 * set.FieldByName(QStringLiteral("ID")).AsInteger());
    };
    Fill(source,
         {{QStringLiteral("ID"), TFieldType::ftInteger}, {QStringLiteral("CLAVE"), TFieldType::ftString, 5}},
         {{1, S("a")}, {2, S("b")}});
    // Set only after Fill, which has to write this field itself. The export still defines CLAVE in
    // the new table but copies no value into it, hence the nulls expected below.
    source.FieldByName(QStringLiteral("CLAVE")).SetReadOnly(true);

    TClientDataSet range;
    range.SetXMLData(RangoRegistrosXML(source, 1, 2));
    EXPECT_EQ(Ids(range), (std::vector<int>{1, 2}));
    EXPECT_EQ(range.FindField(QStringLiteral("DOBLE")), nullptr);
    for (range.First(); !range.Eof(); range.Next())
        EXPECT_TRUE(range.FieldByName(QStringLiteral("CLAVE")).IsNull());
}

TEST_F(Empleados, RangoRegistrosXMLGivesTheEmptyTextOnFailureAndStillRestores)
{
    bool failed = false;
    FOrigen.AfterScroll = [&](data::TDataSet& set) {
        // The export passes records 1, 2 and 3 and fails on reaching 4. The flag limits the
        // handler to one throw, and checking it later proves that the empty text came from this
        // failure.
        if (!failed && set.RecNo() == 4) {
            failed = true;
            throw rtl::Exception(QStringLiteral("falla al desplazarse"));
        }
    };
    FOrigen.SetRecNo(2);
    EXPECT_EQ(RangoRegistrosXML(FOrigen, 1, 5), QString());
    EXPECT_TRUE(failed);
    ExpectPositionKept(2);

    TClientDataSet closed;
    EXPECT_EQ(RangoRegistrosXML(closed, 1, 5), QString());
}

// ---- Field values ---------------------------------------------------------------------------------------

struct ValuesCase {
    const char* Campos;
    Variant Expected;
    const char* Missing;
};

TEST_F(Empleados, ValoresCamposAndCamposNoExistentesOfTheCurrentRecord)
{
    FOrigen.SetRecNo(3);
    // Names are found whatever their case, and the values follow the order of the list, not that
    // of the table. A missing name is reported trimmed but in its own spelling, so " y " comes
    // back as "y".
    const std::vector<ValuesCase> cases = {
        {"ID;ZZZ", Variant::ArrayOf({3, Variant::Null()}), "ZZZ"},
        {" nombre ; id ", Variant::ArrayOf({S("Nombre 3"), 3}), ""},
        {"ID;", Variant::ArrayOf({3}), ""},
        {"", Variant::ArrayOf({3, S("Nombre 3"), Photo(3), S("nota\r\n3")}), ""},
        {"X;ID; y ", Variant::ArrayOf({Variant::Null(), 3, Variant::Null()}), "X;y"},
    };
    for (const ValuesCase& c : cases) {
        SCOPED_TRACE(c.Campos);
        // Starts as a plain number to show that the helper replaces whatever the variant held.
        Variant values = 5;
        ValoresCampos(FOrigen, S(c.Campos), values);
        EXPECT_EQ(values, c.Expected);
        ASSERT_TRUE(values.IsArray());
        // Null is checked by itself, so that the test does not depend on how Null compares with
        // other values.
        for (int i = 0; i < values.ArrayLength(); ++i)
            EXPECT_EQ(values[i].IsNull(), c.Expected[i].IsNull());
        EXPECT_EQ(CamposNoExistentes(FOrigen, S(c.Campos)), S(c.Missing));
    }
}

TEST(ValoresCampos, EmptyArrayWhenTheDataSetIsClosedOrEmpty)
{
    TClientDataSet closed;
    TClientDataSet empty;
    Fill(empty, {{QStringLiteral("ID"), TFieldType::ftInteger}}, {});
    for (const TClientDataSet* set : {&closed, &empty}) {
        Variant values = 5;
        ValoresCampos(*set, QStringLiteral("ID;ZZZ"), values);
        EXPECT_TRUE(values.IsArray());
        EXPECT_EQ(values.ArrayLength(), 0);
        // ZZZ is missing from both tables but is not reported, because without a current record
        // the names are not looked up.
        EXPECT_EQ(CamposNoExistentes(*set, QStringLiteral("ID;ZZZ")), QString());
    }
}

// ---- Moves ----------------------------------------------------------------------------------------------

struct MoveCase {
    int Registro;
    int RecNo;
};

TEST_F(Empleados, IrARegistroMovesWithControlsDisabled)
{
    std::vector<bool> disabledWhileScrolling;
    FOrigen.AfterScroll = [&](data::TDataSet& set) {
        disabledWhileScrolling.push_back(set.ControlsDisabled());
    };
    // From record 2, a target of 4 is a move by 2, and 9 is a move by 7 that stops at the last
    // record, 5. Zero, a negative number and the current record number cause no move.
    const std::vector<MoveCase> cases = {{4, 4}, {1, 1}, {9, 5}, {0, 2}, {-3, 2}, {2, 2}};
    for (const MoveCase& c : cases) {
        SCOPED_TRACE(c.Registro);
        FOrigen.SetRecNo(2);
        // Drops what the handler noted while the test itself went to record 2.
        disabledWhileScrolling.clear();
        EXPECT_EQ(&IrARegistro(FOrigen, c.Registro), &FOrigen);
        ExpectPositionKept(c.RecNo);
        // One scroll with the controls disabled is expected when the record changes, and none when
        // it stays 2.
        EXPECT_EQ(disabledWhileScrolling, std::vector<bool>(c.RecNo == 2 ? 0 : 1, true));
    }
}

TEST_F(Empleados, PrimerRegistroAndSiguienteRegistroHandTheDataSetBack)
{
    FOrigen.SetRecNo(4);
    // From record 4 to the first and on to the second; the calls can be nested because each
    // returns the dataset it was given.
    EXPECT_EQ(SiguienteRegistro(PrimerRegistro(FOrigen)).RecNo(), 2);
}

// ---- Record and table copies ----------------------------------------------------------------------------

class Copias : public Empleados {
protected:
    void SetUp() override
    {
        Empleados::SetUp();
        data::TFieldDefs fields = EmployeeFields();
        // The source has no EXTRA field, so a copy must leave it null.
        fields.push_back({QStringLiteral("EXTRA"), TFieldType::ftString, 10});
        Fill(FDestino, fields, {});
    }

    // Moves the destination to the given record and leaves it there.
    Variant Value(int recNo, const char* field)
    {
        FDestino.SetRecNo(recNo);
        return FDestino.FieldByName(S(field)).Value();
    }

    TClientDataSet FDestino{QStringLiteral("Destino")};
};

struct CopyCase {
    const char* Name;
    std::function<void(TClientDataSet&, TClientDataSet&)> Copy;
    bool NombreCopiado;
};

TEST_F(Copias, CopiarRegistrosAppendsEveryRecordLeavingOutTheNamedFields)
{
    const std::vector<CopyCase> cases = {
        {"left out",
         [](auto& to, auto& from) { CopiarRegistros(to, from, QStringLiteral(" nombre ;EXTRA")); }, false},
        {"whole table", [](auto& to, auto& from) { CopiarTabla(to, from); }, true},
    };
    for (const CopyCase& c : cases) {
        SCOPED_TRACE(c.Name);
        // Copies append, so the records of the previous case would otherwise stay in front.
        FDestino.EmptyDataSet();
        FOrigen.SetRecNo(3);
        c.Copy(FDestino, FOrigen);
        ExpectPositionKept(3);
        EXPECT_EQ(FDestino.RecNo(), 1);
        EXPECT_FALSE(FDestino.ControlsDisabled());
        // Stops the test on a mismatch, since the loop below uses the ID as the record number.
        ASSERT_EQ(Ids(FDestino), (std::vector<int>{1, 2, 3, 4, 5}));
        for (int id = 1; id <= 5; ++id) {
            SCOPED_TRACE(id);
            EXPECT_EQ(Value(id, "NOMBRE"),
                      c.NombreCopiado ? Variant(QStringLiteral("Nombre %1").arg(id)) : Variant::Null());
            EXPECT_EQ(Value(id, "FOTO"), id == 2 ? Variant::Null() : Variant(Photo(id)));
            EXPECT_EQ(Value(id, "NOTA"), Variant(QStringLiteral("nota\r\n%1").arg(id)));
            EXPECT_TRUE(Value(id, "EXTRA").IsNull());
        }
    }
}

TEST_F(Copias, CopiarTablaCancelsAPendingEditOfTheDestination)
{
    FDestino.Append();
    FDestino.FieldByName(QStringLiteral("ID")).SetAsInteger(9);
    FDestino.FieldByName(QStringLiteral("NOMBRE")).SetAsString(QStringLiteral("original"));
    FDestino.Post();
    // The change to "cambio" is still unposted when the copy starts. The copy cancels it first, so
    // record 9 keeps "original" and the five source records follow it.
    FDestino.Edit();
    FDestino.FieldByName(QStringLiteral("NOMBRE")).SetAsString(QStringLiteral("cambio"));

    CopiarTabla(FDestino, FOrigen);
    EXPECT_EQ(Ids(FDestino), (std::vector<int>{9, 1, 2, 3, 4, 5}));
    EXPECT_EQ(Value(1, "NOMBRE"), Variant(QStringLiteral("original")));
}

TEST_F(Copias, NothingIsCopiedFromAClosedOrEmptySource)
{
    TClientDataSet closed;
    TClientDataSet empty;
    Fill(empty, EmployeeFields(), {});
    for (TClientDataSet* source : {&closed, &empty}) {
        CopiarTabla(FDestino, *source);
        CopiarRegistro(FDestino, *source, QString());
        // Still browsing means that the single copy returned before putting the empty destination
        // into append state.
        EXPECT_EQ(FDestino.State(), TDataSetState::dsBrowse);
        EXPECT_TRUE(FDestino.IsEmpty());
    }
}

TEST_F(Copias, AFailedCopyStillRestoresTheSourceAndEnablesTheControls)
{
    TClientDataSet source;
    // 70000 does not fit a 16-bit field, whose largest value is 32767, so the copy fails on the
    // second record after the first was posted. The source starts on record 3, so being there
    // afterwards shows that it was put back while the exception passed through.
    Fill(source, {{QStringLiteral("ID"), TFieldType::ftInteger}}, {{1}, {70000}, {3}});
    TClientDataSet narrow;
    Fill(narrow, {{QStringLiteral("ID"), TFieldType::ftSmallint}}, {});
    source.SetRecNo(3);
    EXPECT_THROW(CopiarTabla(narrow, source), rtl::EConvertError);
    EXPECT_EQ(source.RecNo(), 3);
    EXPECT_FALSE(source.ControlsDisabled());
    EXPECT_FALSE(narrow.ControlsDisabled());
}

TEST_F(Copias, ABlobThatCannotBeTakenOverIsSkipped)
{
    TClientDataSet source;
    // The destination's field type picks the way a value is copied: FOTO is a blob there, so bytes
    // are asked of an integer field. That failure is swallowed, the photo stays null and the rest
    // of the record is still posted.
    Fill(source,
         {{QStringLiteral("ID"), TFieldType::ftInteger}, {QStringLiteral("FOTO"), TFieldType::ftInteger}},
         {{7, 123}});
    CopiarTabla(FDestino, source);
    EXPECT_EQ(Ids(FDestino), std::vector<int>{7});
    EXPECT_TRUE(Value(1, "FOTO").IsNull());
}

struct StateCase {
    const char* Name;
    std::function<void(TClientDataSet&)> Prepare;
    // The state right after the copy, which leaves posting to its caller.
    TDataSetState State;
    std::vector<int> IdsAfterPost;
};

TEST_F(Copias, CopiarRegistroAppendsToAnEmptyTableAndEditsAnyOther)
{
    const auto addNine = [](TClientDataSet& to) {
        to.Append();
        to.FieldByName(QStringLiteral("ID")).SetAsInteger(9);
        to.Post();
    };
    // Editing overwrites record 9, which leaves only ID 3. In the last case record 9 is already
    // posted and a new one is pending, so the copy fills the pending one and both remain.
    const std::vector<StateCase> cases = {
        {"empty", [](TClientDataSet&) {}, TDataSetState::dsInsert, {3}},
        {"with a record", addNine, TDataSetState::dsEdit, {3}},
        {"already inserting",
         [&](TClientDataSet& to) {
             addNine(to);
             to.Append();
         },
         TDataSetState::dsInsert,
         {9, 3}},
    };
    FOrigen.SetRecNo(3);
    for (const StateCase& c : cases) {
        SCOPED_TRACE(c.Name);
        FDestino.EmptyDataSet();
        c.Prepare(FDestino);
        CopiarRegistro(FDestino, FOrigen, QString());
        EXPECT_EQ(FDestino.State(), c.State);
        FDestino.Post();
        EXPECT_EQ(Ids(FDestino), c.IdsAfterPost);
        EXPECT_EQ(FOrigen.RecNo(), 3);
    }
}

TEST_F(Copias, CopiarRegistroWritesOnlyTheValuesThatDiffer)
{
    FOrigen.SetRecNo(3);
    CopiarTabla(FDestino, FOrigen);
    // Set after the table copy, which has to write the names first.
    FDestino.FieldByName(QStringLiteral("NOMBRE")).SetReadOnly(true);

    // Equal values leave the read-only field alone; a different one has to be written and cannot be.
    FDestino.SetRecNo(3);
    EXPECT_NO_THROW(CopiarRegistro(FDestino, FOrigen, QString()));
    // Even a copy that writes no value puts the record into edit state, so this ends the edit
    // before moving on.
    FDestino.Cancel();
    // The table copy left the source on record 3, so "Nombre 4" now meets "Nombre 3" and the
    // read-only field has to be written.
    FDestino.SetRecNo(4);
    try {
        CopiarRegistro(FDestino, FOrigen, QString());
        ADD_FAILURE() << "sin excepción";
    } catch (const rtl::Exception& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("El campo 'NOMBRE' no se puede modificar"));
    }
}

} // namespace
