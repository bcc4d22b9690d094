#pragma once

#include <QColor>

#include <memory>

class MYRNode;

// What the application controller asks of a title details screen that it
// slides over the main frame. The details screen (a QWidget made from its
// form "MYRDetailsView") implements it beside QWidget; the controller reaches
// it with dynamic_cast, so a view without it still slides but gets no title.
class MYRDetailsOverlay
{
public:
    virtual ~MYRDetailsOverlay() = default;

    virtual void setNode(const std::shared_ptr<MYRNode> &node) = 0;
    virtual void setCategoryColor(const QColor &color) = 0;
    virtual void setLoadAnalyticsAfterDisplay(bool load) = 0;
    // The watch action, as if its button had been tapped.
    virtual void watchTapped() = 0;
};
