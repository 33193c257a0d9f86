#pragma once

// The server-side components that serve this module: the DCOM server of its remote runs and the
// server-side .NET component, with the public key token of that component's assembly.
inline constexpr char16_t ServerGUID[] = u"{6887CE5C-B8A3-4C53-A558-D0271080E41A}";
inline constexpr char16_t ServerName[] = u"VNmFespo.VNmFespoDmr";
inline constexpr char16_t ServerGUIDNet[] = u"{C0B5D2EA-23F0-4B6B-898D-63A31C197701}";
inline constexpr char16_t ServerNameNet[] = u"VNmFespoBD.VNmFespo";
inline constexpr char16_t PublicKeyToken[] = u"7c4e19a2d05b83f6";
