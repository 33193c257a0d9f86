/*
 * Runs the suite's shared pick-list dialog: a query's rows are shown in a grid, and the current
 * row's values go back to the caller. The free functions at the end pack their arguments into a
 * request and pass it to Capturar on the one dialog instance. Capturar copies the request into
 * members, prepares the query and shows the dialog; FormShow and the handlers then work from those
 * members. Accepting, by button or double click, fills FValores and may write to the destination
 * dataset, and flags tell Capturar how the dialog ended. Calls therefore share state, which
 * Capturar resets on entry.
 */
#include "library/DLLUFORM.h"

#include "platform/OVorlixOPR/TVNavegador.h"
#include "platform/OVorlixOPR/TVPField.h"
#include "platform/OVorlixOPR/TVSDBQbe.h"
#include "platform/OVorlixOPR/TVorlixDBgrid.h"
#include "platform/OVorlixOPR/TVsCmbCodigo.h"
#include "platform/data/DataSet.h"
#include "platform/data/Field.h"
#include "platform/data/FieldTypes.h"
#include "platform/rtl/Exception.h"
#include "platform/rtl/FormatSettings.h"

#include <QCoreApplication>
#include <QDate>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShortcut>
#include <QSignalBlocker>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>
#include <utility>

TCaptura* Captura = nullptr;

namespace {

void Mostrar(const QString& texto, ui::TMessageKind kind = ui::TMessageKind::Information)
{
    ui::Dialogs().MessageBox(texto, QCoreApplication::applicationName(), kind, ui::TMessageButtons::Ok);
}

// Gives the routines below a reference they can use without checking: a null Captura becomes an
// exception here, before a request reaches the dialog.
TCaptura& Dialogo()
{
    if (!Captura)
        throw rtl::Exception(QStringLiteral("El diálogo de captura no existe: el módulo no está cargado."));
    return *Captura;
}

// The buddy is passed in ready made, so this is called only once the control it labels exists.
QLabel* BuddyLabel(const QString& text, QWidget* buddy, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setBuddy(buddy);
    return label;
}

} // namespace

TCaptura::TCaptura() : ui::TModalForm(QStringLiteral("Captura"))
{
    // A fixed-size dialog without border icons.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setFixedSize(721, 409);
    // The controls come first because the handlers attached below use them; Datos1DataChange, for
    // one, touches BitBtnAceptar.
    BuildControls();
    CdsTmp.SetProviderName(QStringLiteral("DtsPTemporal"));
    CdsTmp.AfterOpen = [this](data::TDataSet&) { CdsTmpAfterOpen(); };
    Datos1.OnDataChange = [this](data::TDataSource&, data::TField*) { Datos1DataChange(); };
    // Called by hand to set the starting state: the dataset is not open yet, so the accept button
    // begins disabled.
    Datos1DataChange();
}

