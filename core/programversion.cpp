/*
 * Gives the version defined at build time and the caption built from it.
 */
#include "core/programversion.h"

#ifndef HARVELLA_VERSION
#error "HARVELLA_VERSION comes from core/CMakeLists.txt"
#endif

QString ProgramVersion()
{
    return QStringLiteral(HARVELLA_VERSION);
}

QString ProgramCaption()
{
    return QStringLiteral("Harvella ") + ProgramVersion();
}
