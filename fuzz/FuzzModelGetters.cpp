/*
 * Runs the model getters over objects built from fuzz input, so that any crash, memory fault or
 * undefined behaviour along the way surfaces. exerciseObject picks the richest branch for the
 * object's dynamic class and then asks for its description. The guide and guide-day walkers call
 * exerciseNode for the shared title getters, and a day also walks its parent guide, videos and
 * recommended video. Every result is added to one shared g_sink. setUp must run before the
 * getters, because the device it installs as current decides which banner and image texts they
 * give.
 */
#include "FuzzModelGetters.h"

#include "platform/DeviceProfile.h"
#include "service/model/MYRAnalytics.h"
#include "service/model/MYRGuide.h"
#include "service/model/MYRGuideDay.h"
#include "service/model/MYRNode.h"
#include "service/model/MYRNodeFivestar.h"
#include "service/model/MYRTerm.h"
#include "service/model/MYRUserGuide.h"
#include "toolkit/WJClass.h"
#include "toolkit/WJObject.h"

#include <QJsonValue>
#include <QSizeF>
#include <QtGlobal>

#include <cstdio>
#include <cstdlib>

namespace FuzzModelGetters {

namespace {

// What the getters give is discarded; summing lengths keeps them from being optimised away.
qsizetype g_sink = 0;

void use(const QString &text)
{
    g_sink += text.size();
}

void use(float value)
{
    // NaN, negative values and values of a million or more count as 0, because converting them to
    // an integer could be undefined behaviour; for example, 3.7 adds 3.
    g_sink += static_cast<qsizetype>(value >= 0.0f && value < 1e6f ? value : 0.0f);
}

void exerciseFields(const MYRNodeFields &fields)
{
    use(fields.bodyValue());
    g_sink += fields.bodyFomat();
    use(fields.seasonValue());
    use(fields.episodeValue());
    use(fields.castValue());
    use(fields.producerValue());
    use(fields.directorValue());
    use(fields.instructorValue());
    use(fields.studio());
}

void quiet(QtMsgType, const QMessageLogContext &, const QString &) {}

} // namespace

void setUp(uint8_t choice)
{
    // The static initialiser runs only on the first call, so the handler is installed once per
    // process and not once per input.
    static const bool silenced = [] {
        qInstallMessageHandler(quiet);
        return true;
    }();
    (void)silenced;
    // Each input starts from the desktop profile, so nothing from an earlier input's device
    // carries over. For example, choice 3 gives a phone at 1366×768 and choice 0 gives a tablet at
    // 1024×768.
    orvio::DeviceProfile device = orvio::DeviceProfile::desktop();
    device.setIdiom(choice & 1 ? orvio::DeviceProfile::Idiom::Phone : orvio::DeviceProfile::Idiom::Tablet);
    device.setScreenSize(QSizeF(choice & 2 ? 1366 : 1024, 768));
    orvio::DeviceProfile::setCurrent(device);
}

void exerciseNode(const MYRNode &node, float fraction)
{
    g_sink += node.nodeType();
    use(node.typeString());
    use(node.mediumImageURL());
    use(node.largeImageURL());
    use(node.deepLinkDescriptionString());
    use(node.description());
    // Each optional part is asked only when it is present, so empty parts are skipped rather than
    // dereferenced.
    if (const auto fields = node.fields())
        exerciseFields(*fields);
    if (const auto rating = node.fivestar()) {
        use(rating->starsCount());
        use(rating->averageStarsValue());
        use(rating->usersCount());
    }
    if (const auto preview = node.preview())
        use(preview->humanReadableDuration());
    if (const auto feature = node.feature()) {
        use(feature->humanReadableDuration());
        use(feature->progressString(fraction));
        use(feature->countriesString());
    }
}

void exerciseGuide(const MYRGuide &guide, float fraction)
{
    exerciseNode(guide, fraction);
    use(guide.bannerImageURL());
    g_sink += guide.total_days();
}

void exerciseGuideDay(const MYRGuideDay &day, float fraction)
{
    exerciseNode(day, fraction);
    use(day.metadataString());
    if (const auto guide = day.parent_guide())
        exerciseGuide(*guide, fraction);
    for (const auto &video : day.videos()) {
        if (video)
            exerciseNode(*video, fraction);
    }
    if (const auto recommended = day.recommended_video())
        exerciseNode(*recommended, fraction);
}

void exerciseObject(const WJObject &object, float fraction)
{
    // A guide day and a guide are also titles, so the narrower casts must come first; the MYRNode
    // branch would otherwise take them and skip their extra getters. Only the first matching
    // branch runs.
    if (const auto *day = dynamic_cast<const MYRGuideDay *>(&object)) {
        exerciseGuideDay(*day, fraction);
    } else if (const auto *guide = dynamic_cast<const MYRGuide *>(&object)) {
        exerciseGuide(*guide, fraction);
    } else if (const auto *node = dynamic_cast<const MYRNode *>(&object)) {
        exerciseNode(*node, fraction);
    } else if (const auto *userGuide = dynamic_cast<const MYRUserGuide *>(&object)) {
        use(userGuide->mediumImageURL());
        use(userGuide->largeImageURL());
    } else if (const auto *rating = dynamic_cast<const MYRNodeFivestar *>(&object)) {
        use(rating->starsCount());
        use(rating->averageStarsValue());
        use(rating->usersCount());
    } else if (const auto *analytics = dynamic_cast<const MYRAnalytics *>(&object)) {
        use(analytics->analyticsIdText());
    } else if (const auto *term = dynamic_cast<const MYRTerm *>(&object)) {
        g_sink += term->categoryColor().isValid();
    }
    use(object.description());
}

void checkSecretsRedacted(WJObject &object)
{
    static const QString marker = QStringLiteral("fuzz-secret-marker");
    bool anySecret = false;
    // Walks up the class chain until superclass() gives null, so properties declared in base
    // classes are set too.
    for (const WJClass *cls = &object.wjClass(); cls; cls = cls->superclass()) {
        for (const WJProperty &property : cls->properties()) {
            // setJson comes first in the expression, so every secret setter still runs after an
            // earlier one has succeeded.
            if (property.secret && property.setJson)
                anySecret = property.setJson(object, QJsonValue(marker)) || anySecret;
        }
    }
    // The check is made only when some setter accepted the marker; otherwise there is nothing that
    // should have been hidden.
    if (anySecret && object.description().contains(marker)) {
        std::fprintf(stderr, "A secret property of %s is printed by its description\n",
                     qPrintable(object.className()));
        std::abort();
    }
}

} // namespace FuzzModelGetters
