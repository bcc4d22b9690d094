/*
 * Derives a title's kind, picture URLs, label and description from its decoded parts, checking
 * each optional nested record so that a missing part gives an empty result.
 */
#include "MYRNode.h"

int MYRNode::nodeType() const
{
    const QString &kind = type();
    if (kind == u"product_series")
        return SeriesType;
    if (kind == u"product_video")
        return VideoType;
    if (kind == u"product_collection")
        return CollectionType;
    return OtherType;
}

QString MYRNode::mediumImageURL() const
{
    return coverart_image() ? coverart_image()->roku_214x306() : QString();
}

QString MYRNode::largeImageURL() const
{
    return coverart_image() ? coverart_image()->hdtv_385x539() : QString();
}

QString MYRNode::typeString() const
{
    const QString episode = QStringLiteral("EPISODE");
    const QString video = QStringLiteral("VIDEO");
    const QString &productType = product_type();
    // Example: "single" with series_nid [{"nid": "12"}] gives EPISODE; with [{"nid": 12}], a
    // number, it gives VIDEO.
    if (productType == u"single") {
        // A single title that names its series by a text id is an episode of it.
        if (!fields() || fields()->series_nid().isEmpty() || !fields()->series_nid().first())
            return video;
        return fields()->series_nid().first()->nid().isString() ? episode : video;
    }
    // Exact, case-sensitive matching; any other product type, empty included, is labelled VIDEO.
    if (productType == u"episode" || productType == u"episodic" || productType == u"segment" ||
        productType == u"segmented")
        return episode;
    return video;
}

QString MYRNode::deepLinkDescriptionString() const
{
    return fields() ? fields()->bodyValue() : QString();
}