void TCaptura::BuildControls()
{
    DBGrid1 = new TVorlixDBgrid(QStringLiteral("DBGrid1"), this);
    DBGrid1->SetDataSource(&Datos1);
    DBGrid1->OnDblClick = [this] { DBGrid1DblClick(); };
    VNavegador1 = new TVNavegador(QStringLiteral("VNavegador1"), this);
    VNavegador1->SetDataSource(&Datos1);
    // Movement buttons only: the rows are there to be chosen, not edited.
    VNavegador1->SetVisibleButtons(
        {TNavigateBtn::nbFirst, TNavigateBtn::nbPrior, TNavigateBtn::nbNext, TNavigateBtn::nbLast});

    CmbCampos = new TVsCmbCodigo(QStringLiteral("CmbCampos"), this);
    CmbCampos->SetDropDownCount(15);
    CmbCampos->OnChange = [this] { CmbCamposClick(); };
    edtBusqueda = new QLineEdit(this);
    edtBusqueda->setObjectName(QStringLiteral("edtBusqueda"));
    // The filter sees a key press before the line edit handles it, which lets edtBusquedaKeyPress
    // save the text as it was before the key.
    edtBusqueda->installEventFilter(this);
    // textChanged also fires when code calls setText, unlike textEdited. SpeedButton1Click depends
    // on that to start its search.
    connect(edtBusqueda, &QLineEdit::textChanged, this,
            [this] { ui::RunHandler([this] { edtBusquedaChange(); }); });
    edtValor = new QLineEdit(this);
    edtValor->setObjectName(QStringLiteral("edtValor"));
    SpeedButton1 = new QToolButton(this);
    SpeedButton1->setObjectName(QStringLiteral("SpeedButton1"));
    SpeedButton1->setText(QStringLiteral("Buscar"));
    connect(SpeedButton1, &QToolButton::clicked, this,
            [this] { ui::RunHandler([this] { SpeedButton1Click(); }); });

    VSDBQbe1 = new TVSDBQbe(QStringLiteral("VSDBQbe1"), this);
    VSDBQbe1->setText(QStringLiteral("Query     "));
    VSDBQbe1->setToolTip(QStringLiteral("Query By Example"));
    VSDBQbe1->SetUpperSql(true);
    BitBtnAceptar = new QPushButton(QStringLiteral("Aceptar"), this);
    BitBtnAceptar->setObjectName(QStringLiteral("BitBtnAceptar"));
    BitBtnAceptar->setDefault(true);
    connect(BitBtnAceptar, &QPushButton::clicked, this, [this] { AcceptPressed(); });
    BitBtn2 = new QPushButton(QStringLiteral("Cancelar"), this);
    BitBtn2->setObjectName(QStringLiteral("BitBtn2"));
    connect(BitBtn2, &QPushButton::clicked, this, [this] { SetModalResult(ui::TModalResult::Cancel); });
    BitBtn3 = new QPushButton(QStringLiteral("Ayuda"), this);
    BitBtn3->setObjectName(QStringLiteral("BitBtn3"));
    // Enter presses the default button and Escape the cancel button, as in any dialog of the suite.
    for (const QKeySequence& key : {QKeySequence(Qt::Key_Return), QKeySequence(Qt::Key_Enter)})
        connect(new QShortcut(key, this), &QShortcut::activated, this, [this] {
            // Enter does nothing while the grid has no row to accept, since Datos1DataChange keeps
            // the button disabled then.
            if (BitBtnAceptar->isEnabled())
                BitBtnAceptar->click();
        });
    connect(new QShortcut(QKeySequence(Qt::Key_Escape), this), &QShortcut::activated, BitBtn2,
            &QPushButton::click);

    ImgVorlix = new QLabel(QStringLiteral("VORLIX"), this);
    ImgVorlix->setObjectName(QStringLiteral("ImgVorlix"));
    ImgVorlix->setToolTip(QStringLiteral("Vorlix - Sistema de Recursos Humanos"));
    auto* maker = new QLabel(QStringLiteral("Selvanorte"), this);
    LblVersion = new QLabel(this);
    LblVersion->setObjectName(QStringLiteral("LblVersion"));
    LblNmVersion = new QLabel(QStringLiteral("Vorlix Nómina"), this);
    LblNmVersion->setObjectName(QStringLiteral("LblNmVersion"));

    auto* searches = new QGridLayout;
    searches->addWidget(BuddyLabel(QStringLiteral("Campo"), CmbCampos, this), 0, 0);
    searches->addWidget(CmbCampos, 1, 0);
    searches->addWidget(BuddyLabel(QStringLiteral("Busqueda Incremental"), edtBusqueda, this), 0, 1);
    searches->addWidget(edtBusqueda, 1, 1);
    // The label spans two columns because the value box and its search button share the row below
    // it.
    searches->addWidget(BuddyLabel(QStringLiteral("Busqueda por Valor"), edtValor, this), 0, 2, 1, 2);
    searches->addWidget(edtValor, 1, 2);
    searches->addWidget(SpeedButton1, 1, 3);
    auto* credits = new QVBoxLayout;
    for (QWidget* widget : std::initializer_list<QWidget*>{ImgVorlix, maker, LblVersion, LblNmVersion})
        credits->addWidget(widget);
    credits->addStretch();
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(VNavegador1);
    buttons->addStretch();
    for (QWidget* widget : std::initializer_list<QWidget*>{VSDBQbe1, BitBtnAceptar, BitBtn2, BitBtn3})
        buttons->addWidget(widget);
    auto* main = new QVBoxLayout;
    main->addLayout(searches);
    // The stretch of 1 gives the grid the spare height; the search row and the button row keep
    // their own.
    main->addWidget(DBGrid1, 1);
    main->addLayout(buttons);
    auto* layout = new QHBoxLayout(this);
    layout->addLayout(main, 1);
    layout->addLayout(credits);
}

