// The parameter form's controls, with their names, captions and designed states, and the binding of
// their handlers.

#include "catalog/DNmFespo.h"
#include "module/UNmFespo.h"
#include "platform/OVorlixOPR/TVInfoAyuda.h"
#include "platform/OVorlixOPR/TVPField.h"
#include "platform/OVorlixOPR/TVSDBQbe.h"
#include "platform/OVorlixOPR/TVorlixDBgrid.h"
#include "platform/OVorlixOPR/TVsFecha.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/OptionControls.h"
#include "process/Gauge.h"

#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QStackedWidget>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

QLabel* NamedLabel(const QString& name, const QString& caption, QWidget* parent)
{
    auto* label = new QLabel(caption, parent);
    label->setObjectName(name);
    return label;
}

QPushButton* NamedButton(const QString& name, const QString& caption, QWidget* parent)
{
    auto* button = new QPushButton(caption, parent);
    button->setObjectName(name);
    return button;
}

// The parent comes from the layout, so the layout must already be installed on a widget;
// ChkResumen, for example, lands inside its group box because reportLayout was built on it. The
// initial state is set before BindHandlers assigns OnClick, so no form handler runs for it.
ui::TCheckBox* Box(QLayout* layout, const QString& name, const QString& caption, bool checked)
{
    auto* box = new ui::TCheckBox(name, caption, layout->parentWidget());
    box->setChecked(checked);
    layout->addWidget(box);
    return box;
}

// A read-only edit that shows a name, for the prototype pickers and the annexes.
QLineEdit* Display(const QString& name, QWidget* parent)
{
    auto* display = new QLineEdit(parent);
    display->setObjectName(name);
    display->setReadOnly(true);
    return display;
}

// A picker of prototypes in the pick-list dialog.
TVPField* PrototypePicker(const QString& name, SDCOMConnection* connection, QWidget* parent)
{
    auto* picker = new TVPField(name, parent);
    picker->setText(QStringLiteral("..."));
    picker->SetConexion(connection);
    picker->SetTitulo(QStringLiteral(" Lista de Prototipos"));
    // Titles and variables are matched by position: "Código" heads COD_PROT and "Nombre Prototipo"
    // heads NOM_PROT. Keep both lists in the same order and of the same length.
    picker->SetTitulos({QStringLiteral("Código"), QStringLiteral("Nombre Prototipo")});
    picker->SetVariables({QStringLiteral("COD_PROT"), QStringLiteral("NOM_PROT")});
    return picker;
}

// A row of a form layout: a label, the field and what follows it.
QWidget* Row(QWidget* parent, std::initializer_list<QWidget*> widgets)
{
    auto* row = new QWidget(parent);
    auto* layout = new QHBoxLayout(row);
    // Without this the nested layout would add its own margins, and fields inside a row would not
    // line up with fields placed directly in the form.
    layout->setContentsMargins(0, 0, 0, 0);
    for (QWidget* widget : widgets) {
        // The widgets arrive with another parent, usually the column, and are moved into the row,
        // which owns them from here on. Their order in the list is their order from left to right.
        widget->setParent(row);
        layout->addWidget(widget);
    }
    return row;
}

} // namespace

// Builds the tab control inside PnlContenido and then its five pages. pgeProceso has to exist
// first, since the page builders use it as parent, and the order of the addTab calls is the order
// of the tabs. The data module behind DtmNmFespo must also exist by now, because two grids take
// the address of its data sources.
void TFrmNmFespo::CreatePages()
{
    auto* content = new QVBoxLayout(PnlContenido);
    content->setContentsMargins(0, 0, 0, 0);
    pgeProceso = new QTabWidget(PnlContenido);
    pgeProceso->setObjectName(QStringLiteral("pgeProceso"));
    content->addWidget(pgeProceso);

    TbsRegistros = new QWidget(pgeProceso);
    TbsRegistros->setObjectName(QStringLiteral("TbsRegistros"));
    auto* employees = new QVBoxLayout(TbsRegistros);
    DBGrdEmpleados = new TVorlixDBgrid(QStringLiteral("DBGrdEmpleados"), TbsRegistros);
    DBGrdEmpleados->SetDataSource(&DtmNmFespo->DtsEmpleado);
    employees->addWidget(DBGrdEmpleados);
    pgeProceso->addTab(TbsRegistros, QStringLiteral("Selección de Empleados"));

    TbsParametros = CreateOptionsPage();
    pgeProceso->addTab(TbsParametros, QStringLiteral("Parámetros del Reporte"));
    TbsProgreso = CreateProgressPage();
    pgeProceso->addTab(TbsProgreso, QStringLiteral("Estadísticas del Proceso"));
    TabRevison = CreateReviewsPage();
    pgeProceso->addTab(TabRevison, QStringLiteral("Revisiones"));
    TbsAnexos = CreateAnnexesPage();
    pgeProceso->addTab(TbsAnexos, QStringLiteral("Anexos"));
}

