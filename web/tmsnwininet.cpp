#include "web/tmsnwininet.h"

#include "core/textutil.h"
#include "core/tfileerror.h"
#include "web/curlslist.h"
#include "web/pictureend.h"
#include "web/tcookiestore.h"
#include "web/tpartfile.h"

#include <QNetworkCookie>
#include <QStringDecoder>
#include <QUrl>

#include <memory>

namespace {

const QString kNoSession = QStringLiteral("Unable to Open Internet Session");
const QString kNoConnection = QStringLiteral("Unable to Open Internet Connection");
const QString kNoRequest = QStringLiteral("Unable to Open HTTP Request");
const QString kNotSent = QStringLiteral("Unable to Send HTTP Request");
const QString kDenied = QStringLiteral("Retrieval Denied");
const QString kInterrupted = QStringLiteral("Retrieval Interrupted");

// Only plain and secure web addresses are fetched or followed: a link or a
// redirect must never reach local files or other protocols.
const char* const kWebProtocols = "http,https";
// A browser's limit; a redirect loop ends instead of running on.
constexpr long kMaxRedirects = 20;

bool IsSuccess(int status)
{
    return status >= 200 && status <= 299;
}

// The charset parameter of the Content-Type header, lower case; empty when
// the response names none.
QByteArray CharsetOf(const QString& headers)
{
    for (const QStringView line : QStringView(headers).split(QLatin1Char('\n'))) {
        if (!line.startsWith(QLatin1String("content-type:"), Qt::CaseInsensitive))
            continue;
        const qsizetype at = line.indexOf(QLatin1String("charset="), 0, Qt::CaseInsensitive);
        if (at < 0)
            return {};
        QStringView value = line.mid(at + 8);
        const qsizetype end = value.indexOf(QLatin1Char(';'));
        if (end >= 0)
            value = value.left(end);
        return value.trimmed().toLatin1().toLower().replace('"', "").replace('\'', "");
    }
    return {};
}

bool IsHex(char c)
{
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

// The host and port of an address; empty when they cannot name a server.
// The host is the text up to the first "/", so credentials in front of it
// are not honoured; a name in other letters than ASCII goes out in its
// ASCII-compatible form.
QByteArray EncodedHost(const QString& authority)
{
    if (authority.isEmpty() || authority.contains(QLatin1Char('@')))
        return {};
    for (const QChar c : authority)
        if (c.unicode() <= 32 || c.unicode() == 127)
            return {};
    if (authority.startsWith(QLatin1Char('['))) // an IPv6 literal
        return authority.toLatin1();
    const qsizetype colon = authority.lastIndexOf(QLatin1Char(':'));
    const QString name = colon < 0 ? authority : authority.left(colon);
    const QByteArray ascii = QUrl::toAce(name);
    if (ascii.isEmpty())
        return {};
    return colon < 0 ? ascii : ascii + authority.mid(colon).toLatin1();
}

// Path and query with what may not stand raw in an address percent-encoded
// (blanks, control characters, non-ASCII letters as UTF-8). Everything else,
// the page's own escapes included, stays as written: a decoded "%2E%2E"
// would turn a name made of dots into a step up the path.
QByteArray EncodedRest(const QString& rest)
{
    const QByteArray bytes = rest.toUtf8();
    QByteArray encoded;
    encoded.reserve(bytes.size());
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        const char c = bytes[i];
        const auto u = uchar(c);
        const bool escape =
            c == '%' && i + 2 < bytes.size() && IsHex(bytes[i + 1]) && IsHex(bytes[i + 2]);
        const bool raw =
            u > 32 && u < 127 && !QByteArrayView("\"<>\\^`{|}").contains(c) && (c != '%' || escape);
        if (raw) {
            encoded += c;
        } else {
            encoded += '%';
            encoded += QByteArray::number(u, 16).rightJustified(2, '0').toUpper();
        }
    }
    return encoded;
}

bool IsSecure(const QByteArray& address)
{
    return address.toLower().startsWith("https://");
}

bool IsPlain(const QByteArray& address)
{
    return address.toLower().startsWith("http://");
}

// The length the final response declared for its body, or -1 when it named none.
curl_off_t DeclaredLength(CURL* handle)
{
    curl_off_t length = -1;
    if (curl_easy_getinfo(handle, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length) != CURLE_OK)
        return -1;
    return length;
}

// Where a redirect that libcurl refused to follow (its scheme was not
// allowed) leads, when that is a plain web address.
QByteArray PlainRedirectTarget(CURL* handle)
{
    for (const CURLINFO info : {CURLINFO_REDIRECT_URL, CURLINFO_EFFECTIVE_URL}) {
        char* target = nullptr;
        if (curl_easy_getinfo(handle, info, &target) == CURLE_OK && target &&
            IsPlain(QByteArray(target)))
            return QByteArray(target);
    }
    return {};
}

} // namespace

