// Publishing titles and categories to the system search, through the
// platform's system-search client. Opening an entry hands its link
// parameters back through the deep-link client.

#include "service/MYRAPIAccessor.h"

#include "platform/services/Services.h"
#include "service/model/MYRCategory.h"
#include "service/model/MYRNode.h"

#include <QUrl>

namespace {

// Artwork addresses come from the service's replies: only http and https are used.
QUrl webUrl(const QString &text)
{
    const QUrl url(text);
    const bool web = url.scheme() == QLatin1String("https") || url.scheme() == QLatin1String("http");
    return url.isValid() && web && !url.host().isEmpty() ? url : QUrl();
}

void publish(const orvio::SearchEntry &entry)
{
    if (const auto search = orvio::Services::systemSearch())
        search->publish(entry);
}

} // namespace

void MYRAPIAccessor::createDeepLinkForNode(const std::shared_ptr<MYRNode> &node)
{
    if (!node || node->nid().isEmpty() || node->title().isEmpty() ||
        node->deepLinkDescriptionString().isEmpty())
        return;
    const auto &cover = node->coverart_image();
    if (!cover || cover->roku_158x204().isEmpty())
        return;
    orvio::SearchEntry entry;
    entry.title = node->title();
    entry.contentDescription = node->deepLinkDescriptionString();
    entry.thumbnailUrl = webUrl(cover->roku_158x204());
    entry.params = {{QStringLiteral("type"), QStringLiteral("node")}, {QStringLiteral("nid"), node->nid()}};
    entry.publiclyIndexable = true;
    publish(entry);
}

void MYRAPIAccessor::createDeepLinkForCategory(const std::shared_ptr<MYRCategory> &category)
{
    if (!category)
        return;
    orvio::SearchEntry entry;
    entry.title = category->title();
    entry.contentDescription = QStringLiteral("");
    // The link routing reads a category's id under "nid": it travels under both keys.
    entry.params = {{QStringLiteral("type"), QStringLiteral("category")},
                    {QStringLiteral("uid"), category->uid()},
                    {QStringLiteral("nid"), category->uid()}};
    entry.publiclyIndexable = true;
    publish(entry);
}
