#pragma once

#include <QString>

// Text from the service as it may go to a terminal: control characters
// (which could move the cursor or rewrite earlier lines) and the characters
// that reverse the direction of what follows (which make "photo\u202egpj.exe"
// read as "photoexe.jpg") each become U+FFFD, so what is printed shows that
// something was there.
QString PrintableText(const QString& text);