// The state of one transfer, shared with libcurl's callbacks.
struct TMSNWinInet::Transfer
{
    TMSNWinInet& client;
    CURL* handle;
    const QString* fileName; // null: the body goes to Content
    std::unique_ptr<TPartFile> file;
    QString fileError;

    QByteArray sentHeaders;
    QByteArray responseHeaders;
    int status = 0;
    QString reason;
    bool headersDone = false;    // the latest response's header block is complete
    bool headersHandled = false; // OnHeaderReceived ran, the body was judged
    bool retrieve = true;
    bool tooLarge = false;
    bool tooLong = false;
    bool secureRedirectsOnly = false; // the Referer is secure, see SetUpRequest
    bool chunked = false;             // the latest response came in chunks

    // A file is only ever the whole resource: a part of it (206) or an
    // answer of another kind (204, 205) is no picture to keep.
    bool Accepted() const { return fileName ? status == 200 || status == 203 : IsSuccess(status); }

    static int OnProgress(void* self, curl_off_t, curl_off_t, curl_off_t, curl_off_t)
    {
        auto& t = *static_cast<Transfer*>(self);
        if (t.client.m_deadline.hasExpired()) {
            t.tooLong = true;
            return 1;
        }
        return t.client.AbortRequested && t.client.AbortRequested() ? 1 : 0;
    }

    // The final response announced a body larger than the client takes.
    bool DeclaredTooLarge()
    {
        tooLarge = DeclaredLength(handle) > client.m_maxContentSize;
        return tooLarge;
    }

    // Called once per transfer: tells the handler and decides whether the
    // body is wanted.
    bool HandleHeaders()
    {
        if (!headersHandled) {
            headersHandled = true;
            retrieve = true;
            if (client.OnHeaderReceived)
                client.OnHeaderReceived(client, handle, status, retrieve);
        }
        return Accepted() && retrieve;
    }

    bool OpenFile()
    {
        file = std::make_unique<TPartFile>(*fileName);
        file->SetAdoptable(client.AdoptableFiles);
        if (file->Open())
            return true;
        fileError = file->ErrorString();
        return false;
    }

    void StartResponse(const QByteArray& statusLine)
    {
        responseHeaders.clear();
        headersDone = false;
        chunked = false;
        // "HTTP/1.1 404 Not Found": the code, then the reason phrase.
        const QByteArray line = statusLine.trimmed();
        const qsizetype codeAt = line.indexOf(' ');
        const QByteArray rest = codeAt < 0 ? QByteArray() : line.mid(codeAt + 1).trimmed();
        const qsizetype reasonAt = rest.indexOf(' ');
        status = rest.left(reasonAt < 0 ? rest.size() : reasonAt).toInt();
        reason = reasonAt < 0 ? QString() : QString::fromLatin1(rest.mid(reasonAt + 1).trimmed());
    }

    void ReportCookie(const QByteArray& line)
    {
        TCookieStore& store = TCookieStore::Instance();
        if (!store.HasCookieListeners())
            return;
        char* effective = nullptr;
        curl_easy_getinfo(handle, CURLINFO_EFFECTIVE_URL, &effective);
        const QUrl origin = QUrl::fromEncoded(effective ? QByteArray(effective) : QByteArray());
        const QByteArray value = line.mid(line.indexOf(':') + 1).trimmed();
        for (const QNetworkCookie& cookie : QNetworkCookie::parseCookies(value))
            store.NotifyCookieSet(cookie, origin);
    }

