#pragma once

#include "web/curlslist.h"

#include <QByteArray>
#include <QDateTime>
#include <QDeadlineTimer>
#include <QFlags>
#include <QObject>
#include <QString>
#include <QStringList>

#include <curl/curl.h>

#include <functional>

// The program's HTTP client: one GET per call, the body into memory or
// straight into a file, with the texts of the request and response headers,
// the cookies the request carried and a fixed set of error texts. Every
// instance draws its transfer handle, and with it the open connections, the
// cookies and the resolved names, from the shared cookie store
// (TCookieStore), so a request made after signing in through the browser
// console carries the session's cookies. An instance is used by one thread at
// a time; its events run on that thread, inside the transfer, and must not
// raise.
class TMSNWinInet : public QObject
{
    Q_OBJECT
public:
    // How the session reaches the network: ooDirect ignores any configured
    // proxy; the others use the proxy of the environment (http_proxy and the
    // like), as the system's settings would.
    enum TOpenOptions
    {
        ooDirect,
        ooPreconfig,
        ooPreconfigWithNoAutoProxy,
        ooProxy,
    };

    // Request flags. The cache, dialog and certificate flags of other HTTP
    // clients have no counterpart here and are not offered; certificate
    // errors are never ignored.
    enum TOpenURLOptionStyle : quint32
    {
        ouNoAutoRedirect = 1u << 10, // redirects are not followed
        ouPragmaNoCache = 1u << 14,  // sends "Pragma: no-cache"
        ouSecure = 1u << 16,         // an address without "https://" goes over TLS all the same
    };
    Q_DECLARE_FLAGS(TOpenURLOptions, TOpenURLOptionStyle)

    // Called after every chunk read from the network.
    using IdleEvent = std::function<void(TMSNWinInet& sender)>;
    // Called once the final response's headers are in, before its body;
    // clearing retrieveDoc declines the body ("Retrieval Denied").
    using HeaderReceivedEvent =
        std::function<void(TMSNWinInet& sender, CURL* request, int statusCode, bool& retrieveDoc)>;

    explicit TMSNWinInet(QObject* owner = nullptr);
    ~TMSNWinInet() override;

    // Published properties, with their values at creation.
    const QString& ApplicationName() const { return m_applicationName; } // "http generic"
    void SetApplicationName(const QString& name) { m_applicationName = name; }
    const QString& URL() const { return m_url; } // empty
    void SetURL(const QString& url);
    int TimeOut() const { return m_timeOut; } // 30 seconds
    void SetTimeOut(int seconds) { m_timeOut = seconds; }
    quint32 BufferSize() const { return m_bufferSize; } // 16384 bytes
    void SetBufferSize(quint32 bytes) { m_bufferSize = bytes; }
    quint16 Port() const { return m_port; } // 0: the port of the address
    void SetPort(quint16 port) { m_port = port; }
    // The proxy every request goes through ("http://host:port", also
    // https, socks4, socks5 and socks5h); empty: the environment's
    // http_proxy, https_proxy and no_proxy, as curl reads them.
    const QString& Proxy() const { return m_proxy; }
    void SetProxy(const QString& proxy) { m_proxy = proxy; }
    // True when text can name a proxy for SetProxy: empty, or an address of
    // one of the schemes above with a host.
    static bool IsProxyAddress(const QString& text);
    // Below this many bytes a second for the whole time-out a transfer
    // counts as stalled (1024); a transfer held back on purpose sets it low.
    long LowSpeedLimit() const { return m_lowSpeedLimit; }
    void SetLowSpeedLimit(long bytesPerSecond) { m_lowSpeedLimit = bytesPerSecond; }
    TOpenOptions OpenOptions() const { return m_openOptions; } // ooPreconfig
    void SetOpenOptions(TOpenOptions options) { m_openOptions = options; }
    TOpenURLOptions OpenURLOptions() const { return m_openURLOptions; } // none
    void SetOpenURLOptions(TOpenURLOptions options) { m_openURLOptions = options; }
    IdleEvent OnIdle;
    HeaderReceivedEvent OnHeaderReceived;
    // GetToFile: judges the complete body (its first bytes and the declared
    // content type) before it takes the file's name; false drops it.
    std::function<bool(const QByteArray& head, const QString& contentType)> OnFileCheck;
    // Asked about once a second during a transfer, also while no byte moves;
    // true breaks the transfer off ("Retrieval Interrupted", ErrorCode
    // CURLE_ABORTED_BY_CALLBACK). Runs on the transfer's thread.
    std::function<bool()> AbortRequested;
    // The largest body Get keeps in memory or GetToFile writes; a larger
    // one is refused ("Retrieval Interrupted", ErrorCode
    // CURLE_FILESIZE_EXCEEDED, LimitExceeded), and one whose declared length
    // is larger before any byte of it is taken. A page never comes near it;
    // a hostile or broken server must not fill memory or the disk.
    qint64 MaxContentSize() const { return m_maxContentSize; } // 64 MiB
    void SetMaxContentSize(qint64 bytes) { m_maxContentSize = bytes; }
    // The longest one call may take, redirects included, in seconds; 0 sets
    // no bound. A transfer still running then is broken off ("Retrieval
    // Interrupted", ErrorCode CURLE_OPERATION_TIMEDOUT, LimitExceeded), so a
    // server that streams without end cannot hold it, however fast it sends.
    int MaxTransferTime() const { return m_maxTransferTime; } // 0
    void SetMaxTransferTime(int seconds) { m_maxTransferTime = seconds; }

    // GetToFile: other files the body may already lie in; the first of them
    // with the same bytes stands for the download (see TPartFile).
    // Asked once the body is complete.
    std::function<QStringList()> AdoptableFiles;
    // GetToFile: a valid Last-Modified of the answer becomes the file's
    // modification time, as the picture's own date.
    bool KeepRemoteTime = false;

