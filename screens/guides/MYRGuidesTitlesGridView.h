#pragma once

#include "screens/browse/MYRTitlesGridView.h"

#include <QPointer>

#include <memory>

class MYRGuide;
#include "screens/guides/MYRGuidesFeaturedHeaderView.h"

class MYRUserGuide;

// The guides grid: every guide in one answer, as guide tiles, under a header
// that features the first promoted guide (320 points high) or, without one,
// the plain header with its about-guides button (113 points high). A tap on a
// tile opens the guide's details. The tiles and the header are set up again
// when the session posts "NOTIFICATION_REFRESH_GUIDES". Made from the form
// "MYRGuidesTitlesGridView".
class MYRGuidesTitlesGridView : public MYRTitlesGridView
{
    Q_OBJECT

public:
    static constexpr const char *kFormName = "MYRGuidesTitlesGridView";

    explicit MYRGuidesTitlesGridView(QWidget *parent = nullptr);
    ~MYRGuidesTitlesGridView() override;

    void awakeFromNib() override;
    void willMoveToSuperview(QWidget *newSuperview) override;
    // The first promoted guide of the answer becomes the featured one (an
    // answer without one keeps the earlier); then everything is shown at once.
    void dataLoadedWithResult(const MYRTitlesListModel::Items &result, int totalResults, bool loadFacets,
                              const MYRTitlesGridCompletion &completion) override;
    // The tiles and the header set up again with the session's state.
    void guidesWasEdited();

    std::shared_ptr<MYRGuide> featuredGuide() const { return m_featuredGuide; }
    void setFeaturedGuide(const std::shared_ptr<MYRGuide> &guide);
    std::shared_ptr<MYRUserGuide> userGuide() const { return m_userGuide; }
    void setUserGuide(const std::shared_ptr<MYRUserGuide> &userGuide);

    // The header shown above the tiles: the featured one when a guide is featured.
    QWidget *currentHeader() const;
    MYRGuidesFeaturedHeaderView *featuredHeaderView() const { return m_featuredHeader; }
    MYRGuidesHeaderView *plainHeaderView() const { return m_plainHeader; }

protected:
    // 320 with a featured or followed guide, else 113.
    int headerHeight() const override;
    void didLayoutGrid() override;
    MYRCollectionViewCell *cellForItemAtIndex(int index) override;
    void didSelectItemAtIndex(int index) override;

private:
    // Shows the right header and gives it the guide.
    void setUpHeader();

    QPointer<MYRGuidesFeaturedHeaderView> m_featuredHeader;
    QPointer<MYRGuidesHeaderView> m_plainHeader;
    std::shared_ptr<MYRGuide> m_featuredGuide;
    std::shared_ptr<MYRUserGuide> m_userGuide;
};
