#pragma once

#include <QJsonObject>
#include <QObject>
#include <QPointer>
#include <QString>

class CastDeviceManager;

// A channel of one namespace to the receiver application the device manager
// is connected to. The manager hands it the messages of its namespace that
// come from that application.
class CastChannel : public QObject
{
    Q_OBJECT

public:
    explicit CastChannel(const QString &nameSpace, QObject *parent = nullptr);

    QString nameSpace() const { return m_nameSpace; }
    bool isConnected() const;

    // Sends `payload` to the application; false when no application is connected.
    bool sendMessage(const QJsonObject &payload);
    // A fresh request id for a payload that expects an answer.
    int nextRequestId();

protected:
    friend class CastDeviceManager;
    virtual void didReceiveMessage(const QJsonObject &payload) = 0;
    virtual void didDisconnect() {}

private:
    QString m_nameSpace;
    QPointer<CastDeviceManager> m_manager;
};
