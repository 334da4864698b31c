/*
 * Tests LogFile against LogFolder's scratch folder and hand-set clock. Each text goes to the file
 * of its date, one timestamped line per text line. Day files more than thirty days old go when the
 * log starts and when the day changes. Lines written from several threads stay whole and in order.
 * A folder that cannot be made gives one warning, and writing resumes once it can be made.
 */
#include "LogFolder.h"
#include "data/LogFile.h"

#include <QThread>

#include <memory>
#include <vector>

namespace {
using LogFileTest = LogFolder;

QString str(const char *s)
{
    return QString::fromUtf8(s);
}

// Kept at file scope so collectWarning, a plain function installed with qInstallMessageHandler,
// can reach it; only QtWarningMsg messages are collected.
QStringList warnings;
void collectWarning(QtMsgType type, const QMessageLogContext &, const QString &message)
{
    if (type == QtWarningMsg)
        warnings << message;
}
} // namespace

TEST_F(LogFileTest, AppendsTimestampedUtf8LinesToTheFileOfTheirDay)
{
    const QDate march31(2026, 3, 31), april1(2026, 4, 1);
    {
        // This first log is destroyed at the brace; the later lines land in the same file after
        // its line, so a new LogFile appends instead of truncating.
        LogFile earlierStart(folder(), clock());
        earlierStart.write(str("Produto 1 - Pão de queijo"));
    }
    LogFile log(folder(), clock());
    now = now.addSecs(1);
    // Both "\n" and "\r\n" split the text, and every piece gets the same 23:59:59 stamp.
    log.write(str("Response: {\n\"code\": 1}\r\nfim"));
    // 23:59:59 plus one second is 00:00:00 on April 1, so this line opens the next day's file.
    now = now.addSecs(1); // midnight
    log.write(str("Verificando pedidos"));

    EXPECT_EQ(linesOf(march31),
        (QStringList { str("2026-03-31 23:59:58 Produto 1 - Pão de queijo"),
            str("2026-03-31 23:59:59 Response: {"), str("2026-03-31 23:59:59 \"code\": 1}"),
            str("2026-03-31 23:59:59 fim") }));
    EXPECT_EQ(linesOf(april1), QStringList { str("2026-04-01 00:00:00 Verificando pedidos") });
}

TEST_F(LogFileTest, RemovesFilesOfMoreThanThirtyDaysAgoAtStartAndWhenTheDayChanges)
{
    const QDate today = now.date();
    // Counted back from 2026-03-31: the files from 45 and 31 days ago must go and those from 30
    // and 1 day ago must stay, so a file goes only when it is more than thirty days old.
    for (int daysAgo : { 45, 31, 30, 1 })
        touch(LogFile::fileName(today.addDays(-daysAgo)));
    // None of these is a day file of the log, even the dated one ending in .txt, so none may be
    // removed.
    for (const char *other : { "integrador-velho.log", "notas.txt", "integrador-2020-01-01.txt" })
        touch(str(other));

    LogFile log(folder(), clock());
    const auto present = [this](int daysAgo) {
        return QFile::exists(path(now.date().addDays(-daysAgo)));
    };
    EXPECT_FALSE(present(45));
    EXPECT_FALSE(present(31));
    EXPECT_TRUE(present(30));
    EXPECT_TRUE(present(1));

    now = now.addDays(1);
    // The first write on the new day creates that day's file and runs the cleanup again; the file
    // from 1 day ago is now 2 days old and stays.
    log.write(str("novo dia"));
    // The file that was 30 days old yesterday goes; files not named by day stay.
    QStringList expected { LogFile::fileName(today.addDays(-1)),
        LogFile::fileName(today.addDays(1)), str("integrador-2020-01-01.txt"),
        str("integrador-velho.log"), str("notas.txt") };
    expected.sort();
    EXPECT_EQ(QDir(folder()).entryList(QDir::Files, QDir::Name), expected);
}

TEST_F(LogFileTest, LinesFromSeveralThreadsStayWhole)
{
    // 4 threads of 2000 lines each give 8000 lines.
    constexpr int threads = 4, perThread = 2000;
    LogFile log(folder(), clock());
    std::vector<std::unique_ptr<QThread>> workers;
    for (int t = 0; t < threads; ++t) {
        // The lambda holds log by reference; this is sound because every worker is waited for
        // before log goes out of scope.
        workers.emplace_back(QThread::create([&log, t] {
            for (int i = 0; i < perThread; ++i)
                log.write(QStringLiteral("thread %1 linha %2 - Atualização").arg(t).arg(i));
        }));
        workers.back()->start();
    }
    for (auto &w : workers)
        w->wait();

    const QStringList lines = linesOf(now.date());
    ASSERT_EQ(lines.size(), threads * perThread);
    std::vector<int> next(threads, 0);
    for (const QString &line : lines) {
        // A whole line such as "2026-03-31 23:59:58 thread 2 linha 17 - Atualização" has 8 words,
        // with the thread at index 3 and the line number at index 5; text from two writes mixed
        // together would give another count.
        const QStringList parts = line.split(u' ');
        ASSERT_EQ(parts.size(), 8) << line.toStdString();
        const int t = parts[3].toInt();
        // Each thread's lines keep their order.
        ASSERT_EQ(parts[5].toInt(), next[t]++) << line.toStdString();
    }
}

TEST_F(LogFileTest, AFolderThatCannotBeCreatedIsSaidOnceAndWritingResumesWhenItCan)
{
    // A plain file where the folder should be: nothing can be written below it.
    QFile blocker(folder());
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    warnings.clear();
    const QtMessageHandler previous = qInstallMessageHandler(collectWarning);

    LogFile log(folder(), clock());
    log.write(str("perdida 1"));
    log.write(str("perdida 2"));
    // Two failed writes have given one warning so far.
    const QStringList whileBlocked = warnings;
    ASSERT_TRUE(blocker.remove());
    // With the blocker removed, the log can make the folder and write; this gives no new warning,
    // so the count stays at 1.
    log.write(str("gravada"));
    qInstallMessageHandler(previous);

    ASSERT_EQ(whileBlocked.size(), 1);
    EXPECT_TRUE(whileBlocked[0].startsWith(str("Não foi possível gravar o log em ")));
    EXPECT_EQ(warnings.size(), 1);
    // Only the last text is in the file; the two lines lost while the folder was blocked are not
    // written later.
    EXPECT_EQ(linesOf(now.date()), QStringList { str("2026-03-31 23:59:58 gravada") });
}
