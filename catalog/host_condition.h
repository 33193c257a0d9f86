#pragma once

#include "platform/rtl/Variant.h"

#include <QChar>
#include <QString>
#include <QStringList>
#include <utility>
#include <vector>

namespace catalog {

// A table that a condition may name: the letter the query gives it and its columns.
struct TConditionTable {
    QChar Letter;
    QStringList Columns;
};

// A condition written back from its parse: the SQL text, with a parameter in place of every number and
// quoted text, and those parameters' values by name, in order of use.
struct TParsedCondition {
    QString Sql;
    std::vector<std::pair<QString, rtl::Variant>> Values;
};

// Parses a condition made of comparisons (=, <>, <, <=, >, >=), IN lists, BETWEEN, LIKE, IS [NOT] NULL,
// NOT, AND, OR and parentheses over columns of the tables (a column with its table letter, or without
// one when a single table has it), numbers and quoted texts. Keywords and column names are read in any
// case. The parameters are named paramPrefix followed by 1, 2, ... Any other text, also one that goes on
// after the condition, raises rtl::EConvertError saying what is wrong.
TParsedCondition ParseCondition(const QString& text, const std::vector<TConditionTable>& tables,
                                const QString& paramPrefix);

// As ParseCondition for the host's selection of employees: a condition followed by the one closing
// parenthesis that closes the group the employee query opens for it, and nothing after it but blanks.
// The closing parenthesis is not part of the result.
TParsedCondition ParseHostSelection(const QString& text, const std::vector<TConditionTable>& tables,
                                    const QString& paramPrefix);

} // namespace catalog
