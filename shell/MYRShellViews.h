#pragma once

// Registers the shell's view classes with the form loader (MYRLabel,
// MYRButton, the popups) and adds the bundled fonts. Call once at start,
// before any form is loaded (main() and the tests that load these forms).
void registerShellViews();

// Registers the shell's compiled forms with the form loader (generated from
// the forms listed in shell/CMakeLists.txt); registerShellViews() calls it.
void registerShellForms();
