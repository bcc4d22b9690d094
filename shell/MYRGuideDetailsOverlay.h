#pragma once

#include <QString>

// What the application controller asks of the guide details screen that it
// slides over the main frame (a QWidget made from its form
// "MYRGuideDetailsView" that also implements this; reached with dynamic_cast).
class MYRGuideDetailsOverlay
{
public:
    virtual ~MYRGuideDetailsOverlay() = default;

    virtual void setNid(const QString &nid) = 0;
    virtual void setShowCurrentGuideDayOnLoad(bool show) = 0;
    virtual void showCurrentGuideDay() = 0;
};
