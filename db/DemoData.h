#pragma once

#include <QDate>
#include <QString>
#include <QtGlobal>

namespace db {

struct TDemoOptions {
    // Employees due for settlement, spread over the companies; the reviewers of the companies that review
    // their settlements come on top.
    int Employees = 10;
    // The same seed gives the same table contents, row for row.
    quint64 Seed = 1;
    // Password of every demo user; required.
    QString Password;
};

// The process date of every company's last payroll period: the leaving date of the contracts due for
// settlement and the date of their settlement lines.
QDate DemoProcessDate();
// The dates of the severance runs: partial severance paid during the year, and the year's severance
// consigned at its end.
QDate DemoPartialSeveranceDate();
QDate DemoYearEndSeveranceDate();

// Writes a coherent payroll world into a new SQLite database at path: companies of every country the
// module knows and one per customer switch, their catalogues and parameters, employees with contracts
// due for settlement and their settlement lines, registers, reviewers and users. Refuses to overwrite an
// existing file; on any failure nothing is left at path. Raises rtl::Exception.
void GenerateDemoDatabase(const QString& path, const TDemoOptions& options);

// Writes the demo world's files under the application server's file root (created when missing): the
// header picture of each prose-report customer and the Peru company's representative signature, with the
// settings sections of "VNmFespo.ini" that name them. Pictures and settings already there are kept.
// Raises rtl::Exception when a file cannot be written.
void WriteDemoFiles(const QString& fileRoot);

} // namespace db
