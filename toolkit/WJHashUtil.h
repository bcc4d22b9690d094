#pragma once

#include <QString>

class WJHashUtil
{
public:
    // MD5 of the text's UTF-8 bytes (up to a first zero byte), as 32 lower-case hex digits.
    static QString getMD5Hash(const QString &text);
};
