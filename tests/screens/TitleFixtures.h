#pragma once

#include "service/model/MYRNode.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QString>

#include <memory>

// Titles as the service sends them, for the screens' tests.
namespace TitleFixtures {

// One title: nid `nid`, "Title <nid>", a feature of `duration` seconds and,
// when `coverBase` is given, a cover under it ("<coverBase>/cover-<nid>.png").
inline QJsonObject titleJson(int nid, const QString &duration = QStringLiteral("3000"),
                             const QString &coverBase = QString())
{
    QJsonObject title{{QStringLiteral("nid"), QString::number(nid)},
                      {QStringLiteral("type"), QStringLiteral("product_video")},
                      {QStringLiteral("title"), QStringLiteral("Title %1").arg(nid)}};
    if (!duration.isNull())
        title.insert(QStringLiteral("feature"), QJsonObject{{QStringLiteral("duration"), duration}});
    if (!coverBase.isNull()) {
        const QString cover = QStringLiteral("%1/cover-%2.png").arg(coverBase).arg(nid);
        title.insert(QStringLiteral("coverart_image"), QJsonObject{{QStringLiteral("roku_214x306"), cover}});
        title.insert(QStringLiteral("carousel_image"), QJsonObject{{QStringLiteral("authenticated"), cover}});
    }
    return title;
}

inline std::shared_ptr<MYRNode> title(int nid, const QString &duration = QStringLiteral("3000"))
{
    return WJObject::fromDictionary<MYRNode>(titleJson(nid, duration));
}

// A page reply: titles first..first+count-1 with "currentPage" and "totalCount".
inline QByteArray pageReply(int first, int count, int currentPage, int totalCount,
                            const QString &coverBase = QString())
{
    QJsonArray titles;
    for (int nid = first; nid < first + count; ++nid)
        titles.append(titleJson(nid, QStringLiteral("3000"), coverBase));
    return QJsonDocument(QJsonObject{{QStringLiteral("titles"), titles},
                                     {QStringLiteral("currentPage"), currentPage},
                                     {QStringLiteral("totalCount"), totalCount}})
        .toJson(QJsonDocument::Compact);
}

} // namespace TitleFixtures
