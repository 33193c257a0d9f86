/*
 * Runs the pool with one writer and with four, and checks the files through their text and the
 * futures through their state. The parameterised tests cover what both modes share: separate
 * failures, passwords and the order of documents for one file. The plain tests cover the
 * synchronous mode and the choice of the number of writers.
 */
#include "platform/reporting/PdfFilePool.h"
#include "platform/rtl/Exception.h"
#include "testing/PdfText.h"
#include "testing/ScopedEnvironment.h"
#include "testing/UiApplication.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QThread>
#include <future>
#include <gtest/gtest.h>
#include <vector>

namespace {

using reporting::TPdfFilePool;

// A one-page report that reads `text`.
reporting::TPreparedReport Documento(const QString& text)
{
    reporting::TPageObject memo;
    memo.BoundsMm = QRectF(10, 10, 150, 10);
    memo.Text = text;
    reporting::TPreparedReport report;
    report.Pages.resize(1);
    report.Pages[0].Objects.push_back(memo);
    return report;
}

// Options that encrypt with this user password, so a mix-up between documents shows as a file that
// its own password does not open.
reporting::TPdfExportOptions ConClave(const QString& password)
{
    reporting::TPdfExportOptions options;
    options.UserPassword = password;
    return options;
}

// The parameter is the number of writers given to the pool.
class PdfFilePoolTest : public ::testing::TestWithParam<int> {
protected:
    void SetUp() override
    {
        testing_support::UiApplication();
        ASSERT_TRUE(FFolder.isValid());
    }

    QString Ruta(const QString& name) const { return FFolder.filePath(name); }

    QTemporaryDir FFolder;
};

// Each document reaches its own file, encrypted with its own password, whatever the number of writers;
// a document that cannot be written answers its own failure and leaves the others alone.
TEST_P(PdfFilePoolTest, EachDocumentReachesItsFileAndEachFailureItsOwnAnswer)
{
    // Twelve documents exceed the five that a pool of four writers admits at a time, so Save also
    // has to wait during the loop.
    constexpr int Documentos = 12;
    constexpr int Fallido = 5;
    std::vector<std::future<void>> escritos;
    {
        // The pool lives only in this inner block; its destructor waits, so the futures are
        // examined after the workers have gone.
        TPdfFilePool pool(GetParam());
        EXPECT_EQ(pool.Threads(), GetParam());
        for (int i = 0; i < Documentos; ++i) {
            const QString ruta = i == Fallido ? Ruta(QStringLiteral("no-existe/doc.pdf"))
                                              : Ruta(QStringLiteral("doc%1.pdf").arg(i));
            escritos.push_back(pool.Save(Documento(QStringLiteral("Documento número %1").arg(i)),
                                         ConClave(QStringLiteral("clave%1").arg(i)), ruta));
        }
    }
    for (int i = 0; i < Documentos; ++i) {
        SCOPED_TRACE(i);
        // A wait of zero seconds just polls: it tells whether the result is there without giving
        // it time to arrive.
        ASSERT_EQ(escritos[i].wait_for(std::chrono::seconds(0)), std::future_status::ready)
            << "the pool waits for its documents when it goes";
        if (i == Fallido) {
            try {
                // get() throws again, in this thread, the exception that was stored while writing.
                escritos[i].get();
                ADD_FAILURE() << "a folder that does not exist";
            } catch (const rtl::Exception& error) {
                EXPECT_TRUE(error.Message().startsWith(QStringLiteral("No se pudo escribir el archivo")))
                    << error.Message().toStdString();
            }
            continue;
        }
        EXPECT_NO_THROW(escritos[i].get());
        const QString ruta = Ruta(QStringLiteral("doc%1.pdf").arg(i));
        EXPECT_EQ(testing_support::PdfText(ruta, QStringLiteral("clave%1").arg(i)),
                  QStringLiteral("Documento número %1").arg(i));
        EXPECT_TRUE(testing_support::PdfText(ruta, QString()).isEmpty()) << "opened without its password";
    }
    // Twelve documents less the failed one leave 11 files in the folder.
    EXPECT_EQ(QDir(FFolder.path()).entryList(QDir::Files).size(), Documentos - 1)
        << "nothing half-written is left";
}

// Documents for the same file are written in the order they were handed over: the later one stays.
TEST_P(PdfFilePoolTest, TheLaterDocumentOfAFileIsTheOneThatStays)
{
    const QString ruta = Ruta(QStringLiteral("mismo.pdf"));
    TPdfFilePool pool(GetParam());
    // The futures are dropped on purpose: they come from a promise, not from std::async, so
    // destroying them does not block. The path is the same 40 times, so each Save waits for the
    // one before.
    for (int i = 0; i < 40; ++i)
        pool.Save(Documento(QStringLiteral("Versión %1").arg(i)), ConClave(QStringLiteral("clave")), ruta);
    pool.WaitForDone();
    EXPECT_EQ(testing_support::PdfText(ruta, QStringLiteral("clave")), QStringLiteral("Versión 39"));
}

// One takes the branch that writes inside Save, four the one with workers.
INSTANTIATE_TEST_SUITE_P(Writers, PdfFilePoolTest, ::testing::Values(1, 4));

TEST(PdfFilePool, OneWriterWritesEachFileBeforeSaveReturns)
{
    testing_support::UiApplication();
    QTemporaryDir folder;
    TPdfFilePool pool(1);
    std::future<void> escrito = pool.Save(Documento(QStringLiteral("Ya")), ConClave(QStringLiteral("c")),
                                          folder.filePath(QStringLiteral("ya.pdf")));
    // Ready without any call to WaitForDone, since the caller's thread did the writing.
    EXPECT_EQ(escrito.wait_for(std::chrono::seconds(0)), std::future_status::ready);
    EXPECT_TRUE(QFileInfo::exists(folder.filePath(QStringLiteral("ya.pdf"))));
    EXPECT_EQ(TPdfFilePool(0).Threads(), 1) << "at least one writer";
}

TEST(PdfFilePool, TheSettingGivesTheNumberOfWritersAndTheCoresOtherwise)
{
    // The same fallback as PdfWriterThreads, so the test holds on any machine.
    const int nucleos = std::max(1, QThread::idealThreadCount());
    // Zero, a negative number and a word all fall back to the cores; 1 is the smallest setting
    // obeyed.
    const struct {
        const char* Valor; // null: not set
        int Hilos;
    } casos[] = {{nullptr, nucleos},  {"1", 1},     {"3", 3}, {"0", nucleos}, {"-2", nucleos},
                 {"muchos", nucleos}, {"", nucleos}};
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.Valor ? caso.Valor : "(sin valor)");
        testing_support::ScopedEnvironment entorno;
        entorno.Set("VORLIX_PDF_THREADS", QByteArray());
        // A null entry removes the variable from the environment, which is a different case from
        // one set to something that is no number.
        if (caso.Valor)
            entorno.Set("VORLIX_PDF_THREADS", caso.Valor);
        else
            qunsetenv("VORLIX_PDF_THREADS");
        EXPECT_EQ(reporting::PdfWriterThreads(), caso.Hilos);
    }
}

} // namespace
