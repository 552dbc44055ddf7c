#include "web/console/tconsolescripts.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QUrl>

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

// The sign-in fill: the origin check and every field in one script, so that
// the page cannot move between them. Run in an isolated world: a page's own
// scripts cannot replace the functions the check calls there.
const char* const kFillAtOrigin = R"js(
(function (scheme, host, port, fields) {
  var here = window.location;
  if (here.protocol !== 'http:' && here.protocol !== 'https:') return 'origin';
  if (here.protocol !== scheme + ':') return 'origin';
  var hostName = String(here.hostname).toLowerCase();
  if (hostName.charAt(0) === '[') hostName = hostName.slice(1, -1);
  if (hostName !== host) return 'origin';
  if ((here.port || (here.protocol === 'https:' ? '443' : '80')) !== port) return 'origin';
  function norm(text) { return String(text == null ? '' : text).trim().toLowerCase(); }
  var found = [];
  for (var k = 0; k < fields.length; ++k) found.push([]);
  var forms = document.getElementsByTagName('FORM');
  for (var f = 0; f < forms.length; ++f) {
    var elements = forms[f].elements;
    for (var i = 0; i < elements.length; ++i) {
      for (var n = 0; n < fields.length; ++n)
        if (norm(elements[i].name) === norm(fields[n][0])) found[n].push(elements[i]);
    }
  }
  for (var m = 0; m < fields.length; ++m)
    if (found[m].length === 0) return 'missing';
  for (var j = 0; j < fields.length; ++j)
    for (var e = 0; e < found[j].length; ++e) found[j][e].value = fields[j][1];
  return 'filled';
}).apply(null, %1)
)js";

QString FormWalk(const QJsonArray& arguments)
{
    return QString::fromLatin1(kFormWalk).arg(
        QString::fromUtf8(QJsonDocument(arguments).toJson(QJsonDocument::Compact)));
}

} // namespace

namespace consolescripts {

QString SetFieldValue(const QString& fieldName, const QString& value)
{
    return FormWalk({QStringLiteral("value"), fieldName, value, false});
}

QString SetCheckBox(const QString& fieldName, bool checked)
{
    return FormWalk({QStringLiteral("check"), fieldName, QString(), checked});
}

QString ClickControl(const QString& fieldName, const QString& fieldValue)
{
    return FormWalk({QStringLiteral("click"), fieldName, fieldValue, false});
}

QString SetFieldValuesAt(const QString& originAddress, const QList<TFieldValue>& fields)
{
    const QUrl origin(originAddress);
    const QString scheme = origin.scheme().toLower();
    const QString host = origin.host(QUrl::FullyEncoded).toLower();
    if ((scheme != QLatin1String("http") && scheme != QLatin1String("https")) || host.isEmpty())
        return {};
    const int port = origin.port(scheme == QLatin1String("https") ? 443 : 80);
    QJsonArray pairs;
    for (const TFieldValue& field : fields)
        pairs.append(QJsonArray{field.name, field.value});
    const QJsonArray arguments{scheme, host, QString::number(port), pairs};
    return QString::fromLatin1(kFillAtOrigin)
        .arg(QString::fromUtf8(QJsonDocument(arguments).toJson(QJsonDocument::Compact)));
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

} // namespace consolescripts
