#pragma once

// What the settlement layouts' scripts do to the bands and objects of a preparation: read the engine
// through the layout's expressions, show and hide, reword, and put objects and bands back at their
// design places before moving them for the current employee.

#include "platform/reporting/Layout.h"
#include "platform/reporting/Report.h"
#include "platform/reporting/ReportScript.h"
#include "platform/rtl/NumberFormat.h"

#include <QHash>
#include <QRectF>
#include <QString>
#include <initializer_list>

class TScriptDeLiquidacion : public reporting::TReportScript {
protected:
    static double Numero(reporting::TReport& report, const QString& expresion)
    {
        return report.Calc(expresion).ToDouble();
    }
    static QString Cadena(reporting::TReport& report, const QString& expresion)
    {
        return report.Calc(expresion).ToString();
    }
    static bool Logico(reporting::TReport& report, const QString& expresion)
    {
        return report.Calc(expresion).ToBoolean();
    }
    // An amount in currency with its cents.
    static QString Moneda(double valor, int precision = 15)
    {
        return rtl::FloatToStrF(valor, rtl::TFloatFormat::ffCurrency, precision, 2);
    }
    // Objects or, for a name no object has, bands.
    static void Mostrar(reporting::TReport& report, std::initializer_list<const char16_t*> nombres,
                        bool visible)
    {
        for (const char16_t* nombre : nombres) {
            if (reporting::TLayoutObject* objeto = report.FindObject(QString::fromUtf16(nombre)))
                objeto->Visible = visible;
            else if (reporting::TBand* banda = report.FindBand(QString::fromUtf16(nombre)))
                banda->Visible = visible;
        }
    }
    static void Texto(reporting::TReport& report, const QString& nombre, const QString& texto)
    {
        if (reporting::TLayoutObject* objeto = report.FindObject(nombre))
            objeto->Text = texto;
    }
    static void Texto(reporting::TReport& report, const char16_t* nombre, const QString& texto)
    {
        Texto(report, QString::fromUtf16(nombre), texto);
    }

    // The design's places and heights of the bands' objects, before any rule changes them: each
    // employee's rules start from them.
    void RecordarDiseno(reporting::TReport& report, std::initializer_list<const char16_t*> bandas)
    {
        FDiseno.clear();
        FAlturas.clear();
        for (const char16_t* nombre : bandas)
            if (reporting::TBand* banda = report.FindBand(QString::fromUtf16(nombre))) {
                FAlturas.insert(banda->Name, banda->HeightMm);
                for (const reporting::TLayoutObject& objeto : banda->Objects)
                    FDiseno.insert(objeto.Name, objeto.BoundsMm);
            }
    }
    // The object at its design place and size, moved up by `arriba` and widened by `ancho` millimetres.
    void Ubicar(reporting::TReport& report, const char16_t* nombre, double arriba, double ancho = 0)
    {
        if (reporting::TLayoutObject* objeto = report.FindObject(QString::fromUtf16(nombre)))
            objeto->BoundsMm = Diseno(objeto->Name).translated(0, -arriba).adjusted(0, 0, ancho, 0);
    }
    // Each of the objects at its design place, moved up by `arriba` millimetres.
    void Ubicar(reporting::TReport& report, std::initializer_list<const char16_t*> nombres, double arriba)
    {
        for (const char16_t* nombre : nombres)
            Ubicar(report, nombre, arriba);
    }
    // The band at its design height changed by `cambio` millimetres.
    void Altura(reporting::TBand& band, double cambio) { band.HeightMm = FAlturas.value(band.Name) + cambio; }
    QRectF Diseno(const QString& objeto) const { return FDiseno.value(objeto); }

private:
    QHash<QString, QRectF> FDiseno;
    QHash<QString, double> FAlturas;
};