// The settlements of the last in-process run that the user reviews: the decision is picked in the grid,
// the observation written through its ellipsis, and "Gestionar" stores and notifies them.
QWidget* TFrmNmFespo::CreateReviewsPage()
{
    auto* page = new QWidget(pgeProceso);
    page->setObjectName(QStringLiteral("TabRevison"));
    auto* layout = new QVBoxLayout(page);
    DBGrid1 = new TVorlixDBgrid(QStringLiteral("DBGrid1"), page);
    DBGrid1->SetDataSource(&DtmNmFespo->dsRevisiones);
    // The three key fields are hidden by name from the user; the grid's data source is left as it
    // is.
    for (const QString& key :
         {QStringLiteral("COD_EMPR"), QStringLiteral("COD_EMPL"), QStringLiteral("NRO_CONT")})
        DBGrid1->SetFieldVisible(key, false);
    // The grid is opened for editing as a whole and the listed columns are then locked one by one.
    // A field added to the query later is therefore editable unless it is also added to that list.
    DBGrid1->SetReadOnly(false);
    for (const QString& shown :
         {QStringLiteral("SEC_CUEN"), QStringLiteral("COD_REMP"), QStringLiteral("NRO_RCON"),
          QStringLiteral("NOM_EMPL"), QStringLiteral("APE_EMPL"), QStringLiteral("COD_USUA"),
          QStringLiteral("OBS_ERVA")})
        DBGrid1->SetColumnReadOnly(shown, true);
    DBGrid1->SetPickList(QStringLiteral("ESTA_APRO"),
                         {QStringLiteral("A - Aprobar"), QStringLiteral("R - Rechazar")});
    // The column is read-only for typing, yet it gets an ellipsis button: its click reaches
    // DBGrid1EditButtonClick, bound in BindHandlers, so the text is written there and not in the
    // cell.
    DBGrid1->SetEditButton(QStringLiteral("OBS_ERVA"), true);
    // The observations take the room left: they are the longest texts and the last column.
    DBGrid1->horizontalHeader()->setStretchLastSection(true);
    layout->addWidget(DBGrid1, 1);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    btnRevision = NamedButton(QStringLiteral("btnRevision"), QStringLiteral("Revisión"), page);
    // The button is hidden but still created, because BindHandlers connects its click and needs a
    // valid pointer. A hidden widget takes no room in the layout.
    btnRevision->hide();
    buttons->addWidget(btnRevision);
    btn2 = NamedButton(QStringLiteral("btn2"), QStringLiteral("&Gestionar"), page);
    buttons->addWidget(btn2);
    layout->addLayout(buttons);
    return page;
}

QWidget* TFrmNmFespo::CreateOptionsPage()
{
    auto* page = new QWidget(pgeProceso);
    page->setObjectName(QStringLiteral("TbsParametros"));
    auto* columns = new QHBoxLayout(page);
    // Equal stretch factors share the width evenly among the three columns. Adding a column to the
    // layout also makes the page its parent.
    columns->addWidget(CreateGeneralOptions(), 1);
    columns->addWidget(CreateReportOptions(), 1);
    columns->addWidget(CreateCustomerOptions(), 1);
    return page;
}

