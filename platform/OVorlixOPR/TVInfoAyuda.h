#pragma once

#include "platform/rtl/Variant.h"

#include <QObject>
#include <QString>
#include <QStringList>
#include <map>

class QEvent;
class QWidget;

// The help-information component: a right-button press on a label tells the user which programs of
// the suite maintain the data behind it and under which keys (field names) it is stored.
class TVInfoAyuda : public QObject {
public:
    explicit TVInfoAyuda(const QString& name, QObject* parent = nullptr);

    // Keeps, for the label, the paths of the programs (a variant array of texts) and starts answering
    // its right-button presses. Assigning again replaces the paths; the keys stay. Anything but an
    // array of texts raises, and the label keeps what it had.
    void AsignarEventosMouseDown(const rtl::Variant& programPaths, QWidget* label);
    // Registers the data keys of the label, replacing those registered before.
    void CrearLlavesInformacion(const QStringList& keys, QWidget* label);

    // The caption of the help message.
    static QString Titulo();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct TInformacion {
        bool Asignada = false;
        QStringList Programas;
        QStringList Llaves;
    };

    // The label's entry, made on first use; a label's entry goes when the label is destroyed.
    TInformacion& InformacionDe(QWidget* label);
    void MostrarAyuda(const TInformacion& informacion) const;

    // Keyed by address only: a destroyed label is erased before its address can be reused.
    std::map<const QObject*, TInformacion> FEtiquetas;
};