    // Request inputs.
    const QString& Referer() const { return m_referer; }
    void SetReferer(const QString& referer) { m_referer = referer; }
    // Additional header lines, separated by line breaks.
    const QString& ExtraHeaders() const { return m_extraHeaders; }
    void SetExtraHeaders(const QString& headers) { m_extraHeaders = headers; }
    // Sent after the headers; the verb stays GET.
    const QString& PostData() const { return m_postData; }
    void SetPostData(const QString& data) { m_postData = data; }

    // Parsed from URL; informational, the whole address is fetched.
    const QString& Host() const { return m_host; }
    const QString& ObjectPath() const { return m_objectPath; }
    const QString& BaseLocation() const { return m_baseLocation; }

    // Results of the last call.
    const QByteArray& Content() const { return m_content; }
    const QString& ResponseHeaders() const { return m_responseHeaders; }
    const QString& SentHeaders() const { return m_sentHeaders; }
    // The pieces of every Cookie header sent by this instance; Reset keeps them.
    const QStringList& Cookies() const { return m_cookies; }
    // A libcurl error code when the transfer failed (before a response or
    // during the body), the HTTP status when the status was not 2xx.
    int ErrorCode() const { return m_errorCode; }
    int Failed() const { return m_failed; }
    const QString& ErrorText() const { return m_errorText; }
    qint64 BytesTotal() const { return m_bytesTotal; }

    // Clears the results of the last call except Cookies.
    void Reset();
    // One GET of URL into Content; true on success. Never raises.
    bool Get();
    // One GET of URL into the file; true when the file is complete. The body
    // goes to a temporary file beside it that takes the file's name only when
    // the transfer succeeded, so a failure leaves no partial file; a non-2xx
    // answer creates nothing. A file already under the name is never
    // replaced (see TPartFile): one with the same bytes stands for the
    // download, any other one keeps its place (NameTaken). A body that came
    // without a declared length and starts as a JPEG or PNG picture is
    // complete only when it ends as one, since a dropped connection also
    // ends it; otherwise the call fails ("Retrieval Interrupted", ErrorCode
    // CURLE_PARTIAL_FILE). Only a whole answer (200, 203) is a file: any
    // other status fails with that status as ErrorCode. Raises TFileError when the file cannot be
    // created, written or put in place.
    bool GetToFile(const QString& fileName);
    // Content as text: in the charset the response names, else UTF-8 when the
    // bytes are valid UTF-8, else Latin-1 (one character per byte).
    QString ContentAsString() const;
    // The Content-Type of the last response, without parameters; may be empty.
    QString ContentType() const;
    // The value of the last response's first header of that name (any
    // letter case), trimmed; empty when it has none.
    QString ResponseHeader(const QString& name) const;
    // Where the last successful GetToFile left the bytes: the file's name,
    // or one of AdoptableFiles that held them already.
    const QString& SavedPath() const { return m_savedPath; }
    // The SHA-256 and size of the bytes the last successful GetToFile wrote.
    const QByteArray& SavedSha256() const { return m_savedSha256; }
    qint64 SavedSize() const { return m_savedSize; }
    // The last answer's valid Last-Modified, or invalid: a date that cannot
    // be read, or one more than a day ahead of the clock, is no picture's.
    QDateTime LastModified() const;
    // The last GetToFile was complete but OnFileCheck refused it.
    bool FileRejected() const { return m_fileRejected; }
    // The last GetToFile was complete, but a different file holds its name.
    bool NameTaken() const { return m_nameTaken; }
    // The last call broke off at MaxContentSize or MaxTransferTime.
    bool LimitExceeded() const { return m_limitExceeded; }

private:
    struct Transfer;

    // One request: set it up, transfer, then judge the result.
    bool Perform(const QString* fileName);
    bool PerformAt(const QByteArray& address, const QString* fileName);
    TCurlSlist RequestHeaders() const;
    CURLcode SetUpRequest(Transfer& t, const QByteArray& address, curl_slist* headers) const;
    bool TakeResult(Transfer& t, CURLcode rc);
    bool Fail(int code, const QString& text);
    QByteArray EncodedAddress() const;
    void CollectCookies();

    QString m_applicationName = QStringLiteral("http generic");
    QString m_url;
    int m_timeOut = 30;
    quint32 m_bufferSize = 16384;
    qint64 m_maxContentSize = 64 * 1024 * 1024;
    int m_maxTransferTime = 0;
    QDeadlineTimer m_deadline;
    quint16 m_port = 0;
    QString m_proxy;
    long m_lowSpeedLimit = 1024;
    TOpenOptions m_openOptions = ooPreconfig;
    TOpenURLOptions m_openURLOptions;

    QString m_referer;
    QString m_extraHeaders;
    QString m_postData;

    QString m_host;
    QString m_objectPath;
    QString m_baseLocation;

    QByteArray m_content;
    QString m_responseHeaders;
    QString m_sentHeaders;
    QStringList m_cookies;
    int m_errorCode = 0;
    bool m_fileRejected = false;
    bool m_nameTaken = false;
    bool m_limitExceeded = false;
    int m_failed = 0;
    QString m_errorText;
    qint64 m_bytesTotal = 0;
    QString m_savedPath;
    QByteArray m_savedSha256;
    qint64 m_savedSize = 0;
};

Q_DECLARE_OPERATORS_FOR_FLAGS(TMSNWinInet::TOpenURLOptions)

// Ends the browser session: drops every session cookie (one without an
// expiry) from the shared cookie store, on both sides of the console's
// mirror. Main thread.
void EndBrowserSession();
