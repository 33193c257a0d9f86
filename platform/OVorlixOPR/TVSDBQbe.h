#pragma once

#include "platform/data/ClientDataSet.h"
#include "platform/data/FieldTypes.h"

#include <QPushButton>
#include <QString>
#include <functional>
#include <optional>
#include <vector>

class QWidget;

// The comparisons a user may choose in the query-by-example dialog; nothing else reaches the SQL text.
enum class TOperadorQbe {
    Igual,
    Distinto,
    Menor,
    MenorIgual,
    Mayor,
    MayorIgual,
    Contiene,
    EmpiezaPor,
    EsNulo,
    NoEsNulo
};

// One condition of the dialog: a field of the dataset, an operator and the value as the user typed it
// (ignored by EsNulo and NoEsNulo).
struct TCondicionQbe {
    QString Campo;
    TOperadorQbe Operador = TOperadorQbe::Igual;
    QString Valor;

    friend bool operator==(const TCondicionQbe&, const TCondicionQbe&) = default;
};

// A field the user may put conditions on.
struct TCampoQbe {
    QString Nombre;
    QString Titulo;
    data::TFieldType Tipo = data::TFieldType::ftUnknown;
};

// The suite's query-by-example button. It keeps the command text its dataset has at Inicializar as the
// base text; a click runs OnClick, then opens its dialog, where the user builds conditions on the
// dataset's data fields, and reopens the dataset on the base text narrowed by them. The conditions reach
// the server as parameters QBE_1, QBE_2...: the SQL text gets only column names taken from the base
// text's select list (or the field names themselves) and operators from the fixed list. Conditions are
// joined to the base text with " AND " when Tag is 1 (the base text has its own where clause) and with
// " WHERE " otherwise, before a closing ORDER BY. Code that copies the dataset's text to another
// dataset after a search must copy its parameter values too. Searching before Inicializar raises.
class TVSDBQbe : public QPushButton {
public:
    // The dialog: the user's conditions, or nothing when the user cancelled. It starts with the
    // conditions of the last search.
    using TDialogoQbe = std::function<std::optional<std::vector<TCondicionQbe>>(
        QWidget* parent, const QString& caption, const std::vector<TCampoQbe>& campos,
        const std::vector<TCondicionQbe>& anteriores)>;

    explicit TVSDBQbe(const QString& name, QWidget* parent = nullptr);

    // The dataset is borrowed.
    data::TClientDataSet* Dataset() const { return FDataset; }
    void SetDataset(data::TClientDataSet* dataSet);

    // Keeps the dataset's command text as the base text. With `olvidarCondiciones` the next dialog starts
    // empty; without it, with the conditions of the last search.
    void Inicializar(bool olvidarCondiciones = true);
    const QString& TextoBase() const { return FTextoBase; }

    // Reopens the dataset on the base text followed by a condition that the program writes (such as
    // " AND 1=0"); the empty text gives every row of the base text.
    void Vquery(const QString& condicion);

    // 1 when the base text has a where clause of its own.
    int Tag() const { return FTag; }
    void SetTag(int value) { FTag = value; }

    // The pattern in which the user writes dates (FormatDateTime letters: "dd/MM/yyyy").
    const QString& DateFormat() const { return FDateFormat; }
    void SetDateFormat(const QString& value) { FDateFormat = value; }

    // Text comparisons ignore case: both sides are compared in upper case.
    bool UpperSql() const { return FUpperSql; }
    void SetUpperSql(bool value) { FUpperSql = value; }

    // The company the search is about, shown in the dialog's caption.
    const QString& Empresa() const { return FEmpresa; }
    void SetEmpresa(const QString& value) { FEmpresa = value; }

    // The fields offered in the dialog: the dataset's data fields whose names are plain identifiers.
    // The dataset is opened with no rows first when it is closed, to learn them.
    std::vector<TCampoQbe> Campos();

    // Reopens the dataset on the base text narrowed by the conditions; raises rtl::EConvertError in
    // Spanish for a field that is not offered, a value that does not convert to its field's type or an
    // operator that does not apply to it. The dataset keeps its former text when the reopen fails.
    void Buscar(const std::vector<TCondicionQbe>& condiciones);
    const std::vector<TCondicionQbe>& Condiciones() const { return FCondiciones; }

    // What a click does: OnClick, then the dialog and the search.
    void Click();

    // Replaces the dialog (tests, the batch host); an empty one restores the real dialog.
    void SetDialogo(TDialogoQbe dialogo);

    // Runs first on a click, before the dialog; the form uses it to restore the base text.
    std::function<void()> OnClick;

    // The caption of an operator in the dialog.
    static QString TituloOperador(TOperadorQbe operador);

private:
    void CheckDataset() const;
    void Reabrir(const QString& texto, const std::function<void(data::TParams&)>& valores);
    QString ColumnaDe(const QString& campo) const;

    data::TClientDataSet* FDataset = nullptr;
    QString FTextoBase;
    int FTag = 0;
    QString FDateFormat = QStringLiteral("dd/MM/yyyy");
    bool FUpperSql = false;
    QString FEmpresa;
    std::vector<TCondicionQbe> FCondiciones;
    TDialogoQbe FDialogo;
};
