#pragma once

#include <QByteArray>
#include <QString>

namespace rtl {

// Code pages that files for older programs and printers are written in.
enum class TCodePage { Windows1252, Ibm850 };

// The text in that code page, one byte per character; a character the code page lacks becomes "?".
// Raises rtl::Exception when the system has no converter for the code page.
QByteArray EncodeCodePage(const QString& text, TCodePage codePage);

} // namespace rtl