// Works through members, so one call must end before the next begins. Strings and lists are copied
// from the request, while the connection, destination dataset and picker stay the caller's and
// must outlive the call.
bool TCaptura::Capturar(const TPeticionCaptura& peticion, QStringList& resultados)
{
    // Leftovers of the previous call would otherwise count: an old double click would turn a
    // cancel into a pick, and old values would overwrite the caller's list.
    FBoDobleClick = false;
    FBoErrorAceptar = false;
    FValores.clear();
    FVariables = peticion.Variables;
    FDestino = peticion.CamposDestino;
    FDataSet = peticion.Destino;
    FCampo = peticion.Campo;
    FBoAbrir = peticion.Abrir;
    FTitulos = peticion.Titulos;
    SetCaption(peticion.Titulo);

    // The dialog is shared: whatever happens, it ends the call with its query closed and serving no one.
    struct TEndOfCall {
        TCaptura& Dialogo;
        ~TEndOfCall()
        {
            // A destructor does this so that it also happens when an exception leaves Capturar.
            Dialogo.CdsTmp.Close();
            Dialogo.FCampo = nullptr;
        }
    } endOfCall{*this};

    CdsTmp.Close();
    CdsTmp.SetRemoteServer(peticion.Conexion);
    CdsTmp.SetCommandText(QString());
    CdsTmp.SetCommandText(peticion.SQL.join(u'\n'));
    VSDBQbe1->SetDataset(&CdsTmp);
    // The search ignores case and looks at each line on its own, so "where cod = 1" counts. The
    // answer decides how a condition is joined on: " AND 1=0" after an existing WHERE, " WHERE
    // 1=0" without one.
    const bool hasWhere = std::any_of(peticion.SQL.begin(), peticion.SQL.end(), [](const QString& line) {
        return line.toUpper().contains(QStringLiteral("WHERE"));
    });
    VSDBQbe1->SetTag(hasWhere ? 1 : 0);
    rtl::TFormatSettings& settings = rtl::FormatSettings();
    // Only a blank format is replaced. The reference points at the shared settings, so the new
    // format remains after this call.
    if (settings.ShortDateFormat.trimmed().isEmpty())
        settings.ShortDateFormat = QStringLiteral("dd/MM/yyyy");
    VSDBQbe1->SetDateFormat(settings.ShortDateFormat);
    VSDBQbe1->Inicializar();
    // No rows until the user runs a query.
    VSDBQbe1->Vquery(hasWhere ? QStringLiteral(" AND 1=0") : QStringLiteral(" WHERE 1=0"));

    DBGrid1->setEnabled(true);
    const ui::TModalResult result = ShowModal();
    // A double click closes the dialog with Cancel, so its own flag has to stand in for Ok. Either
    // way of accepting is undone by FBoErrorAceptar: Ok with the flag set answers false.
    const bool picked = (result == ui::TModalResult::Ok || FBoDobleClick) && !FBoErrorAceptar;
    // An empty list means that nothing was accepted or no variables were asked for; the caller's
    // lines then stay as they were.
    if (!FValores.isEmpty())
        resultados = FValores;
    return picked;
}

// Runs the first query before filling the column list, because the list is built from the fields
// of the dataset. The search boxes are emptied last, so no text from an earlier call remains.
void TCaptura::FormShow()
{
    VSDBQbe1->setFlat(false);
    const int year = QDate::currentDate().year();
    // The year gives both numbers, the first padded to two digits: 2031 reads "Versión 31.0 2031"
    // and 2007 reads "Versión 07.0 2007".
    LblVersion->setText(QStringLiteral("Versión %1.0 %2").arg(year % 100, 2, 10, QChar(u'0')).arg(year));
    if (FBoAbrir)
        VSDBQbe1->Vquery(QString());
    else
        // As if the user pressed it: a search that fails is shown and the dialog opens on the empty grid.
        ui::RunHandler([this] { VSDBQbe1->Click(); });
    CmbCampos->Clear();
    for (int i = 0; i < CdsTmp.FieldCount(); ++i) {
        const QString name = CdsTmp.Fields(i).FieldName();
        // The field name is the item's code, which edtBusquedaChange later looks up, and the title
        // is only what is displayed. With three columns and two titles, the third column shows its
        // field name.
        CmbCampos->AddItem(name, FTitulos.isEmpty() ? name : FTitulos.value(i, name));
    }
    if (CmbCampos->count() > 0)
        CmbCampos->SetItemIndex(0);
    edtBusqueda->clear();
    edtValor->clear();
}

// Puts the caller's titles on the columns after an open. Titles are optional, but when given there
// must be one per column; otherwise the user is told and the columns keep their own labels.
void TCaptura::CdsTmpAfterOpen()
{
    if (FTitulos.isEmpty())
        return;
    if (FTitulos.size() != CdsTmp.FieldCount()) {
        Mostrar(QStringLiteral("[Error en TITULOS][Falta definicion de titulos]"));
        return;
    }
    // The size check above is what makes FTitulos[i] valid for every column.
    for (int i = 0; i < CdsTmp.FieldCount(); ++i)
        CdsTmp.Fields(i).SetDisplayLabel(FTitulos[i]);
}

