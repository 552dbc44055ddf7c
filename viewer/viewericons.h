#pragma once

#include <QIcon>

// The file-kind icons of the list (the numbers of intake::ClassifyIcon) and
// Vistelle's own icon, drawn here so that no icon theme or image plugin is
// needed. Main thread (GUI).
namespace viewericons {

QIcon FileKind(int number);
QIcon Application();

} // namespace viewericons
