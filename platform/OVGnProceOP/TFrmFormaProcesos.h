#pragma once

#include "platform/OVorlixOPR/SClientDataSet.h"
#include "platform/OVorlixOPR/SDCOMConnection.h"
#include "platform/rtl/Variant.h"
#include "platform/ui/Form.h"

#include <QString>
#include <cstdint>

class QLabel;
class QPushButton;
class QVBoxLayout;
class TVsCmbCodigo;

// The notes component of a process form: its form title captions the form's message boxes.
class TVNotas {
public:
    const QString& FormTitle() const { return FFormTitle; }
    void SetFormTitle(const QString& value) { FFormTitle = value; }

private:
    QString FFormTitle;
};

// The base form of the suite's process programs: the connection to the application server with the
// session's login, the company list and combo, the accept and print buttons and the services the
// programs call. A descendant adds its pages to `PnlContenido` and its buttons to `PnlBotones`, and
// overrides the handlers, calling the base ones where its own handlers say so.
class TFrmFormaProcesos : public ui::TForm {
public:
    explicit TFrmFormaProcesos(const QString& name, QWidget* parent = nullptr);
    ~TFrmFormaProcesos() override;

    // Runs the form's creation handler, then the company-change handler for the session's company (the
    // first company when the session's is not in the list). A failing company change is shown, as any
    // failing handler is; a failing creation handler raises to the creator.
    void AfterConstruction() override;

    // The creation handler. The base one connects `DCOMCnction` to the server of the session globals,
    // logs in for the program `gStNombProg` (raises "Error al iniciar sesión: " + the server's text when
    // the login fails), fills the session identity globals and loads the company rows into `cmbEmpresa`.
    virtual void FormCreate();
    // The company-change handler. The base one makes the chosen company the application's Tag and the
    // session's company, and moves `CdsGnEmpre` to its row.
    virtual void cmbEmpresaChange();
    // The company chosen in `cmbEmpresa`, or -1 when none is.
    int EmpresaElegida() const;

    // A named remote function of the server with an array of data (or Empty). True means failure, with
    // the error text; on success `result` holds the answers, the first one at index 0.
    bool ExecRemoteFunction(const QString& name, const rtl::Variant& arguments, rtl::Variant& result,
                            QString& error);

    // Registers the component whose reports the form's preview shows; borrowed, null clears it.
    void ZrAsignarRptPreview(ui::TComponent* reports, int index);
    ui::TComponent* RptPreview() const { return FRptPreview; }

    void CambiarAltura(std::int32_t height);
    void CambiarTamano(std::int32_t width, std::int32_t height);

    SDCOMConnection DCOMCnction;
    SClientDataSet CdsGnEmpre;
    // A scratch dataset for one-off queries through the server's "DtsPTemporal".
    SClientDataSet CdsTemporal;
    TVNotas VNotas;
    // The most worker threads a remote run may start.
    std::int16_t SmMaxHilos = 4;

    TVsCmbCodigo* cmbEmpresa = nullptr;
    QPushButton* BitBtnAcepta = nullptr;
    QPushButton* BitBtnImprimir = nullptr;
    QLabel* LblRegistros = nullptr;
    QWidget* PnlContenido = nullptr;
    QWidget* PnlBotones = nullptr;

private:
    void LogIn();
    void LoadCompanies();

    ui::TComponent* FRptPreview = nullptr;
};
