#pragma once

#include <QChar>
#include <QString>
#include <QStringList>

namespace rtl {

// The regional settings every formatting and conversion routine reads. There is one process-wide
// instance (shared by the host and the module, since this library is loaded once); a report run may
// change the currency symbol for its duration.
struct TFormatSettings {
    QChar DecimalSeparator = u'.';
    QChar ThousandSeparator = u',';
    QChar DateSeparator = u'/';
    QChar TimeSeparator = u':';

    QString CurrencyString = QStringLiteral("$");
    // Placement of the symbol for positive amounts: 0 "$1", 1 "1$", 2 "$ 1", 3 "1 $".
    int CurrencyFormat = 2;
    // Placement of symbol and sign for negative amounts: 0 "($1)", 1 "-$1", 2 "$-1", 3 "$1-", 4 "(1$)",
    // 5 "-1$", 6 "1-$", 7 "1$-", 8 "-1 $", 9 "-$ 1", 10 "1 $-", 11 "$ 1-", 12 "$ -1", 13 "1- $",
    // 14 "($ 1)", 15 "(1 $)".
    int NegCurrFormat = 9;
    int CurrencyDecimals = 2;

    QString ShortDateFormat = QStringLiteral("dd/mm/yyyy");
    QString LongDateFormat = QStringLiteral("dddd, d' de 'mmmm' de 'yyyy");
    QString ShortTimeFormat = QStringLiteral("hh:nn");
    QString LongTimeFormat = QStringLiteral("hh:nn:ss");
    QString TimeAMString = QStringLiteral("a.m.");
    QString TimePMString = QStringLiteral("p.m.");

    // January first; Sunday first.
    QStringList ShortMonthNames;
    QStringList LongMonthNames;
    QStringList ShortDayNames;
    QStringList LongDayNames;

    TFormatSettings();
};

// The process-wide settings.
TFormatSettings& FormatSettings();

// Puts the process-wide settings back to the defaults (used by tests and by the host at start-up).
void ResetFormatSettings();

// Sets the process-wide currency symbol and puts the previous one back when it goes out of scope,
// also when the scope is left by an exception.
class CurrencySymbolScope {
public:
    explicit CurrencySymbolScope(const QString& symbol);
    ~CurrencySymbolScope();
    CurrencySymbolScope(const CurrencySymbolScope&) = delete;
    CurrencySymbolScope& operator=(const CurrencySymbolScope&) = delete;

private:
    QString FPrevious;
};

} // namespace rtl
