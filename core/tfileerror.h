#pragma once

#include <QString>

#include <stdexcept>

// A local file that cannot be created or written. Raised to the command that
// asked for the write; network failures never take this path.
class TFileError : public std::runtime_error
{
public:
    explicit TFileError(const QString& message)
        : std::runtime_error(message.toStdString()), m_message(message)
    {
    }
    const QString& Message() const { return m_message; }

private:
    QString m_message;
};