    static size_t OnHeader(char* data, size_t size, size_t count, void* self)
    {
        auto& t = *static_cast<Transfer*>(self);
        const size_t length = size * count;
        const QByteArray line(data, qsizetype(length));
        if (line.startsWith("HTTP/")) {
            t.StartResponse(line);
        } else if (t.headersDone) {
            return length; // trailers after a chunked body
        }
        t.responseHeaders += line;
        if (line == "\r\n" || line == "\n") {
            t.headersDone = true;
            // A body announced larger than the client takes is refused
            // before it starts, and before its file exists.
            if (t.Accepted() && t.DeclaredTooLarge())
                return 0;
        } else if (qstrnicmp(line.constData(), "set-cookie:", 11) == 0) {
            t.ReportCookie(line);
        } else if (qstrnicmp(line.constData(), "transfer-encoding:", 18) == 0) {
            t.chunked = t.chunked || line.toLower().contains("chunked");
        }
        return length;
    }

    static size_t OnBody(char* data, size_t size, size_t count, void* self)
    {
        auto& t = *static_cast<Transfer*>(self);
        const size_t length = size * count;
        if (!t.headersHandled) {
            // The first chunk of the final response: a status outside 2xx or
            // a declining handler stops here, before any file exists.
            if (!t.HandleHeaders())
                return 0;
            if (t.fileName && !t.OpenFile())
                return 0;
        }
        if (!t.retrieve || !t.Accepted())
            return 0;
        if (t.client.m_bytesTotal + qint64(length) > t.client.m_maxContentSize) {
            t.tooLarge = true;
            return 0;
        }
        t.client.m_bytesTotal += qint64(length);
        if (t.file) {
            if (!t.file->Write(data, qint64(length))) {
                t.fileError = t.file->ErrorString();
                return 0;
            }
        } else {
            t.client.m_content.append(data, qsizetype(length));
        }
        if (t.client.OnIdle)
            t.client.OnIdle(t.client);
        return length;
    }

    static int OnDebug(CURL*, curl_infotype type, char* data, size_t size, void* self)
    {
        if (type != CURLINFO_HEADER_OUT)
            return 0;
        auto& t = *static_cast<Transfer*>(self);
        // A new request (the first, or one that follows a redirect): what
        // came back before belongs to the previous one.
        t.sentHeaders = QByteArray(data, qsizetype(size));
        t.responseHeaders.clear();
        t.status = 0;
        t.reason.clear();
        t.headersDone = false;
        return 0;
    }
};

TMSNWinInet::TMSNWinInet(QObject* owner) : QObject(owner)
{
    Reset();
}

TMSNWinInet::~TMSNWinInet() = default;

void TMSNWinInet::SetURL(const QString& url)
{
    m_url = url;
    m_host.clear();
    m_objectPath.clear();
    m_baseLocation.clear();
    QString s = url;
    if (s.left(7).toLower() == QLatin1String("http://"))
        s.remove(0, 7);
    else if (s.left(8).toLower() == QLatin1String("https://"))
        s.remove(0, 8);
    if (s.isEmpty())
        return;
    if (s.endsWith(QLatin1Char('/')))
        s.chop(1);
    const qsizetype slash = s.indexOf(QLatin1Char('/'));
    if (slash < 0) {
        m_host = s;
        m_baseLocation = s;
        return;
    }
    m_host = s.left(slash);
    const QString rest = s.mid(slash + 1);
    const qsizetype last = rest.lastIndexOf(QLatin1Char('/'));
    m_baseLocation = last < 0 ? m_host : m_host + QLatin1Char('/') + rest.left(last);
    m_objectPath = QLatin1Char('/') + rest;
}

void TMSNWinInet::Reset()
{
    m_content.clear();
    m_errorText.clear();
    m_errorCode = 0;
    m_fileRejected = false;
    m_nameTaken = false;
    m_limitExceeded = false;
    m_failed = 0;
    m_bytesTotal = 0;
    m_savedPath.clear();
    m_savedSha256.clear();
    m_savedSize = 0;
}

bool TMSNWinInet::Get()
{
    return Perform(nullptr);
}

bool TMSNWinInet::GetToFile(const QString& fileName)
{
    return Perform(&fileName);
}

QString TMSNWinInet::ContentAsString() const
{
    if (const QByteArray charset = CharsetOf(m_responseHeaders); !charset.isEmpty()) {
        QStringDecoder named(charset.constData());
        if (named.isValid())
            return named.decode(m_content);
    }
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = utf8.decode(m_content);
    return utf8.hasError() ? QString::fromLatin1(m_content) : text;
}

