// vorlix-host: the host application of the settlement module. It starts (or names) the application
// server, loads the module with the session's values, embeds the form the module answers and either
// shows it until the window closes or drives it with a batch script. Every failure is a message on
// standard error and exit code 1.

#include "host/BatchScript.h"
#include "host/HostOptions.h"
#include "host/HostWindow.h"
#include "host/ModuleLibrary.h"
#include "host/ServerSetup.h"
#include "platform/rtl/Exception.h"
#include "platform/ui/Application.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/ScriptedDialogs.h"

#include <QCoreApplication>
#include <QDate>
#include <QFileInfo>
#include <QSocketNotifier>
#include <QStringList>
#include <csignal>
#include <cstdio>
#include <functional>
#include <memory>
#include <unistd.h>
#include <vector>

namespace {

const QString ProgramName = QStringLiteral("vorlix-host");

void PrintLine(std::FILE* stream, const QString& text)
{
    std::fprintf(stream, "%s\n", text.toLocal8Bit().constData());
    std::fflush(stream);
}

void PrintError(const QString& message)
{
    PrintLine(stderr, ProgramName + QStringLiteral(": ") + message);
}

// SIGTERM and SIGINT, turned into a call on the GUI thread through a pipe (the only thing a signal
// handler may safely do is write to it).
int StopPipe[2] = {-1, -1};

void OnStopSignal(int)
{
    const char signalled = 1;
    [[maybe_unused]] const ssize_t written = write(StopPipe[1], &signalled, 1);
}

class TStopSignals {
public:
    explicit TStopSignals(std::function<void()> onStop)
    {
        if (pipe(StopPipe) != 0)
            throw rtl::Exception(QStringLiteral("No se pudo preparar la atención de las señales"));
        FNotifier = std::make_unique<QSocketNotifier>(StopPipe[0], QSocketNotifier::Read);
        QObject::connect(FNotifier.get(), &QSocketNotifier::activated, [onStop = std::move(onStop)] {
            char signalled = 0;
            [[maybe_unused]] const ssize_t consumed = read(StopPipe[0], &signalled, 1);
            onStop();
        });
        std::signal(SIGTERM, OnStopSignal);
        std::signal(SIGINT, OnStopSignal);
    }
    ~TStopSignals()
    {
        std::signal(SIGTERM, SIG_DFL);
        std::signal(SIGINT, SIG_DFL);
        FNotifier.reset();
        close(StopPipe[0]);
        close(StopPipe[1]);
    }
    TStopSignals(const TStopSignals&) = delete;
    TStopSignals& operator=(const TStopSignals&) = delete;

private:
    std::unique_ptr<QSocketNotifier> FNotifier;
};

// One session of the module: the server, the Tag, the load, the embedded form; `drive` does what the
// mode does with the window. The form goes back to the module and the module is unloaded before the
// library and then the server go, also when something fails.
void RunSession(const host::THostOptions& options, const std::function<void(host::THostWindow&)>& drive)
{
    host::TSessionValues session = options.Session;
    session.Password = host::ReadPassword(options.PasswordFile, session.User);
    const host::TServerSetup server(options.Server, session.Password);
    session.Server = server.ServerValue();
    ui::TApplication::Instance().SetTag(options.Company);
    host::TModuleLibrary module(options.ModulePath);
    try {
        const std::int32_t handle = module.Load(session);
        host::THostWindow window(module, host::FormOfHandle(handle));
        drive(window);
        window.ReleaseForm();
        module.Unload();
    } catch (...) {
        // What the module raised must not outlive its library, which goes with `module`.
        throw host::HostCopyOfCurrentError();
    }
}

int RunWindow(const host::THostOptions& options)
{
    RunSession(options, [](host::THostWindow& window) {
        const TStopSignals stopSignals([&window] { window.close(); });
        window.show();
        PrintLine(stdout, ProgramName + QStringLiteral(": listo"));
        QCoreApplication::exec();
    });
    return 0;
}

// The script is read and checked before anything starts; the messages the module showed are listed
// whatever happened.
int RunBatch(const host::THostOptions& options)
{
    const std::vector<host::TBatchAction> actions =
        host::ParseBatchScript(host::ReadBatchScript(options.BatchScript));
    ui::TScriptedDialogs dialogs;
    ui::SetDialogs(&dialogs);
    bool failed = false;
    try {
        RunSession(options, [&](host::THostWindow& window) {
            PrintLine(stdout,
                      ProgramName + QStringLiteral(": módulo cargado: ") + window.Form().windowTitle());
            host::TBatchRunner(window.Form(), dialogs).Run(actions);
            PrintLine(stdout, ProgramName + QStringLiteral(": guion terminado (%1 acciones), empresa %2")
                                                .arg(actions.size())
                                                .arg(ui::TApplication::Instance().Tag()));
        });
    } catch (const rtl::Exception& error) {
        PrintError(error.Message());
        failed = true;
    } catch (const std::exception& error) {
        PrintError(QString::fromLocal8Bit(error.what()));
        failed = true;
    }
    ui::SetDialogs(nullptr);
    for (const ui::TShownDialog& shown : dialogs.Shown())
        PrintLine(stdout, host::DescribeShown(shown));
    return failed || dialogs.ShowedError() ? 1 : 0;
}

int Fail(const QString& message, bool showDialog)
{
    PrintError(message);
    if (showDialog)
        ui::Dialogs().MessageBox(message, ProgramName, ui::TMessageKind::Error, ui::TMessageButtons::Ok);
    return 1;
}

} // namespace

// The options are read before the application object exists, so that --help and a wrong command line
// need no display, and so that the batch mode can do without one.
int main(int argc, char* argv[])
{
    host::THostOptions options;
    try {
        QStringList arguments;
        for (int i = 1; i < argc; ++i)
            arguments << QString::fromLocal8Bit(argv[i]);
        const QString hostFolder = QFileInfo(QStringLiteral("/proc/self/exe")).canonicalPath();
        options = host::ParseHostOptions(arguments, hostFolder, QDate::currentDate());
    } catch (const rtl::Exception& error) {
        return Fail(error.Message(), false);
    }
    if (options.Help) {
        PrintLine(stdout, host::HostUsage() + u'\n' + host::BatchScriptUsage().trimmed());
        return 0;
    }
    const bool batch = !options.BatchScript.isEmpty();
    if (batch && !qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    ui::TApplication application(argc, argv);
    QCoreApplication::setApplicationName(ProgramName);
    try {
        return batch ? RunBatch(options) : RunWindow(options);
    } catch (const rtl::Exception& error) {
        return Fail(error.Message(), !batch);
    } catch (const std::exception& error) {
        return Fail(QString::fromLocal8Bit(error.what()), !batch);
    }
}
