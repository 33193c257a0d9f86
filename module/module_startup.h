#pragma once

// What the load, unload and resize exports do, apart from converting their arguments.

#include <QString>
#include <array>
#include <cstdint>

// The nine session values of a load call, in the order of its arguments.
enum TLoadArgument : std::size_t {
    laReserved,
    laProtocol,
    laAlias,
    laServer,
    laUser,
    laPassword,
    laCompany,
    laProcessLine,
    laVersionAndDate,
    LoadArgumentCount
};
using TLoadArguments = std::array<QString, LoadArgumentCount>;

// Stores the session values, splits the process parameter line, creates the module's instances and
// answers the parameter form's window handle. A failure frees what it had created and raises; a load
// call while the module is loaded raises and changes nothing.
std::int32_t LoadModule(const TLoadArguments& arguments);
// Frees what the load call created; nothing when nothing is loaded.
void UnloadModule();

// Splits the process parameter line held in gStParHpv into gSlParams, leaving in gStParHpv the first
// entry that begins with "AND" (empty without one). Raises for a line the 16-bit positions cannot count.
void SepararParametros();

// The resize exports: to the parameter form, nothing without one.
void ResizeHeight(std::int32_t height);
void ResizeForm(std::int32_t width, std::int32_t height);
