/*
 * Turns the conditions a user picks in a grid dialog into a clause of SQL text and reopens a
 * borrowed client dataset on it. A click runs the form's handler, collects the fields that can be
 * searched, shows the dialog and passes its answer to Buscar. Buscar names each column as the base
 * text's select list does, moves the values into parameters and hands the text to Reabrir, through
 * which every change of the command text passes. Inicializar must have taken the base text before
 * that, since each search starts from it and not from the text of the previous search.
 */
#include "platform/OVorlixOPR/TVSDBQbe.h"

#include "platform/data/Field.h"
#include "platform/data/Params.h"
#include "platform/rtl/DateFormat.h"
#include "platform/rtl/Exception.h"
#include "platform/rtl/FormatSettings.h"
#include "platform/rtl/NumberFormat.h"
#include "platform/ui/Dialogs.h"

#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTableWidget>
#include <QVBoxLayout>
#include <algorithm>
#include <array>
#include <map>
#include <set>
#include <utility>

namespace {

// Accepts ASCII letters, digits and underscores, with no digit in front. Offered relies on it
// because a field name goes into the SQL text itself when ColumnaDe finds no expression for it:
// cod_empl passes, "cod empl" does not.
const QRegularExpression& Identifier()
{
    static const QRegularExpression pattern(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
    return pattern;
}

// For each character of the text: whether it lies outside quotes, comments, parentheses and dialect
// sections, where the clauses of the statement itself are.
std::vector<bool> TopLevel(const QString& sql)
{
    // Starts all false, so skipped stretches need no marking, nor do the quotes and brackets
    // around them.
    std::vector<bool> top(static_cast<std::size_t>(sql.size()), false);
    int depth = 0;
    for (qsizetype i = 0; i < sql.size(); ++i) {
        const QChar c = sql[i];
        const QChar next = i + 1 < sql.size() ? sql[i + 1] : QChar();
        // Jumps to the closing quote. A doubled quote inside a literal works too: in 'a''b' one
        // literal ends at the second quote and another opens at the third. An unclosed quote puts
        // the index at the end of the text, which stops the loop.
        if (c == u'\'' || c == u'"') {
            const qsizetype end = sql.indexOf(c, i + 1);
            i = end < 0 ? sql.size() : end;
        } else if (c == u'-' && next == u'-') {
            const qsizetype end = sql.indexOf(u'\n', i);
            i = end < 0 ? sql.size() : end;
        } else if (c == u'/' && next == u'*') {
            // The search starts past the two opening characters, so that their star cannot also
            // serve as the star of the close. The index is left on the final slash and the loop
            // steps over it.
            const qsizetype end = sql.indexOf(QStringLiteral("*/"), i + 2);
            i = end < 0 ? sql.size() : end + 1;
        } else if (c == u'(' || c == u'{') {
            // Round and curly brackets share one counter. In SUM(x) the letters of SUM are top
            // level and x is not.
            ++depth;
        } else if (c == u')' || c == u'}') {
            --depth;
        } else if (depth == 0) {
            top[static_cast<std::size_t>(i)] = true;
        }
    }
    return top;
}

// Start of the first (or, with `last`, the final) top-level match of the pattern; -1 when none.
qsizetype FindTopLevel(const QString& sql, const std::vector<bool>& top, const QString& pattern,
                       qsizetype from, bool last = false)
{
    // `top` must have been built from this same `sql`, since match positions index it directly.
    const QRegularExpression expression(pattern, QRegularExpression::CaseInsensitiveOption);
    qsizetype found = -1;
    for (auto it = expression.globalMatch(sql, from); it.hasNext();) {
        const qsizetype start = it.next().capturedStart();
        // Only the first character of the match is looked up. A FROM inside a subquery is passed
        // over and the scan goes on to the next match.
        if (!top[static_cast<std::size_t>(start)])
            continue;
        found = start;
        if (!last)
            break;
    }
    return found;
}

// Words that cannot be a column alias, in any letter case. Without this check "CASE WHEN a THEN 1
// ELSE 0 END" would read as an expression with the alias END.
bool IsKeyword(const QString& word)
{
    static const std::set<QString> keywords{
        QStringLiteral("AND"),  QStringLiteral("OR"),   QStringLiteral("NOT"),  QStringLiteral("NULL"),
        QStringLiteral("END"),  QStringLiteral("ELSE"), QStringLiteral("THEN"), QStringLiteral("WHEN"),
        QStringLiteral("CASE"), QStringLiteral("FROM"), QStringLiteral("AS"),   QStringLiteral("DISTINCT")};
    return keywords.contains(word.toUpper());
}

// The column expressions of the base text's select list by result name (upper case): "a.cod_empl" for
// cod_empl, "SUM(x)" for "SUM(x) AS total". A condition must name the column as the select list does, or
// a name that two joined tables share would be ambiguous. Items this cannot read are left out.
std::map<QString, QString> SelectColumns(const QString& sql)
{
    std::map<QString, QString> columns;
    const std::vector<bool> top = TopLevel(sql);
    const qsizetype select = FindTopLevel(sql, top, QStringLiteral("\\bSELECT\\b"), 0);
    if (select < 0)
        return columns;
    // Steps over the six letters of SELECT. Without a top-level FROM the list runs to the end of
    // the text.
    const qsizetype listStart = select + 6;
    const qsizetype from = FindTopLevel(sql, top, QStringLiteral("\\bFROM\\b"), listStart);
    const qsizetype listEnd = from < 0 ? sql.size() : from;
    static const QRegularExpression leadingWord(QStringLiteral("^(DISTINCT|ALL)\\s+"),
                                                QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression qualified(QStringLiteral("^(?:[A-Za-z_]\\w*\\.)?([A-Za-z_]\\w*)$"));
    static const QRegularExpression aliased(QStringLiteral("^(.*?\\S)\\s+(?:AS\\s+)?([A-Za-z_]\\w*)$"),
                                            QRegularExpression::CaseInsensitiveOption |
                                                QRegularExpression::DotMatchesEverythingOption);
    qsizetype itemStart = listStart;
    // Goes one step past the last character of the list, so that the final item, which has no
    // comma after it, is read too. `i < listEnd` is tested first because sql[i] may not exist
    // there. The comma in COALESCE(a, 0) is not top level and does not split the item.
    for (qsizetype i = listStart; i <= listEnd; ++i) {
        if (i < listEnd && !(sql[i] == u',' && top[static_cast<std::size_t>(i)]))
            continue;
        QString item = sql.mid(itemStart, i - itemStart).trimmed();
        itemStart = i + 1;
        // Matters for the first item: with the word still in front, "DISTINCT a.cod_empl" would
        // match neither pattern below and the column would be lost.
        item.remove(leadingWord);
        if (item.contains(u'{'))
            continue;
        QString name;
        QString expression;
        if (const auto match = qualified.match(item); match.hasMatch()) {
            name = match.captured(1);
            expression = item;
        } else if (const auto alias = aliased.match(item);
                   alias.hasMatch() && !IsKeyword(alias.captured(2))) {
            expression = alias.captured(1).trimmed();
            static const QString operators = QStringLiteral("+-*/|=<>,(");
            // The alias pattern also matches an expression that merely ends in a word: "a + b"
            // splits into "a +" and b, "a AND b" into "a AND" and b. The operator or keyword left
            // at the end gives these away, and the item is skipped.
            if (expression.isEmpty() || operators.contains(expression.back()) ||
                IsKeyword(expression.section(u' ', -1)))
                continue;
            name = alias.captured(2);
        } else {
            continue;
        }
        // When two items have the same name, emplace keeps the first.
        columns.emplace(name.toUpper(), expression);
    }
    return columns;
}

// The base text with a condition added before its closing ORDER BY, where a where clause must go.
QString WithCondition(const QString& base, const QString& condition)
{
    if (condition.isEmpty())
        return base;
    // The last top-level match is taken; an ORDER BY inside brackets, as in a subquery or an OVER
    // (...), does not count.
    const qsizetype orderBy =
        FindTopLevel(base, TopLevel(base), QStringLiteral("\\bORDER\\s+BY\\b"), 0, true);
    if (orderBy < 0)
        return base + condition;
    // The blanks before ORDER BY are dropped because the condition brings its own leading one:
    // "SELECT a FROM t ORDER BY a" with " WHERE 1=0" becomes "SELECT a FROM t WHERE 1=0 ORDER BY
    // a".
    qsizetype end = orderBy;
    while (end > 0 && base[end - 1].isSpace())
        --end;
    return base.left(end) + condition + QStringLiteral(" ") + base.mid(orderBy);
}

bool IsDateType(data::TFieldType type)
{
    return type == data::TFieldType::ftDate || type == data::TFieldType::ftDateTime;
}

// The three type groups are the ones SetValue tells apart, so its last branch can treat whatever
// is neither date nor number as text.
bool Offered(const data::TField& field)
{
    const data::TFieldType type = field.DataType();
    return field.FieldKind() == data::TFieldKind::fkData &&
           Identifier().match(field.FieldName()).hasMatch() &&
           (data::IsTextType(type) || data::IsNumericType(type) || IsDateType(type));
}

// The choices of the dialog, in display order. A new operator needs an entry here as well as in
// SqlOperator and TituloOperador: if it were missing, a restored condition would find no entry in
// the combo box, and its empty data would read back as 0, which is Igual.
const std::array<TOperadorQbe, 10>& Operadores()
{
    static const std::array<TOperadorQbe, 10> all{
        TOperadorQbe::Igual,  TOperadorQbe::Distinto,   TOperadorQbe::Menor,    TOperadorQbe::MenorIgual,
        TOperadorQbe::Mayor,  TOperadorQbe::MayorIgual, TOperadorQbe::Contiene, TOperadorQbe::EmpiezaPor,
        TOperadorQbe::EsNulo, TOperadorQbe::NoEsNulo};
    return all;
}

// Contiene and EmpiezaPor share LIKE and differ only in the pattern LikePattern builds. The two
// null tests are complete without a right-hand side.
QString SqlOperator(TOperadorQbe operador)
{
    switch (operador) {
    case TOperadorQbe::Igual:
        return QStringLiteral("=");
    case TOperadorQbe::Distinto:
        return QStringLiteral("<>");
    case TOperadorQbe::Menor:
        return QStringLiteral("<");
    case TOperadorQbe::MenorIgual:
        return QStringLiteral("<=");
    case TOperadorQbe::Mayor:
        return QStringLiteral(">");
    case TOperadorQbe::MayorIgual:
        return QStringLiteral(">=");
    case TOperadorQbe::Contiene:
    case TOperadorQbe::EmpiezaPor:
        return QStringLiteral("LIKE");
    case TOperadorQbe::EsNulo:
        return QStringLiteral("IS NULL");
    case TOperadorQbe::NoEsNulo:
        return QStringLiteral("IS NOT NULL");
    }
    return {};
}

// The LIKE pattern of a text: its own wildcards match themselves (escaped with "\").
QString LikePattern(QString text, TOperadorQbe operador)
{
    // The backslash is doubled first; done later, it would double the ones added for % and _. The
    // text 50%_a becomes 50\%\_a, then %50\%\_a% for Contiene and 50\%\_a% for EmpiezaPor. The
    // ESCAPE clause written by Buscar must name the same character.
    text.replace(QStringLiteral("\\"), QStringLiteral("\\\\"))
        .replace(QStringLiteral("%"), QStringLiteral("\\%"))
        .replace(QStringLiteral("_"), QStringLiteral("\\_"));
    return (operador == TOperadorQbe::Contiene ? QStringLiteral("%") : QString()) + text +
           QStringLiteral("%");
}

// The value of a condition as a parameter of its field's type.
void SetValue(data::TParam& param, const TCampoQbe& campo, const QString& valor, const QString& dateFormat)
{
    // The three-argument arg() fills all places in one pass, so a "%2" typed by the user appears
    // in the message as typed.
    const auto rejected = [&](const QString& kind) {
        return rtl::EConvertError(
            QStringLiteral("«%1» no es %2 válido para el campo %3.").arg(valor, kind, campo.Titulo));
    };
    const data::TFieldType type = campo.Tipo;
    if (IsDateType(type)) {
        // A copy of the current settings, so that the button's date pattern applies to this
        // conversion alone.
        rtl::TFormatSettings settings = rtl::FormatSettings();
        settings.ShortDateFormat = dateFormat;
        rtl::TDateTime date = 0;
        if (!rtl::TryStrToDate(valor, date, settings))
            throw rejected(QStringLiteral("una fecha (%1)").arg(dateFormat));
        param.SetAsDate(date);
    } else if (type == data::TFieldType::ftSmallint || type == data::TFieldType::ftInteger) {
        // Integer fields are handled before the general numeric case, so that 2.5 is refused here
        // and does not pass as a float.
        int number = 0;
        if (!rtl::TryStrToInt(valor.trimmed(), number))
            throw rejected(QStringLiteral("un número entero"));
        param.SetAsInteger(number);
    } else if (data::IsNumericType(type)) {
        double number = 0;
        if (!rtl::TryStrToFloat(valor.trimmed(), number))
            throw rejected(QStringLiteral("un número"));
        param.SetAsFloat(number);
    } else {
        // Text keeps its outer blanks, unlike the numbers above: a search for " ana" looks for the
        // blank too.
        param.SetAsString(valor);
    }
}

// The real dialog: one line per condition, each a field, an operator and a value.
class TDialogoReal : public QDialog {
public:
    TDialogoReal(QWidget* parent, const QString& caption, const std::vector<TCampoQbe>& campos)
        : QDialog(parent), FCampos(campos)
    {
        setObjectName(QStringLiteral("DlgQbe"));
        setWindowTitle(caption);
        FTabla = new QTableWidget(0, 3, this);
        FTabla->setHorizontalHeaderLabels(
            {QStringLiteral("Campo"), QStringLiteral("Condición"), QStringLiteral("Valor")});
        FTabla->horizontalHeader()->setStretchLastSection(true);
        auto* agregar = new QPushButton(QStringLiteral("Agregar condición"), this);
        auto* quitar = new QPushButton(QStringLiteral("Quitar condición"), this);
        auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
        buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("Aceptar"));
        buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("Cancelar"));
        auto* lineButtons = new QHBoxLayout;
        lineButtons->addWidget(agregar);
        lineButtons->addWidget(quitar);
        lineButtons->addStretch();
        auto* layout = new QVBoxLayout(this);
        layout->addWidget(FTabla);
        layout->addLayout(lineButtons);
        layout->addWidget(buttons);
        connect(agregar, &QPushButton::clicked, this, [this] { AgregarLinea({}); });
        // With no current row, currentRow() is -1 and nothing is removed.
        connect(quitar, &QPushButton::clicked, this, [this] { FTabla->removeRow(FTabla->currentRow()); });
        connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
        connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
        resize(560, 300);
    }

    // Puts the condition into three cell widgets. The cells have no items of their own, so
    // Condiciones must read the same widgets back from the same columns. The table owns them and
    // deletes them with their row.
    void AgregarLinea(const TCondicionQbe& condicion)
    {
        const int row = FTabla->rowCount();
        FTabla->insertRow(row);
        auto* campo = new QComboBox(FTabla);
        for (const TCampoQbe& item : FCampos)
            campo->addItem(item.Titulo, item.Nombre);
        // Qt::MatchFixedString ignores case. A field that is not on offer, or the empty name of a
        // new line, gives -1, which becomes 0, the first field.
        campo->setCurrentIndex(
            std::max(0, campo->findData(condicion.Campo, Qt::UserRole, Qt::MatchFixedString)));
        auto* operador = new QComboBox(FTabla);
        // The enum value travels as item data, so a caption can change without affecting what
        // Condiciones reads.
        for (const TOperadorQbe item : Operadores())
            operador->addItem(TVSDBQbe::TituloOperador(item), static_cast<int>(item));
        operador->setCurrentIndex(operador->findData(static_cast<int>(condicion.Operador)));
        FTabla->setCellWidget(row, 0, campo);
        FTabla->setCellWidget(row, 1, operador);
        FTabla->setCellWidget(row, 2, new QLineEdit(condicion.Valor, FTabla));
    }

    // The lines as conditions; a line without a value is left out unless its operator needs none.
    std::vector<TCondicionQbe> Condiciones() const
    {
        std::vector<TCondicionQbe> condiciones;
        for (int row = 0; row < FTabla->rowCount(); ++row) {
            TCondicionQbe condicion{
                qobject_cast<QComboBox*>(FTabla->cellWidget(row, 0))->currentData().toString(),
                static_cast<TOperadorQbe>(
                    qobject_cast<QComboBox*>(FTabla->cellWidget(row, 1))->currentData().toInt()),
                qobject_cast<QLineEdit*>(FTabla->cellWidget(row, 2))->text()};
            // Only an empty text counts as missing; a single blank is a value. Lines dropped here
            // do not reach the missing-value error in Buscar, which therefore concerns conditions
            // that come from elsewhere.
            const bool needsValue =
                condicion.Operador != TOperadorQbe::EsNulo && condicion.Operador != TOperadorQbe::NoEsNulo;
            if (!needsValue || !condicion.Valor.isEmpty())
                condiciones.push_back(std::move(condicion));
        }
        return condiciones;
    }

private:
    std::vector<TCampoQbe> FCampos;
    QTableWidget* FTabla;
};

// Cancelling gives nullopt, and accepting with no usable line gives an empty vector. Click depends
// on the difference: the first leaves the search alone, the second searches without conditions and
// so brings back every row of the base text.
std::optional<std::vector<TCondicionQbe>> DialogoReal(QWidget* parent, const QString& caption,
                                                      const std::vector<TCampoQbe>& campos,
                                                      const std::vector<TCondicionQbe>& anteriores)
{
    TDialogoReal dialog(parent, caption, campos);
    for (const TCondicionQbe& condicion : anteriores)
        dialog.AgregarLinea(condicion);
    // With no earlier conditions the dialog opens with one blank line ready to fill.
    if (anteriores.empty())
        dialog.AgregarLinea({});
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return dialog.Condiciones();
}

} // namespace

