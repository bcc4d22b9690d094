#pragma once

#include <memory>

class WJClass;
class WJJsonReader;
class WJObject;

// Fills model objects straight from a reply's bytes, as WJObject's
// initWithDictionary fills them from a decoded dictionary, with the same
// rules ("id", "description", nested dictionaries and arrays of them, nulls,
// keys a class reads itself): what comes out is what decoding the bytes with
// QJsonDocument and mapping the dictionary gives. It takes one pass over the
// bytes and makes no JSON container for the values it sets. A class that
// fills itself (WJClass::mapsItself) or picks its nested classes itself
// (ownClassForKey) is filled from the dictionary its bytes decode to.
namespace WJReaderMapping {

// A new object of `cls` filled from the dictionary that starts at the
// reader's position; nullptr for an abstract class (the dictionary is passed
// over) or when the reader failed (see WJJsonReader).
std::shared_ptr<WJObject> create(const WJClass &cls, WJJsonReader &reader);

} // namespace WJReaderMapping
