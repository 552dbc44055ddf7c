#pragma once

#include "core/tserviceconfig.h"

#include <QList>
#include <QString>
#include <QStringList>

// The addresses of section "Service" of Options.ini as an import shows and
// keeps them: an imported options file must not move the program to other
// servers (sign-in page, update servers, help page) without the person
// knowing. Any thread.
namespace serviceaddresses {

// "Sign-in page: <address>" for every address in which imported differs
// from current, in the order of the section.
QStringList Changes(const TServiceConfig& current, const TServiceConfig& imported);

// Writes every address of config into section "Service" of the options file
// at path, keeping all its other lines. False with error when the file cannot
// be read or written.
bool Write(const QString& path, const TServiceConfig& config, QString& error);

} // namespace serviceaddresses
