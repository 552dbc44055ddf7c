#pragma once

// A queued call (QMetaObject::invokeMethod with Qt::QueuedConnection) hands
// what a worker thread wrote to the main thread through Qt's event queue. Qt
// is not built with ThreadSanitizer, so the queue's lock is invisible to it
// and every such hand-over would look like a data race. These two calls tell
// ThreadSanitizer about the hand-over: the worker releases the object before
// it posts the call, the main thread acquires it when the call runs. A
// thread's end seen through QThread::wait is handed over the same way. In every
// other build they do nothing.

#if defined(__has_feature)
#if __has_feature(thread_sanitizer)
#define HARVELLA_THREAD_SANITIZER 1
#endif
#endif

#ifdef HARVELLA_THREAD_SANITIZER
extern "C" void __tsan_acquire(void* address);
extern "C" void __tsan_release(void* address);

inline void HandOverRelease(const void* object)
{
    __tsan_release(const_cast<void*>(object));
}
inline void HandOverAcquire(const void* object)
{
    __tsan_acquire(const_cast<void*>(object));
}
#else
inline void HandOverRelease(const void*) {}
inline void HandOverAcquire(const void*) {}
#endif
