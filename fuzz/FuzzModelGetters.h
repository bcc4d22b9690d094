#pragma once

// The derived getters of the model classes the service maps, asked by the fuzz
// targets that build those classes from outside bytes (fuzz_models,
// fuzz_replies). What they give is discarded; a crash, a memory fault or
// undefined behaviour on the way is the finding.

class MYRGuide;
class MYRGuideDay;
class MYRNode;
class WJObject;

#include <cstdint>

namespace FuzzModelGetters {

// Called at the start of each input: silences Qt's messages (the mapping's
// "no setter" warnings would flood the output) and makes the current device
// the one `choice` picks: a phone (bit 0) or a tablet, 1366 (bit 1) or 1024
// points wide.
void setUp(uint8_t choice);

// Every derived getter of a title (fields, rating, preview, feature), with
// `fraction` as the watched part for the progress text.
void exerciseNode(const MYRNode &node, float fraction);
// A guide: its title getters, banner and day count.
void exerciseGuide(const MYRGuide &guide, float fraction);
// A guide day: its title getters, metadata line, parent guide, videos and
// recommended video.
void exerciseGuideDay(const MYRGuideDay &day, float fraction);
// The getters of whichever mapped class `object` is, then its printed
// description.
void exerciseObject(const WJObject &object, float fraction);
// Sets each secret property of `object` (of its class and base classes) to a
// marker text and aborts when the printed description shows the marker.
void checkSecretsRedacted(WJObject &object);

} // namespace FuzzModelGetters
