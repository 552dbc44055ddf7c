#pragma once

// Sets up the application object the way Harvella's windows need it (names,
// version, desktop entry, icon, when to quit); call once, first.
void PrepareHarvellaApplication();