void TCaptura::Datos1DataChange()
{
    // Active is tested first, so a closed dataset is not asked whether it is empty.
    BitBtnAceptar->setEnabled(CdsTmp.Active() && !CdsTmp.IsEmpty());
}

// Returns false in every case, so that a caller can report a problem and stop in a single return
// statement.
bool TCaptura::AceptarConError(const QString& mensaje)
{
    Mostrar(mensaje);
    return false;
}

// Walks the variables in order, reading each from the current row into FValores and, if there is a
// destination dataset, into the field at the same position in FDestino. The first wrong setting
// stops the walk with a message and false.
bool TCaptura::BitBtnAceptarClick()
{
    // The values of this acceptance's row only, should an earlier one in the same call have stopped.
    FValores.clear();
    bool lookUpDone = false;
    for (int i = 0; i < FVariables.size(); ++i) {
        // Messages count from one: an empty entry at index 0 is reported as "Linea (1)".
        const QString line = QStringLiteral("[Linea (%1) vacia ]").arg(i + 1);
        // Names are normalised in the dialog's own copy, so " cod_empl " is looked up as
        // "COD_EMPL" and the caller's list does not change.
        FVariables[i] = FVariables[i].trimmed().toUpper();
        const QString& variable = FVariables[i];
        if (variable.isEmpty())
            return AceptarConError(QStringLiteral("[Error en VARIABLES]") + line);
        const data::TField* field = CdsTmp.FindField(variable);
        if (!field)
            return AceptarConError(
                QStringLiteral("[Error en VARIABLES][no existe variable <%1> en Query ]").arg(variable));
        FValores.push_back(field->AsString());
        if (!FDataSet)
            continue;
        // The length test must come first, as it guards the index. With three variables and two
        // destinations, the third pass has i = 2 and stops with "Linea (3)".
        if (i >= FDestino.size() || FDestino[i].trimmed().isEmpty())
            return AceptarConError(QStringLiteral("[Error en DESTINO]") + line);
        FDestino[i] = FDestino[i].trimmed().toUpper();
        // A destination that is not being edited or inserted is not an error: the value is still
        // handed back, but nothing is written.
        const data::TDataSetState state = FDataSet->State();
        if (state != data::TDataSetState::dsEdit && state != data::TDataSetState::dsInsert)
            continue;
        // The lookup text belongs to the row, not to one variable, so it is set once, before the
        // first field is written. It is not touched when there is no destination or the
        // destination is not in an editing state.
        if (!lookUpDone) {
            SetLookUpValue();
            lookUpDone = true;
        }
        data::TField* destino = FDataSet->FindField(FDestino[i]);
        if (!destino)
            return AceptarConError(QStringLiteral("[Error en DESTINO][no existe campo <%1> en %2 ]")
                                       .arg(FDestino[i], FDataSet->Name()));
        destino->SetAsString(FValores.back());
    }
    return true;
}

// The picker keeps the lookup column's text of the chosen row; a lookup column that the query lacks is
// reported and the pick goes on.
void TCaptura::SetLookUpValue()
{
    if (!FCampo)
        return;
    const QString name = FCampo->LookUpField();
    if (name.isEmpty()) {
        // A picker without a lookup column gets an empty text, so that the text of an earlier pick
        // does not linger.
        FCampo->SetLookUpValue(QString());
        return;
    }
    if (const data::TField* field = CdsTmp.FindField(name)) {
        FCampo->SetLookUpValue(field->AsString());
        return;
    }
    Mostrar(
        QStringLiteral(" Error de parametrización de componente [%1] campo LookUpField [%2] no encontrado en "
                       "query de consulta ")
            .arg(FCampo->objectName(), name),
        ui::TMessageKind::Error);
}

void TCaptura::AcceptPressed()
{
    // The button closes the dialog with Ok whatever its handler does; a handler that stops at wrong
    // settings, or raises, makes the call answer "not picked".
    FBoErrorAceptar = true;
    ui::RunHandler([this] { FBoErrorAceptar = !BitBtnAceptarClick(); });
    SetModalResult(ui::TModalResult::Ok);
}