QWidget* TFrmNmFespo::CreateGeneralOptions()
{
    auto* column = new QWidget(TbsParametros);
    auto* layout = new QVBoxLayout(column);

    // A choice is known by its position: 0 is Definitiva, 1 Parcial and 2 Consignadas. Reordering
    // the captions would change what a stored or compared index means; the same holds for the
    // other radio groups of this form.
    RdGrpTipCesa = new ui::TRadioGroup(
        QStringLiteral("RdGrpTipCesa"), QStringLiteral(" Tipo "),
        {QStringLiteral("&Definitiva"), QStringLiteral("&Parcial"), QStringLiteral("C&onsignadas")}, column);
    RdGrpTipCesa->SetItemIndex(0);
    layout->addWidget(RdGrpTipCesa);

    auto* dates = new QFormLayout;
    // The edit and the calendar button mirror each other: EdtFecCesanChange copies the typed text
    // to the button, and VsFecCesanClick copies the picked date back unless the button's text is
    // UNKNOWN.
    EdtFecCesan = new ui::TEdit(QStringLiteral("EdtFecCesan"), column);
    VsFecCesan = new TVsFecha(QStringLiteral("VsFecCesan"), column);
    VsFecCesan->setToolTip(QStringLiteral("Fecha"));
    auto* dateLabel = new QLabel(QStringLiteral("F&echa de Pago"), column);
    // The buddy is set by hand because the field given to addRow is the container made by Row.
    // With a plain string caption, Qt would tie the shortcut to that container instead of the
    // edit.
    dateLabel->setBuddy(EdtFecCesan);
    dates->addRow(dateLabel, Row(column, {EdtFecCesan, VsFecCesan}));
    EdtNroReli = new ui::TEdit(QStringLiteral("EdtNroReli"), column);
    dates->addRow(QStringLiteral("Nro. Reliquidación:"), EdtNroReli);
    dates->addRow(new QLabel(
        QStringLiteral("(Si desea imprimir una liquidacíón Definitiva Normal deje este campo en blanco)"),
        column));
    EdtSubtitulo = new ui::TEdit(QStringLiteral("EdtSubtitulo"), column);
    EdtSubtitulo->setText(QStringLiteral("Liquidación Final del Contrato de Trabajo"));
    dates->addRow(QStringLiteral("Subtítulo :"), EdtSubtitulo);
    EdtSalxDia = new ui::TEdit(QStringLiteral("EdtSalxDia"), column);
    // The pattern lets the user type digits only and also accepts an empty field, so a reader must
    // cope with no value. It sets no upper limit, and Qt does not apply it to text set from code.
    // The validator has the edit as parent and is freed with it.
    EdtSalxDia->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), EdtSalxDia));
    dates->addRow(QStringLiteral("Días Mes :"), EdtSalxDia);
    cboNivelDependencia = new QComboBox(column);
    cboNivelDependencia->setObjectName(QStringLiteral("cboNivelDependencia"));
    // The default entry takes index 0, so for the levels the index equals the number shown: index
    // 3 is level 3, and 7 is the last one. Another entry placed before them would break that
    // match.
    cboNivelDependencia->addItem(QStringLiteral("- Por Defecto -"));
    for (int level = 1; level <= 7; ++level)
        cboNivelDependencia->addItem(QString::number(level));
    dates->addRow(QStringLiteral("Nivel de Dependencia"), cboNivelDependencia);
    dates->addRow(new QLabel(QStringLiteral("(Que se visualizará en reportes)"), column));
    layout->addLayout(dates);

    RdGpReporte = new ui::TRadioGroup(
        QStringLiteral("RdGpReporte"), QStringLiteral("Formato Reporte"),
        {QStringLiteral("Formato A"), QStringLiteral("Formato B"), QStringLiteral("Formato C")}, column);
    RdGpReporte->SetItemIndex(0);
    layout->addWidget(RdGpReporte);
    RdoGrpDiasT = new ui::TRadioGroup(
        QStringLiteral("RdoGrpDiasT"), QStringLiteral("  Dias Trabajados  "),
        {QStringLiteral("Empleado"), QStringLiteral("Comerciales"), QStringLiteral("Julianos")}, column);
    RdoGrpDiasT->SetItemIndex(0);
    layout->addWidget(RdoGrpDiasT);

    chkEnvioCorreo = Box(layout, QStringLiteral("chkEnvioCorreo"), QStringLiteral("Envía Correo"), false);
    chkCorreoInstitucional =
        Box(layout, QStringLiteral("chkCorreoInstitucional"), QStringLiteral("Correo Institucional"), false);
    chkPDF = Box(layout, QStringLiteral("chkPDF"), QStringLiteral("Generar PDF"), false);
    lblRutaPDF = NamedLabel(QStringLiteral("lblRutaPDF"), QStringLiteral("Ruta PDF:"), column);
    edtRutaPDF = new ui::TEdit(QStringLiteral("edtRutaPDF"), column);
    // The user cannot type here; the button beside it, handled by btnPDFClick, is the control
    // offered for the path.
    edtRutaPDF->setReadOnly(true);
    btnPDF = NamedButton(QStringLiteral("btnPDF"), QStringLiteral("..."), column);
    layout->addWidget(Row(column, {lblRutaPDF, edtRutaPDF, btnPDF}));
    // The stretch takes the spare height, so the controls stay packed at the top when the page
    // grows.
    layout->addStretch(1);
    return column;
}

