#pragma once

#include "toolkit/WJObject.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QStringList>
#include <QVariant>

// Small model classes for the mapping tests: three levels of nesting, arrays
// of objects inside objects, every property kind, a secret, a derived class.

class TestImage : public WJObject
{
    WJ_OBJECT(TestImage, WJObject)
public:
    WJ_PROPERTY(QString, url, setUrl)
    WJ_PROPERTY(int, width, setWidth)
};

class TestPart : public WJObject
{
    WJ_OBJECT(TestPart, WJObject)
public:
    WJ_PROPERTY(QString, title, setTitle)
    WJ_PROPERTY(std::shared_ptr<TestImage>, coverart_image, setCoverart_image)
    WJ_PROPERTY(QList<std::shared_ptr<TestImage>>, images, setImages)
};

class TestNode : public WJObject
{
    WJ_OBJECT(TestNode, WJObject)
public:
    TestNode() { setDuration(-1); }

    WJ_PROPERTY(QString, title, setTitle)
    WJ_PROPERTY(double, duration, setDuration)
    WJ_PROPERTY(int, count, setCount)
    WJ_PROPERTY(qint64, big, setBig)
    WJ_PROPERTY(bool, featured, setFeatured)
    WJ_PROPERTY(QJsonValue, raw, setRaw)
    WJ_PROPERTY(QVariant, variant, setVariant)
    WJ_PROPERTY(QJsonArray, items, setItems)
    WJ_PROPERTY(QJsonObject, extra_info, setExtra_info)
    WJ_PROPERTY(QStringList, tags, setTags)
    WJ_PROPERTY(std::shared_ptr<TestPart>, collecion_reference, setCollecion_reference)
    WJ_PROPERTY(QList<std::shared_ptr<TestPart>>, parts, setParts)
    WJ_PROPERTY(QList<std::shared_ptr<TestNode>>, children, setChildren)
};

// Adds its own properties only; the base's stay the base's.
class TestEpisode : public TestNode
{
    WJ_OBJECT(TestEpisode, TestNode)
public:
    WJ_PROPERTY(int, episode_number, setEpisode_number)
};

class TestAccount : public WJObject
{
    WJ_OBJECT(TestAccount, WJObject)
public:
    WJ_PROPERTY(QString, email, setEmail)
    WJ_SECRET_PROPERTY(QString, idToken, setIdToken)
    WJ_SECRET_PROPERTY(QString, password_hash, setPassword_hash)
};

// Declares nothing of its own.
class TestEmpty : public WJObject
{
    WJ_OBJECT(TestEmpty, WJObject)
};

// Names a class through classForKey for a key whose property is typed by the base.
class TestHolder : public WJObject
{
    WJ_OBJECT(TestHolder, WJObject)
public:
    const WJClass *classForKey(const QString &key) const override
    {
        if (key == u"thing")
            return &TestImage::staticClass();
        return WJObject::classForKey(key);
    }
    WJ_PROPERTY(std::shared_ptr<WJObject>, thing, setThing)
};

// Inherits TestHolder's classForKey, declaring none of its own.
class TestHolderChild : public TestHolder
{
    WJ_OBJECT(TestHolderChild, TestHolder)
};
