#pragma once

#include "web/ibrowserconsole.h"

#include <QString>

// The scripts the browser console runs in its page for the form and anchor
// operations. Arguments are passed as JSON literals, never spliced in as
// code. Names and values match after trimming blanks, ignoring case.
namespace consolescripts {

// Each gives true or false; false also when the page has no form.
QString SetFieldValue(const QString& fieldName, const QString& value);
QString SetCheckBox(const QString& fieldName, bool checked);
QString ClickControl(const QString& fieldName, const QString& fieldValue);
// Gives "filled", "origin" (the page is not an http or https page at the
// origin of originAddress) or "missing" (a field is not there; nothing filled).
// Empty when originAddress itself is no http or https address.
QString SetFieldValuesAt(const QString& originAddress, const QList<TFieldValue>& fields);
// Gives the href of every anchor in document order.
QString AnchorTargets();
// Gives the document's markup, or null without a document.
QString DocumentMarkup();
// Runs in the page's own world at its creation and keeps track of what may
// still move it on.
QString ActivityWatch();
// Gives the watch's report, or null where it does not run: "pending" (a
// request of its own in flight, or the page is being left), "idleMs" (since
// the last change or request) and "dueInMs" (the nearest timer or meta
// refresh; -1 for none).
QString PageActivity();

} // namespace consolescripts
