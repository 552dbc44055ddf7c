#pragma once

#include <curl/curl.h>

#include <cstddef>
#include <memory>
#include <mutex>
#include <vector>

// Keeps finished libcurl easy handles for the next transfer. A handle keeps
// its open connections between transfers, so clients that follow each other
// reuse them instead of paying a new connection per file. (libcurl's shared
// connection cache is not safe across threads, so connections travel between
// client instances with the handles instead.) Every handle is attached to the
// store's share. Any thread.
class TCurlHandlePool
{
public:
    struct Returner
    {
        TCurlHandlePool* pool = nullptr;
        void operator()(CURL* handle) const;
    };
    // The handle goes back to the pool when the lease ends.
    using Lease = std::unique_ptr<CURL, Returner>;

    TCurlHandlePool(CURLSH* share, std::size_t maxIdle);
    ~TCurlHandlePool();
    TCurlHandlePool(const TCurlHandlePool&) = delete;
    TCurlHandlePool& operator=(const TCurlHandlePool&) = delete;

    // A handle with default options and the given receive buffer size,
    // attached to the share; empty when libcurl cannot create one.
    Lease Acquire(long bufferSize);
    // Frees the idle handles, which closes their connections.
    void Clear();

private:
    CURL* Create() const;
    void Release(CURL* handle);

    CURLSH* m_share;
    std::size_t m_maxIdle;
    std::mutex m_mutex;
    std::vector<CURL*> m_idle;
};
