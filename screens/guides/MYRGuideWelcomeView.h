#pragma once

#include "screens/guides/MYRGuidePopupPanel.h"

// Shown after the viewer joined or restarted a guide: its start button opens
// the viewer's current day in the open guide details screen, and once it has
// popped in it offers the one-time notification prompt. Made from the form
// "MYRGuideWelcomeView".
class MYRGuideWelcomeView : public MYRGuidePopupPanel
{
    Q_OBJECT

public:
    explicit MYRGuideWelcomeView(QWidget *parent = nullptr);
    void awakeFromNib() override;

    // Closes the panel, then the guide details screen (if any) shows the current day.
    void startTapped();

protected:
    void didPopIn() override;
    bool preparesCardOnMove() const override { return true; }
};
