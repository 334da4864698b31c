#pragma once

#include <QString>
#include <QStringList>

// What the program was asked to do from its command line.
enum class RunMode { Window, Catalog, Orders, Service, Help, Version, Invalid };

struct CommandLine {
    RunMode mode = RunMode::Window;
    QString error; // why the arguments were refused (mode Invalid)
};

// The arguments after the program name: none opens the window; otherwise
// exactly one of the options that usageText lists.
CommandLine readCommandLine(const QStringList &arguments);

// Exit codes of the headless modes.
namespace ExitCode {
constexpr int completed = 0;
constexpr int jobFailed = 1;
constexpr int cannotStart = 2; // settings missing or invalid, or unknown arguments
constexpr int alreadyRunning = 3;
} // namespace ExitCode

QString usageText();
QString versionText();
