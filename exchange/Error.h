#pragma once

#include <QString>

#include <stdexcept>

// An error that ends a run (or, where a job traps it, one item). Its message is
// what the user reads: the system's own Portuguese text or the text of the
// database client, the HTTP client or the file system.
class Error : public std::runtime_error {
public:
    explicit Error(const QString &message)
        : std::runtime_error(message.toStdString())
        , m_message(message)
    {
    }

    const QString &message() const noexcept { return m_message; }

private:
    QString m_message;
};

// What the user reads of any exception: an Error's message, else the
// library's own text.
inline QString errorText(const std::exception &e)
{
    if (const auto *error = dynamic_cast<const Error *>(&e))
        return error->message();
    return QString::fromLocal8Bit(e.what());
}