QString TMSNWinInet::ResponseHeader(const QString& name) const
{
    for (const QStringView line : QStringView(m_responseHeaders).split(QLatin1Char('\n'))) {
        if (line.startsWith(name, Qt::CaseInsensitive) && line.size() > name.size() &&
            line.at(name.size()) == QLatin1Char(':'))
            return line.mid(name.size() + 1).trimmed().toString();
    }
    return {};
}

QString TMSNWinInet::ContentType() const
{
    return ResponseHeader(QStringLiteral("Content-Type")).section(QLatin1Char(';'), 0, 0).trimmed();
}

bool TMSNWinInet::Fail(int code, const QString& text)
{
    m_errorCode = code;
    m_failed = 1;
    m_errorText = text;
    return false;
}

QByteArray TMSNWinInet::EncodedAddress() const
{
    if (m_url.isEmpty())
        return {};
    const bool secure = m_openURLOptions.testFlag(ouSecure);
    QString scheme = secure ? QStringLiteral("https") : QStringLiteral("http");
    QString rest = m_url;
    if (const qsizetype mark = rest.indexOf(QLatin1String("://")); mark >= 0) {
        // Other schemes stay as written, for libcurl to refuse.
        const QString given = rest.left(mark).toLower();
        if (!(secure && given == QLatin1String("http")))
            scheme = given;
        rest.remove(0, mark + 3);
    }
    // Without a scheme the first segment is the host, as in the split.
    qsizetype hostEnd = 0;
    while (hostEnd < rest.size() && !QStringLiteral("/?#").contains(rest.at(hostEnd)))
        ++hostEnd;
    const QByteArray host = EncodedHost(rest.left(hostEnd));
    if (host.isEmpty())
        return {};
    return scheme.toLatin1() + "://" + host + EncodedRest(rest.mid(hostEnd));
}

void TMSNWinInet::CollectCookies()
{
    for (const QStringView line : QStringView(m_sentHeaders).split(QLatin1Char('\n'))) {
        const QString trimmed = TrimControl(line.toString());
        if (!trimmed.left(7).startsWith(QLatin1String("Cookie:"), Qt::CaseInsensitive))
            continue;
        const QString value = TrimControl(trimmed.mid(7));
        for (const QString& piece : value.split(QLatin1Char(';')))
            m_cookies.append(TrimControl(piece));
        return;
    }
}

bool TMSNWinInet::Perform(const QString* fileName)
{
    Reset();
    m_responseHeaders.clear();
    m_sentHeaders.clear();
    const QByteArray address = EncodedAddress();
    if (address.isEmpty())
        return Fail(CURLE_URL_MALFORMAT, kNoConnection);
    // One bound for the whole call, a redirect to a plain address included.
    m_deadline = m_maxTransferTime > 0 ? QDeadlineTimer(qint64(m_maxTransferTime) * 1000)
                                       : QDeadlineTimer(QDeadlineTimer::Forever);
    return PerformAt(address, fileName);
}

bool TMSNWinInet::PerformAt(const QByteArray& address, const QString* fileName)
{
    // libcurl keeps the size within its own bounds.
    TCurlHandlePool::Lease lease = TCookieStore::Instance().AcquireHandle(
        long(qMin<quint32>(m_bufferSize, CURL_MAX_READ_SIZE)));
    if (!lease)
        return Fail(CURLE_FAILED_INIT, kNoSession);

    Transfer t{*this, lease.get(), fileName};
    TCurlSlist headers = RequestHeaders();
    if (const CURLcode rc = SetUpRequest(t, address, headers.get()); rc != CURLE_OK)
        return Fail(rc, kNoRequest);
    const CURLcode rc = curl_easy_perform(t.handle);
    if (rc == CURLE_UNSUPPORTED_PROTOCOL && t.secureRedirectsOnly) {
        // The chain left the secure pages: it goes on from the plain address
        // as a request of its own, which tells no Referer.
        if (const QByteArray plain = PlainRedirectTarget(t.handle); !plain.isEmpty()) {
            lease = {};
            return PerformAt(plain, fileName);
        }
    }
    m_responseHeaders = QString::fromLatin1(t.responseHeaders);
    m_sentHeaders = QString::fromLatin1(t.sentHeaders);
    CollectCookies();
    return TakeResult(t, rc);
}