QWidget* TFrmNmFespo::CreateReportOptions()
{
    auto* column = new QWidget(TbsParametros);
    auto* layout = new QVBoxLayout(column);
    // Four boxes of this column start checked: Chkbases, ChkBvacD, ChkExtCont and chkMotivoRetiro.
    // The order of the Box calls is the order on screen, since each call appends to the layout.
    Chkbases = Box(layout, QStringLiteral("Chkbases"), QStringLiteral("Imprime bases"), true);
    ChkBvacD = Box(layout, QStringLiteral("ChkBvacD"),
                   QStringLiteral("Utilizar Concepto de Vacaciones Definitivas"), true);
    ChkConsignacion = Box(layout, QStringLiteral("ChkConsignacion"), QStringLiteral("Consignación"), false);
    ChkBanco = Box(layout, QStringLiteral("ChkBanco"), QStringLiteral("Imprime Banco/Cooperativa"), false);
    // Hidden from the user, so it keeps its unchecked state unless code changes it. The object
    // still exists and can be read like the other boxes.
    ChkBanco->setVisible(false);
    ChkUtCarRel =
        Box(layout, QStringLiteral("ChkUtCarRel"), QStringLiteral("Utiliza Cargo Relacionado"), false);
    ChkImprimirConceptoFijo = Box(layout, QStringLiteral("ChkImprimirConceptoFijo"),
                                  QStringLiteral("Imprimir conceptos fijos del Empleado"), false);
    // Starts greyed out but visible; it can be ticked by the user only after code enables it.
    ChkImprimirConceptoFijo->setEnabled(false);
    chkAreaRiesgo =
        Box(layout, QStringLiteral("chkAreaRiesgo"), QStringLiteral("Mostrar Área de Riesgo"), false);
    chkCamNatu = Box(layout, QStringLiteral("chkCamNatu"), QStringLiteral("Cambio de Naturaleza"), false);
    ChkExtCont = Box(layout, QStringLiteral("ChkExtCont"),
                     QStringLiteral("Insertar Texto Fecha Extingue Contrato"), true);
    ChkDatAdic = Box(layout, QStringLiteral("ChkDatAdic"), QStringLiteral("Datos Adicionales"), false);
    chkBaseSeguridad = Box(layout, QStringLiteral("chkBaseSeguridad"),
                           QStringLiteral("Mostrar Base de Seguridad Social"), false);
    chkFonCesan =
        Box(layout, QStringLiteral("chkFonCesan"), QStringLiteral("Mostrar Fondo de Cesantias"), false);
    chkMotivoRetiro =
        Box(layout, QStringLiteral("chkMotivoRetiro"), QStringLiteral("Imprime Motivo de Retiro"), true);
    chkAgrpConce = Box(layout, QStringLiteral("chkAgrpConce"), QStringLiteral("Agrupa Conceptos"), false);
    chkGenAnexos = Box(layout, QStringLiteral("chkGenAnexos"), QStringLiteral("Generar Anexos"), false);

    auto* reportOption = new QGroupBox(QStringLiteral("Opción de Reporte"), column);
    auto* reportLayout = new QVBoxLayout(reportOption);
    // This box is passed the group's layout rather than the column's, which places it inside the
    // "Opción de Reporte" frame.
    ChkResumen = Box(reportLayout, QStringLiteral("ChkResumen"), QStringLiteral("Resumen"), false);
    layout->addWidget(reportOption);
    // Two groups carry the caption "Visualizar": this one chooses between section and cost centre,
    // while RdgVisualizar below chooses between contract type and post status. Only the object
    // names tell them apart.
    RdgVisualizar2 = new ui::TRadioGroup(QStringLiteral("RdgVisualizar2"), QStringLiteral("Visualizar"),
                                         {QStringLiteral("Sección"), QStringLiteral("C.Costo")}, column);
    RdgVisualizar2->SetItemIndex(0);
    layout->addWidget(RdgVisualizar2);
    // Index 0 means yes and index 1 means no, the reverse of the usual reading of 0 as false.
    // Compare the index explicitly instead of using it as a flag.
    RdgMuestraPerfilLiquidacion = new ui::TRadioGroup(QStringLiteral("RdgMuestraPerfilLiquidacion"),
                                                      QStringLiteral("Visualizar Perfil de Liquidación"),
                                                      {QStringLiteral("Sí"), QStringLiteral("No")}, column);
    RdgMuestraPerfilLiquidacion->SetItemIndex(0);
    layout->addWidget(RdgMuestraPerfilLiquidacion);
    RdgVisualizar =
        new ui::TRadioGroup(QStringLiteral("RdgVisualizar"), QStringLiteral("Visualizar"),
                            {QStringLiteral("Tipo de Contrato"), QStringLiteral("Estado de Cargo")}, column);
    RdgVisualizar->SetItemIndex(0);
    layout->addWidget(RdgVisualizar);
    layout->addStretch(1);
    return column;
}

