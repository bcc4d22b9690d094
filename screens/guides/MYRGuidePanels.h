#pragma once

class MYRGuidesAboutView;
class MYRGuideWelcomeView;

// The guide welcome and about panels, each made once from its form (placed
// at the origin) on its first request and shown again on every request.
// GUI thread only; the panels are destroyed when the application quits.
namespace MYRGuidePanels {

void displayGuideWelcome();
void displayGuideAbout();

// The panels made so far (nullptr before the first request).
MYRGuideWelcomeView *guideWelcomeView();
MYRGuidesAboutView *guidesAboutView();

} // namespace MYRGuidePanels
