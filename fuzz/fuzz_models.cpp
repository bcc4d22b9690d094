// Feeds arbitrary bytes through JSON decoding into the title and guide-day
// models and asks every derived getter, looking for crashes, memory faults and
// undefined behaviour in the mapping and in the getters' handling of missing,
// empty and oddly typed parts.

#include "platform/DeviceProfile.h"
#include "service/model/MYRGuide.h"
#include "service/model/MYRGuideDay.h"
#include "service/model/MYRNode.h"
#include "service/model/MYRUserGuide.h"

#include <QByteArray>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QtGlobal>

#include <cstddef>
#include <cstdint>

namespace {

// What the getters give is discarded; summing lengths keeps them from being optimised away.
qsizetype g_sink = 0;

void use(const QString &text)
{
    g_sink += text.size();
}

void use(float value)
{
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

void exerciseNode(const MYRNode &node, float fraction)
{
    g_sink += node.nodeType();
    use(node.typeString());
    use(node.mediumImageURL());
    use(node.largeImageURL());
    use(node.deepLinkDescriptionString());
    use(node.description());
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

void exerciseObject(const QJsonObject &object, float fraction)
{
    exerciseNode(*WJObject::fromDictionary<MYRNode>(object), fraction);
    exerciseGuideDay(*WJObject::fromDictionary<MYRGuideDay>(object), fraction);
    const auto userGuide = WJObject::fromDictionary<MYRUserGuide>(object);
    use(userGuide->mediumImageURL());
    use(userGuide->largeImageURL());
}

void quiet(QtMsgType, const QMessageLogContext &, const QString &) {}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static const bool initialised = [] {
        // The mapping's "no setter" warnings would flood the output.
        qInstallMessageHandler(quiet);
        return true;
    }();
    (void)initialised;

    const QByteArray bytes =
        QByteArray::fromRawData(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
    // The device the banner is chosen for, and the progress fraction, come from the input too.
    const uint8_t first = size > 0 ? data[0] : 0;
    orvio::DeviceProfile device = orvio::DeviceProfile::desktop();
    device.setIdiom(first & 1 ? orvio::DeviceProfile::Idiom::Phone : orvio::DeviceProfile::Idiom::Tablet);
    device.setScreenSize(QSizeF(first & 2 ? 1366 : 1024, 768));
    orvio::DeviceProfile::setCurrent(device);
    const float fraction = static_cast<float>(first) / 255.0f;

    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(bytes, &error);
    if (document.isObject()) {
        exerciseObject(document.object(), fraction);
    } else if (document.isArray()) {
        for (const QJsonValue &element : document.array()) {
            if (element.isObject())
                exerciseObject(element.toObject(), fraction);
        }
    }
    return 0;
}
