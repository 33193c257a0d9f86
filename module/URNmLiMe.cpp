#include "module/URNmLiMe.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

TFrmMenu* FrmMenu = nullptr;

namespace {

template <class T> T* Named(T* control, const QString& name)
{
    control->setObjectName(name);
    return control;
}

} // namespace

TFrmMenu::TFrmMenu() : ui::TForm(QStringLiteral("FrmMenu"))
{
    setWindowFlags(Qt::Dialog);
    SetCaption(QStringLiteral("Reportes Liquidación Definitiva"));

    auto* layout = new QVBoxLayout(this);
    auto* reports = new QGroupBox(this);
    auto* reportChoice = new QVBoxLayout(reports);
    RdbLiquidacion = Named(new QRadioButton(QStringLiteral("Liquidación Definitiva"), reports),
                           QStringLiteral("RdbLiquidacion"));
    RdbImplementos = Named(new QRadioButton(QStringLiteral("Implementos Devolutivos"), reports),
                           QStringLiteral("RdbImplementos"));
    RdbLiquidacion->setChecked(true);
    reportChoice->addWidget(RdbLiquidacion);
    reportChoice->addWidget(RdbImplementos);
    layout->addWidget(reports);

    ChkRenta = Named(new QCheckBox(QStringLiteral("Calculo Renta"), this), QStringLiteral("ChkRenta"));
    ChkSustitucion =
        Named(new QCheckBox(QStringLiteral("Sustitución Patronal"), this), QStringLiteral("ChkSustitucion"));
    ChkCesion = Named(new QCheckBox(QStringLiteral("Cesión Patronal"), this), QStringLiteral("ChkCesion"));
    ChkMostrarDecBase = Named(new QCheckBox(QStringLiteral("Mostrar Decimales en las Bases"), this),
                              QStringLiteral("ChkMostrarDecBase"));
    for (QCheckBox* option : {ChkRenta, ChkSustitucion, ChkCesion, ChkMostrarDecBase})
        layout->addWidget(option);

    auto* buttons = new QHBoxLayout;
    BtnAceptar = Named(new QPushButton(QStringLiteral("&Aceptar"), this), QStringLiteral("BtnAceptar"));
    BtnCancelar = Named(new QPushButton(QStringLiteral("&Cancelar"), this), QStringLiteral("BtnCancelar"));
    buttons->addStretch();
    buttons->addWidget(BtnAceptar);
    buttons->addWidget(BtnCancelar);
    layout->addLayout(buttons);
    connect(BtnAceptar, &QPushButton::clicked, this, &QWidget::close);
    connect(BtnCancelar, &QPushButton::clicked, this, &QWidget::close);
}
