// The main job at several sizes: the host in batch mode, with the application server in its own process,
// writes the format A definitive settlement of every employee contract of company 1 as one PDF file
// each, for demo worlds of 100, 1,000 and 10,000 employees (about half a minute in all on 15 cores).
//
// Each run is a fresh host process, so its peak resident size is its own; the demo databases are made
// beforehand and are not timed. A run is timed whole, from the host's start to its last file written.
// Judged: the cost per document of the largest run at most 1.2 times that of the run of 100, its peak
// memory at most 3 times, and its documents per second at least 1.5 times the floor's (on a machine of
// 8 cores or more): the floor is a bare program in this process that draws the words of one of the
// main job's documents, at their places on its pages, straight with Qt's PDF writer and encrypts them
// with qpdf as the main job does, in one thread.

#include "db/DemoData.h"
#include "platform/reporting/PdfExport.h"

#include <QBuffer>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFont>
#include <QGuiApplication>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QThread>
#include <chrono>
#include <cstdio>
#include <memory>
#include <spawn.h>
#include <stdexcept>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <vector>

extern char** environ;

namespace {

const QString Prefijo = QStringLiteral("Liq_Definitiva_A_");

struct TCorrida {
    int Empleados = 0;
    int Documentos = 0;
    double Segundos = 0; // from the host's start to its last file
    long PicoKb = 0;
    std::unique_ptr<QTemporaryDir> Carpeta;
    QString CarpetaPdf() const { return QDir(Carpeta->path()).filePath(QStringLiteral("pdf")); }
    double PorSegundo() const { return Segundos > 0 ? Documentos / Segundos : 0; }
    double MsPorDocumento() const { return Documentos > 0 ? 1000 * Segundos / Documentos : 0; }
};

void Escribir(const QString& archivo, const QString& texto)
{
    QFile file(archivo);
    if (!file.open(QIODevice::WriteOnly))
        throw std::runtime_error("no se pudo escribir " + archivo.toStdString());
    file.write(texto.toUtf8());
}

// The identification in a document's name, which is also its password.
QString Identificacion(const QString& archivo)
{
    return QFileInfo(archivo).fileName().mid(Prefijo.size()).section(u'_', 0, 0);
}

TCorrida Correr(const QString& host, int empleados)
{
    TCorrida corrida;
    corrida.Empleados = empleados;
    corrida.Carpeta = std::make_unique<QTemporaryDir>();
    const QDir dir(corrida.Carpeta->path());
    const QString clave = QStringLiteral("clave-del-banco-de-pruebas");
    db::GenerateDemoDatabase(dir.filePath(QStringLiteral("payroll.sqlite")), {empleados, 1, clave});
    Escribir(dir.filePath(QStringLiteral("clave")), clave + u'\n');
    dir.mkpath(QStringLiteral("pdf"));
    Escribir(dir.filePath(QStringLiteral("guion")),
             QStringLiteral("fecha EdtFecCesan 30/06/2025\nmarcar chkPDF\nruta %1\npulsar btnPDF\n"
                            "pulsar btnEnviaCorreo\n")
                 .arg(corrida.CarpetaPdf()));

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

    const QDateTime inicio = QDateTime::currentDateTime();
    pid_t pid = 0;
    if (posix_spawn(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0)
        throw std::runtime_error("no se pudo iniciar " + argumentos[0]);
    int estado = 0;
    rusage uso{};
    wait4(pid, &estado, 0, &uso);
    if (!WIFEXITED(estado) || WEXITSTATUS(estado) != 0)
        throw std::runtime_error("el anfitrión terminó con error");
    corrida.PicoKb = uso.ru_maxrss;
    const QFileInfoList documentos =
        QDir(corrida.CarpetaPdf()).entryInfoList({QStringLiteral("*.pdf")}, QDir::Files, QDir::Time);
    corrida.Documentos = static_cast<int>(documentos.size());
    if (corrida.Documentos == 0)
        throw std::runtime_error("la corrida no escribió documentos");
    corrida.Segundos = static_cast<double>(inicio.msecsTo(documentos.front().lastModified())) / 1000;
    return corrida;
}

// One word of a document at its place on its page, in points.
struct TPalabra {
    QRectF Caja;
    QString Texto;
};

struct TPagina {
    QSizeF TamanoPt;
    std::vector<TPalabra> Palabras;
};

// The pages of a written document and the words on them, as pdftotext finds them.
std::vector<TPagina> PaginasDe(const QString& archivo)
{
    QProcess pdftotext;
    pdftotext.start(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), QStringLiteral("-upw"),
                                                  Identificacion(archivo), archivo, QStringLiteral("-")});
    if (!pdftotext.waitForFinished() || pdftotext.exitCode() != 0)
        throw std::runtime_error("pdftotext no pudo leer " + archivo.toStdString());
    static const QRegularExpression elemento(
        QStringLiteral("<page width=\"([\\d.]+)\" height=\"([\\d.]+)\">|<word xMin=\"([\\d.]+)\" "
                       "yMin=\"([\\d.]+)\" xMax=\"([\\d.]+)\" yMax=\"([\\d.]+)\">([^<]*)</word>"));
    std::vector<TPagina> paginas;
    const QString html = QString::fromUtf8(pdftotext.readAllStandardOutput());
    for (auto it = elemento.globalMatch(html); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        if (!m.captured(1).isEmpty()) {
            paginas.push_back({QSizeF(m.captured(1).toDouble(), m.captured(2).toDouble()), {}});
        } else if (!paginas.empty()) {
            const QPointF desde(m.captured(3).toDouble(), m.captured(4).toDouble());
            const QPointF hasta(m.captured(5).toDouble(), m.captured(6).toDouble());
            paginas.back().Palabras.push_back({QRectF(desde, hasta), m.captured(7)});
        }
    }
    if (paginas.empty())
        throw std::runtime_error("el documento no tiene páginas");
    return paginas;
}

