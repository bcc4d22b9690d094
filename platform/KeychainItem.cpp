#include "KeychainItem.h"

#include <QJsonDocument>
#include <QJsonObject>

namespace orvio {

KeychainItem::KeychainItem(const QString &identifier, std::shared_ptr<SecretStore> store)
    : m_identifier(identifier), m_store(std::move(store))
{
}

KeychainItem::Record KeychainItem::load() const
{
    Record record{QLatin1String(""), QByteArray()};
    if (!m_store)
        return record;
    const std::optional<QByteArray> stored =
        m_store->read(m_identifier, QString::fromLatin1(kItemAccount));
    if (!stored)
        return record;
    const QJsonObject object = QJsonDocument::fromJson(*stored).object();
    record.account = object.value(QLatin1String("account")).toString(QLatin1String(""));
    record.data = QByteArray::fromBase64(object.value(QLatin1String("data")).toString().toLatin1());
    return record;
}

QString KeychainItem::account() const
{
    return load().account;
}

QByteArray KeychainItem::data() const
{
    return load().data;
}

bool KeychainItem::write(const QString &account, const QByteArray &data)
{
    if (!m_store)
        return false;
    const QJsonObject object{{QLatin1String("account"), account},
                             {QLatin1String("data"), QString::fromLatin1(data.toBase64())}};
    return m_store->write(m_identifier, QString::fromLatin1(kItemAccount),
                          QJsonDocument(object).toJson(QJsonDocument::Compact));
}

bool KeychainItem::reset()
{
    return m_store && m_store->remove(m_identifier, QString::fromLatin1(kItemAccount));
}

} // namespace orvio
