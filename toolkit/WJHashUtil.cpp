/*
 * Hashes the text's UTF-8 bytes with MD5, dropping everything from a first zero byte.
 */
#include "WJHashUtil.h"

#include <QCryptographicHash>

QString WJHashUtil::getMD5Hash(const QString &text)
{
    QByteArray bytes = text.toUtf8();
    const qsizetype zero = bytes.indexOf('\0');
    if (zero >= 0)
        bytes.truncate(zero);
    return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Md5).toHex());
}
