#pragma once

#include "platform/ui/Form.h"

class QCheckBox;
class QPushButton;
class QRadioButton;

// The report options dialog. Created and freed with the module; nothing shows it, and its choice is
// read nowhere: the parameter form carries the same options.
class TFrmMenu : public ui::TForm {
public:
    TFrmMenu();

    QRadioButton* RdbLiquidacion = nullptr;
    QRadioButton* RdbImplementos = nullptr;
    QCheckBox* ChkRenta = nullptr;
    QCheckBox* ChkSustitucion = nullptr;
    QCheckBox* ChkCesion = nullptr;
    QCheckBox* ChkMostrarDecBase = nullptr;
    QPushButton* BtnAceptar = nullptr;
    QPushButton* BtnCancelar = nullptr;
};

// The report options dialog of the loaded module; null outside a load.
extern TFrmMenu* FrmMenu;
