#pragma once

// The per-employee record of the prose-style settlement report: one flag and one Spanish sentence per
// settlement item, built by the employee loop and read back by the prose layout.

#include "report/settlement_record.h"

#include <QString>
#include <QStringList>

// The items of one employee contract, in the order the sentences are written.
struct TEmpleadoTarvo {
    bool Cesantias = false;
    QString ProsaCesantias;
    bool IntCesantias = false;
    QString ProsaIntCesantias;
    bool Vacaciones = false;
    QString ProsaVacaciones;
    // Pending vacation working days: written by the vacation sentence, read by the recreation one.
    double DiasVacacPend = 0;
    bool PrimaVacaciones = false;
    QString ProsaPrimaVacaciones;
    bool BonificacionRecreacion = false;
    QString ProsaBonifRecreacion;
    // One sentence per extra-legal bonus row of the employee, in row order.
    bool PrimaJunio = false;
    QStringList ProsaPrimaJunio;
    bool PrimaNavidad = false;
    QString ProsaPrimaNavidad;
    bool PrimaAntiguedad = false;
    QString ProsaPrimaAntiguedad;
    bool PrimaTecnica = false;
    QString ProsaPrimaTecnica;
    bool BonificacionServPrest = false;
    QString ProsaBonificacionServPrest;
    bool Indemnizacion = false;
    QString ProsaIndemnizacion;
};

struct TRegistrosTarvo {
    TEmpleadoTarvo EmpleadoTarvo;
    // The identification as format A prints it (a passport's or an alien card's text form kept).
    QString Identificacion;
};

using TRegistrosDeTarvo = TRegistrosPorContrato<TRegistrosTarvo>;

// The kinds of sentence of the prose report.
enum TTipoProsa : int {
    tpCesantias = 1,
    tpIntCesantias = 2,
    tpVacaciones = 3,
    tpPrimaVacaciones = 4,
    tpBonifRecreacion = 5,
    tpPrimaExtraLegal = 6,
    tpPrimaNavidad = 7,
    tpPrimaAntiguedad = 8,
    tpPrimaTecnica = 9,
    tpBonifServicios = 10,
    tpIndemnizacion = 11,
};
