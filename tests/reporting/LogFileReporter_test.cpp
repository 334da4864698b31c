/*
 * Tests that LogFileReporter hands every Reporter call on to the reporter it wraps and also writes
 * the text lines to the day's log file. The first test compares the file's lines, with their
 * timestamps removed, with what a RecordingReporter received. The second test makes the log folder
 * unwritable and checks that the wrapped reporter still gets every report.
 */
#include "LogFolder.h"
#include "data/LogFileReporter.h"
#include "support/RecordingReporter.h"

namespace {
using LogFileReporterTest = LogFolder;

QString str(const char *s)
{
    return QString::fromUtf8(s);
}

// The lines of the day's file without their timestamps.
QStringList texts(const QStringList &lines)
{
    // Each line loses its first 20 characters, the length of a "yyyy-MM-dd hh:mm:ss " prefix; the
    // sample literal only supplies that length.
    QStringList result;
    for (const QString &line : lines)
        result << line.mid(QStringLiteral("2026-03-31 23:59:58 ").size());
    return result;
}
} // namespace

TEST_F(LogFileReporterTest, WritesWhatTheWindowShowsAndHandsEveryCallOn)
{
    RecordingReporter shown;
    LogFileReporter reporter(shown, folder(), clock());

    reporter.progressStart(2, {});
    reporter.progressInc(str("Grupo Padaria"));
    reporter.log(str("Bug Integração: "));
    reporter.log(str("Response: {\n}"));
    reporter.status(str("Enviando produtos"));
    reporter.progressInc(str("Produto 1"));
    reporter.error(str("Configure o banco de dados."));
    reporter.progressFinish({});

    // In the file, the response text splits at its newline into two lines, the error gets "ERRO: "
    // in front, and the empty texts of progressStart and progressFinish leave no line.
    EXPECT_EQ(texts(linesOf(now.date())),
        (QStringList { str("Grupo Padaria"), str("Bug Integração: "), str("Response: {"), str("}"),
            str("Enviando produtos"), str("Produto 1"),
            str("ERRO: Configure o banco de dados.") }));
    // The wrapped reporter gets both empty progress texts and the response unsplit; the error
    // reaches only errors().
    EXPECT_EQ(shown.logLines(),
        (QStringList { {}, str("Grupo Padaria"), str("Bug Integração: "), str("Response: {\n}"),
            str("Enviando produtos"), str("Produto 1"), {} }));
    EXPECT_EQ(shown.errors(), QStringList { str("Configure o banco de dados.") });
    // Two increments reach the maximum of 2, then progressFinish puts the position back to 0.
    EXPECT_EQ(shown.position(), 0);
    EXPECT_EQ(shown.maximum(), 2);
}

TEST_F(LogFileReporterTest, AFailingLogFileLeavesTheWindowItsReports)
{
    // A plain file where the folder should be makes every log write fail.
    QFile blocker(folder());
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    // The empty handler swallows the log's warning; the previous handler is put back once the
    // reports are made.
    const QtMessageHandler previous
        = qInstallMessageHandler([](QtMsgType, const QMessageLogContext &, const QString &) {});
    RecordingReporter shown;
    LogFileReporter reporter(shown, folder(), clock());

    reporter.progressStart(1, str("Lendo grupos"));
    reporter.progressInc(str("Grupo Padaria"));
    reporter.error(str("Falha"));
    qInstallMessageHandler(previous);

    EXPECT_EQ(shown.logLines(), (QStringList { str("Lendo grupos"), str("Grupo Padaria") }));
    EXPECT_EQ(shown.errors(), QStringList { str("Falha") });
    // One increment with a maximum of 1 leaves the position at 1.
    EXPECT_EQ(shown.position(), 1);
}
