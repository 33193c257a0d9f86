#include "platform/OVGnProceOP/TFrmFormaProcesos.h"

#include "platform/OVGnProceOP/Ugnproce.h"
#include "platform/OVorlixOPR/RemoteFunctionCall.h"
#include "platform/OVorlixOPR/TVsCmbCodigo.h"
#include "platform/data/Field.h"
#include "platform/rtl/Exception.h"
#include "platform/rtl/NumberFormat.h"
#include "platform/ui/Application.h"
#include "platform/ui/Dialogs.h"

#include <QHBoxLayout>
#include <QHostAddress>
#include <QLabel>
#include <QNetworkInterface>
#include <QPushButton>
#include <QVBoxLayout>
#include <vector>

namespace {

// The items of the login answer, as the server gives them.
enum TLoginAnswer : std::size_t { laSessionId, laUserType, laDriver, laUserCode, LoginAnswerCount };

// The error report prints the name, tax identifier and logo of the company from these rows.
const QString CompaniesQuery =
    QStringLiteral("SELECT COD_EMPR, NOM_EMPR, NIT_EMPR, PAI_EMPR, BMP_REPO FROM GN_EMPRE ORDER BY COD_EMPR");

// The address the server sees this client at: the first address of an interface that is up and not the
// loopback, else the loopback itself.
QString ClientAddress()
{
    for (const QHostAddress& address : QNetworkInterface::allAddresses()) {
        // IPv6 addresses are passed over, so a machine with no other kind outside the loopback
        // reports 127.0.0.1.
        if (!address.isLoopback() && address.protocol() == QAbstractSocket::IPv4Protocol)
            return address.toString();
    }
    return QStringLiteral("127.0.0.1");
}

// The session's company as the number the login call takes. Surrounding blanks are allowed, so " 2
// " gives 2, while "uno" raises before ProgramLogin is called.
std::int32_t SessionCompany()
{
    int company = 0;
    if (!rtl::TryStrToInt(gStParEmp.trimmed(), company))
        throw rtl::Exception(QStringLiteral("La empresa de la sesión no es un número: '%1'").arg(gStParEmp));
    return company;
}

} // namespace

TFrmFormaProcesos::TFrmFormaProcesos(const QString& name, QWidget* parent)
    : ui::TForm(name, parent), CdsGnEmpre(QStringLiteral("CdsGnEmpre")),
      CdsTemporal(QStringLiteral("CdsTemporal"))
{
    CdsGnEmpre.SetRemoteServer(&DCOMCnction);
    CdsGnEmpre.SetProviderName(QStringLiteral("DtsPGnEmpre"));
    CdsGnEmpre.SetCommandText(CompaniesQuery);
    CdsTemporal.SetRemoteServer(&DCOMCnction);
    CdsTemporal.SetProviderName(QStringLiteral("DtsPTemporal"));

    auto* layout = new QVBoxLayout(this);
    auto* companyRow = new QHBoxLayout;
    auto* companyLabel = new QLabel(QStringLiteral("&Empresa:"), this);
    cmbEmpresa = new TVsCmbCodigo(QStringLiteral("cmbEmpresa"), this);
    companyLabel->setBuddy(cmbEmpresa);
    companyRow->addWidget(companyLabel);
    companyRow->addWidget(cmbEmpresa, 1);
    layout->addLayout(companyRow);

    PnlContenido = new QWidget(this);
    PnlContenido->setObjectName(QStringLiteral("PnlContenido"));
    layout->addWidget(PnlContenido, 1);

    PnlBotones = new QWidget(this);
    PnlBotones->setObjectName(QStringLiteral("PnlBotones"));
    auto* buttons = new QHBoxLayout(PnlBotones);
    LblRegistros = new QLabel(PnlBotones);
    LblRegistros->setObjectName(QStringLiteral("LblRegistros"));
    BitBtnAcepta = new QPushButton(QStringLiteral("Preliminar"), PnlBotones);
    BitBtnAcepta->setObjectName(QStringLiteral("BitBtnAcepta"));
    BitBtnImprimir = new QPushButton(QStringLiteral("Imprimir"), PnlBotones);
    BitBtnImprimir->setObjectName(QStringLiteral("BitBtnImprimir"));
    buttons->addWidget(LblRegistros, 1);
    buttons->addWidget(BitBtnAcepta);
    buttons->addWidget(BitBtnImprimir);
    layout->addWidget(PnlBotones);

    cmbEmpresa->OnChange = [this] { cmbEmpresaChange(); };
}

TFrmFormaProcesos::~TFrmFormaProcesos()
{
    // The datasets go before the connection they borrow.
    CdsTemporal.Close();
    // Closing here, in the destructor's body, happens while DCOMCnction is still a live member.
    CdsGnEmpre.Close();
}

