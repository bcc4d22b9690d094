#pragma once

#include "service/model/MYRTermImages.h"
#include "toolkit/WJObject.h"

#include <QColor>
#include <QList>
#include <QString>

#include <memory>

// One taxonomy term of the catalogue: a pillar, a sub-category of a pillar,
// or a guide category.
class MYRTerm : public WJObject
{
    WJ_OBJECT(MYRTerm, WJObject)
public:
    // The tint every decoded term starts with: red 0, green 0.788, blue 0.788, opaque.
    static QColor defaultCategoryColor();

    // The generic mapping, then `categoryColor` set to defaultCategoryColor()
    // whatever `rgb_color` says; a screen that wants another tint replaces it.
    void initWithDictionary(const QJsonObject &dictionary) override;

    // Term id: the category id of the category calls.
    WJ_PROPERTY(QString, tid, setTid)
    // Vocabulary id.
    WJ_PROPERTY(QString, vid, setVid)
    WJ_PROPERTY(QString, name, setName)
    WJ_PROPERTY(QString, weight, setWeight)
    // The term's colour as hexadecimal digits without "#".
    WJ_PROPERTY(QString, rgb_color, setRgb_color)
    WJ_PROPERTY(bool, isLeaf, setIsLeaf)
    WJ_PROPERTY(std::shared_ptr<MYRTermImages>, term_image, setTerm_image)
    // Local: the tint of screens showing this term; invalid on a term made
    // without decoding.
    WJ_PROPERTY(QColor, categoryColor, setCategoryColor)
};

using MYRTermList = QList<std::shared_ptr<MYRTerm>>;