TVSDBQbe::TVSDBQbe(const QString& name, QWidget* parent) : QPushButton(parent), FDialogo(DialogoReal)
{
    setObjectName(name);
    // RunHandler keeps what Click raises, such as a rejected value, from leaving the slot. Code
    // that calls Click directly gets the exception itself.
    connect(this, &QPushButton::clicked, this, [this] { ui::RunHandler([this] { Click(); }); });
}

// Besides filling the dialog's list, these captions appear in Buscar's error for an operator that
// needs a text field.
QString TVSDBQbe::TituloOperador(TOperadorQbe operador)
{
    switch (operador) {
    case TOperadorQbe::Igual:
        return QStringLiteral("igual a");
    case TOperadorQbe::Distinto:
        return QStringLiteral("distinto de");
    case TOperadorQbe::Menor:
        return QStringLiteral("menor que");
    case TOperadorQbe::MenorIgual:
        return QStringLiteral("menor o igual a");
    case TOperadorQbe::Mayor:
        return QStringLiteral("mayor que");
    case TOperadorQbe::MayorIgual:
        return QStringLiteral("mayor o igual a");
    case TOperadorQbe::Contiene:
        return QStringLiteral("contiene");
    case TOperadorQbe::EmpiezaPor:
        return QStringLiteral("empieza por");
    case TOperadorQbe::EsNulo:
        return QStringLiteral("está vacío");
    case TOperadorQbe::NoEsNulo:
        return QStringLiteral("no está vacío");
    }
    return {};
}

