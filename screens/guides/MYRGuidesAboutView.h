#pragma once

#include "screens/guides/MYRGuidePopupPanel.h"

// Explains guides; opened from the guides grid's header. Its shadow, its
// grey-out's first alpha and its card's first visibility come from its form
// "MYRGuidesAboutView".
class MYRGuidesAboutView : public MYRGuidePopupPanel
{
    Q_OBJECT

public:
    using MYRGuidePopupPanel::MYRGuidePopupPanel;
};
