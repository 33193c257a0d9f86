// The main job at two sizes: the host in batch mode, with the application server in its own process,
// writes the format A definitive settlement of every employee contract of company 1 as one PDF file
// each, for a demo world of 100 and of 1,000 employees. The documents per second at 1,000 must be at
// least 0.75 of the rate at 100, and the host's peak memory at 1,000 at most twice its peak at 100.
//
// Each run is a fresh host process, so its peak resident size is its own; the demo databases are made
// beforehand and are not timed. The rate is that of the document loop, from the first file written to
// the last, so that the host's start, login and company load, the same at both sizes, do not flatter the
// smaller run.

#include "db/DemoData.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <chrono>
#include <cstdio>
#include <spawn.h>
#include <stdexcept>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <vector>

extern char** environ;

namespace {

struct TCorrida {
    int Documentos = 0;
    double Segundos = 0;    // the whole host process
    double SegundosPdf = 0; // from the first document written to the last
    long PicoKb = 0;
    double PorSegundo() const { return SegundosPdf > 0 ? (Documentos - 1) / SegundosPdf : 0; }
};

void Escribir(const QString& archivo, const QString& texto)
{
    QFile file(archivo);
    if (!file.open(QIODevice::WriteOnly))
        throw std::runtime_error("no se pudo escribir " + archivo.toStdString());
    file.write(texto.toUtf8());
}

TCorrida Correr(const QString& host, int empleados)
{
    QTemporaryDir carpeta;
    const QDir dir(carpeta.path());
    const QString clave = QStringLiteral("clave-del-banco-de-pruebas");
    db::GenerateDemoDatabase(dir.filePath(QStringLiteral("payroll.sqlite")), {empleados, 1, clave});
    Escribir(dir.filePath(QStringLiteral("clave")), clave + u'\n');
    dir.mkpath(QStringLiteral("pdf"));
    Escribir(dir.filePath(QStringLiteral("guion")),
             QStringLiteral("fecha EdtFecCesan 30/06/2025\nmarcar chkPDF\nruta %1\npulsar btnPDF\n"
                            "pulsar btnEnviaCorreo\n")
                 .arg(dir.filePath(QStringLiteral("pdf"))));

    std::vector<std::string> argumentos{host.toStdString(),
                                        "--database",
                                        dir.filePath(QStringLiteral("payroll.sqlite")).toStdString(),
                                        "--user",
                                        "ADMIN",
                                        "--company",
                                        "1",
                                        "--password-file",
                                        dir.filePath(QStringLiteral("clave")).toStdString(),
                                        "--params",
                                        "SQLb.cod_empl>0)",
                                        "--batch",
                                        dir.filePath(QStringLiteral("guion")).toStdString()};
    std::vector<char*> argv;
    for (std::string& argumento : argumentos)
        argv.push_back(argumento.data());
    argv.push_back(nullptr);

    const auto inicio = std::chrono::steady_clock::now();
    pid_t pid = 0;
    if (posix_spawn(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0)
        throw std::runtime_error("no se pudo iniciar " + argumentos[0]);
    int estado = 0;
    rusage uso{};
    wait4(pid, &estado, 0, &uso);
    TCorrida corrida;
    corrida.Segundos = std::chrono::duration<double>(std::chrono::steady_clock::now() - inicio).count();
    if (!WIFEXITED(estado) || WEXITSTATUS(estado) != 0)
        throw std::runtime_error("el anfitrión terminó con error");
    corrida.PicoKb = uso.ru_maxrss;
    const QFileInfoList documentos =
        QDir(dir.filePath(QStringLiteral("pdf")))
            .entryInfoList({QStringLiteral("*.pdf")}, QDir::Files, QDir::Time | QDir::Reversed);
    corrida.Documentos = static_cast<int>(documentos.size());
    if (corrida.Documentos < 2)
        throw std::runtime_error("la corrida escribió menos de dos documentos");
    corrida.SegundosPdf =
        static_cast<double>(documentos.front().lastModified().msecsTo(documentos.back().lastModified())) /
        1000;
    return corrida;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qunsetenv("VORLIX_PASSWORD");
    const QString host =
        QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("../host/vorlix-host"));
    try {
        const TCorrida pequena = Correr(host, 100);
        const TCorrida grande = Correr(host, 1000);
        for (const TCorrida* c : {&pequena, &grande})
            std::printf("main_job_bench: %d documentos en %.2f s de corrida, %.2f s del primero al último "
                        "(%.1f por segundo), pico %ld KiB\n",
                        c->Documentos, c->Segundos, c->SegundosPdf, c->PorSegundo(), c->PicoKb);
        const double ritmo = grande.PorSegundo() / pequena.PorSegundo();
        const double memoria = static_cast<double>(grande.PicoKb) / static_cast<double>(pequena.PicoKb);
        std::printf("main_job_bench: ritmo %.2f (documentos por segundo, 1000 / 100; objetivo >= 0.75)\n",
                    ritmo);
        std::printf("main_job_bench: memoria %.2f (pico, 1000 / 100; objetivo <= 2)\n", memoria);
        return ritmo >= 0.75 && memoria <= 2 ? 0 : 1;
    } catch (const std::exception& error) {
        std::fprintf(stderr, "main_job_bench: %s\n", error.what());
        return 1;
    }
}
