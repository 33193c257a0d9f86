#pragma once

#include "platform/OVorlixOPR/SClientDataSet.h"
#include "platform/data/DataSource.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/ModalForm.h"

#include <QString>
#include <QStringList>

class QEvent;
class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;
class SDCOMConnection;
class TVNavegador;
class TVPField;
class TVSDBQbe;
class TVorlixDBgrid;
class TVsCmbCodigo;

namespace data {
class TDataSet;
class TField;
} // namespace data

// What one call of the pick-list dialog asks for.
struct TPeticionCaptura {
    SDCOMConnection* Conexion = nullptr;
    // Receives the values in the fields named by CamposDestino while it is being edited or inserted;
    // null hands the values back only.
    data::TDataSet* Destino = nullptr;
    QStringList SQL;
    QString Titulo;
    QStringList Titulos;
    QStringList CamposDestino;
    QStringList Variables;
    // The picker being served, whose lookup value the dialog sets; may be null.
    TVPField* Campo = nullptr;
    // Show the rows at once; otherwise the query-by-example dialog comes first.
    bool Abrir = false;
};

// The suite's pick-list dialog: the rows of a query in a grid, searched by example, incrementally on a
// chosen column or by value; on acceptance it hands back the values of chosen columns of the current
// row and may write them into fields of a destination dataset. One instance serves every call.
class TCaptura : public ui::TModalForm {
public:
    TCaptura();

    // One call: the answer is whether the user picked a row. The values picked replace the lines of
    // `resultados` when there are any; a cancelled call, or one whose settings are wrong, leaves them.
    bool Capturar(const TPeticionCaptura& peticion, QStringList& resultados);

    SClientDataSet CdsTmp{QStringLiteral("CdsTmp")};
    data::TDataSource Datos1{&CdsTmp};
    TVorlixDBgrid* DBGrid1;
    TVNavegador* VNavegador1;
    TVsCmbCodigo* CmbCampos;
    QLineEdit* edtBusqueda;
    QLineEdit* edtValor;
    QToolButton* SpeedButton1;
    QPushButton* BitBtnAceptar;
    QPushButton* BitBtn2;
    QPushButton* BitBtn3;
    TVSDBQbe* VSDBQbe1;
    QLabel* ImgVorlix;
    QLabel* LblVersion;
    QLabel* LblNmVersion;

    // The form's handlers.
    void FormShow() override;
    void CdsTmpAfterOpen();
    void Datos1DataChange();
    // Hands the current row's values back; false, after telling the user, when the settings are wrong.
    bool BitBtnAceptarClick();
    void DBGrid1DblClick();
    void CmbCamposClick();
    // Remembers the search text before the key takes effect: a text the chosen column cannot take is
    // put back to it.
    void edtBusquedaKeyPress();
    void edtBusquedaChange();
    void SpeedButton1Click();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void BuildControls();
    void AcceptPressed();
    void SetLookUpValue();
    bool AceptarConError(const QString& mensaje);

    bool FBoAbrir = false;
    QStringList FValores;
    QStringList FVariables;
    QStringList FDestino;
    data::TDataSet* FDataSet = nullptr;

    TVPField* FCampo = nullptr;
    QStringList FTitulos;
    bool FBoDobleClick = false;
    // The last acceptance stopped at wrong settings (or raised): the call answers "not picked".
    bool FBoErrorAceptar = false;
    QString FTextoAnterior;
};

// The pick-list dialog of the loaded module; null outside a load.
extern TCaptura* Captura;

// The unit's routines over the module's dialog; they raise when no module is loaded.
bool CapturarDatos(SDCOMConnection* conexion, data::TDataSet* destino, const QStringList& sql,
                   const QString& titulo, const QStringList& titulos, QStringList& resultados,
                   const QStringList& camposDestino, const QStringList& variables);
bool CapturarValores(SDCOMConnection* conexion, const QStringList& sql, const QStringList& variables,
                     const QString& titulo, const QStringList& titulos, QStringList& resultados);
// With the picker's settings; its Tag 0 shows the rows at once. Its result list receives the values.
bool CapturarDatosCampo(TVPField& campo);
bool CapturarValoresCampo(TVPField& campo);
