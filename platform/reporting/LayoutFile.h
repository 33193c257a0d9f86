#pragma once

// The layout file: one JSON object per layout. Lengths are millimetres, font sizes points, colours
// "#rrggbb" or a colour name. Every member but the ones marked (required) may be left out; it then takes
// the default of the model (Layout.h). Unknown members are errors, so that a misspelt one does not go
// unnoticed.
//
//   {
//     "name": "frxReport",                          (required) also the name its script is registered by
//     "dataSets": ["EMPLE", "DEVEN"],               user names of the report datasets it reads
//     "variables": [{"name": "TIT_REPO", "category": "GRAL", "value": "'NOMINA'"}],
//                                                   value: the default, an expression ('text' quoted)
//     "functions": ["function Year(const d: TDateTime): Word;"],
//     "pages": [{
//       "name": "Page1",                            (required)
//       "width": 215.9, "height": 279.4,            default A4
//       "margins": [left, top, right, bottom],      default 10 each
//       "bands": [band, ...]                        page header/footer, title, summary, master data bands
//     }]
//   }
//
// band:
//   "kind": "pageHeader" | "pageFooter" | "reportTitle" | "reportSummary" | "data" (required at the top
//           level and in "details"; header, footer, groups and child imply theirs)
//   "name", "height", "visible", "startNewPage", "keepTogether", "reprintOnNewPage",
//   "objects": [object, ...], "child": band,
//   data bands: "dataSet" (user name) or "rowCount", "printIfDetailEmpty",
//               "header": band, "footer": band, "details": [band, ...],
//               "groups": [{"header": band with "condition": expression, "footer": band}, ...] outermost
//               first
//
// object:
//   "type": "memo" | "picture" | "line" | "rectangle" | "subReport" (required), "name",
//   "left", "top", "width", "height", "visible",
//   "frame": {"sides": "ltrb" (any of them, or "all"), "width": 0.2, "color": "#000000"}, "fill": colour,
//   memo: "text" (with "[...]" expressions), "format" (display format), "stretch",
//         "font": {"family", "size", "bold", "italic", "underline", "color"},
//         "align": "left" | "center" | "right" | "justify", "valign": "top" | "center" | "bottom",
//         "wordWrap", "html" (<b>, <i>, <u> allowed), "padding"
//   picture: "dataSet" and "field" (a blob) or "file", "keepAspectRatio", "center"
//   line: from the top-left to the bottom-right corner (a zero width or height draws it straight), with
//         the frame's width and colour
//   subReport: "page" (the name of the design page it prints)

#include "platform/reporting/Layout.h"

#include <QByteArray>
#include <QString>

namespace reporting {

// Raises rtl::Exception naming the member on a text that is not a layout.
TLayout ReadLayout(const QByteArray& json);
// Also reads resources (":/test_layouts/basic.json"); raises rtl::Exception when the file cannot be read.
TLayout ReadLayoutFile(const QString& fileName);

// The layout as a file reads it, members at their defaults left out (pictures held in memory are not
// part of a layout file).
QByteArray WriteLayout(const TLayout& layout);
// Raises rtl::Exception when the file cannot be written.
void WriteLayoutFile(const TLayout& layout, const QString& fileName);

} // namespace reporting