TCurlSlist TMSNWinInet::RequestHeaders() const
{
    TCurlSlist headers;
    for (const QString& line : m_extraHeaders.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        const QByteArray bytes = line.trimmed().toUtf8();
        if (!bytes.isEmpty())
            AppendLine(headers, bytes.constData());
    }
    if (m_openURLOptions.testFlag(ouPragmaNoCache))
        AppendLine(headers, "Pragma: no-cache");
    return headers;
}

CURLcode TMSNWinInet::SetUpRequest(Transfer& t, const QByteArray& address,
                                   curl_slist* headers) const
{
    // libcurl copies every text it is given here, so the texts may go after the call.
    CURL* handle = t.handle;
    const QByteArray agent = m_applicationName.toUtf8();
    const QByteArray referer = m_referer.toUtf8();
    const QByteArray post = m_postData.toUtf8();
    CURLcode rc = CURLE_OK;
    const auto set = [&](CURLoption option, auto value) {
        if (rc == CURLE_OK)
            rc = curl_easy_setopt(handle, option, value);
    };
    set(CURLOPT_URL, address.constData());
    set(CURLOPT_PROTOCOLS_STR, kWebProtocols);
    set(CURLOPT_REDIR_PROTOCOLS_STR, kWebProtocols);
    set(CURLOPT_FOLLOWLOCATION, long(!m_openURLOptions.testFlag(ouNoAutoRedirect)));
    set(CURLOPT_MAXREDIRS, kMaxRedirects);
    set(CURLOPT_HTTP_VERSION, long(CURL_HTTP_VERSION_1_1));
    set(CURLOPT_NOSIGNAL, 1L);
    set(CURLOPT_COOKIEFILE, ""); // the share's cookies, sent and stored
    // Every coding libcurl can decode is offered and decoded, so a
    // compressed answer is never kept as the picture; the size bound counts
    // the decoded bytes.
    set(CURLOPT_ACCEPT_ENCODING, "");
    if (!agent.isEmpty())
        set(CURLOPT_USERAGENT, agent.constData());
    // A secure page's address is not told to a plain one, as browsers do;
    // libcurl would send it on every hop of a redirect chain, so a chain
    // with a secure Referer may only follow secure addresses (PerformAt goes
    // on without it).
    if (!referer.isEmpty() && !(IsSecure(referer) && IsPlain(address))) {
        set(CURLOPT_REFERER, referer.constData());
        if (IsSecure(referer)) {
            set(CURLOPT_REDIR_PROTOCOLS_STR, "https");
            t.secureRedirectsOnly = true;
        }
    }
    // As curl and OpenSSL's own tools do, a certificate file named in
    // SSL_CERT_FILE replaces the system's trusted authorities.
    if (const QByteArray trusted = qgetenv("SSL_CERT_FILE"); !trusted.isEmpty())
        set(CURLOPT_CAINFO, trusted.constData());
    if (headers)
        set(CURLOPT_HTTPHEADER, headers);
    if (!post.isEmpty()) {
        set(CURLOPT_POSTFIELDSIZE_LARGE, curl_off_t(post.size()));
        set(CURLOPT_COPYPOSTFIELDS, post.constData());
        set(CURLOPT_CUSTOMREQUEST, "GET");
    }
    if (m_port != 0)
        set(CURLOPT_PORT, long(m_port));
    const QByteArray proxy = m_proxy.trimmed().toUtf8();
    if (m_openOptions == ooDirect)
        set(CURLOPT_PROXY, "");
    else if (!proxy.isEmpty())
        set(CURLOPT_PROXY, proxy.constData());
    if (m_timeOut > 0) {
        // A connection that does not open, or a transfer that moves no byte
        // for TimeOut seconds while sending or receiving, ends the call.
        set(CURLOPT_CONNECTTIMEOUT, long(m_timeOut));
        // A server that trickles a byte now and then must not hold a
        // worker for ever.
        set(CURLOPT_LOW_SPEED_LIMIT, m_lowSpeedLimit);
        set(CURLOPT_LOW_SPEED_TIME, long(m_timeOut));
    }
    set(CURLOPT_XFERINFOFUNCTION, &Transfer::OnProgress);
    set(CURLOPT_XFERINFODATA, &t);
    set(CURLOPT_NOPROGRESS, 0L);
    set(CURLOPT_HEADERFUNCTION, &Transfer::OnHeader);
    set(CURLOPT_HEADERDATA, &t);
    set(CURLOPT_WRITEFUNCTION, &Transfer::OnBody);
    set(CURLOPT_WRITEDATA, &t);
    // The debug channel is the one place libcurl shows the request headers
    // as they went out, Cookie line included.
    set(CURLOPT_DEBUGFUNCTION, &Transfer::OnDebug);
    set(CURLOPT_DEBUGDATA, &t);
    set(CURLOPT_VERBOSE, 1L);
    return rc;
}

