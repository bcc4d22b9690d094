#pragma once

#include "screens/browse/MYRTitlesListView.h"

// A row of guide tiles (MYRGuideCell): the guides of a guide category or the
// guides the viewer follows. Loading, paging, the placeholder and see-all are
// the title row's; a tap on a guide opens its guide details screen. Made from
// the form "MYRGuidesTitlesListView".
class MYRGuidesTitlesListView : public MYRTitlesListView
{
    Q_OBJECT

public:
    static constexpr const char *kFormName = "MYRGuidesTitlesListView";

    explicit MYRGuidesTitlesListView(QWidget *parent = nullptr);

    void willMoveToSuperview(QWidget *newSuperview) override;

protected:
    MYRCollectionViewCell *cellForItemAtIndex(int index) override;
    void didSelectItemAtIndex(int index) override;
};
