/*
 * Builds the progress window in code and passes its two buttons on to the process. The controls
 * have Qt parents, so the form owns them and the public pointers last as long as it does. The form
 * does not fill in the values itself; whoever binds the controls does.
 */
#include "process/ufrmTzrProgreso.h"

#include "platform/ui/Dialogs.h"
#include "process/uTzrProceso.h"

#include <QFont>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QVBoxLayout>

TfrmTzrProgreso::TfrmTzrProgreso(TzrProceso* pzrProceso, QWidget* parent)
    : ui::TForm(QStringLiteral("frmTzrProgreso"), parent), FgzrProceso(pzrProceso)
{
    SetCaption(QStringLiteral("Progreso"));
    resize(641, 155);

    auto* grupo = new QGroupBox(this);
    GgePorProc = new TGauge(grupo);
    GgePorProc->setObjectName(QStringLiteral("GgePorProc"));
    GgePorProc->SetForeColor(QColor(0, 255, 0));
    QFont negrita(QStringLiteral("Arial"));
    negrita.setBold(true);
    GgePorProc->setFont(negrita);

    LblNomEmpl = new QLabel(QStringLiteral("Último Empleado"), grupo);
    LblEllapsed = new QLabel(grupo);
    LblItemActual = new QLabel(QStringLiteral("0 de 0"), grupo);
    LblItemActual->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    auto* tituloRestante = new QLabel(QStringLiteral("Tiempo Restante:"), grupo);
    lblTiempoRestante = new QLabel(grupo);
    // The remaining time and its title are hidden together. They keep their grid row, but a hidden
    // widget takes no space in a Qt layout.
    tituloRestante->hide();
    lblTiempoRestante->hide();

    auto* rejilla = new QGridLayout(grupo);
    rejilla->addWidget(GgePorProc, 0, 0, 1, 3);
    rejilla->addWidget(new QLabel(QStringLiteral("Último Registro Procesado:"), grupo), 1, 0);
    rejilla->addWidget(LblNomEmpl, 1, 1);
    rejilla->addWidget(LblItemActual, 1, 2);
    rejilla->addWidget(new QLabel(QStringLiteral("Tiempo Transcurrido:"), grupo), 2, 0);
    rejilla->addWidget(LblEllapsed, 2, 1);
    rejilla->addWidget(tituloRestante, 3, 0);
    rejilla->addWidget(lblTiempoRestante, 3, 1);

    lblSubProceso = new QLabel(QStringLiteral("Sub Proceso..."), this);
    // Hidden from the start, so the placeholder text is not seen unless other code shows the
    // label.
    lblSubProceso->hide();
    BtnActualizar = new QPushButton(QStringLiteral("Actualizar"), this);
    BtnCancelar = new QPushButton(QStringLiteral("Cancelar"), this);

    auto* botones = new QHBoxLayout;
    botones->addWidget(lblSubProceso);
    botones->addStretch();
    botones->addWidget(BtnActualizar);
    botones->addWidget(BtnCancelar);
    auto* principal = new QVBoxLayout(this);
    principal->addWidget(grupo);
    principal->addLayout(botones);

    // With the form as context object, Qt drops the connection when the form is destroyed. The
    // process is only borrowed and must still exist when a button is clicked.
    QObject::connect(BtnActualizar, &QPushButton::clicked, this, [this] {
        if (FgzrProceso)
            ui::RunHandler([this] { FgzrProceso->ActualizarEstado(); });
    });
    QObject::connect(BtnCancelar, &QPushButton::clicked, this, [this] {
        if (FgzrProceso)
            ui::RunHandler([this] { FgzrProceso->SolicitarCancelacion(); });
    });
}
