/*
 * Tests how the engine turns the program text of a run into the path of a local signature picture.
 * SetUp redirects the local data folder and lends the engine a server connection, then Run opens a
 * company's employees and prepares the engine. Each test next calls CargarTextoFirma and looks at
 * gStFirma, the exception or the local folder. Company 8 takes the path by organisation unit and
 * company 1 the one without a digital signature.
 */
#include "platform/data/Field.h"
#include "platform/rtl/Exception.h"
#include "report/engine_fixture.h"
#include "testing/ScopedEnvironment.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace {

// The local data folder of the test, and the previous setting put back afterwards.
class SignatureTest : public engine_testing::EngineTest {
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        FEnvironment.Set("XDG_DATA_HOME", QFile::encodeName(FLocal.path()));
        Engine().DCOMCnction = &catalogue_testing::ProbeForm->DCOMCnction;
    }

    // The engine prepared for a definitive format A run of the company, the employee query on its first
    // employee (prepared afterwards, so that no scroll loads a signature before the test asks).
    void Run(int company)
    {
        OpenEmployees(company);
        // CargarTextoFirma looks up the program text and the unit's row by this company, so it
        // must match the company whose employees are open.
        Engine().gSmCodEmpr = static_cast<std::int16_t>(company);
        Preparar();
    }

    // The signature file of the current employee's organisation unit, as the demo world names it.
    static QString UnitSignature()
    {
        // The employee's rmt_nive selects a GN_ANIVE row, whose tree, level and code columns then
        // lead to the GN_INFSC row that holds the file name.
        const auto unit = OpenText(
            QStringLiteral("SELECT a.SEC_FIRM FROM GN_INFSC a, GN_ANIVE b WHERE b.COD_EMPR = :E AND "
                           "b.RMT_ANIV = :N AND a.COD_EMPR = b.COD_EMPR AND a.COD_ARBO = b.COD_ARBO AND "
                           "a.IDE_ARBO = b.IDE_ARBO AND a.NUM_NIVE = b.NUM_NIVE AND a.COD_NIVE = b.COD_NIVE"),
            {Catalogue().QryEmpleado.FieldByName(QStringLiteral("cod_empr")).Value(),
             Catalogue().QryEmpleado.FieldByName(QStringLiteral("rmt_nive")).Value()});
        return unit->IsEmpty() ? QString() : unit->FieldByName(QStringLiteral("SEC_FIRM")).AsString();
    }

    // The file is closed when the helper returns, so its bytes are written out before the engine
    // asks for it.
    static void ServerFile(const QString& name, const QByteArray& bytes)
    {
        QDir root(Demo().FileRoot());
        root.mkpath(QStringLiteral("firmas"));
        QFile file(root.filePath(QStringLiteral("firmas/") + name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }

    QTemporaryDir FLocal;

private:
    // Declared after FLocal and so destroyed first: the variable has its earlier value back before
    // the folder is removed.
    testing_support::ScopedEnvironment FEnvironment;
};

// Eight bytes of PNG signature and 18 of plain text make the 26.
const QByteArray Png("\x89PNG\r\n\x1a\n firma del gerente", 26);

TEST_F(SignatureTest, TheUnitsSignatureIsCheckedFetchedAndNamedByItsLocalCopy)
{
    Run(8);
    const QString name = UnitSignature();
    ASSERT_FALSE(name.isEmpty()) << "the demo world signs by organisation unit in company 8";
    ServerFile(name, Png);
    Engine().CargarTextoFirma();
    EXPECT_TRUE(Engine().gStFirma.startsWith(FLocal.path())) << Engine().gStFirma.toStdString();
    EXPECT_TRUE(Engine().gStFirma.endsWith(QStringLiteral("/Tmp/VNmFespo/") + name));
    QFile local(Engine().gStFirma);
    ASSERT_TRUE(local.open(QIODevice::ReadOnly));
    EXPECT_EQ(local.readAll(), Png);
}

TEST_F(SignatureTest, ASignatureTheServerCannotShowFailsTheEmployee)
{
    Run(8);
    const QString name = UnitSignature();
    // Ensures the missing-file case first; the same name is then written with bytes that lack the
    // PNG signature.
    QFile::remove(QDir(Demo().FileRoot()).filePath(QStringLiteral("firmas/") + name));
    EXPECT_THROW(Engine().CargarTextoFirma(), rtl::Exception);
    ServerFile(name, QByteArray("no es una imagen"));
    EXPECT_THROW(Engine().CargarTextoFirma(), rtl::Exception) << "the server checks that it is a picture";
}

TEST_F(SignatureTest, WithoutDigitalSignatureNoPictureIsAskedFor)
{
    Run(1);
    // A leftover value shows that the engine clears the field, not that it merely started empty.
    Engine().gStFirma = QStringLiteral("una firma anterior");
    Engine().CargarTextoFirma();
    EXPECT_TRUE(Engine().gStFirma.isEmpty());
    EXPECT_FALSE(QDir(FLocal.filePath(QStringLiteral("Selvanorte/Vorlix/Tmp/VNmFespo"))).exists());
}

} // namespace
