#pragma once

// The pages of the browser console tests.
namespace {

const char* const kNoForms = R"html(<html><body><input name="user" value="kept">
<div id="log"></div><a name="target-only">no href</a></body></html>)html";

const char* const kTwoForms = R"html(<html><body>
<form name="f1"><input name="user" value="a"><input type="checkbox" name="cbConsent">
<input type="button" name="go" value="Go" onclick="log('1')"></form>
<form name="f2"><input name="user" value="b"><input type="checkbox" name="cbconsent">
<input type="button" name="go" value="Go" onclick="log('2')">
<input type="button" name="other" value="Continue" onclick="log('3')"></form>
<div id="log"></div>
<script>function log(t) { document.getElementById('log').textContent += t; }</script>
</body></html>)html";

const char* const kAnchors = R"html(<html><body>
<a href="/g/one?x=1">one</a>
<p><a href="http://127.0.0.9/two">two</a></p>
<a href="three.html">three</a>
</body></html>)html";

const char* const kClickToRefresh = R"html(<html><body>
<form action="/refreshing" method="get"><input type="submit" name="go" value="Sign In"></form>
</body></html>)html";

const char* const kRefreshing = R"html(<html><head>
<meta http-equiv="refresh" content="600;url=/twoforms">
</head><body>wait
</body></html>)html";

// Pages that move on, or change, a while after their load has ended.
const char* const kScriptRedirect = R"html(<html><body>first
<script>setTimeout(function () { location.href = '/target'; }, 500);</script></body></html>)html";

// Timers the page names by a string of code, and one that repeats: the page
// moves on through either.
const char* const kStringTimerRedirect = R"html(<html><body>first
<script>setTimeout("location.href = '/target'", 800);</script></body></html>)html";

const char* const kIntervalRedirect = R"html(<html><body>first
<script>var ticks = 0; setInterval(function () { if (++ticks == 2) location.href = '/target'; },
400);</script></body></html>)html";

const char* const kRefreshSoon = R"html(<html><head>
<meta http-equiv="refresh" content="1;url=/target"></head><body>first</body></html>)html";

const char* const kClickToRefreshSoon = R"html(<html><body>
<form action="/refreshsoon" method="get"><input type="submit" name="go" value="Sign In"></form>
</body></html>)html";

const char* const kLateContent = R"html(<html><body><div id="late">waiting</div>
<script>fetch('/slowanswer').then(function (r) { return r.text(); })
  .then(function (t) { document.getElementById('late').textContent = t; });</script>
</body></html>)html";

const char* const kFarTimer = R"html(<html><body>
<script>setTimeout(function () { location.href = '/target'; }, 60000);</script></body></html>)html";

const char* const kHeldRequest = R"html(<html><body>
<script>fetch('/held');</script></body></html>)html";

const char* const kScriptError = R"html(<html><body>
<script>noSuchFunction();</script>still here</body></html>)html";

const char* const kPopUps = R"html(<html><body>
<script>setInterval(function () { window.open('/target'); }, 5);</script>pop-ups</body></html>)html";

const char* const kSpin = R"html(<html><body>
<script>while (true) {}</script></body></html>)html";

const char* const kSetCookie = R"html(<html><body><script>
document.cookie = 'fromPage=42; path=/';
document.cookie = 'kept=1; path=/; max-age=3600';
</script>cookies set</body></html>)html";

constexpr int kHugeLines = 60000;

} // namespace
