#pragma once

#include "module/CNmFespo.h"
#include "platform/rtl/Exception.h"

#include <QString>
#include <cstdint>

namespace host {

// The nine values of the load call, in the order the module takes them.
struct TSessionValues {
    QString Reserved;
    QString Protocol;
    QString Alias;
    QString Server;
    QString User;
    QString Password;
    QString Company;
    QString ProcessLine;
    QString VersionAndDate; // "client version;client date"
};

// The twelve exports of the module, as the library answers them.
struct TModuleExports {
    decltype(&::VOpLoadDll) VOpLoadDll = nullptr;
    decltype(&::VOpLoadDllW) VOpLoadDllW = nullptr;
    decltype(&::VOpUnLoadDll) VOpUnLoadDll = nullptr;
    decltype(&::getServerGuidNet) getServerGuidNet = nullptr;
    decltype(&::getServerNameNet) getServerNameNet = nullptr;
    decltype(&::getServerPublicT) getServerPublicT = nullptr;
    decltype(&::getServerGuidNetW) getServerGuidNetW = nullptr;
    decltype(&::getServerNameNetW) getServerNameNetW = nullptr;
    decltype(&::getServerPublicTW) getServerPublicTW = nullptr;
    decltype(&::CambiarAltura) CambiarAltura = nullptr;
    decltype(&::CambiarTamano) CambiarTamano = nullptr;
    decltype(&::CambiarTamanoW) CambiarTamanoW = nullptr;
};

// The error being handled, as an exception of the host's own with a deep copy of its message. An
// exception raised in the module may carry the module's code and data (its type, a message kept in the
// library's constants), so none of it may be touched once the library is gone; call this inside a catch
// block while the library is still loaded, and throw what it answers instead.
rtl::Exception HostCopyOfCurrentError();

// The module library, open from construction to destruction. Each load is paired with one unload,
// which is the caller's to make; a load still outstanding when the library goes is unloaded first,
// because the module's instances belong to the application object and must not outlive its code.
class TModuleLibrary {
public:
    // Opens the library and finds every export; raises rtl::Exception in Spanish when it cannot.
    explicit TModuleLibrary(const QString& path);
    ~TModuleLibrary();
    TModuleLibrary(const TModuleLibrary&) = delete;
    TModuleLibrary& operator=(const TModuleLibrary&) = delete;

    const QString& Path() const { return FPath; }
    const TModuleExports& Exports() const { return FExports; }
    bool Loaded() const { return FLoaded; }

    // The load call through VOpLoadDllW, or through VOpLoadDll with COM strings; both answer the
    // parameter form's window handle. A load that raises is unloaded at once, so that what it created
    // before failing goes too; the error goes on to the caller as HostCopyOfCurrentError().
    std::int32_t Load(const TSessionValues& session);
    std::int32_t LoadCom(const TSessionValues& session);
    void Unload();

    // The identity of the server-side component, through the COM-string exports.
    QString ServerGuidNet() const;
    QString ServerNameNet() const;
    QString ServerPublicT() const;

    void CambiarAltura(std::int32_t height) const;
    void CambiarTamano(std::int32_t width, std::int32_t height) const;
    void CambiarTamanoW(const QString& width, const QString& height) const;

private:
    template <class Call> std::int32_t LoadThrough(Call&& call);

    QString FPath;
    void* FHandle = nullptr;
    TModuleExports FExports;
    bool FLoaded = false;
};

} // namespace host