// The base text and the conditions stay as they were, so Inicializar must follow to take the new
// dataset's text.
void TVSDBQbe::SetDataset(data::TClientDataSet* dataSet)
{
    FDataset = dataSet;
}

// Reads the text the dataset has at this moment. After a search that is the narrowed text, so the
// form must put its own text back before calling this, or the old conditions would become part of
// the base.
void TVSDBQbe::Inicializar(bool olvidarCondiciones)
{
    CheckDataset();
    FTextoBase = FDataset->CommandText();
    if (olvidarCondiciones)
        FCondiciones.clear();
}

// The condition goes into the SQL text as it stands and needs its own leading blank, since
// WithCondition adds none before it. The conditions kept for the next dialog are not changed.
void TVSDBQbe::Vquery(const QString& condicion)
{
    Reabrir(WithCondition(FTextoBase, condicion), [](data::TParams&) {});
}

std::vector<TCampoQbe> TVSDBQbe::Campos()
{
    // A closed dataset is reopened with 1=0, joined by AND or WHERE according to FTag, and stays
    // open on that empty result if the dialog is then cancelled. An open one is read as it is. The
    // list holds copies, so it remains valid when Buscar closes the dataset.
    CheckDataset();
    if (!FDataset->Active())
        Vquery((FTag == 1 ? QStringLiteral(" AND ") : QStringLiteral(" WHERE ")) + QStringLiteral("1=0"));
    std::vector<TCampoQbe> campos;
    for (int i = 0; i < FDataset->FieldCount(); ++i) {
        const data::TField& field = FDataset->Fields(i);
        if (Offered(field))
            campos.push_back({field.FieldName(), field.DisplayLabel(), field.DataType()});
    }
    return campos;
}

