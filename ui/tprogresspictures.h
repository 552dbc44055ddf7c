#pragma once

#include <QIcon>
#include <QList>

// The pictures of the progress window, drawn rather than shipped: the four
// status icons of a group row (0 waiting, 1 done, 2 failed or skipped,
// 3 working), the frames of the tray icon's animation, and the button
// pictures. Main thread.
namespace progresspictures {

QList<QIcon> StatusIcons();
QList<QIcon> TrayFrames();

QIcon OkPicture();
QIcon StopPicture();
QIcon CollapseDetailsPicture();
QIcon ExpandDetailsPicture();
QIcon TrayPicture();
QIcon PreviewPicture();

} // namespace progresspictures