// The handlers run from here and not from the constructor because a virtual call made during base
// construction would not reach a descendant's override.
void TFrmFormaProcesos::AfterConstruction()
{
    FormCreate();
    // With no companies there is nothing to select, and the change handler would have no code to
    // convert to a number.
    if (cmbEmpresa->count() == 0)
        return;
    if (!cmbEmpresa->SelectCodigo(gStParEmp.trimmed()))
        cmbEmpresa->SetItemIndex(0);
    // Selecting an entry from code does not run OnChange, so the handler is started by hand, once,
    // for whichever entry was selected above.
    ui::RunHandler([this] { cmbEmpresaChange(); });
}

void TFrmFormaProcesos::FormCreate()
{
    VNotas.SetFormTitle(Caption());
    LogIn();
    LoadCompanies();
}

void TFrmFormaProcesos::LogIn()
{
    DCOMCnction.SetComputerName(gStParSrv.trimmed());
    DCOMCnction.SetServerName(gStServerName);
    DCOMCnction.SetServerGUID(gStServerGUID);
    DCOMCnction.Open();
    if (gStProtocolo.trimmed().compare(QStringLiteral("DCOM"), Qt::CaseInsensitive) != 0) {
        std::vector<rtl::Variant> server{gStProtocolo, gStParSrv};
        DCOMCnction.Call(QStringLiteral("Set_Appserver"), server);
    }
    const QString clientAddress = ClientAddress();
    std::vector<rtl::Variant> login{
        rtl::Variant::ArrayOf({gStAliasCnx, gStParUsu, gStParPas, gStTipoUsuario, SessionCompany(),
                               gStNombProg, clientAddress, gStProtocolo, QStringLiteral("N")}),
        rtl::Variant(), QString()};
    if (DCOMCnction.Call(QStringLiteral("ProgramLogin"), login) != 0) {
        DCOMCnction.Close();
        throw rtl::Exception(QStringLiteral("Error al iniciar sesión: ") + login[2].ToString());
    }
    const rtl::Variant& answer = login[1];
    if (!answer.IsArray() || answer.Elements().size() < LoginAnswerCount) {
        DCOMCnction.Close();
        throw rtl::Exception(
            QStringLiteral("Error al iniciar sesión: el servidor no devolvió los datos de la sesión"));
    }
    const std::vector<rtl::Variant>& session = answer.Elements();
    gInSessionID = session[laSessionId].ToInteger();
    gStTipoUsuario = session[laUserType].ToString();
    gStDriver = session[laDriver].ToString();
    gStCodiUsua = session[laUserCode].ToString();
    gStPassUsua = gStParPas;
    gStDirIP = clientAddress;
    gStCodiEmpr = gStParEmp.trimmed();
    gStParPerCon = QStringLiteral("S");
}

void TFrmFormaProcesos::LoadCompanies()
{
    // Closed first so that Open runs the query again when the list is loaded a second time.
    CdsGnEmpre.Close();
    CdsGnEmpre.Open();
    cmbEmpresa->Clear();
    for (CdsGnEmpre.First(); !CdsGnEmpre.Eof(); CdsGnEmpre.Next())
        cmbEmpresa->AddItem(CdsGnEmpre.FieldByName(QStringLiteral("COD_EMPR")).AsString(),
                            CdsGnEmpre.FieldByName(QStringLiteral("NOM_EMPR")).AsString());
    // The loop leaves the dataset past its last row; this puts it back on a record until the
    // change handler locates the chosen company.
    CdsGnEmpre.First();
}

void TFrmFormaProcesos::cmbEmpresaChange()
{
    const QString code = cmbEmpresa->Codigo();
    // Converted before anything is written, so if the conversion raises, the Tag and gStCodiEmpr
    // still agree on the previous company.
    const std::int32_t company = rtl::StrToInt(code);
    ui::TApplication::Instance().SetTag(company);
    gStCodiEmpr = code;
    CdsGnEmpre.Locate(QStringLiteral("COD_EMPR"), company);
}

int TFrmFormaProcesos::EmpresaElegida() const
{
    return cmbEmpresa->ItemIndex() < 0 ? -1 : rtl::StrToInt(cmbEmpresa->Codigo());
}

bool TFrmFormaProcesos::ExecRemoteFunction(const QString& name, const rtl::Variant& arguments,
                                           rtl::Variant& result, QString& error)
{
    result = rtl::Variant::Array(0);
    error.clear();
    try {
        const TRemoteAnswer answer = CallRemoteFunction(DCOMCnction, name, arguments);
        result = answer.Data;
        error = answer.Error;
        return answer.Result != 0;
    } catch (const rtl::Exception& failure) {
        error = RemoteFunctionError(name, failure.Message());
        return true;
    }
}

// The index is accepted but not used: the last component registered replaces the one before it.
void TFrmFormaProcesos::ZrAsignarRptPreview(ui::TComponent* reports, int)
{
    FRptPreview = reports;
}

// The current width is kept, so a form of 640 by 480 asked for a height of 300 becomes 640 by 300.
void TFrmFormaProcesos::CambiarAltura(std::int32_t height)
{
    resize(width(), height);
}

void TFrmFormaProcesos::CambiarTamano(std::int32_t width, std::int32_t height)
{
    resize(width, height);
}
