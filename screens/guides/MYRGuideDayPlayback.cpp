#include "screens/guides/MYRGuideDayPlayback.h"

#include "service/model/MYRNode.h"

#include <QtDebug>

namespace MYRGuideDayPlayback {

namespace {

Player &installed()
{
    static Player player;
    return player;
}

} // namespace

void setPlayer(Player player)
{
    installed() = std::move(player);
}

void play(const QUrl &url, const std::shared_ptr<MYRNode> &node, QWidget *guideDetailsView)
{
    if (const Player &player = installed()) {
        player(url, node, guideDetailsView);
        return;
    }
    // The address carries no secret, but only its host is worth a log line.
    qInfo("MYRGuideDayPlayback: no player installed for node %s (%s)",
          qPrintable(node ? node->nid() : QString()), qPrintable(url.host()));
}

} // namespace MYRGuideDayPlayback
