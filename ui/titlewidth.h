#pragma once

class QWidget;

// The width a window needs to show its whole title: its own text, the
// program's name that Qt appends to every title (unless the title already
// ends with it), the window icon and the title bar's buttons. Small windows
// take at least this width so that their titles are not cut off.
int TitleBarWidth(const QWidget* window);
