// The library's version block. It sits in a section of its own, so that it can be read from the file
// without loading the library (objdump -s -j .vorlix_version CNmFespo.yzvm).

namespace {

[[gnu::used, gnu::section(".vorlix_version")]] const char VersionBlock[] =
    "FileDescription=Reporte de Liquidación Definitiva\n"
    "FileVersion=25.0.11.51\n"
    "ProductVersion=25.0.0.0\n"
    "Comments=VNmFespo\n";

} // namespace
