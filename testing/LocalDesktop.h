#pragma once

// The user's local side for a test: a data folder of the test's own (XDG_DATA_HOME) and a desktop
// opener (xdg-open on the PATH) that only records the files it is given.

#include "testing/ScopedEnvironment.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QStringList>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>

namespace testing_support {

class LocalDesktop {
public:
    LocalDesktop()
    {
        FEnvironment.Set("XDG_DATA_HOME", QFile::encodeName(FLocal.path()));
        const QString bin = FLocal.filePath(QStringLiteral("bin"));
        QDir().mkpath(bin);
        QFile script(bin + QStringLiteral("/xdg-open"));
        EXPECT_TRUE(script.open(QIODevice::WriteOnly));
        script.write("#!/bin/sh\nprintf '%s\\n' \"$1\" >> '" + QFile::encodeName(OpenedRecord()) + "'\n");
        script.close();
        EXPECT_TRUE(script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
        FEnvironment.Set("PATH", QFile::encodeName(bin) + ':' + qgetenv("PATH"));
    }

    // A path below the local data folder.
    QString Path(const QString& subPath) const { return FLocal.filePath(subPath); }
    QString Root() const { return FLocal.path(); }

    // The files the opener was given, waiting a little (a bound, not a delay) for the detached opener.
    QStringList Opened(int expected) const
    {
        QStringList opened;
        for (QDeadlineTimer deadline(20000); !deadline.hasExpired(); QThread::msleep(20)) {
            QFile record(OpenedRecord());
            if (record.open(QIODevice::ReadOnly))
                opened = QString::fromUtf8(record.readAll()).split(u'\n', Qt::SkipEmptyParts);
            if (opened.size() >= expected)
                break;
        }
        return opened;
    }

private:
    QString OpenedRecord() const { return FLocal.filePath(QStringLiteral("abiertos.txt")); }

    QTemporaryDir FLocal;
    ScopedEnvironment FEnvironment;
};

} // namespace testing_support
