#pragma once

// A suite root folder of its own for one test: a temporary folder set as VORLIX_ROOT, and the
// previous setting put back when the test is done.

#include "testing/ScopedEnvironment.h"

#include <QDir>
#include <QFile>
#include <QString>
#include <QTemporaryDir>

namespace testing_support {

class SuiteRoot {
public:
    SuiteRoot() { FEnvironment.Set("VORLIX_ROOT", QFile::encodeName(FRoot.path())); }
    SuiteRoot(const SuiteRoot&) = delete;
    SuiteRoot& operator=(const SuiteRoot&) = delete;

    QString FilePath(const QString& name) const { return FRoot.filePath(name); }

    // Writes the local settings file Version/Textos.ini under the root; false when it cannot.
    bool WriteTextos(const QString& text) const
    {
        if (!QDir(FRoot.path()).mkpath(QStringLiteral("Version")))
            return false;
        QFile file(FilePath(QStringLiteral("Version/Textos.ini")));
        return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(text.toUtf8()) >= 0;
    }

private:
    QTemporaryDir FRoot;
    ScopedEnvironment FEnvironment;
};

} // namespace testing_support
