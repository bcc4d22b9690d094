// Routing of link parameters (web links, system-search entries, links opened
// from outside) to the screens they name.
//
// | "type"             | opens                                                   | when               |
// |--------------------|---------------------------------------------------------|--------------------|
// | "video", "node"    | the title's details, playing it when "play" is "true"   | the title arrives  |
// | "series"           | the title's details, not playing                        | the title arrives  |
// | "guide"            | the guide's details                                     | after 1.0 s        |
// | "category"         | the sub-category of the menu with that tid              | after 1.0 s        |
// | "category" 26711 / 26716 | the sub-category, then the link's facet filters   | menu loaded + 1.0 s; facet values loaded + 1.5 s |
// | "channel"          | the pillar with that uid                                | after 1.0 s        |
//
// The id ("nid") comes from outside: a link whose id is not all digits is
// dropped unrouted, and so are facet values that are not.
#include "platform/MainQueue.h"
#include "platform/NotificationCenter.h"
#include "service/MYRAPIAccessor.h"
#include "service/model/MYRNode.h"
#include "shell/MYRAppController.h"
#include "toolkit/WJFormFields.h"

#include <QPointer>

#include <algorithm>
#include <QStringList>

namespace {

const QString kTypeKey = QStringLiteral("type");
const QString kNidKey = QStringLiteral("nid");

// The sub-categories whose links carry facet filters.
bool isFacetFilterCategory(const QString &nid)
{
    return nid == QLatin1String("26711") || nid == QLatin1String("26716");
}

bool isAllDigits(const QString &text)
{
    if (text.isEmpty())
        return false;
    return std::all_of(text.cbegin(), text.cend(),
                       [](QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); });
}

// A link parameter as text (an integral number without fraction or exponent).
QString paramText(const QVariantMap &params, const QString &key)
{
    return WJFormFields::fieldText(params.value(key));
}

// Delays of the routing.
constexpr double kOpenDelay = 1.0;
constexpr double kFiltersDelay = 1.5;

} // namespace

void MYRAppController::readDeepLinkParamsAndShowHomeIfNeeded()
{
    if (m_splashViewController)
        displayMainHome(); // the home screen routes the link
    else
        readDeepLinkParamsAndShowIfNeeded();
}

