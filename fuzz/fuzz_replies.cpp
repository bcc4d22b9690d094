// Feeds arbitrary bytes to the reply reader as the body of an answer to one of
// the service calls, with the model class that call maps its reply into, the
// way the call road and the call families read it: an object call builds the
// body into its class (an array element by element); a list call takes the
// decoded dictionary and builds the list under its key, and reads the page
// values. Every object built is asked its getters and its printed description,
// and its secrets must never be printed. A list call's reply is also read
// from its bytes (WJListReply), as the call road reads it: it must give the
// same objects, page values and dictionary as the decoded dictionary, or be
// left to QJsonDocument.

#include "FuzzModelGetters.h"
#include "service/MYRListReading.h"
#include "service/MYRLoginAPIResponse.h"
#include "service/MYRResetPasswordResponse.h"
#include "service/MYRSignUpAPIResponse.h"
#include "service/model/MYRAnalytics.h"
#include "service/model/MYRGuide.h"
#include "service/model/MYRGuideDay.h"
#include "service/model/MYRNode.h"
#include "service/model/MYRNodeFivestar.h"
#include "service/model/MYRTerm.h"
#include "service/model/MYRUserGuide.h"
#include "service/model/MYRUserGuideDay.h"
#include "toolkit/WJClass.h"
#include "toolkit/WJListReply.h"
#include "toolkit/WJObject.h"
#include "toolkit/WJReplyReading.h"

#include <QByteArray>
#include <QCborValue>
#include <QStringList>

#include <array>
#include <cstddef>
#include <cstdint>
#include <iterator>

namespace {

// One way a call family reads its reply: the class it builds, and for a list
// call the key of the list (the reply itself then stays a dictionary).
struct ReplyShape
{
    const WJClass &(*modelClass)();
    const char *listKey;
};

template <class T>
const WJClass &classOf()
{
    return T::staticClass();
}

// The calls' reply classes, as the call families name them.
const std::array<ReplyShape, 15> kShapes = {{
    {&classOf<MYRNode>, nullptr},
    {&classOf<MYRGuide>, nullptr},
    {&classOf<MYRGuideDay>, nullptr},
    {&classOf<MYRAnalytics>, nullptr},
    {&classOf<MYRNodeFivestar>, nullptr},
    {&classOf<MYRLoginAPIResponse>, nullptr},
    {&classOf<MYRSignUpAPIResponse>, nullptr},
    {&classOf<MYRResetPasswordResponse>, nullptr},
    {&classOf<MYRNode>, "titles"},
    {&classOf<MYRTerm>, "terms"},
    {&classOf<MYRGuide>, "guides"},
    {&classOf<MYRGuideDay>, "guide_days"},
    {&classOf<MYRUserGuide>, "guides"},
    {&classOf<MYRUserGuideDay>, "guide_days"},
    {&classOf<MYRTerm>, nullptr},
}};

// Statuses around the success range: only 2xx is read.
const std::array<int, 8> kStatuses = {200, 201, 204, 299, 0, 199, 300, 404};

void exercise(const std::shared_ptr<WJObject> &object, float fraction)
{
    if (!object)
        return;
    FuzzModelGetters::exerciseObject(*object, fraction);
    FuzzModelGetters::checkSecretsRedacted(*object);
}

void exercise(const WJResult &result, float fraction)
{
    exercise(result.object(), fraction);
    for (const auto &element : result.objects())
        exercise(element, fraction);
}

// The objects of a list, each printed whole.
QStringList trees(const WJResult &list)
{
    QStringList printed;
    for (const auto &object : list.objects())
        printed.append(object ? object->treeDescription() : QStringLiteral("<null>"));
    return printed;
}

// The list call's reading of the reply from its bytes against the decoded
// dictionary's: a difference is a finding.
void checkSameReading(const std::optional<WJResult> &decoded, const std::optional<WJResult> &read,
                      const QString &listKey, const WJClass &modelClass)
{
    if (decoded.has_value() != read.has_value())
        qFatal("the list reading succeeded where decoding did not, or the other way round");
    if (!decoded)
        return;
    const QJsonObject dictionary = decoded->dictionary();
    if (read->dictionary() != dictionary || read->kind() != decoded->kind() || read->array() != decoded->array())
        qFatal("the list reading gave another reply");
    for (auto it = dictionary.constBegin(); it != dictionary.constEnd(); ++it) {
        if (QCborValue::fromJsonValue(read->value(it.key())) != QCborValue::fromJsonValue(it.value())
            || read->hasValue(it.key()) != !it.value().isNull())
            qFatal("the list reading gave another value");
    }
    if (trees(MYRListReading::builtList(*read, listKey, modelClass))
        != trees(MYRListReading::builtList(dictionary, listKey, modelClass)))
        qFatal("the list reading built other objects");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 2)
        return 0;

    // The first byte picks the call, the second the status and the device.
    const ReplyShape &shape = kShapes[data[0] % kShapes.size()];
    const uint8_t second = data[1];
    const int status = kStatuses[second % kStatuses.size()];
    FuzzModelGetters::setUp(second >> 3);
    const float fraction = static_cast<float>(second) / 255.0f;
    const QByteArray body =
        QByteArray::fromRawData(reinterpret_cast<const char *>(data + 2), static_cast<qsizetype>(size - 2));

    const WJClass &modelClass = shape.modelClass();
    if (!shape.listKey) {
        if (const std::optional<WJResult> result = WJReplyReading::successfulResult(status, body, &modelClass))
            exercise(*result, fraction);
        return 0;
    }
    const std::optional<WJResult> result = WJReplyReading::successfulResult(status, body, nullptr);
    const QString listKey = QString::fromLatin1(shape.listKey);
    const std::optional<WJResult> read =
        WJReplyReading::successfulResult(status, body, nullptr, WJListReading{listKey, &modelClass});
    checkSameReading(result, read, listKey, modelClass);
    if (!result)
        return 0;
    const QJsonObject reply = result->dictionary();
    exercise(MYRListReading::builtList(reply, listKey, modelClass), fraction);
    volatile int page = MYRListReading::integerValue(reply.value(QStringLiteral("currentPage")));
    volatile int total = MYRListReading::optionalInteger(reply.value(QStringLiteral("totalCount"))).value_or(0);
    (void)page;
    (void)total;
    return 0;
}
