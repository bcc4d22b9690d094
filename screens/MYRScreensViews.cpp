/*
 * Registers, in one start-up call, every view class that the browse, details and guide screens
 * build from forms. The shell's controls come first through registerShellViews(). Then each screen
 * class is registered through WJFormLoader::registerViewClass. The compiled forms come last
 * through registerScreensForms(). Each view class is therefore registered before any form is
 * handed to the loader.
 */
#include "screens/MYRScreensViews.h"

#include "screens/browse/MYRCarrouselView.h"
#include "screens/browse/MYRPlaylistView.h"
#include "screens/browse/MYRCategoryView.h"
#include "screens/browse/MYRCollectionView.h"
#include "screens/browse/MYRColorView.h"
#include "screens/browse/MYRHomeView.h"
#include "screens/browse/MYRLoadingCell.h"
#include "screens/browse/MYRPageControl.h"
#include "screens/browse/MYRSearchResultsView.h"
#include "screens/browse/MYRSubCategoryView.h"
#include "screens/browse/MYRTitleCell.h"
#include "screens/browse/MYRTitlesGridView.h"
#include "screens/browse/MYRTitlesListView.h"
#include "screens/details/MYRDetailsView.h"
#include "screens/details/MYREpisodeCell.h"
#include "screens/details/MYREpisodesListView.h"
#include "screens/details/MYRNodeDetailView.h"
#include "screens/details/MYRSimilarGridView.h"
#include "screens/guides/MYRTableView.h"
#include "screens/guides/MYRGuideHeaderCell.h"
#include "screens/guides/MYRGuideInfoCell.h"
#include "screens/guides/MYRGuideDayCell.h"
#include "screens/guides/MYRGuideDayHeaderView.h"
#include "screens/guides/MYRGuideDetailsListView.h"
#include "screens/guides/MYRGuideDayDetailCell.h"
#include "screens/guides/MYRGuideDayDetailBonusCell.h"
#include "screens/guides/MYRGuideDayDetailsListView.h"
#include "screens/guides/MYRGuideDetailsView.h"
#include "screens/guides/MYRGuidesHeaderView.h"
#include "screens/guides/MYRGuidesFeaturedHeaderView.h"
#include "screens/guides/MYRGuideWelcomeView.h"
#include "screens/guides/MYRGuidesAboutView.h"
#include "screens/guides/MYRGuideCell.h"
#include "screens/guides/MYRGuideHeaderView.h"
#include "screens/guides/MYRGuidesTitlesListView.h"
#include "screens/guides/MYRGuidesTitlesGridView.h"
#include "screens/guides/MYRGuidesView.h"
#include "shell/MYRShellViews.h"
#include "toolkit/views/WJFormLoader.h"

void registerScreensViews()
{
    // The shell's controls go first, since the screens' forms use them as well.
    registerShellViews();
    // There is one call per class. The list covers whole screens and panels, and also the cells,
    // headers and list views inside them. A new view class that a form names gets another line
    // here, with its header included above.
    WJFormLoader::registerViewClass<MYRCollectionView>();
    WJFormLoader::registerViewClass<MYRPageControl>();
    WJFormLoader::registerViewClass<MYRColorView>();
    WJFormLoader::registerViewClass<MYRTitleCell>();
    WJFormLoader::registerViewClass<MYRLoadingCell>();
    WJFormLoader::registerViewClass<MYRTitlesListView>();
    WJFormLoader::registerViewClass<MYRGuideCell>();
    WJFormLoader::registerViewClass<MYRGuidesTitlesListView>();
    WJFormLoader::registerViewClass<MYRGuideHeaderView>();
    WJFormLoader::registerViewClass<MYRCarrouselView>();
    WJFormLoader::registerViewClass<MYRHomeView>();
    WJFormLoader::registerViewClass<MYRNodeDetailView>();
    WJFormLoader::registerViewClass<MYREpisodeCell>();
    WJFormLoader::registerViewClass<MYREpisodesListView>();
    WJFormLoader::registerViewClass<MYRSimilarGridView>();
    WJFormLoader::registerViewClass<MYRDetailsView>();
    WJFormLoader::registerViewClass<MYRTitlesGridView>();
    WJFormLoader::registerViewClass<MYRCategoryView>();
    WJFormLoader::registerViewClass<MYRSubCategoryView>();
    WJFormLoader::registerViewClass<MYRSearchResultsView>();
    WJFormLoader::registerViewClass<MYRPlaylistView>();
    WJFormLoader::registerViewClass<MYRTableView>();
    WJFormLoader::registerViewClass<MYRGuideHeaderCell>();
    WJFormLoader::registerViewClass<MYRGuideInfoCell>();
    WJFormLoader::registerViewClass<MYRGuideDayCell>();
    WJFormLoader::registerViewClass<MYRGuideDayHeaderView>();
    WJFormLoader::registerViewClass<MYRGuideDetailsListView>();
    WJFormLoader::registerViewClass<MYRGuideDayDetailCell>();
    WJFormLoader::registerViewClass<MYRGuideDayDetailBonusCell>();
    WJFormLoader::registerViewClass<MYRGuideDayDetailsListView>();
    WJFormLoader::registerViewClass<MYRGuideDetailsView>();
    WJFormLoader::registerViewClass<MYRGuidesHeaderView>();
    WJFormLoader::registerViewClass<MYRGuidesFeaturedHeaderView>();
    WJFormLoader::registerViewClass<MYRGuideWelcomeView>();
    WJFormLoader::registerViewClass<MYRGuidesAboutView>();
    WJFormLoader::registerViewClass<MYRGuidesTitlesGridView>();
    WJFormLoader::registerViewClass<MYRGuidesView>();
    // This runs last, once the shell controls and every screen view class above are registered.
    registerScreensForms();
}
