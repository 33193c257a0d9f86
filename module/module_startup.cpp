#include "module/module_startup.h"

#include "catalog/DNmFespo.h"
#include "library/DLLUFORM.h"
#include "module/DFrReportes.h"
#include "module/UNmFespo.h"
#include "module/URNmLiMe.h"
#include "module/server_identities.h"
#include "platform/OVGnProceOP/Ugnproce.h"
#include "platform/rtl/Exception.h"
#include "platform/rtl/Text.h"
#include "platform/ui/Application.h"
#include "process/UEstProc.h"

#include <limits>

namespace {

// The main unit's own reference to the parameter form, which the resize and unload calls use.
TFrmNmFespo* MainForm = nullptr;

constexpr qsizetype LongestProcessLine = std::numeric_limits<std::int16_t>::max();

void StoreSessionValues(const TLoadArguments& arguments)
{
    gStParSrv = arguments[laServer];
    gStParUsu = arguments[laUser];
    gStParPas = arguments[laPassword];
    gStParEmp = arguments[laCompany];
    gStParHpv = arguments[laProcessLine];
    gStAliasCnx = arguments[laAlias];
    if (!rtl::Trim(gStParHpv).isEmpty())
        SepararParametros();
    gStProtocolo = arguments[laProtocol];
    gStServerGUID = QString::fromUtf16(ServerGUID);
    gStServerName = QString::fromUtf16(ServerName);
    gStServerGUIDNet = QString::fromUtf16(ServerGUIDNet);
    gStServerNameNet = QString::fromUtf16(ServerNameNet);
    gStPublicKeyToken = QString::fromUtf16(PublicKeyToken);
    const QString& versionAndDate = arguments[laVersionAndDate];
    const qsizetype separator = versionAndDate.indexOf(u';');
    gStVersionCliente = separator < 0 ? versionAndDate : versionAndDate.left(separator);
    gStFechaCliente = separator < 0 ? QString() : versionAndDate.mid(separator + 1);
}

// The five instances, in the order the parameter form's creation needs them: the catalogue first.
void CrearFormas()
{
    ui::TApplication& application = ui::TApplication::Instance();
    application.CreateForm(DtmNmFespo);
    application.CreateForm(DtmFrReportes);
    application.CreateForm(FrmNmFespo);
    MainForm = FrmNmFespo;
    application.CreateForm(FrmMenu);
    application.CreateForm(Captura);
}

// Takes one entry from the front of the line, as the scan of the line finds it.
void TakeEntry(QString& line, rtl::TStringList& entries)
{
    QString entry;
    for (qsizetype i = 0; i < line.size(); ++i) {
        const QChar c = line[i];
        if (c != u' ' && c != u'"')
            entry += c;
        if (c == u' ' || rtl::Trim(entry) == rtl::Trim(line)) {
            entries.Add(rtl::Trim(entry));
            const qsizetype at = entry.isEmpty() ? -1 : line.indexOf(entry);
            if (at >= 0)
                line.remove(at, entry.size());
            line = rtl::Trim(line);
            return;
        }
        if (c == u'"') {
            line.remove(0, 1);
            // Without a closing quote the entry is empty and the whole rest of the line remains.
            const qsizetype closing = line.indexOf(u'"');
            entries.Add(rtl::Trim(line.left(closing < 0 ? 0 : closing)));
            line = rtl::Trim(line.mid(closing + 1));
            return;
        }
    }
}

} // namespace

void SepararParametros()
{
    if (gStParHpv.size() > LongestProcessLine)
        throw rtl::Exception(
            QStringLiteral("La línea de parámetros del proceso tiene %1 caracteres; el máximo es %2")
                .arg(gStParHpv.size())
                .arg(LongestProcessLine));
    gSlParams = std::make_unique<rtl::TStringList>();
    while (!rtl::Trim(gStParHpv).isEmpty())
        TakeEntry(gStParHpv, *gSlParams);
    for (int i = gSlParams->Count() - 1; i >= 0; --i) {
        if (rtl::UpperCase(gSlParams->Strings(i)).startsWith(QStringLiteral("AND"))) {
            gStParHpv = gSlParams->Strings(i);
            gSlParams->Delete(i);
        }
    }
}

std::int32_t LoadModule(const TLoadArguments& arguments)
{
    if (MainForm)
        throw rtl::Exception(
            QStringLiteral("El módulo ya está cargado: la carga anterior debe descargarse primero"));
    StoreSessionValues(arguments);
    try {
        CrearFormas();
    } catch (...) {
        UnloadModule();
        throw;
    }
    return MainForm->Handle();
}

void UnloadModule()
{
    ui::TApplication& application = ui::TApplication::Instance();
    if (FrmMenu)
        FrmMenu->close();
    application.FreeAndNil(FrmMenu);
    if (MainForm) {
        MainForm->close();
        FrmNmFespo = nullptr;
        application.FreeAndNil(MainForm);
    }
    application.FreeAndNil(Captura);
    application.FreeAndNil(DtmFrReportes);
    application.FreeAndNil(DtmNmFespo);
    // The progress poller belongs to the module's runs: it must not outlive the module's code.
    LiberarEstadoProceso();
    // The parameter list belongs to the session that ends here; the next load starts without one.
    gSlParams.reset();
}

void ResizeHeight(std::int32_t height)
{
    if (MainForm)
        MainForm->CambiarAltura(height);
}

void ResizeForm(std::int32_t width, std::int32_t height)
{
    if (MainForm)
        MainForm->CambiarTamano(width, height);
}