// The floor: the pages drawn straight with Qt's PDF writer at the main job's resolution, then encrypted
// with the document's password as the main job's export does; documents per second in one thread.
double Piso(const std::vector<TPagina>& paginas, const QString& clave)
{
    constexpr int Resolucion = 720;
    constexpr double UnidadesPorPunto = Resolucion / 72.0;
    const auto dibujar = [&] {
        QBuffer buffer;
        buffer.open(QIODevice::WriteOnly);
        {
            QPdfWriter writer(&buffer);
            writer.setResolution(Resolucion);
            QPainter painter;
            for (std::size_t i = 0; i < paginas.size(); ++i) {
                writer.setPageSize(QPageSize(paginas[i].TamanoPt, QPageSize::Point));
                if (i == 0)
                    painter.begin(&writer);
                else
                    writer.newPage();
                for (const TPalabra& palabra : paginas[i].Palabras) {
                    QFont fuente(QStringLiteral("Liberation Sans"));
                    // The box of a word spans about 1.15 times its font size.
                    fuente.setPixelSize(
                        std::max(1, static_cast<int>(palabra.Caja.height() / 1.15 * UnidadesPorPunto)));
                    painter.setFont(fuente);
                    painter.drawText(palabra.Caja.bottomLeft() * UnidadesPorPunto, palabra.Texto);
                }
            }
            painter.end();
        }
        reporting::TPdfExportOptions opciones;
        opciones.UserPassword = clave;
        return reporting::EncryptPdf(buffer.data(), opciones);
    };
    dibujar(); // fonts loaded before the clock starts
    constexpr int Documentos = 100;
    const auto inicio = std::chrono::steady_clock::now();
    for (int i = 0; i < Documentos; ++i)
        if (dibujar().isEmpty())
            throw std::runtime_error("el piso no produjo un documento");
    return Documentos / std::chrono::duration<double>(std::chrono::steady_clock::now() - inicio).count();
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qunsetenv("VORLIX_PASSWORD");
    QGuiApplication app(argc, argv);
    const std::vector<int> tamanos{100, 1000, 10000};
    const QString host =
        QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("../host/vorlix-host"));
    try {
        std::vector<TCorrida> corridas;
        for (int empleados : tamanos)
            corridas.push_back(Correr(host, empleados));
        const TCorrida& pequena = corridas.front();
        const TCorrida& grande = corridas.back();
        const QString muestra = QDir(grande.CarpetaPdf())
                                    .entryInfoList({Prefijo + u'*'}, QDir::Files, QDir::Name)
                                    .front()
                                    .filePath();
        const std::vector<TPagina> paginas = PaginasDe(muestra);
        const double piso = Piso(paginas, Identificacion(muestra));

        const int nucleos = QThread::idealThreadCount();
        std::printf("main_job_bench: %d núcleos, escritores PDF %s\n", nucleos,
                    qEnvironmentVariableIsSet("VORLIX_PDF_THREADS")
                        ? qgetenv("VORLIX_PDF_THREADS").constData()
                        : "(los núcleos)");
        std::printf(
            "main_job_bench: piso %.1f documentos por segundo (%zu páginas dibujadas y cifradas, un hilo)\n",
            piso, paginas.size());
        for (const TCorrida& c : corridas)
            std::printf("main_job_bench: %d empleados: %d documentos en %.2f s desde el inicio del anfitrión "
                        "(%.1f por segundo, %.2f ms por documento, %.2f del piso), pico %ld KiB\n",
                        c.Empleados, c.Documentos, c.Segundos, c.PorSegundo(), c.MsPorDocumento(),
                        c.PorSegundo() / piso, c.PicoKb);
        const double sobrePiso = grande.PorSegundo() / piso;
        const double costo = grande.MsPorDocumento() / pequena.MsPorDocumento();
        const double memoria = static_cast<double>(grande.PicoKb) / static_cast<double>(pequena.PicoKb);
        std::printf(
            "main_job_bench: ritmo %.2f del piso (%d empleados; objetivo >= 1.5 con 8 núcleos o más)\n",
            sobrePiso, grande.Empleados);
        std::printf("main_job_bench: costo por documento %.2f (%d / %d; objetivo <= 1.2)\n", costo,
                    grande.Empleados, pequena.Empleados);
        std::printf("main_job_bench: memoria %.2f (pico, %d / %d; objetivo <= 3)\n", memoria,
                    grande.Empleados, pequena.Empleados);
        const bool ritmoCumple = nucleos < 8 || sobrePiso >= 1.5;
        return ritmoCumple && costo <= 1.2 && memoria <= 3 ? 0 : 1;
    } catch (const std::exception& error) {
        std::fprintf(stderr, "main_job_bench: %s\n", error.what());
        return 1;
    }
}
