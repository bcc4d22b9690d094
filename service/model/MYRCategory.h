#pragma once

#include "service/model/MYRTerm.h"
#include "toolkit/WJObject.h"

#include <QColor>
#include <QImage>
#include <QList>
#include <QString>

#include <memory>

// The client's own browsing category, made by the side menu and the home
// screen from a pillar term; never decoded from a reply.
class MYRCategory : public WJObject
{
    WJ_OBJECT(MYRCategory, WJObject)
public:
    // The bundle picture named `imageName` (":/bundle/<imageName>.png", or the
    // name as given when it carries its own extension); a null image without one.
    QImage image() const;
    // The colour `color` names, read as "#" + `color` by the kit's hex-colour
    // reader (an empty `color` gives the clear colour).
    QColor uiColor() const;

    // The pillar's term id (`tid`).
    WJ_PROPERTY(QString, uid, setUid)
    // The term's `name`.
    WJ_PROPERTY(QString, title, setTitle)
    WJ_PROPERTY(QString, imageName, setImageName)
    // Hexadecimal digits without the leading "#" (the term's `rgb_color`).
    WJ_PROPERTY(QString, color, setColor)
    // The pillar's sub-category terms, filled by the side menu.
    WJ_PROPERTY(MYRTermList, subcategories, setSubcategories)
};