// Accepts the row under the double click, doing nothing when there are no rows. Unlike the button
// it closes with Cancel, and FBoDobleClick tells Capturar that this was a pick. After a wrong
// setting the dialog closes too, but FBoErrorAceptar makes the answer false.
void TCaptura::DBGrid1DblClick()
{
    if (!CdsTmp.Active() || CdsTmp.IsEmpty())
        return;
    // Should the handler raise, the dialog stays open and the flag tells that no row was picked.
    FBoErrorAceptar = true;
    FBoErrorAceptar = !BitBtnAceptarClick();
    SetModalResult(ui::TModalResult::Cancel);
    FBoDobleClick = true;
}

// Text typed for one column may not suit another, so both boxes start again. Clearing edtBusqueda
// fires its change handler, which returns at once on empty text.
void TCaptura::CmbCamposClick()
{
    edtBusqueda->clear();
    edtValor->clear();
}

void TCaptura::edtBusquedaKeyPress()
{
    FTextoAnterior = edtBusqueda->text();
}

// Searches as the user types: the text is converted to the chosen column's type and the dataset
// moves to the first match. Empty text, a closed dataset or an unknown column leaves the current
// row alone.
void TCaptura::edtBusquedaChange()
{
    const QString text = edtBusqueda->text();
    const data::TField* field = CdsTmp.Active() ? CdsTmp.FindField(CmbCampos->Codigo()) : nullptr;
    if (text.isEmpty() || !field)
        return;
    rtl::Variant value;
    try {
        value = data::CoerceToFieldType(text, field->DataType(), 0);
    } catch (const rtl::EConvertError&) {
        // Not a value of the column's type: the key is taken back and nothing is searched.
        const QSignalBlocker blocker(edtBusqueda);
        // In a numeric column, typing "x" after "12" fails to convert and the box returns to "12".
        // Signals are blocked because this setText would otherwise call the same handler again.
        edtBusqueda->setText(FTextoAnterior);
        edtValor->clear();
        return;
    }
    // With a partial key and case ignored, "gar" is enough to reach "GARCIA" in a text column.
    CdsTmp.Locate(field->FieldName(), value, data::loCaseInsensitive | data::loPartialKey);
}

// Searches by value through the incremental box: setting its text triggers edtBusquedaChange. The
// old text is saved first because no key press does it here, and a value the column cannot take is
// put back to it.
void TCaptura::SpeedButton1Click()
{
    FTextoAnterior = edtBusqueda->text();
    edtBusqueda->setText(edtValor->text());
}

bool TCaptura::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == edtBusqueda && event->type() == QEvent::KeyPress)
        edtBusquedaKeyPress();
    // The event is passed on rather than consumed, so the key still reaches the line edit.
    return ui::TForm::eventFilter(watched, event);
}

bool CapturarDatos(SDCOMConnection* conexion, data::TDataSet* destino, const QStringList& sql,
                   const QString& titulo, const QStringList& titulos, QStringList& resultados,
                   const QStringList& camposDestino, const QStringList& variables)
{
    // The braces fill TPeticionCaptura by position, so its members must keep their order. Campo
    // and Abrir are left at their defaults: no picker is served, and the query-by-example step
    // comes before any rows.
    return Dialogo().Capturar({conexion, destino, sql, titulo, titulos, camposDestino, variables},
                              resultados);
}

bool CapturarValores(SDCOMConnection* conexion, const QStringList& sql, const QStringList& variables,
                     const QString& titulo, const QStringList& titulos, QStringList& resultados)
{
    // A null destination with no target fields means the values come back only through resultados.
    return Dialogo().Capturar({conexion, nullptr, sql, titulo, titulos, {}, variables}, resultados);
}

namespace {

// Serves a picker in both modes; destino decides whether fields are written. The picker's present
// results go in and are stored again afterwards, so a cancelled call leaves them unchanged.
bool CapturarCampo(TVPField& campo, data::TDataSet* destino)
{
    QStringList resultados = campo.Resultados();
    const bool picked = Dialogo().Capturar({campo.Conexion(), destino, campo.SQL(), campo.Titulo(),
                                            campo.Titulos(), destino ? campo.Destino() : QStringList(),
                                            campo.Variables(), &campo, campo.Tag() == 0},
                                           resultados);
    campo.SetResultados(resultados);
    return picked;
}

} // namespace

bool CapturarDatosCampo(TVPField& campo)
{
    return CapturarCampo(campo, campo.DataSet());
}

bool CapturarValoresCampo(TVPField& campo)
{
    // Passing null hands the values to the picker's result list alone, even when the picker has a
    // dataset.
    return CapturarCampo(campo, nullptr);
}
