#pragma once

#include <QString>

// Whether anything answers at an address, asked before a long sequence of
// page loads so that a service that is not running is reported at once with
// the reason the connection failed, instead of after every retry of the
// browser. Blocks the calling thread for at most timeoutSeconds.
namespace reachability {

// Empty when a connection to the address's host and port opens (for https
// also its secure handshake); otherwise why not, as a short translated text
// such as "connection refused". Through the proxy when one is given (then
// only the proxy's connection is tried), else the environment's, as the
// sign-in goes.
QString UnreachableReason(const QString& address, int timeoutSeconds,
                          const QString& proxy = QString());

// Empty when a connection to the proxy itself opens (or no proxy is given);
// otherwise why not. Asked once the way through the proxy failed, so that a
// proxy that is not running is named as such and not as the address behind
// it.
QString UnreachableProxyReason(const QString& proxy, int timeoutSeconds);

} // namespace reachability
