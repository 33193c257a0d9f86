// The settlement run on the application server: the host in batch mode ticks "Envía Correo" and "Generar
// PDF" and runs the format A definitive settlement of every employee contract of company 1 through a
// vorlix-appserver process over TCP, which runs it in its worker processes, mails the documents into its
// outbox and hands the PDF files back. Demo worlds of 1,000 and 5,000 employees; the databases are made
// beforehand and are not timed. A run is timed whole, from the host's start to its end (the files fetched).
//
// The server spreads a run over its pool of worker processes, each writing its documents in one thread.
// Judged: with 5,000 employees, the server with 4 workers at least 2.5 times as fast as with 1; the server
// process's peak resident size with 5,000 employees at most 2 times that with 1,000 (4 workers both).

#include "db/DemoData.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QThread>
#include <cstdio>
#include <memory>
#include <stdexcept>
#include <vector>

namespace {

const QString Clave = QStringLiteral("clave-del-banco-de-pruebas");
constexpr int Espera = 30 * 60 * 1000;

void Escribir(const QString& archivo, const QString& texto)
{
    QFile file(archivo);
    if (!file.open(QIODevice::WriteOnly))
        throw std::runtime_error("no se pudo escribir " + archivo.toStdString());
    file.write(texto.toUtf8());
}

// A demo world of its own: the database with its files, the password file and the host's script.
struct TMundo {
    explicit TMundo(int empleados) : Empleados(empleados)
    {
        const QDir dir(Carpeta.path());
        db::GenerateDemoDatabase(Base(), {empleados, 1, Clave});
        db::WriteDemoFiles(dir.filePath(QStringLiteral("files")));
        Escribir(dir.filePath(QStringLiteral("clave")), Clave + u'\n');
    }
    QString Ruta(const QString& nombre) const { return QDir(Carpeta.path()).filePath(nombre); }
    QString Base() const { return Ruta(QStringLiteral("payroll.sqlite")); }

    int Empleados;
    QTemporaryDir Carpeta;
};

struct TCorrida {
    int Empleados = 0;
    int Trabajadores = 0;
    int Documentos = 0;
    double Segundos = 0;
    long PicoServidorKb = 0;
};

// The server's peak resident size so far, from the kernel's account of the process.
long PicoKb(qint64 pid)
{
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly))
        throw std::runtime_error("no se pudo leer el estado del servidor");
    static const QRegularExpression pico(QStringLiteral("VmHWM:\\s+(\\d+) kB"));
    const auto encontrado = pico.match(QString::fromLatin1(status.readAll()));
    if (!encontrado.hasMatch())
        throw std::runtime_error("el estado del servidor no dice su pico de memoria");
    return encontrado.captured(1).toLong();
}

