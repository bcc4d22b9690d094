/*
 * Wraps one secret of a SecretStore as a keychain-like item. write() packs the account and the
 * base64 data into a compact JSON record, stored under the item's identifier and the fixed account
 * "item", and read() unpacks it. Without a store, each operation reports failure. The async
 * variants pass a completion that, on failure, logs only the operation and the identifier.
 */
#include "KeychainItem.h"

#include <QJsonDocument>
#include <QJsonObject>

namespace orvio {

namespace {

const QString kAccount = QString::fromLatin1(KeychainItem::kItemAccount);

} // namespace

KeychainItem::KeychainItem(const QString &identifier, std::shared_ptr<SecretStore> store)
    : m_identifier(identifier), m_store(std::move(store))
{
}

KeychainItem::Contents KeychainItem::read() const
{
    // Starts as Failed with empty values, which is what a missing store returns.
    Contents contents{SecretRead::Failed, QLatin1String(""), QByteArray()};
    if (!m_store)
        return contents;
    const SecretRead stored = m_store->read(m_identifier, kAccount);
    contents.status = stored.status;
    // Missing and failed reads both give "" and empty data; only the status tells them apart.
    if (!stored.isFound())
        return contents;
    // A record that is not a JSON object gives an empty object, so the account is "" and the data
    // empty while the status stays Found.
    const QJsonObject object = QJsonDocument::fromJson(stored.data).object();
    contents.account = object.value(QLatin1String("account")).toString(QLatin1String(""));
    contents.data = QByteArray::fromBase64(object.value(QLatin1String("data")).toString().toLatin1());
    return contents;
}

QString KeychainItem::account() const
{
    return read().account;
}

QByteArray KeychainItem::data() const
{
    return read().data;
}

QByteArray KeychainItem::record(const QString &account, const QByteArray &data) const
{
    const QJsonObject object{{QLatin1String("account"), account},
                             {QLatin1String("data"), QString::fromLatin1(data.toBase64())}};
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

bool KeychainItem::write(const QString &account, const QByteArray &data)
{
    return m_store && m_store->write(m_identifier, kAccount, record(account, data));
}

bool KeychainItem::reset()
{
    return m_store && m_store->remove(m_identifier, kAccount);
}

SecretStore::WriteCompletion KeychainItem::logFailure(const char *what) const
{
    // Captures a copy of the identifier, so the completion can run after this item is gone.
    return [identifier = m_identifier, what](bool done) {
        if (!done)
            qWarning("KeychainItem: %s %s failed", what, qPrintable(identifier));
    };
}

void KeychainItem::writeAsync(const QString &account, const QByteArray &data)
{
    if (m_store)
        m_store->writeAsync(m_identifier, kAccount, record(account, data), logFailure("storing"));
    else
        logFailure("storing")(false);
}

void KeychainItem::resetAsync()
{
    if (m_store)
        m_store->removeAsync(m_identifier, kAccount, logFailure("resetting"));
    else
        logFailure("resetting")(false);
}

void KeychainItem::readAhead(const QStringList &identifiers, std::function<void()> ready)
{
    QList<QPair<QString, QString>> items;
    // Each identifier is paired with the same fixed account that read() uses.
    for (const QString &identifier : identifiers)
        items.append({identifier, kAccount});
    SecretStore::readAheadShared(items, std::move(ready));
}

} // namespace orvio