QWidget* TFrmNmFespo::CreateCustomerOptions()
{
    auto* column = new QWidget(TbsParametros);
    auto* layout = new QVBoxLayout(column);
    chkTomDesc =
        Box(layout, QStringLiteral("chkTomDesc"), QStringLiteral("Tomar descuento sobre Cesantías"), false);
    chkRenta = Box(layout, QStringLiteral("chkRenta"), QStringLiteral("Calculo Renta"), false);
    ChkSustitucion =
        Box(layout, QStringLiteral("ChkSustitucion"), QStringLiteral("Sustitución Patronal"), false);
    chkCesion = Box(layout, QStringLiteral("chkCesion"), QStringLiteral("Cesión Patronal"), false);
    chkMostrarDecBase = Box(layout, QStringLiteral("chkMostrarDecBase"),
                            QStringLiteral("Mostrar Decimales en las Bases"), false);
    chkVizFirm = Box(layout, QStringLiteral("chkVizFirm"),
                     QStringLiteral("Visualizar Elaborado, Revisado, Autorizado y Contabilizado"), false);

    lblRutFirma = NamedLabel(QStringLiteral("lblRutFirma"), QStringLiteral("Firma de Recibido :"), column);
    edtRutFirma = new ui::TEdit(QStringLiteral("edtRutFirma"), column);
    layout->addWidget(Row(column, {lblRutFirma, edtRutFirma}));
    Label8 = NamedLabel(QStringLiteral("Label8"),
                        QStringLiteral("(JPG, BMP) (Dim. Máx. 200x98)  -  Ruta del Servidor *"), column);
    layout->addWidget(Label8);

    Label10 = NamedLabel(QStringLiteral("Label10"), QStringLiteral("Ruta Imagen Encabezado :"), column);
    edtRutEncabezado = new ui::TEdit(QStringLiteral("edtRutEncabezado"), column);
    layout->addWidget(Row(column, {Label10, edtRutEncabezado}));
    Label11 =
        NamedLabel(QStringLiteral("Label11"), QStringLiteral("(JPG, BMP)  -  Ruta del Servidor *"), column);
    layout->addWidget(Label11);

    lblProtIndem =
        NamedLabel(QStringLiteral("lblProtIndem"), QStringLiteral("Prot. Indemnización :"), column);
    // The code edit is the part the user types in, and its changes run EdtProtIndemChange. The
    // name beside it is a read-only display, and the picker offers the list of prototypes as
    // another way to choose.
    EdtProtIndem = new ui::TEdit(QStringLiteral("EdtProtIndem"), column);
    EdtNomIndem = Display(QStringLiteral("EdtNomIndem"), column);
    VPFProtIndem = PrototypePicker(QStringLiteral("VPFProtIndem"), &DCOMCnction, column);
    layout->addWidget(Row(column, {lblProtIndem, EdtProtIndem, EdtNomIndem, VPFProtIndem}));
    chkExcProt = Box(layout, QStringLiteral("chkExcProt"), QStringLiteral("Excluir prototipo"), false);

    GroupBox2 = new QGroupBox(column);
    GroupBox2->setObjectName(QStringLiteral("GroupBox2"));
    auto* prototypes = new QFormLayout(GroupBox2);
    // Creates one row of code, picker and name. The last three parameters are references to
    // pointers, so the new controls are stored straight in the form's members: the first call
    // below fills Edit1, DBEdtProCo and VPFProCo. The object names are passed separately and must
    // be kept in step with those members.
    const auto picker = [&](const QString& edit, const QString& display, const QString& button,
                            const QString& caption, ui::TEdit*& code, QLineEdit*& name, TVPField*& pick) {
        code = new ui::TEdit(edit, GroupBox2);
        name = Display(display, GroupBox2);
        pick = PrototypePicker(button, &DCOMCnction, GroupBox2);
        prototypes->addRow(caption, Row(GroupBox2, {code, pick, name}));
    };
    picker(QStringLiteral("Edit1"), QStringLiteral("DBEdtProCo"), QStringLiteral("VPFProCo"),
           QStringLiteral("Prototipo Comisiones"), Edit1, DBEdtProCo, VPFProCo);
    picker(QStringLiteral("Edit5"), QStringLiteral("DBEdtProHE"), QStringLiteral("VPFProHE"),
           QStringLiteral("Prototipo Horas Extras"), Edit5, DBEdtProHE, VPFProHE);
    picker(QStringLiteral("Edit3"), QStringLiteral("DBEdtProBo"), QStringLiteral("VPFProBo"),
           QStringLiteral("Prototipo Bonificación"), Edit3, DBEdtProBo, VPFProBo);
    // The whole group is built and then hidden and disabled. Its controls cannot simply be left
    // out, because BindHandlers assigns handlers to Edit1, Edit5, Edit3 and their pickers without
    // testing for null.
    GroupBox2->setVisible(false);
    GroupBox2->setEnabled(false);
    layout->addWidget(GroupBox2);
    layout->addStretch(1);
    return column;
}

