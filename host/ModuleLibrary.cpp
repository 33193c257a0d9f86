/*
 * Opens the module with dlopen, resolves its exports into a table of typed function pointers and
 * makes every call into the module through that table. Both load calls run through LoadThrough,
 * which refuses a second load, keeps the loaded flag and unloads after a failure; the destructor
 * reads the same flag before it closes the library. Text goes in either as pointers borrowed from
 * a QString or as COM strings the host owns, and the COM strings the module answers are freed
 * here.
 */
#include "host/ModuleLibrary.h"

#include "platform/rtl/ComString.h"
#include "platform/rtl/Exception.h"

#include <QFile>
#include <array>
#include <dlfcn.h>
#include <memory>
#include <type_traits>

namespace host {
namespace {

// The pointer borrows the QString's own null-terminated buffer, so it holds only while that string
// lives unchanged. The calls below pass strings that outlast the call.
const char16_t* Wide(const QString& text)
{
    return reinterpret_cast<const char16_t*>(text.utf16());
}

// A COM string of the host's, freed when it goes.
struct TComStringDeleter {
    void operator()(char16_t* text) const { rtl::SysFreeString(text); }
};
using TOwnedComString = std::unique_ptr<char16_t, TComStringDeleter>;

QString TakeComString(char16_t* text)
{
    // Owning the text before the conversion frees it after the answer is built, and also when the
    // conversion throws.
    const TOwnedComString owned(text);
    return rtl::FromComString(owned.get());
}

// The message's characters copied, never shared: a shared text may point into the module's constants.
QString DeepCopy(const QString& text)
{
    return QString(text.constData(), text.size());
}

} // namespace

rtl::Exception HostCopyOfCurrentError()
{
    try {
        // Rethrows the exception being handled so that the handlers below can sort it by type.
        // With none being handled, this would end the process through std::terminate.
        throw;
    } catch (const rtl::Exception& error) {
        return rtl::Exception(DeepCopy(error.Message()));
    } catch (const std::exception& error) {
        return rtl::Exception(QString::fromLocal8Bit(error.what()));
    } catch (...) {
        return rtl::Exception(QStringLiteral("El módulo terminó con un error desconocido"));
    }
}

TModuleLibrary::TModuleLibrary(const QString& path) : FPath(path)
{
    // RTLD_NOW resolves the module's undefined functions here, so a missing one fails the open
    // rather than a later call. RTLD_LOCAL keeps its symbols from serving libraries loaded
    // afterwards.
    FHandle = dlopen(QFile::encodeName(path).constData(), RTLD_NOW | RTLD_LOCAL);
    if (!FHandle)
        throw rtl::Exception(QStringLiteral("No se pudo cargar el módulo '%1': %2")
                                 .arg(path, QString::fromLocal8Bit(dlerror())));
    const auto find = [this](auto& function, const char* name) {
        void* symbol = dlsym(FHandle, name);
        if (!symbol) {
            // The destructor does not run for an object whose constructor throws, so the handle is
            // closed here.
            dlclose(FHandle);
            throw rtl::Exception(
                QStringLiteral("El módulo '%1' no exporta %2").arg(FPath, QString::fromLatin1(name)));
        }
        // The target type is that of the table's field, taken from the module's own declaration,
        // so the cast follows any change of signature in that header.
        function = reinterpret_cast<std::remove_reference_t<decltype(function)>>(symbol);
    };
    find(FExports.VOpLoadDll, "VOpLoadDll");
    find(FExports.VOpLoadDllW, "VOpLoadDllW");
    find(FExports.VOpUnLoadDll, "VOpUnLoadDll");
    find(FExports.getServerGuidNet, "getServerGuidNet");
    find(FExports.getServerNameNet, "getServerNameNet");
    find(FExports.getServerPublicT, "getServerPublicT");
    find(FExports.getServerGuidNetW, "getServerGuidNetW");
    find(FExports.getServerNameNetW, "getServerNameNetW");
    find(FExports.getServerPublicTW, "getServerPublicTW");
    find(FExports.CambiarAltura, "CambiarAltura");
    find(FExports.CambiarTamano, "CambiarTamano");
    find(FExports.CambiarTamanoW, "CambiarTamanoW");
}

TModuleLibrary::~TModuleLibrary()
{
    if (FLoaded) {
        // A destructor cannot report; the instances must go before the code does, whatever they say.
        try {
            FExports.VOpUnLoadDll();
        } catch (...) {
        }
    }
    dlclose(FHandle);
}

template <class Call> std::int32_t TModuleLibrary::LoadThrough(Call&& call)
{
    // Checked outside the try block: a refused second load must not reach the unload below, which
    // would take the first load's form with it.
    if (FLoaded)
        throw rtl::Exception(
            QStringLiteral("El módulo ya está cargado: descárguelo antes de cargarlo otra vez"));
    try {
        const std::int32_t handle = call();
        FLoaded = true;
        return handle;
    } catch (...) {
        // The order matters: copy the error while the module's code is still there, unload, then
        // throw the copy, which outlives the library.
        rtl::Exception copy = HostCopyOfCurrentError();
        try {
            FExports.VOpUnLoadDll();
        } catch (...) {
            // The load's own error is the one to report.
        }
        throw copy;
    }
}

std::int32_t TModuleLibrary::Load(const TSessionValues& s)
{
    return LoadThrough([&] {
        return FExports.VOpLoadDllW(Wide(s.Reserved), Wide(s.Protocol), Wide(s.Alias), Wide(s.Server),
                                    Wide(s.User), Wide(s.Password), Wide(s.Company), Wide(s.ProcessLine),
                                    Wide(s.VersionAndDate));
    });
}

std::int32_t TModuleLibrary::LoadCom(const TSessionValues& s)
{
    // These strings belong to this function and are freed when it ends, whether the load answers
    // or raises.
    std::array<TOwnedComString, 9> texts;
    // The position decides the argument: values[3] is Server, so it becomes texts[3], the fourth
    // parameter. A new order here must match the call below.
    const std::array<const QString*, 9> values{&s.Reserved, &s.Protocol,    &s.Alias,
                                               &s.Server,   &s.User,        &s.Password,
                                               &s.Company,  &s.ProcessLine, &s.VersionAndDate};
    for (std::size_t i = 0; i < values.size(); ++i)
        texts[i].reset(rtl::SysAllocString(*values[i]));
    return LoadThrough([&] {
        return FExports.VOpLoadDll(texts[0].get(), texts[1].get(), texts[2].get(), texts[3].get(),
                                   texts[4].get(), texts[5].get(), texts[6].get(), texts[7].get(),
                                   texts[8].get());
    });
}

void TModuleLibrary::Unload()
{
    // Cleared before the call, so that an unload that raises is not repeated by the destructor.
    // The export is called even when nothing is loaded.
    FLoaded = false;
    FExports.VOpUnLoadDll();
}

QString TModuleLibrary::ServerGuidNet() const
{
    return TakeComString(FExports.getServerGuidNet());
}

QString TModuleLibrary::ServerNameNet() const
{
    return TakeComString(FExports.getServerNameNet());
}

QString TModuleLibrary::ServerPublicT() const
{
    return TakeComString(FExports.getServerPublicT());
}

void TModuleLibrary::CambiarAltura(std::int32_t height) const
{
    FExports.CambiarAltura(height);
}

void TModuleLibrary::CambiarTamano(std::int32_t width, std::int32_t height) const
{
    FExports.CambiarTamano(width, height);
}

void TModuleLibrary::CambiarTamanoW(const QString& width, const QString& height) const
{
    FExports.CambiarTamanoW(Wide(width), Wide(height));
}

} // namespace host
