#pragma once

#include <QString>

// The programs' version. It is set in one place, the version of the top
// CMakeLists.txt's project(), and reaches this file's source as a definition
// of that one file, so a new version recompiles one file.
QString ProgramVersion(); // "1.0"
QString ProgramCaption(); // "Harvella 1.0", the main window's and the About box's title
