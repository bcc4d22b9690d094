#pragma once

#include "toolkit/WJObject.h"

#include <QString>

// Picture URLs of a taxonomy term.
class MYRTermImages : public WJObject
{
    WJ_OBJECT(MYRTermImages, WJObject)
public:
    WJ_PROPERTY(QString, roku_204x158, setRoku_204x158)
    WJ_PROPERTY(QString, roku_306x214, setRoku_306x214)
};
