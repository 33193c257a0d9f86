#pragma once

#include <QString>

// The product's folders under the user's local application-data folder, path clean-up, opening a file
// with the desktop's program and writing text files.
//
// Paths use "/"; a "\" in a path given to these routines is read as "/", so that the suite's
// Windows-style sub paths ("\Selvanorte\Vorlix\Tmp\") work unchanged.

// The special-folder number of the user's local application-data folder.
constexpr int CSIDL_LOCAL_APPDATA = 28;

// The special folder, ending with "/": only the local application-data folder exists on this platform,
// any other number raises rtl::Exception. With pBoCrear the folder is created when missing (a failure
// is ignored).
QString CarpetaEspecial(int pInCarpeta, bool pBoCrear);

// The special folder followed by the sub path, normalised with NormalizarRuta. With pBoCrearPadre, the
// folder that holds the result is created when missing; a failure to create it is ignored.
QString RutaCarpetaEspecial(int pInCarpeta, const QString& pStSubRuta, bool pBoCrearPadre);
QString RutaDatosLocales(const QString& pStSubRuta, bool pBoCrearPadre);
// RutaDatosLocales of "Selvanorte/Vorlix/" followed by the sub path.
QString RutaProducto(const QString& pStSubRuta, bool pBoCrearPadre);

// The folder part trimmed, with every run of "/" made one (a leading "//", as in a network path, is
// kept), then the file name. A path without a folder part is its file name unchanged.
QString NormalizarRuta(const QString& pStRuta);

// Opens an existing file with the program the desktop associates with it; a missing file does nothing.
// There is no separate text editor here: pBoEditorTexto opens it the same way.
void AbrirArchivo(const QString& pStArchivo, bool pBoEditorTexto);

// Writes the text to the file, each line ended by CR LF, in UTF-8 or, without pBoUTF8, in Latin-1, and
// answers the full path written. With pBoEnProducto the file goes into the product folder (a leading
// "/" of the name dropped); otherwise a name without a folder goes into the product's "Tmp" folder and
// any other is used as it is. The folder is created when missing. With pBoAgregar the former lines of an
// existing file come first, then one empty line, then the text. The old file is replaced only once the
// new one is completely written. Raises rtl::Exception when the folder cannot be created or the file
// cannot be read or written.
QString GuardarTextoEnArchivo(const QString& pStTexto, const QString& pStArchivo, bool pBoAgregar,
                              bool pBoEnProducto, bool pBoUTF8);
