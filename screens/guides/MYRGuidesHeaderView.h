#pragma once

#include "screens/browse/MYRCollectionViewCell.h"
#include "toolkit/views/WJAwakeFromNib.h"

// The plain header of the guides grid, with a button about guides. Made from
// the form "MYRGuidesHeaderView" (reuse identifier the same).
class MYRGuidesHeaderView : public MYRCollectionViewCell, public WJAwakeFromNib
{
    Q_OBJECT

public:
    static constexpr const char *kIdentifier = "MYRGuidesHeaderView";
    static constexpr int kHeight = 113;

    explicit MYRGuidesHeaderView(QWidget *parent = nullptr);
    void awakeFromNib() override;

    // The about-guides panel.
    void aboutGuidesTapped();
};
