/*
 * Forwards a channel's sends and request ids to the manager that CastDeviceManager::addChannel
 * links it to; with no manager linked, isConnected() and sendMessage() give false and
 * nextRequestId() gives 0.
 */
#include "platform/cast/CastChannel.h"

#include "platform/cast/CastDeviceManager.h"

CastChannel::CastChannel(const QString &nameSpace, QObject *parent) : QObject(parent), m_nameSpace(nameSpace) {}

bool CastChannel::isConnected() const
{
    return m_manager && m_manager->isConnected() && !m_manager->m_transportId.isEmpty();
}

bool CastChannel::sendMessage(const QJsonObject &payload)
{
    return m_manager && m_manager->sendToApplication(m_nameSpace, payload);
}

int CastChannel::nextRequestId()
{
    return m_manager ? m_manager->nextRequestId() : 0;
}