void TVSDBQbe::Buscar(const std::vector<TCondicionQbe>& condiciones)
{
    // Stored before anything is checked, so that after a rejected value the next dialog still
    // shows what the user entered.
    FCondiciones = condiciones;
    const std::vector<TCampoQbe> campos = Campos();
    QStringList parts;
    // The values are converted before the dataset is touched, so that a bad one changes nothing.
    data::TParams converted;
    for (const TCondicionQbe& condicion : condiciones) {
        const auto campo = std::find_if(campos.begin(), campos.end(), [&](const TCampoQbe& item) {
            return item.Nombre.compare(condicion.Campo, Qt::CaseInsensitive) == 0;
        });
        if (campo == campos.end())
            throw rtl::EConvertError(QStringLiteral("El campo «%1» no se puede consultar en %2.")
                                         .arg(condicion.Campo, FDataset->Name()));
        const bool text = data::IsTextType(campo->Tipo);
        // Wraps both the column and the parameter, so the two sides are always changed together.
        // Numbers and dates are left bare.
        const auto cased = [&](const QString& sql) {
            return text && FUpperSql ? QStringLiteral("UPPER(%1)").arg(sql) : sql;
        };
        const QString column = ColumnaDe(campo->Nombre);
        const QString op = SqlOperator(condicion.Operador);
        if (condicion.Operador == TOperadorQbe::EsNulo || condicion.Operador == TOperadorQbe::NoEsNulo) {
            parts.push_back(column + QStringLiteral(" ") + op);
            continue;
        }
        if (condicion.Valor.isEmpty())
            throw rtl::EConvertError(
                QStringLiteral("Falta el valor de la condición sobre el campo %1.").arg(campo->Titulo));
        // Numbered by the parameters made so far, not by the conditions, because null tests take
        // none. With FTag 1 and FUpperSql on, cod_empl Igual 7, baja EsNulo and nombre Contiene
        // "ana" give " AND cod_empl = :QBE_1 AND baja IS NULL AND UPPER(nombre) LIKE UPPER(:QBE_2)
        // ESCAPE '\'", with %ana% in QBE_2, if the first field is numeric and the select list has
        // plain names.
        const QString param = QStringLiteral("QBE_%1").arg(converted.Count() + 1);
        const bool like =
            condicion.Operador == TOperadorQbe::Contiene || condicion.Operador == TOperadorQbe::EmpiezaPor;
        if (like && !text)
            throw rtl::EConvertError(
                QStringLiteral("La condición «%1» solo se aplica a campos de texto; %2 no lo es.")
                    .arg(TituloOperador(condicion.Operador), campo->Titulo));
        parts.push_back(cased(column) + QStringLiteral(" ") + op + QStringLiteral(" ") +
                        cased(QStringLiteral(":") + param) +
                        (like ? QStringLiteral(" ESCAPE '\\'") : QString()));
        const QString valor = like ? LikePattern(condicion.Valor, condicion.Operador) : condicion.Valor;
        SetValue(converted.CreateParam(data::TFieldType::ftUnknown, param, data::TParamType::ptInput), *campo,
                 valor, FDateFormat);
    }
    // No conditions means no clause at all, so the base text is reopened unchanged.
    const QString condition = parts.isEmpty()
                                  ? QString()
                                  : (FTag == 1 ? QStringLiteral(" AND ") : QStringLiteral(" WHERE ")) +
                                        parts.join(QStringLiteral(" AND "));
    Reabrir(WithCondition(FTextoBase, condition),
            [&](data::TParams& params) { params.AssignValues(converted); });
}