QWidget* TFrmNmFespo::CreateProgressPage()
{
    auto* page = new QWidget(pgeProceso);
    page->setObjectName(QStringLiteral("TbsProgreso"));
    auto* layout = new QVBoxLayout(page);
    // The four labels start empty and have no text until code sets it during a process.
    LblProceso = NamedLabel(QStringLiteral("LblProceso"), QString(), page);
    LblTiempo = NamedLabel(QStringLiteral("LblTiempo"), QString(), page);
    LblItemActual = NamedLabel(QStringLiteral("LblItemActual"), QString(), page);
    LblSubProceso = NamedLabel(QStringLiteral("LblSubProceso"), QString(), page);
    GauProgreso = new TGauge(page);
    GauProgreso->setObjectName(QStringLiteral("GauProgreso"));
    // The list type is spelled out because labels and the gauge have different pointer types, from
    // which the loop could not deduce one common type.
    for (QWidget* widget :
         std::initializer_list<QWidget*>{LblProceso, LblTiempo, LblItemActual, LblSubProceso, GauProgreso})
        layout->addWidget(widget);
    layout->addStretch(1);
    // Placed by hand, centred when the page resizes.
    btnActualizar = NamedButton(QStringLiteral("btnActualizar"), QStringLiteral("Actualizar"), page);
    // The button belongs to no layout, so nothing else gives it a size that fits its caption. The
    // move that follows only sets a starting place at the left edge, 160 pixels down.
    btnActualizar->adjustSize();
    btnActualizar->move(0, 160);
    // The filter passes the page's events, resizes among them, to the form, which is what lets it
    // reposition the button.
    page->installEventFilter(this);
    return page;
}

QWidget* TFrmNmFespo::CreateAnnexesPage()
{
    auto* page = new QWidget(pgeProceso);
    page->setObjectName(QStringLiteral("TbsAnexos"));
    auto* layout = new QFormLayout(page);
    // Creates one annex row and stores its edit in the member passed by reference. For number 2 it
    // makes edtAnexo2, btnAnexo2 and the caption "Anexo 2".
    const auto annex = [&](int number, ui::TEdit*& edit) {
        const QString n = QString::number(number);
        edit = new ui::TEdit(QStringLiteral("edtAnexo") + n, page);
        edit->setReadOnly(true);
        QPushButton* button = NamedButton(QStringLiteral("btnAnexo") + n, QStringLiteral("..."), page);
        // All three buttons share btnAnexo1Click and differ only in the edit they hand over. The
        // capture copies the pointer, so it stays valid after this function returns, but the edit
        // must be created before the connection is made.
        connect(button, &QPushButton::clicked, this,
                [this, edit] { ui::RunHandler([&] { btnAnexo1Click(edit); }); });
        layout->addRow(QStringLiteral("Anexo ") + n, Row(page, {edit, button}));
    };
    annex(1, edtAnexo1);
    annex(2, edtAnexo2);
    annex(3, edtAnexo3);
    return page;
}

