/*
 * Shows a help message when the right button is pressed on a registered label, from the program
 * paths and keys kept in one entry per label. Either registering call makes the entry, but only
 * assigning programs installs this object as the label's event filter, so keys alone show nothing.
 * The filter passes a copy of the entry on to be formatted and shown.
 */
#include "platform/OVorlixOPR/TVInfoAyuda.h"

#include "platform/rtl/Exception.h"
#include "platform/ui/Dialogs.h"

#include <QEvent>
#include <QMouseEvent>
#include <QWidget>
#include <utility>

namespace {

// The first element that is not a text raises, so the caller gets a complete list or none. An
// empty array is valid and gives an empty list.
QStringList ProgramPathsOf(const rtl::Variant& programPaths)
{
    if (!programPaths.IsArray())
        throw rtl::Exception(QStringLiteral("Las rutas de los programas de la información de ayuda deben ser "
                                            "un arreglo de textos, no un valor de tipo %1.")
                                 .arg(programPaths.TypeName()));
    QStringList paths;
    for (int i = 0; i < programPaths.ArrayLength(); ++i) {
        const rtl::Variant& path = programPaths[i];
        if (!path.IsText())
            throw rtl::Exception(QStringLiteral("La ruta de programa %1 de la información de ayuda no es un "
                                                "texto (es de tipo %2).")
                                     .arg(i)
                                     .arg(path.TypeName()));
        paths.append(path.ToString());
    }
    return paths;
}

void CheckLabel(const QWidget* label)
{
    if (!label)
        throw rtl::Exception(QStringLiteral("No se indicó la etiqueta de la información de ayuda."));
}

// One line per entry, indented under its heading; a dash when there are none.
QString Section(const QString& heading, const QStringList& entries)
{
    QString text = heading;
    if (entries.isEmpty())
        text += QStringLiteral("\n    -");
    for (const QString& entry : entries)
        text += QStringLiteral("\n    ") + entry;
    return text;
}

// The type is tested first, which is what makes the cast to QMouseEvent valid.
bool IsRightButtonPress(const QEvent* event)
{
    return event->type() == QEvent::MouseButtonPress &&
           static_cast<const QMouseEvent*>(event)->button() == Qt::RightButton;
}

} // namespace

TVInfoAyuda::TVInfoAyuda(const QString& name, QObject* parent) : QObject(parent)
{
    setObjectName(name);
}

QString TVInfoAyuda::Titulo()
{
    return QStringLiteral("Información de ayuda");
}

void TVInfoAyuda::AsignarEventosMouseDown(const rtl::Variant& programPaths, QWidget* label)
{
    CheckLabel(label);
    // Converted before the entry is looked up or made, so a refused value leaves no trace.
    QStringList paths = ProgramPathsOf(programPaths);
    TInformacion& informacion = InformacionDe(label);
    informacion.Programas = std::move(paths);
    // Only the first assignment installs the filter; later ones just replace the paths. The flag
    // also tells eventFilter that this label has programs to show.
    if (!informacion.Asignada) {
        informacion.Asignada = true;
        label->installEventFilter(this);
    }
}

void TVInfoAyuda::CrearLlavesInformacion(const QStringList& keys, QWidget* label)
{
    CheckLabel(label);
    InformacionDe(label).Llaves = keys;
}

TVInfoAyuda::TInformacion& TVInfoAyuda::InformacionDe(QWidget* label)
{
    // An existing entry is left as it is, and added is true only for a new one, so the destroyed
    // signal is connected once per entry.
    const auto [entry, added] = FEtiquetas.try_emplace(label);
    // By the time this signal arrives the widget part of the label is already gone, so the pointer
    // serves as a key and nothing more. Naming this as the context ends the connection if the
    // component dies first.
    if (added)
        connect(label, &QObject::destroyed, this, [this](QObject* gone) { FEtiquetas.erase(gone); });
    return entry->second;
}

bool TVInfoAyuda::eventFilter(QObject* watched, QEvent* event)
{
    if (IsRightButtonPress(event)) {
        const auto entry = FEtiquetas.find(watched);
        // The message works on a copy: while it is shown the label may go, and its entry with it.
        if (entry != FEtiquetas.end() && entry->second.Asignada)
            ui::RunHandler([this, informacion = entry->second] { MostrarAyuda(informacion); });
    }
    // The label still gets its press.
    return QObject::eventFilter(watched, event);
}

// With one program A and no keys, the text is the first heading, A indented by four spaces, a
// blank line, the second heading and an indented dash.
void TVInfoAyuda::MostrarAyuda(const TInformacion& informacion) const
{
    const QString text =
        Section(QStringLiteral("Programas donde se mantiene esta información:"), informacion.Programas) +
        QStringLiteral("\n\n") + Section(QStringLiteral("Llaves de la información:"), informacion.Llaves);
    ui::Dialogs().MessageBox(text, Titulo(), ui::TMessageKind::Information, ui::TMessageButtons::Ok);
}