void TVSDBQbe::Click()
{
    // Runs a copy, so that the handler may replace OnClick while it runs. It comes before Campos
    // because it may call Inicializar, which changes the base text and, by default, clears the
    // conditions the dialog starts with.
    if (const std::function<void()> handler = OnClick)
        handler();
    const std::vector<TCampoQbe> campos = Campos();
    const QString caption = FEmpresa.isEmpty() ? QStringLiteral("Consulta por ejemplo")
                                               : QStringLiteral("Consulta por ejemplo - %1").arg(FEmpresa);
    if (const auto condiciones = FDialogo(this, caption, campos, FCondiciones))
        Buscar(*condiciones);
}

void TVSDBQbe::SetDialogo(TDialogoQbe dialogo)
{
    // FDialogo is never left empty, so Click can call it without a test.
    FDialogo = dialogo ? std::move(dialogo) : TDialogoQbe(DialogoReal);
}

void TVSDBQbe::Reabrir(const QString& texto, const std::function<void(data::TParams&)>& valores)
{
    CheckDataset();
    // Tests the base text and not `texto`, which would hold at least the condition even when
    // Inicializar was never called. The error comes before the dataset is closed.
    if (FTextoBase.trimmed().isEmpty())
        throw rtl::Exception(
            QStringLiteral("El botón de consulta %1 no tiene texto base: falta inicializarlo.")
                .arg(objectName()));
    // Text and parameter values are copied before the change, because both are overwritten below.
    const QString anterior = FDataset->CommandText();
    const data::TParams parametros = FDataset->Params();
    FDataset->Close();
    try {
        FDataset->SetCommandText(texto);
        valores(FDataset->Params());
        FDataset->Open();
    } catch (...) {
        // Text first, then values, in the same order as above. The dataset is not opened again
        // here; the caller gets the original exception.
        FDataset->SetCommandText(anterior);
        FDataset->Params().Assign(parametros);
        throw;
    }
}

void TVSDBQbe::CheckDataset() const
{
    if (!FDataset)
        throw rtl::Exception(
            QStringLiteral("El botón de consulta %1 no tiene un dataset asignado.").arg(objectName()));
}

// Parses the base text on each call, so it follows the latest Inicializar. For "SELECT * FROM t"
// no item can be read and the field name itself is used.
QString TVSDBQbe::ColumnaDe(const QString& campo) const
{
    const std::map<QString, QString> columns = SelectColumns(FTextoBase);
    const auto found = columns.find(campo.toUpper());
    return found == columns.end() ? campo : found->second;
}
