#include "ui/titlewidth.h"

#include <QApplication>
#include <QFontMetrics>
#include <QWidget>

namespace {

// The icon, the minimise, maximise and close buttons and the bar's margins,
// as the common window managers draw them.
constexpr int kDecorationWidth = 130;

} // namespace

int TitleBarWidth(const QWidget* window)
{
    QString title = window->windowTitle();
    const QString program = QGuiApplication::applicationDisplayName();
    if (!program.isEmpty() && !title.endsWith(program))
        title += (title.isEmpty() ? QString() : QStringLiteral(" \u2014 ")) + program;
    // Title bars usually use a bold face of the desktop's font.
    QFont font = QApplication::font();
    font.setBold(true);
    return QFontMetrics(font).horizontalAdvance(title) + kDecorationWidth;
}