void TFrmNmFespo::CreateButtonsAndMenu()
{
    // The panel must already have a horizontal box layout that holds BitBtnAcepta. With another
    // kind of layout the cast gives null, and the next lines use it without a test.
    auto* buttons = qobject_cast<QHBoxLayout*>(PnlBotones->layout());
    // "Preliminar" and "&Aceptar" share one place; the mail and PDF boxes bring one of them to the front.
    FAcceptButtons = new QStackedWidget(PnlBotones);
    // The position is read before the button is taken out, since indexOf gives -1 afterwards. The
    // stack then goes into the same place.
    const int at = buttons->indexOf(BitBtnAcepta);
    buttons->removeWidget(BitBtnAcepta);
    btnEnviaCorreo =
        NamedButton(QStringLiteral("btnEnviaCorreo"), QStringLiteral("&Aceptar"), FAcceptButtons);
    // The first widget added to a stack is the one shown, so the form opens with BitBtnAcepta in
    // front at index 0 and btnEnviaCorreo behind it at index 1.
    FAcceptButtons->addWidget(BitBtnAcepta);
    FAcceptButtons->addWidget(btnEnviaCorreo);
    // Keeps the stack at the size its buttons ask for, so it does not stretch with the panel as a
    // stacked widget otherwise may.
    FAcceptButtons->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    buttons->insertWidget(at, FAcceptButtons);
    VSDBQbe1 = new TVSDBQbe(QStringLiteral("VSDBQbe1"), PnlBotones);
    VSDBQbe1->setText(QStringLiteral("Selección"));
    // The employee query's text ends with its own where clause.
    VSDBQbe1->SetTag(1);
    btnErrores = NamedButton(QStringLiteral("btnErrores"), QStringLiteral("&Errores"), PnlBotones);
    btnErrores->setEnabled(false);
    // Inserting at the same index pushes the stack one place to the right. If at is 0, the
    // selection button ends at 0 and the stack at 1.
    buttons->insertWidget(at, VSDBQbe1);
    buttons->addWidget(btnErrores);

    auto* menuBar = new QMenuBar(this);
    menuBar->setObjectName(QStringLiteral("MainMenu"));
    Archivo1 = menuBar->addMenu(QStringLiteral("&Archivo"));
    PresentacionPreliminar1 = Archivo1->addAction(QStringLiteral("&Presentación Preliminar"));
    PrepararPagina1 = Archivo1->addAction(QStringLiteral("&Preparar Página"));
    Imprimir1 = Archivo1->addAction(QStringLiteral("&Imprimir"));
    Salir1 = Archivo1->addAction(QStringLiteral("&Salir"));
    // The form's own layout must exist by this point; it reserves the space for the menu bar above
    // the content.
    layout()->setMenuBar(menuBar);

    VInfoAyuda1 = new TVInfoAyuda(QStringLiteral("VInfoAyuda1"), this);
}

