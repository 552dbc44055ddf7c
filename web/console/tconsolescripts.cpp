#include "web/console/tconsolescripts.h"

#include <QJsonArray>
#include <QJsonDocument>

namespace {

// The walk over every element of every form, by index. An element whose
// properties cannot be read is passed over. visit returns true to end the walk.
const char* const kFormWalk = R"js(
(function (op, name, value, checked) {
  function norm(text) { return String(text == null ? '' : text).trim().toLowerCase(); }
  var forms = document.getElementsByTagName('FORM');
  if (forms.length == 0) return false;
  var wanted = norm(name), wantedValue = norm(value), hit = false;
  for (var f = 0; f < forms.length; ++f) {
    var elements = forms[f].elements;
    for (var i = 0; i < elements.length; ++i) {
      try {
        var e = elements[i];
        if (op == 'value') {
          if (norm(e.name) == wanted) { e.value = value; hit = true; }
        } else if (op == 'check') {
          if (norm(e.name) == wanted) { e.checked = checked; hit = true; }
        } else {
          if (wantedValue != '' && norm(e.value) == wantedValue) { e.click(); return true; }
          if (wanted != '' && norm(e.name) == wanted) { e.click(); return true; }
        }
      } catch (err) {}
    }
  }
  return hit;
}).apply(null, %1)
)js";

QString formWalk(const QJsonArray& arguments)
{
    return QString::fromLatin1(kFormWalk).arg(
        QString::fromUtf8(QJsonDocument(arguments).toJson(QJsonDocument::Compact)));
}

} // namespace

namespace ConsoleScripts {

QString SetFieldValue(const QString& fieldName, const QString& value)
{
    return formWalk({QStringLiteral("value"), fieldName, value, false});
}

QString SetCheckBox(const QString& fieldName, bool checked)
{
    return formWalk({QStringLiteral("check"), fieldName, QString(), checked});
}

QString ClickControl(const QString& fieldName, const QString& fieldValue)
{
    return formWalk({QStringLiteral("click"), fieldName, fieldValue, false});
}

QString AnchorTargets()
{
    return QStringLiteral("Array.prototype.map.call(document.getElementsByTagName('A'),"
                          " function (a) { return a.href; })");
}

QString DocumentMarkup()
{
    return QStringLiteral("document.documentElement ? document.documentElement.outerHTML : null");
}

} // namespace ConsoleScripts
