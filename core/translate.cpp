/*
 * Fills placeholders one value at a time, always taking whichever of %s or %d comes first.
 */
#include "core/translate.h"

QString FormatText(QString format, const QStringList& values)
{
    qsizetype from = 0;
    for (const QString& value : values) {
        const qsizetype s = format.indexOf(QLatin1String("%s"), from);
        const qsizetype d = format.indexOf(QLatin1String("%d"), from);
        const qsizetype at = s < 0 ? d : (d < 0 ? s : qMin(s, d));
        if (at < 0)
            break;
        format.replace(at, 2, value);
        // The search resumes after the inserted value, so a value containing "%s" is never filled
        // itself: "%d of %s" with 3 and x becomes "3 of x".
        from = at + value.size();
    }
    return format;
}
