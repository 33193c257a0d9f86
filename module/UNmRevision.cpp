/*
 * Shows a fixed-size modal dialog that collects one observation text and closes with Ok or Cancel.
 * Each change of the memo passes through LimitarObservaciones, so the length is already cut when
 * the user accepts. Accepting checks for blank text and sets the modal result only if the check
 * passes; cancelling sets its result with no check.
 */
#include "module/UNmRevision.h"

#include "platform/rtl/Exception.h"
#include "platform/rtl/Text.h"
#include "platform/ui/Dialogs.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextCursor>
#include <QVBoxLayout>
#include <algorithm>

namespace {

void ValidarObservaciones(const QString& texto)
{
    // Trimming comes first, so a text made only of spaces counts as blank.
    if (rtl::Trim(texto).isEmpty())
        throw rtl::Exception(QStringLiteral("Debe diligenciar el campo Observaciones"));
}

} // namespace

TFrmNmRevision::TFrmNmRevision(QWidget* parent) : ui::TModalForm(QStringLiteral("FrmNmRevision"), parent)
{
    SetCaption(QStringLiteral("Revisiones - Observaciones"));
    setFixedSize(420, 260);

    ImgBanner = new QLabel(QStringLiteral("Vorlix Nómina - Revisiones"), this);
    ImgBanner->setObjectName(QStringLiteral("ImgBanner"));
    ImgBanner->setAlignment(Qt::AlignCenter);
    ImgBanner->setAutoFillBackground(true);
    QPalette banner = ImgBanner->palette();
    banner.setColor(QPalette::Window, QColor(0x1f, 0x4e, 0x79));
    banner.setColor(QPalette::WindowText, Qt::white);
    ImgBanner->setPalette(banner);
    ImgBanner->setMinimumHeight(40);

    mmoObservaciones = new QPlainTextEdit(this);
    mmoObservaciones->setObjectName(QStringLiteral("mmoObservaciones"));
    mmoObservaciones->setTabChangesFocus(true);
    Label1 = new QLabel(QStringLiteral("&Observaciones"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setBuddy(mmoObservaciones);

    btnAceptar = new QPushButton(QStringLiteral("&Aceptar"), this);
    btnAceptar->setObjectName(QStringLiteral("btnAceptar"));
    btnAceptar->setDefault(true);
    btnCancelar = new QPushButton(QStringLiteral("&Cancelar"), this);
    btnCancelar->setObjectName(QStringLiteral("btnCancelar"));

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(ImgBanner);
    layout->addWidget(Label1);
    layout->addWidget(mmoObservaciones, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnAceptar);
    buttons->addWidget(btnCancelar);
    layout->addLayout(buttons);

    connect(mmoObservaciones, &QPlainTextEdit::textChanged, this, [this] { LimitarObservaciones(); });
    // The handler throws when the text is blank, so it runs inside ui::RunHandler and the
    // exception does not travel through Qt's signal dispatch.
    connect(btnAceptar, &QPushButton::clicked, this,
            [this] { ui::RunHandler([this] { btnAceptarClick(); }); });
    connect(btnCancelar, &QPushButton::clicked, this, [this] { SetModalResult(ui::TModalResult::Cancel); });
}

void TFrmNmRevision::btnAceptarClick()
{
    try {
        ValidarObservaciones(mmoObservaciones->toPlainText());
    } catch (const rtl::Exception& e) {
        // Rethrowing with the form's prefix also skips SetModalResult below, which keeps the
        // dialog open.
        throw rtl::Exception(QStringLiteral("Error al diligenciar el formulario de Revisión. Error: ") +
                             e.Message());
    }
    SetModalResult(ui::TModalResult::Ok);
}

// A memo has no length limit of its own: what is typed or pasted beyond the limit is dropped (it ends
// where the cursor stands), as the observation column holds no more.
void TFrmNmRevision::LimitarObservaciones()
{
    QString text = mmoObservaciones->toPlainText();
    const auto excess = text.size() - MaxObservaciones;
    if (excess <= 0)
        return;
    // With 160 characters and the cursor at 30, excess is 10 and characters 20 to 29 go. With the
    // cursor at 4, max gives 10, so the first ten go and the start never turns negative.
    const auto end = std::max<qsizetype>(mmoObservaciones->textCursor().position(), excess);
    text.remove(end - excess, excess);
    // This emits textChanged again; the nested call finds no excess and returns. It also resets
    // the cursor, so the position is restored afterwards.
    mmoObservaciones->setPlainText(text);
    QTextCursor cursor = mmoObservaciones->textCursor();
    cursor.setPosition(static_cast<int>(end - excess));
    mmoObservaciones->setTextCursor(cursor);
}
