#include "web/tcurlhandlepool.h"

void TCurlHandlePool::Returner::operator()(CURL* handle) const
{
    if (pool)
        pool->Release(handle);
    else
        curl_easy_cleanup(handle);
}

TCurlHandlePool::TCurlHandlePool(CURLSH* share, std::size_t maxIdle)
    : m_share(share), m_maxIdle(maxIdle)
{
}

TCurlHandlePool::~TCurlHandlePool()
{
    Clear();
}

void TCurlHandlePool::Clear()
{
    std::vector<CURL*> idle;
    {
        const std::lock_guard lock(m_mutex);
        idle.swap(m_idle);
    }
    for (CURL* handle : idle)
        curl_easy_cleanup(handle);
}

CURL* TCurlHandlePool::Create() const
{
    CURL* handle = curl_easy_init();
    if (handle)
        curl_easy_setopt(handle, CURLOPT_SHARE, m_share);
    return handle;
}

TCurlHandlePool::Lease TCurlHandlePool::Acquire(long bufferSize)
{
    CURL* handle = nullptr;
    {
        const std::lock_guard lock(m_mutex);
        if (!m_idle.empty()) {
            // The most recently used handle is the likeliest to hold a live
            // connection.
            handle = m_idle.back();
            m_idle.pop_back();
        }
    }
    // libcurl refuses a new buffer size on a handle whose last transfer
    // failed early (it still holds that transfer's buffer); such a handle
    // is replaced by a fresh one.
    if (handle && curl_easy_setopt(handle, CURLOPT_BUFFERSIZE, bufferSize) != CURLE_OK) {
        curl_easy_cleanup(handle);
        handle = nullptr;
    }
    if (!handle) {
        handle = Create();
        if (handle && curl_easy_setopt(handle, CURLOPT_BUFFERSIZE, bufferSize) != CURLE_OK) {
            curl_easy_cleanup(handle);
            handle = nullptr;
        }
    }
    return Lease(handle, Returner{handle ? this : nullptr});
}

void TCurlHandlePool::Release(CURL* handle)
{
    // Reset drops every option and callback of the last transfer but keeps
    // the live connections and the share. libcurl 7.88 forgets the list of
    // cookie files there without freeing it, a few bytes every transfer for
    // as long as the program runs; emptying the list first frees it. That
    // also detaches the handle from the share's cookies, so the handle joins
    // the share again after the reset (which also restores the share's
    // session cache limits the reset put back to their defaults).
    curl_easy_setopt(handle, CURLOPT_COOKIEFILE, nullptr);
    curl_easy_reset(handle);
    curl_easy_setopt(handle, CURLOPT_SHARE, m_share);
    {
        const std::lock_guard lock(m_mutex);
        if (m_idle.size() < m_maxIdle) {
            m_idle.push_back(handle);
            return;
        }
    }
    curl_easy_cleanup(handle);
}