void MYRAppController::readDeepLinkParamsAndShowIfNeeded()
{
    if (!m_deepLinkParams)
        return;
    // Before the first screen there is nothing to open the link in: it stays
    // until the main frame shows the home screen.
    if (!m_mainViewController)
        return;
    const QVariantMap params = *m_deepLinkParams;
    const bool hasType = params.contains(kTypeKey);
    const QString type = paramText(params, kTypeKey);
    const QString nid = paramText(params, kNidKey);
    if (hasType && !isAllDigits(nid)) {
        qInfo("MYRAppController: a link without an all-digit id is ignored");
        m_deepLinkParams.reset();
        return;
    }

    hideGuideDetailsView();
    if (!hasType)
        return; // kept for the next display of the home screen

    const QPointer<MYRAppController> self(this);
    const QPointer<MYRMainViewController> frame(m_mainViewController.get());
    bool play = false;
    if (type == QLatin1String("video") || type == QLatin1String("node")) {
        play = paramText(params, QStringLiteral("play")) == QLatin1String("true");
    } else if (type == QLatin1String("guide")) {
        orvio::MainQueue::after(kOpenDelay, [self, nid] {
            if (self)
                self->displayDetailsViewForGuideWithId(nid);
        });
    } else if (type == QLatin1String("category")) {
        hideDetailsView();
        if (isFacetFilterCategory(nid)) {
            auto &center = orvio::NotificationCenter::defaultCenter();
            if (m_categoriesLoaded) {
                orvio::MainQueue::after(kOpenDelay, [frame] {
                    if (frame)
                        frame->showDeepLinkSubCategoryWithFilter();
                });
            } else {
                // The frame stops waiting when it has run (showDeepLinkSubCategoryWithFilter).
                center.removeObserver(frame.data(), QString::fromLatin1(kCategoryLoadedNotification));
                center.addObserver(frame.data(), QString::fromLatin1(kCategoryLoadedNotification), nullptr,
                                   [frame](const orvio::Notification &) {
                                       if (frame)
                                           frame->showDeepLinkSubCategoryWithFilter();
                                   });
            }
            // One wait for the facet values at a time: a newer link replaces an older one's.
            center.removeObserver(m_facetsLinkObserver);
            m_facetsLinkObserver = 0;
            m_facetsLinkCall.cancel();
            if (m_facetsLoaded) {
                m_facetsLinkCall = orvio::MainQueue::after(kFiltersDelay, [self] {
                    if (self)
                        self->showDeepLinkCategoryWithFilter();
                });
            } else {
                m_facetsLinkObserver =
                    center.addObserver(this, QString::fromLatin1(kFacetsLoadedNotification), nullptr,
                                       [this](const orvio::Notification &) { showDeepLinkCategoryWithFilter(); });
            }
        } else {
            orvio::MainQueue::after(kOpenDelay, [frame, nid] {
                if (frame)
                    frame->showDeepLinkSubCategoryWithTID(nid);
            });
        }
    } else if (type == QLatin1String("channel")) {
        hideDetailsView();
        orvio::MainQueue::after(kOpenDelay, [frame, nid] {
            if (frame)
                frame->showDeepLinkCategoryWithUID(nid);
        });
    }

    if (type == QLatin1String("video") || type == QLatin1String("node") || type == QLatin1String("series")) {
        MYRAPIAccessor::getNodeWithNodeId(nid, [self, play](const std::shared_ptr<WJObject> &object, const WJError &) {
            const auto node = std::dynamic_pointer_cast<MYRNode>(object);
            if (self && node)
                self->hideDetailsViewAndShowNode(node, play);
        });
    }

    // Facet-filter links keep their parameters until the filters are applied.
    if (!(type == QLatin1String("category") && isFacetFilterCategory(nid)))
        m_deepLinkParams.reset();
}

void MYRAppController::showDeepLinkCategoryWithFilter()
{
    const QVariantMap params = m_deepLinkParams.value_or(QVariantMap());
    const QString nid = paramText(params, kNidKey);
    const QVariantList facetList = m_facets.value_or(QVariantMap()).value(nid).toList();
    const QVariantMap facetValues = browsingScreens().subCategoryFacetsValues().value_or(QVariantMap());

    QVariantMap result;
    for (auto it = params.cbegin(); it != params.cend(); ++it) {
        const QString &key = it.key();
        if (key.isEmpty() || key.startsWith(QLatin1Char('$')) || key.startsWith(QLatin1Char('~')) ||
            key.startsWith(QLatin1Char('+')))
            continue;
        const QString value = WJFormFields::fieldText(it.value());
        if (value == QLatin1String("category") || value == QLatin1String("nid"))
            continue;
        // A facet value's number comes from outside: digits only.
        if (!isAllDigits(value))
            continue;
        bool matched = false;
        for (int index = 0; index < facetList.size() && !matched; ++index) {
            const QVariantMap facet = facetList.at(index).toMap();
            if (facet.value(QStringLiteral("key")).toString() != key)
                continue;
            const QVariantList values = facetValues.value(facet.value(QStringLiteral("facet")).toString()).toList();
            for (const QVariant &entry : values) {
                const QVariantMap valueEntry = entry.toMap();
                bool isNumber = false;
                const qlonglong number =
                    WJFormFields::fieldText(valueEntry.value(QStringLiteral("value"))).toLongLong(&isNumber);
                if (isNumber && number == value.toLongLong()) {
                    result.insert(QString::number(index), valueEntry);
                    matched = true;
                    break;
                }
            }
        }
    }
    if (!result.isEmpty())
        browsingScreens().updateSubCategoryFilterFacet(result);

    m_deepLinkParams.reset();
    // Only this wait goes; the start-up's own registration (setFacetsLoaded) stays.
    orvio::NotificationCenter::defaultCenter().removeObserver(m_facetsLinkObserver);
    m_facetsLinkObserver = 0;
    m_facetsLinkCall.cancel();
}
