#pragma once

// Waits at least the given number of milliseconds. On a thread that runs an
// event loop the thread's events are handled meanwhile, so windows stay
// responsive; on other threads it is a plain wait.
void DelayWithMessages(int milliseconds);
