#pragma once

#include <QString>
#include <exception>
#include <string>

// A failure that carries a message text. `toString()` is the text a screen or a log line shows:
// "Exception: " and the message for failures the system raises itself.
class Exception : public std::exception {
public:
    explicit Exception(QString message) : m_message(std::move(message)), m_what(toStringImpl().toStdString()) {}
    const QString &message() const { return m_message; }
    virtual QString toString() const { return toStringImpl(); }
    const char *what() const noexcept override { return m_what.c_str(); }

protected:
    // For subclasses whose text has another form.
    Exception(QString message, std::string what) : m_message(std::move(message)), m_what(std::move(what)) {}

private:
    QString toStringImpl() const { return QStringLiteral("Exception: ") + m_message; }
    QString m_message;
    std::string m_what;
};

// A failure whose text is shown exactly as given (for example the French sign-in messages).
class PlainException : public Exception {
public:
    explicit PlainException(QString message)
        : Exception(message, message.toStdString()) {}
    QString toString() const override { return message(); }
};

// A wait that ran out of time.
class TimeoutException : public Exception {
public:
    explicit TimeoutException(QString message)
        : Exception(message, ("TimeoutException: " + message).toStdString()) {}
    QString toString() const override { return QStringLiteral("TimeoutException: ") + message(); }
};

// The text of any failure, as a screen would show it.
QString errorText(const std::exception_ptr &error);
QString errorText(const std::exception &error);
