#pragma once

// The scripted web lives in tests/support; the crawl job's tests and the
// download run's window tests still include it from here.
#include "tests/support/fakeweb.h"
