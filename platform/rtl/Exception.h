#pragma once

#include <QByteArray>
#include <QString>
#include <exception>

namespace rtl {

// Base of every failure the system raises; the message is the Spanish text shown to the user.
class Exception : public std::exception {
public:
    explicit Exception(QString message);

    const QString& Message() const { return FMessage; }
    const char* what() const noexcept override { return FUtf8.constData(); }

private:
    QString FMessage;
    QByteArray FUtf8;
};

// The message of any exception: the Spanish text of ours, the text of what() of any other.
QString MessageOf(const std::exception& error);

// A value could not be converted to the requested kind (text to number, date, variant kinds).
class EConvertError : public Exception {
public:
    using Exception::Exception;
};

// Ends the current operation without telling the user anything; the framework shows no message for it.
class EAbort : public Exception {
public:
    EAbort();
};

// Raises the silent abort.
[[noreturn]] void Abort();

} // namespace rtl
