// Feeds arbitrary bytes through JSON decoding into the title and guide-day
// models and asks every derived getter, looking for crashes, memory faults and
// undefined behaviour in the mapping and in the getters' handling of missing,
// empty and oddly typed parts.

#include "FuzzModelGetters.h"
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

// The dictionary built into a title, a guide day and a viewer's guide, each asked every getter.
void buildAndExercise(const QJsonObject &object, float fraction)
{
    FuzzModelGetters::exerciseObject(*WJObject::fromDictionary<MYRNode>(object), fraction);
    FuzzModelGetters::exerciseObject(*WJObject::fromDictionary<MYRGuideDay>(object), fraction);
    FuzzModelGetters::exerciseObject(*WJObject::fromDictionary<MYRUserGuide>(object), fraction);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes =
        QByteArray::fromRawData(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
    // The device the banner is chosen for, and the progress fraction, come from the input too.
    const uint8_t first = size > 0 ? data[0] : 0;
    FuzzModelGetters::setUp(first);
    const float fraction = static_cast<float>(first) / 255.0f;

    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(bytes, &error);
    if (document.isObject()) {
        buildAndExercise(document.object(), fraction);
    } else if (document.isArray()) {
        for (const QJsonValue &element : document.array()) {
            if (element.isObject())
                buildAndExercise(element.toObject(), fraction);
        }
    }
    return 0;
}
