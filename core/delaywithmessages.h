#pragma once

// Waits at least the given number of milliseconds. On a thread that runs an
// event loop the thread's events are handled meanwhile, so windows stay
// responsive; on other threads it is a plain wait.
void DelayWithMessages(int milliseconds);

// Waits at least the given number of milliseconds. On the application's
// main thread, where the windows live and the sign-in and the group list
// are fetched, its events are handled meanwhile, so that a window stays
// alive and its Cancel or a signal reaches the waiting code. Any other
// thread sleeps: a download run's threads have no events anyone waits for.
void DelayOnMainThreadWithMessages(int milliseconds);
