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

// Watches what may still move a page on, from its creation: requests of its
// own in flight, timers due soon, a meta refresh, a form on its way, a
// document being left, and the last change to the document. Installed before
// the page's scripts run, in their world (only there are their timers and
// requests seen); a page that replaces it only loses the short settle.
const char* const kActivityWatch = R"js(
(function () {
  var key = Symbol.for('harvella.activity');
  if (window[key]) return;
  var clock = function () { return performance.now(); };
  var last = clock(), loadedAt = -1, inFlight = 0, leaving = false;
  var timers = new Map();
  var touch = function () { last = clock(); };
  // A string handler runs as the page's own code would: in the global scope.
  var asFunction = function (handler) {
    if (typeof handler === 'function') return handler;
    var code = String(handler);
    return function () { return (0, eval)(code); };
  };
  var realSetTimeout = window.setTimeout, realClearTimeout = window.clearTimeout;
  var realSetInterval = window.setInterval, realClearInterval = window.clearInterval;
  window.setTimeout = function (handler, delay) {
    var run = asFunction(handler);
    var rest = Array.prototype.slice.call(arguments, 2), id;
    var wait = Math.max(0, Number(delay) || 0);
    id = realSetTimeout.call(window, function () {
      timers.delete(id);
      touch();
      return run.apply(this, rest);
    }, wait);
    timers.set(id, clock() + wait);
    return id;
  };
  // An interval is due again after each of its ticks, until it is cleared.
  window.setInterval = function (handler, delay) {
    var run = asFunction(handler);
    var rest = Array.prototype.slice.call(arguments, 2), id;
    var every = Math.max(0, Number(delay) || 0);
    id = realSetInterval.call(window, function () {
      timers.set(id, clock() + every);
      touch();
      return run.apply(this, rest);
    }, every);
    timers.set(id, clock() + every);
    return id;
  };
  // Either kind of timer may be cleared by either call.
  window.clearTimeout = function (id) {
    timers.delete(id);
    return realClearTimeout.apply(window, arguments);
  };
  window.clearInterval = function (id) {
    timers.delete(id);
    return realClearInterval.apply(window, arguments);
  };
  var ended = function () { inFlight = Math.max(0, inFlight - 1); touch(); };
  var realSend = XMLHttpRequest.prototype.send;
  XMLHttpRequest.prototype.send = function () {
    ++inFlight;
    this.addEventListener('loadend', ended, { once: true });
    try { return realSend.apply(this, arguments); } catch (e) { ended(); throw e; }
  };
  if (window.fetch) {
    var realFetch = window.fetch;
    window.fetch = function () {
      ++inFlight;
      try {
        var answer = realFetch.apply(this, arguments);
        answer.then(ended, ended);
        return answer;
      } catch (e) { ended(); throw e; }
    };
  }
  // A submit the page's handlers did not cancel becomes a navigation.
  window.addEventListener('submit', function (e) { if (!e.defaultPrevented) leaving = true; });
  window.addEventListener('beforeunload', function () { leaving = true; });
  window.addEventListener('load', function () { loadedAt = clock(); touch(); });
  new MutationObserver(touch).observe(document,
    { childList: true, subtree: true, attributes: true, characterData: true });
  var refreshDue = function () {
    if (loadedAt < 0) return -1;
    var meta = document.querySelector('meta[http-equiv="refresh" i]');
    var match = meta && /^\s*(\d+(\.\d*)?)/.exec(meta.getAttribute('content') || '');
    return match ? loadedAt + Number(match[1]) * 1000 : -1;
  };
  Object.defineProperty(window, key, { value: function () {
    var now = clock(), due = -1;
    timers.forEach(function (at) { if (due < 0 || at < due) due = at; });
    var refresh = refreshDue();
    // A refresh that is overdue by a second is not coming.
    if (refresh >= 0 && refresh > now - 1000 && (due < 0 || refresh < due)) due = refresh;
    return { pending: inFlight > 0 || leaving, idleMs: Math.round(now - last),
             dueInMs: due < 0 ? -1 : Math.max(0, Math.round(due - now)) };
  } });
})();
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

QString ActivityWatch()
{
    return QString::fromLatin1(kActivityWatch);
}

QString PageActivity()
{
    return QStringLiteral("(function (report) { return report ? report() : null; })"
                          "(window[Symbol.for('harvella.activity')])");
}

} // namespace consolescripts
