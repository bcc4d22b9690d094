#pragma once

// Registers the view classes of the catalogue and guide screens with the form
// loader (and the shell's controls their forms use). Call once at start,
// before any of their forms is loaded (main() and the tests that load them).
void registerScreensViews();

// Registers the screens' compiled forms with the form loader (generated from
// the forms screens/CMakeLists.txt compiles); registerScreensViews() calls it.
void registerScreensForms();
