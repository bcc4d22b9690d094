#pragma once

#include <QDebug>
#include <QString>

// An error value of the kit: a domain (the class that reports it, "WJURLLoader"),
// a code within that domain and a message shown to the viewer (the localized
// description). A default-constructed WJError is "no error" (isNull()); errors
// travel by value through completion callbacks, never as exceptions.
class WJError
{
public:
    WJError() = default;
    WJError(const QString &domain, int code, const QString &message);

    // True for "no error": the value a successful completion receives.
    bool isNull() const { return m_null; }

    QString domain() const { return m_domain; }
    int code() const { return m_code; }
    QString message() const { return m_message; }
    // The same text as message(), under the name callers of the platform know.
    QString localizedDescription() const { return m_message; }

    bool operator==(const WJError &other) const = default;

private:
    bool m_null = true;
    QString m_domain;
    int m_code = 0;
    QString m_message;
};

// "WJError(domain, code, message)" or "WJError(null)", for test failures and logs.
QDebug operator<<(QDebug debug, const WJError &error);
