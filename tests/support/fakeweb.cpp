#include "tests/support/fakeweb.h"

#include "core/tfileerror.h"
#include "web/tpartfile.h"

#include <QDir>
#include <QFileInfo>

namespace {

QStringList AttributeValues(const QString& text, const QString& tag, const QString& attribute)
{
    // Only double-quoted attribute values match, case-insensitively. `<a class=x
    // href="p?a=1&amp;b=2">` yields "p?a=1&b=2".
    const QRegularExpression re(QStringLiteral("<%1\\b[^>]*\\b%2=\"([^\"]*)\"").arg(tag, attribute),
                                QRegularExpression::CaseInsensitiveOption);
    QStringList values;
    for (auto it = re.globalMatch(text); it.hasNext();)
        values << it.next().captured(1).replace(QStringLiteral("&amp;"), QStringLiteral("&"));
    return values;
}

} // namespace

FakeWeb::Answer FakeWeb::Take(const QString& address, const QString& referer)
{
    std::function<void(const QString&)> hook;
    {
        std::lock_guard lock(m_mutex);
        m_requests << address;
        m_referers << referer;
        // The hook is copied under the lock and run outside it, so a hook may call `Set` or block
        // without deadlocking on the non-recursive mutex.
        hook = m_hook;
    }
    if (hook)
        hook(address);
    std::lock_guard lock(m_mutex);
    // An address with no answer gets 404 with an empty body.
    return m_answers.value(address, Answer{404, {}, {}});
}

TFetchResult FakeWeb::FetchPage(const QString& address, const QString& referer)
{
    const Answer answer = Take(address, referer);
    TFetchResult result;
    result.status = answer.status;
    result.contentType = answer.contentType;
    // A dropped answer is never ok, but it still carries half its body: a 10-byte body gives 5
    // bytes of text.
    result.ok = answer.status >= 200 && answer.status < 300 && !answer.dropAfterHalf;
    if (result.ok || answer.dropAfterHalf)
        result.text = QString::fromUtf8(
            answer.dropAfterHalf ? answer.body.left(answer.body.size() / 2) : answer.body);
    return result;
}

TFetchResult FakeWeb::FetchFile(const QString& address, const QString& referer,
                                const QString& localPath, const TFileCheck& check,
                                const TAdoptableFiles& adoptable)
{
    const Answer answer = Take(address, referer);
    TFetchResult result;
    result.status = answer.status;
    result.contentType = answer.contentType;
    // Non-2xx answers return before anything touches the disk.
    if (answer.status < 200 || answer.status >= 300)
        return result;
    // A full disk throws before the target directory is created.
    if (answer.diskFull)
        throw TFileError(
            QStringLiteral("Cannot write \"%1\": No space left on device").arg(localPath));
    QDir().mkpath(QFileInfo(localPath).absolutePath());
    TPartFile file(localPath);
    file.SetAdoptable(adoptable);
    if (!file.Open())
        throw TFileError(file.ErrorString());
    if (answer.dropAfterHalf) {
        // Like a broken transfer: part of the body arrives, the fetch fails.
        file.Write(answer.body.constData(), answer.body.size() / 2);
        result.status = 56;
        return result;
    }
    file.Write(answer.body.constData(), answer.body.size());
    // A failed content check leaves the part file uncommitted and reports only `rejected`.
    if (check && !check(file.Head(), answer.contentType)) {
        result.rejected = true;
        return result;
    }
    if (!file.Commit()) {
        // A commit that fails because the final name is taken is reported as a result. Any other
        // commit failure throws.
        if (!file.NameTaken())
            throw TFileError(file.ErrorString());
        result.nameTaken = true;
        return result;
    }
    result.ok = true;
    result.savedPath = file.FinalPath();
    return result;
}

QStringList FakeWeb::ExtractLinks(const QString& pageText)
{
    return AttributeValues(pageText, QStringLiteral("a"), QStringLiteral("href"));
}

QStringList FakeWeb::ExtractImageSources(const QString& pageText)
{
    return AttributeValues(pageText, QStringLiteral("img"), QStringLiteral("src"));
}

void FakeWeb::SaveDebugText(const QString& relativeName, const QString&)
{
    std::lock_guard lock(m_mutex);
    // Only the name is recorded; the text is dropped.
    m_debugNames << relativeName;
}