bool TMSNWinInet::TakeResult(Transfer& t, CURLcode rc)
{
    if (!t.fileError.isEmpty()) {
        m_failed = 1;
        m_errorText = kInterrupted;
        throw TFileError(t.fileError);
    }
    if (!t.headersDone) {
        const bool badAddress = rc == CURLE_URL_MALFORMAT || rc == CURLE_UNSUPPORTED_PROTOCOL;
        m_limitExceeded = t.tooLong;
        return Fail(t.tooLong ? CURLE_OPERATION_TIMEDOUT
                              : (rc != CURLE_OK ? rc : CURLE_WEIRD_SERVER_REPLY),
                    badAddress ? kNoConnection : kNotSent);
    }
    t.HandleHeaders();
    if (!t.Accepted())
        return Fail(t.status, t.reason);
    if (!t.retrieve) {
        m_failed = 0;
        m_errorText = kDenied;
        return false;
    }
    if (t.tooLarge || t.tooLong) {
        m_limitExceeded = true;
        return Fail(t.tooLarge ? CURLE_FILESIZE_EXCEEDED : CURLE_OPERATION_TIMEDOUT, kInterrupted);
    }
    if (rc != CURLE_OK)
        return Fail(rc, kInterrupted);
    if (t.fileName) {
        if (!t.file && !t.OpenFile())
            throw TFileError(t.fileError);
        // Only a body that ended with its connection can have been cut off
        // unseen: libcurl checks a declared length and the end of a chunked
        // body itself, and many cameras write bytes after a picture's end.
        if (DeclaredLength(t.handle) < 0 && !t.chunked &&
            !pictureend::EndsAsItsFormatEnds(t.file->Head(), t.file->Tail()))
            return Fail(CURLE_PARTIAL_FILE, kInterrupted);
        if (OnFileCheck && !OnFileCheck(t.file->Head(), ContentType())) {
            m_fileRejected = true;
            m_failed = 1;
            m_errorText = kDenied;
            return false;
        }
        if (KeepRemoteTime)
            if (const QDateTime date = LastModified(); date.isValid())
                t.file->SetModificationTime(date.toMSecsSinceEpoch());
        if (!t.file->Commit()) {
            if (t.file->Vanished())
                return Fail(CURLE_WRITE_ERROR, kInterrupted);
            if (!t.file->NameTaken())
                throw TFileError(t.file->ErrorString());
            m_nameTaken = true;
            m_failed = 1;
            m_errorText = kDenied;
            return false;
        }
        m_savedPath = t.file->FinalPath();
        m_savedSha256 = t.file->Sha256();
        m_savedSize = t.file->Size();
    }
    return true;
}

bool TMSNWinInet::IsProxyAddress(const QString& text)
{
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return true;
    const QUrl url(trimmed, QUrl::StrictMode);
    static const QStringList kSchemes = {QStringLiteral("http"), QStringLiteral("https"),
                                         QStringLiteral("socks4"), QStringLiteral("socks5"),
                                         QStringLiteral("socks5h")};
    return url.isValid() && kSchemes.contains(url.scheme().toLower()) && !url.host().isEmpty() &&
           url.path().length() <= 1 && !url.hasQuery() && !url.hasFragment();
}

QDateTime TMSNWinInet::LastModified() const
{
    // libcurl reads every date form HTTP has known.
    const time_t seconds = curl_getdate(
        ResponseHeader(QStringLiteral("Last-Modified")).toLatin1().constData(), nullptr);
    if (seconds <= 0)
        return {};
    const QDateTime date = QDateTime::fromSecsSinceEpoch(qint64(seconds), Qt::UTC);
    return date > QDateTime::currentDateTimeUtc().addDays(1) ? QDateTime() : date;
}

void EndBrowserSession()
{
    TCookieStore::Instance().EndSession();
}
