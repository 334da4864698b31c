/*
 * A test fixture that gives each test a fresh temporary folder. Its "logs" path is not created
 * until something writes there. The clock returns the fixture's now field, which the test moves by
 * hand. path() builds the "integrador-<ISO date>.log" name of a day's file, and linesOf reads that
 * file back.
 */
#pragma once

#include "data/LogFile.h"

#include <QDate>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QStringList>
#include <QTemporaryDir>
#include <QTime>

#include <gtest/gtest.h>

// A scratch folder for log files and a clock the test sets by hand.
class LogFolder : public testing::Test {
protected:
    QString folder() const { return dir.filePath(QStringLiteral("logs")); }
    QString path(QDate day) const
    {
        return QDir(folder()).filePath(
            QStringLiteral("integrador-%1.log").arg(day.toString(Qt::ISODate)));
    }
    QStringList linesOf(QDate day) const
    {
        QFile file(path(day));
        // A missing day file reads as no lines.
        if (!file.open(QIODevice::ReadOnly))
            return {};
        QStringList lines = QString::fromUtf8(file.readAll()).split(u'\n');
        // A final newline leaves an empty last element, which is dropped; an empty file therefore
        // also gives no lines.
        if (lines.last().isEmpty())
            lines.removeLast();
        return lines;
    }
    void touch(const QString &name) const
    {
        // The folder is made first. Opening for writing creates an empty file, which the
        // destructor closes.
        QDir().mkpath(folder());
        QFile file(QDir(folder()).filePath(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    LogFile::Clock clock()
    {
        // The lambda captures this and reads now at every call, so a change to now after LogFile
        // is built is seen; the fixture must outlive the log.
        return [this] {
            return now;
        };
    }

    QTemporaryDir dir;
    QDateTime now { QDate(2026, 3, 31), QTime(23, 59, 58) };
};
