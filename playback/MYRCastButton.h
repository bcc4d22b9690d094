#pragma once

class QPushButton;

// The look of the player's Chromecast button: the cast glyph (a screen with
// the waves of a signal in its corner) drawn light, so it stands out of the
// dark bottom bar and of the picture under it; while casting (the button
// checked) the screen is filled. No panel is drawn behind it: the casting
// background of the controls shows through.
namespace MYRCastButton {

void dress(QPushButton *button);

} // namespace MYRCastButton
