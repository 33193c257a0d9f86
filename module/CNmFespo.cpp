// The exports of the module library. Each converts its arguments to the runtime's text and hands over to
// the module's start-up; nothing is caught here, so a failure reaches the host as the shared runtime's
// exception.

#include "module/CNmFespo.h"

#include "module/module_startup.h"
#include "module/server_identities.h"
#include "platform/rtl/ComString.h"
#include "platform/rtl/NumberFormat.h"

#include <QString>

// Default visibility keeps the symbol in the library's dynamic table even when the build hides
// symbols by default; dlsym finds an export only there.
#define VORLIX_EXPORT __attribute__((visibility("default")))

namespace {

// The identity texts handed out by the wide exports: the module's own constants, valid while the
// library is loaded.
const char16_t* Constant(const char16_t* text, const char16_t** out)
{
    // A null out is accepted: the caller then takes the text from the return value alone.
    if (out)
        *out = text;
    return text;
}

} // namespace

extern "C" {

VORLIX_EXPORT std::int32_t VOpLoadDll(char16_t* reserved, char16_t* protocol, char16_t* alias,
                                      char16_t* server, char16_t* user, char16_t* password, char16_t* company,
                                      char16_t* processLine, char16_t* versionAndDate)
{
    // All nine values have the same type, so two of them swapped would still compile. Keep the
    // order of the parameters here and in VOpLoadDllW.
    return LoadModule({rtl::FromComString(reserved), rtl::FromComString(protocol), rtl::FromComString(alias),
                       rtl::FromComString(server), rtl::FromComString(user), rtl::FromComString(password),
                       rtl::FromComString(company), rtl::FromComString(processLine),
                       rtl::FromComString(versionAndDate)});
}

// Differs from VOpLoadDll only in how the texts are read: zero-terminated UTF-16 instead of COM
// strings. Both end in the same LoadModule call, so a host gets the same start-up by either door.
VORLIX_EXPORT std::int32_t VOpLoadDllW(const char16_t* reserved, const char16_t* protocol,
                                       const char16_t* alias, const char16_t* server, const char16_t* user,
                                       const char16_t* password, const char16_t* company,
                                       const char16_t* processLine, const char16_t* versionAndDate)
{
    return LoadModule({rtl::FromWideText(reserved), rtl::FromWideText(protocol), rtl::FromWideText(alias),
                       rtl::FromWideText(server), rtl::FromWideText(user), rtl::FromWideText(password),
                       rtl::FromWideText(company), rtl::FromWideText(processLine),
                       rtl::FromWideText(versionAndDate)});
}

VORLIX_EXPORT void VOpUnLoadDll()
{
    UnloadModule();
}

VORLIX_EXPORT char16_t* getServerGuidNet()
{
    // Each call allocates another string, so a host that asks twice has two to free.
    return rtl::SysAllocString(ServerGUIDNet);
}

VORLIX_EXPORT char16_t* getServerNameNet()
{
    return rtl::SysAllocString(ServerNameNet);
}

VORLIX_EXPORT char16_t* getServerPublicT()
{
    return rtl::SysAllocString(PublicKeyToken);
}

VORLIX_EXPORT const char16_t* getServerGuidNetW(const char16_t** text)
{
    return Constant(ServerGUIDNet, text);
}

VORLIX_EXPORT const char16_t* getServerNameNetW(const char16_t** text)
{
    return Constant(ServerNameNet, text);
}

VORLIX_EXPORT const char16_t* getServerPublicTW(const char16_t** text)
{
    return Constant(PublicKeyToken, text);
}

VORLIX_EXPORT void CambiarAltura(std::int32_t height)
{
    ResizeHeight(height);
}

VORLIX_EXPORT void CambiarTamano(std::int32_t width, std::int32_t height)
{
    ResizeForm(width, height);
}

VORLIX_EXPORT void CambiarTamanoW(const char16_t* width, const char16_t* height)
{
    // Both texts are converted before the form is touched, so a bad height cannot leave it with
    // only the new width: "640" with "4x0" raises on the second conversion and ResizeForm is not
    // reached.
    const int newWidth = rtl::StrToInt(rtl::FromWideText(width));
    const int newHeight = rtl::StrToInt(rtl::FromWideText(height));
    ResizeForm(newWidth, newHeight);
}
}
