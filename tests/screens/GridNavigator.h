#pragma once

#include "RecordingNavigator.h"

#include <QFile>
#include <QJsonDocument>
#include <QVariantMap>

#include <optional>

// The recording navigator, which also records the header it is given and
// answers a facet list (the application's bundled one unless a test sets another).
class GridNavigator : public RecordingNavigator
{
public:
    std::optional<QVariantMap> facetList;
    QString headerTitle;
    QColor headerColor;

    void setHeaderTitle(const QString &title) override { headerTitle = title; }
    void setHeaderColor(const QColor &color) override { headerColor = color; }
    std::optional<QVariantMap> facets() override { return facetList; }

    // The facet list of the application's bundle.
    static QVariantMap bundledFacets()
    {
        QFile file(QStringLiteral(":/bundle/facets.json"));
        if (!file.open(QIODevice::ReadOnly))
            return {};
        return QJsonDocument::fromJson(file.readAll()).toVariant().toMap();
    }
};
