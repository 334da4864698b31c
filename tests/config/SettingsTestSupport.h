/*
 * Shared helpers for the settings tests. The PrintTo overloads make gtest show QString and
 * QVariant values readably. The fixture helpers build paths under the test data folder and read a
 * fixture's bytes. InTemporaryWorkingDir switches each test into its own temporary directory.
 */
#pragma once

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>
#include <QTemporaryDir>
#include <QVariant>

#include <gtest/gtest.h>

#include <ostream>

// Readable QString values in assertion failures.
inline void PrintTo(const QString &text, std::ostream *out)
{
    *out << '"' << text.toStdString() << '"';
}

// A null QVariant prints as null, so it can be told apart from an empty string, which prints as
// two quotes.
inline void PrintTo(const QVariant &value, std::ostream *out)
{
    if (value.isNull())
        *out << "null";
    else
        PrintTo(value.toString(), out);
}

inline QString settingsFixture(const QString &name)
{
    return QStringLiteral(INTEGRADOR_TEST_DATA "/settings/") + name;
}

inline QByteArray fixtureBytes(const QString &name)
{
    QFile file(settingsFixture(name));
    // A missing fixture records a nonfatal failure instead of stopping the test, and the test goes
    // on with whatever readAll returns.
    if (!file.open(QIODevice::ReadOnly))
        ADD_FAILURE() << "missing fixture " << name.toStdString();
    return file.readAll();
}

// Runs each test in a fresh working directory and restores the previous one.
class InTemporaryWorkingDir : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        ASSERT_TRUE(QDir::setCurrent(m_dir.path()));
    }
    void TearDown() override { QDir::setCurrent(m_previous); }

    QString path(const QString &name) const { return m_dir.filePath(name); }

private:
    // This is captured when the fixture object is built, before SetUp changes directory, so
    // TearDown can return there.
    QString m_previous = QDir::currentPath();
    QTemporaryDir m_dir;
};