// Connects the controls to the form's methods, so it has to run after CreatePages and
// CreateButtonsAndMenu: it uses their pointers without testing them. Platform controls take a
// function in OnClick, OnChange or OnEditButtonClick, while plain Qt buttons and menu actions are
// connected to signals and wrapped in ui::RunHandler here.
void TFrmNmFespo::BindHandlers()
{
    // Turns a member function without arguments into a callable. It holds the form and the method
    // pointer by value, so it can be stored in a control and called long after this function has
    // ended.
    const auto bind = [this](auto handler) { return [this, handler] { (this->*handler)(); }; };
    RdGrpTipCesa->OnClick = bind(&TFrmNmFespo::RdGrpTipCesaClick);
    RdGpReporte->OnClick = bind(&TFrmNmFespo::RdGpReporteClick);
    chkEnvioCorreo->OnClick = bind(&TFrmNmFespo::chkEnvioCorreoClick);
    // The mail and PDF boxes share one handler, which receives no sender. It must therefore read
    // the state of both boxes rather than assume which one was clicked.
    chkPDF->OnClick = bind(&TFrmNmFespo::chkEnvioCorreoClick);
    ChkConsignacion->OnClick = bind(&TFrmNmFespo::ChkConsignacionClick);
    ChkSustitucion->OnClick = bind(&TFrmNmFespo::ChkSustitucionClick);
    chkCesion->OnClick = bind(&TFrmNmFespo::chkCesionClick);
    ChkUtCarRel->OnClick = bind(&TFrmNmFespo::ChkUtCarRelClick);
    chkGenAnexos->OnClick = bind(&TFrmNmFespo::chkGenAnexosClick);
    // chkCamNatu runs the same handler as chkGenAnexos, so a change to chkGenAnexosClick affects
    // both boxes.
    chkCamNatu->OnClick = bind(&TFrmNmFespo::chkGenAnexosClick);
    for (ui::TCheckBox* box : {ChkImprimirConceptoFijo, ChkExtCont, ChkDatAdic})
        box->OnClick = bind(&TFrmNmFespo::ChkImprimirConceptoFijoClick);
    EdtFecCesan->OnChange = bind(&TFrmNmFespo::EdtFecCesanChange);
    VsFecCesan->OnClick = bind(&TFrmNmFespo::VsFecCesanClick);
    EdtProtIndem->OnChange = bind(&TFrmNmFespo::EdtProtIndemChange);
    Edit1->OnChange = bind(&TFrmNmFespo::Edit1Change);
    Edit5->OnChange = bind(&TFrmNmFespo::Edit5Change);
    Edit3->OnChange = bind(&TFrmNmFespo::Edit3Change);
    VSDBQbe1->OnClick = bind(&TFrmNmFespo::VSDBQbe1Click);
    VPFProtIndem->OnClick = bind(&TFrmNmFespo::VPFProtIndemClick);
    VPFProCo->OnClick = bind(&TFrmNmFespo::VPFProCoClick);
    VPFProHE->OnClick = bind(&TFrmNmFespo::VPFProHEClick);
    VPFProBo->OnClick = bind(&TFrmNmFespo::VPFProBoClick);

    // The outer lambda copies the handler because the click comes after this function has
    // returned. The inner one may capture by reference, since ui::RunHandler is handed it while
    // the outer call is still active.
    const auto onClick = [this](QPushButton* button, void (TFrmNmFespo::*handler)()) {
        connect(button, &QPushButton::clicked, this,
                [this, handler] { ui::RunHandler([&] { (this->*handler)(); }); });
    };
    onClick(btnPDF, &TFrmNmFespo::btnPDFClick);
    onClick(btnErrores, &TFrmNmFespo::btnErroresClick);
    onClick(btnActualizar, &TFrmNmFespo::btnActualizarClick);
    onClick(btnRevision, &TFrmNmFespo::btnRevisionClick);
    onClick(btn2, &TFrmNmFespo::btn2Click);
    DBGrid1->OnEditButtonClick = bind(&TFrmNmFespo::DBGrid1EditButtonClick);
    connect(Salir1, &QAction::triggered, this, [this] { ui::RunHandler([this] { Salir1Click(); }); });
    // Every way of asking for the documents runs one request; the sender tells preview from print.
    for (QPushButton* button : {btnEnviaCorreo, BitBtnAcepta, BitBtnImprimir})
        connect(button, &QPushButton::clicked, this,
                [this, button] { ui::RunHandler([&] { BitBtnProceso(button); }); });
    // Menu actions need their own loop because they emit triggered instead of clicked. Each
    // connection copies its item, so BitBtnProceso receives the action that was chosen and not the
    // last one of the loop.
    for (QAction* item : {PresentacionPreliminar1, Imprimir1})
        connect(item, &QAction::triggered, this,
                [this, item] { ui::RunHandler([&] { BitBtnProceso(item); }); });

    // Keys and focus changes of the date field and the level list.
    EdtFecCesan->installEventFilter(this);
    EdtProtIndem->installEventFilter(this);
    cboNivelDependencia->installEventFilter(this);
}
