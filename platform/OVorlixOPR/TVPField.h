#pragma once

#include <QString>
#include <QStringList>
#include <QToolButton>
#include <functional>

class SDCOMConnection;
class QWidget;

namespace data {
class TDataSet;
}

// The suite's picker button: it carries the settings of one use of the pick-list dialog (the query, the
// caption and column titles, which columns to hand back, where to write them) and its results. A click
// runs OnClick, where the form sets the query and calls the dialog.
class TVPField : public QToolButton {
public:
    explicit TVPField(const QString& name, QWidget* parent = nullptr);

    // The connection and the destination dataset are borrowed; the dataset may be null.
    SDCOMConnection* Conexion() const { return FConexion; }
    void SetConexion(SDCOMConnection* value) { FConexion = value; }
    data::TDataSet* DataSet() const { return FDataSet; }
    void SetDataSet(data::TDataSet* value) { FDataSet = value; }

    // The lines of the query whose rows the dialog shows.
    const QStringList& SQL() const { return FSQL; }
    void SetSQL(const QStringList& value) { FSQL = value; }
    // The dialog's caption and the titles of its columns, one per column of the query.
    const QString& Titulo() const { return FTitulo; }
    void SetTitulo(const QString& value) { FTitulo = value; }
    const QStringList& Titulos() const { return FTitulos; }
    void SetTitulos(const QStringList& value) { FTitulos = value; }

    // The columns to hand back ("variables") and the destination fields, line i receiving variable i.
    const QStringList& Variables() const { return FVariables; }
    void SetVariables(const QStringList& value) { FVariables = value; }
    const QStringList& Destino() const { return FDestino; }
    void SetDestino(const QStringList& value) { FDestino = value; }
    // The values of the variables in the chosen row, after an accepted pick.
    const QStringList& Resultados() const { return FResultados; }
    void SetResultados(const QStringList& value) { FResultados = value; }

    // A column of the query whose value in the chosen row the dialog keeps as LookUpValue.
    const QString& LookUpField() const { return FLookUpField; }
    void SetLookUpField(const QString& value) { FLookUpField = value; }
    const QString& LookUpValue() const { return FLookUpValue; }
    void SetLookUpValue(const QString& value) { FLookUpValue = value; }

    // 0: the dialog shows the rows at once; any other value: the query-by-example dialog comes first.
    int Tag() const { return FTag; }
    void SetTag(int value) { FTag = value; }

    // The user pressed the button. Runs as a message-loop handler.
    std::function<void()> OnClick;

private:
    SDCOMConnection* FConexion = nullptr;
    data::TDataSet* FDataSet = nullptr;
    QStringList FSQL;
    QString FTitulo;
    QStringList FTitulos;
    QStringList FVariables;
    QStringList FDestino;
    QStringList FResultados;
    QString FLookUpField;
    QString FLookUpValue;
    int FTag = 0;
};