TCorrida Correr(const TMundo& mundo, int trabajadores)
{
    const QString binarios = QCoreApplication::applicationDirPath();
    QProcess servidor;
    servidor.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    servidor.start(QDir(binarios).filePath(QStringLiteral("../appserver/vorlix-appserver")),
                   {QStringLiteral("--database"), mundo.Base(), QStringLiteral("--listen"),
                    QStringLiteral("127.0.0.1:0"), QStringLiteral("--workers"), QString::number(trabajadores),
                    QStringLiteral("--login-delay"), QStringLiteral("0")});
    static const QRegularExpression escuchando(QStringLiteral("escuchando en (127\\.0\\.0\\.1:\\d+)"));
    QString direccion;
    QByteArray salida;
    while (direccion.isEmpty() && servidor.waitForReadyRead(Espera)) {
        salida += servidor.readAllStandardOutput();
        if (const auto m = escuchando.match(QString::fromUtf8(salida)); m.hasMatch())
            direccion = m.captured(1);
    }
    if (direccion.isEmpty())
        throw std::runtime_error("el servidor no dijo dónde escucha");

    const QString pdf = mundo.Ruta(QStringLiteral("pdf-%1").arg(trabajadores));
    QDir().mkpath(pdf);
    const QString guion = mundo.Ruta(QStringLiteral("guion-%1").arg(trabajadores));
    Escribir(guion, QStringLiteral("fecha EdtFecCesan 30/06/2025\nmarcar chkPDF\nruta %1\npulsar btnPDF\n"
                                   "marcar chkEnvioCorreo\npulsar btnEnviaCorreo\n")
                        .arg(pdf));
    QProcess anfitrion;
    QProcessEnvironment entorno = QProcessEnvironment::systemEnvironment();
    entorno.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    entorno.insert(QStringLiteral("XDG_DATA_HOME"), mundo.Ruta(QStringLiteral("datos")));
    entorno.insert(QStringLiteral("VORLIX_ROOT"), mundo.Ruta(QStringLiteral("raiz")));
    entorno.remove(QStringLiteral("VORLIX_PASSWORD"));
    anfitrion.setProcessEnvironment(entorno);
    anfitrion.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    QElapsedTimer reloj;
    reloj.start();
    anfitrion.start(QDir(binarios).filePath(QStringLiteral("../host/vorlix-host")),
                    {QStringLiteral("--server"), direccion, QStringLiteral("--user"), QStringLiteral("ADMIN"),
                     QStringLiteral("--company"), QStringLiteral("1"), QStringLiteral("--password-file"),
                     mundo.Ruta(QStringLiteral("clave")), QStringLiteral("--params"),
                     QStringLiteral("SQLb.cod_empl>0)"), QStringLiteral("--batch"), guion});
    if (!anfitrion.waitForFinished(Espera) || anfitrion.exitCode() != 0)
        throw std::runtime_error("el anfitrión terminó con error: " +
                                 anfitrion.readAllStandardOutput().toStdString());
    const QString mensajes = QString::fromUtf8(anfitrion.readAllStandardOutput());
    if (!mensajes.contains(QStringLiteral("Proceso terminado Exitosamente")))
        throw std::runtime_error("la corrida no terminó bien: " + mensajes.toStdString());

    TCorrida corrida;
    corrida.Empleados = mundo.Empleados;
    corrida.Trabajadores = trabajadores;
    corrida.Segundos = static_cast<double>(reloj.elapsed()) / 1000;
    corrida.Documentos = static_cast<int>(QDir(pdf).entryList({QStringLiteral("*.pdf")}, QDir::Files).size());
    corrida.PicoServidorKb = PicoKb(servidor.processId());
    servidor.terminate();
    servidor.waitForFinished(Espera);
    if (corrida.Documentos == 0)
        throw std::runtime_error("la corrida no trajo documentos");
    return corrida;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    try {
        const TMundo pequeno(1000);
        const TMundo grande(5000);
        const TCorrida uno = Correr(grande, 1);
        const TCorrida cuatro = Correr(grande, 4);
        const TCorrida mil = Correr(pequeno, 4);
        std::printf("remote_run_bench: %d núcleos\n", QThread::idealThreadCount());
        for (const TCorrida* c : {&mil, &uno, &cuatro})
            std::printf("remote_run_bench: %d empleados, %d trabajadores: %d documentos en %.2f s, "
                        "pico del servidor %ld KiB\n",
                        c->Empleados, c->Trabajadores, c->Documentos, c->Segundos, c->PicoServidorKb);
        if (uno.Documentos != cuatro.Documentos)
            throw std::runtime_error("con 1 y con 4 trabajadores no salieron los mismos documentos");
        const double aceleracion = uno.Segundos / cuatro.Segundos;
        const double memoria =
            static_cast<double>(cuatro.PicoServidorKb) / static_cast<double>(mil.PicoServidorKb);
        std::printf(
            "remote_run_bench: aceleración %.2f (1 / 4 trabajadores, %d empleados; objetivo >= 2.5)\n",
            aceleracion, grande.Empleados);
        std::printf("remote_run_bench: memoria del servidor %.2f (pico, %d / %d empleados; objetivo <= 2)\n",
                    memoria, grande.Empleados, pequeno.Empleados);
        return aceleracion >= 2.5 && memoria <= 2 ? 0 : 1;
    } catch (const std::exception& error) {
        std::fprintf(stderr, "remote_run_bench: %s\n", error.what());
        return 1;
    }
}
