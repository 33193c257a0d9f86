#pragma once

// The exports of the module library CNmFespo.yzvm: the only door through which a host reaches the
// module. C linkage, so that a host finds them by name with dlsym. Failures raise rtl::Exception across
// the call: host and module share one runtime.
//
// The COM strings (char16_t* of rtl::TComString) are allocated with rtl::SysAllocString; the texts the
// module answers that way are the caller's to free with rtl::SysFreeString. The wide texts are plain
// zero-terminated UTF-16.

#include <cstdint>

extern "C" {

// The nine session values, in this order: reserved, protocol, alias, server, user, password, company,
// process parameter line, "client version;client date". Answers the parameter form's window handle.
std::int32_t VOpLoadDll(char16_t* reserved, char16_t* protocol, char16_t* alias, char16_t* server,
                        char16_t* user, char16_t* password, char16_t* company, char16_t* processLine,
                        char16_t* versionAndDate);
std::int32_t VOpLoadDllW(const char16_t* reserved, const char16_t* protocol, const char16_t* alias,
                         const char16_t* server, const char16_t* user, const char16_t* password,
                         const char16_t* company, const char16_t* processLine,
                         const char16_t* versionAndDate);
// Frees what the load call created; without a load call, or a second time, it does nothing.
void VOpUnLoadDll();

// The server-side component that serves this module, as new COM strings.
char16_t* getServerGuidNet();
char16_t* getServerNameNet();
char16_t* getServerPublicT();
// The same texts as the module's own constants: stored in *text and answered; valid while the library
// is loaded; the caller frees nothing.
const char16_t* getServerGuidNetW(const char16_t** text);
const char16_t* getServerNameNetW(const char16_t** text);
const char16_t* getServerPublicTW(const char16_t** text);

// Resize the parameter form; nothing without one.
void CambiarAltura(std::int32_t height);
void CambiarTamano(std::int32_t width, std::int32_t height);
// Both texts hold decimal integers; another text raises rtl::EConvertError and resizes nothing.
void CambiarTamanoW(const char16_t* width, const char16_t* height);
}
