/*
 * Builds the engine's shared services from one set of inputs and hands out the borrowed pointers
 * that a download run needs. The session controller is wired to the page access and page sequences
 * built just before it, to two reachability probes, and to the sign-in stop requests that the page
 * access also obeys.
 */
#include "engine/tengineservices.h"

#include "core/tmsndownloadoptions.h"
#include "web/reachability.h"
#include "web/tmsnwininet.h"

#include <QUrl>

namespace {

// Long enough for a slow network to open a connection, short enough that a
// host that swallows it is named soon.
constexpr int kProbeSeconds = 15;

} // namespace

// The initializers run in the members' declared order, so m_signInStop, m_web and m_sequences
// exist before m_session takes them; reordering the members would hand the session unbuilt
// objects.
TEngineServices::TEngineServices(const Inputs& inputs)
    : m_console(inputs.console), m_service(inputs.service), m_pauses(inputs.pauses),
      m_web(inputs.options, inputs.service, &m_signInStop),
      m_sequences(inputs.console, inputs.pauses),
      m_session({inputs.console, m_sequences, inputs.store, m_web, inputs.prompts, inputs.shell,
                 inputs.host, &EndBrowserSession, inputs.storeCredentials,
                 [&options = inputs.options](const QString& address) {
                     // The options are captured by reference, so a probe always uses the proxy
                     // that is set when it runs, not the one set at construction.
                     return reachability::UnreachableReason(address, kProbeSeconds,
                                                            options.strProxy);
                 },
                 [&options = inputs.options] {
                     return TSessionController::ProxyNoAnswer{
                         QUrl(options.strProxy.trimmed()).toDisplayString(QUrl::RemoveUserInfo),
                         reachability::UnreachableProxyReason(options.strProxy, kProbeSeconds)};
                 },
                 &m_signInStop},
                inputs.service)
{
}

TDownloadServices TEngineServices::DownloadServices(IViewerHandoff* viewer)
{
    TDownloadServices crawl;
    crawl.console = &m_console;
    crawl.web = &m_web;
    crawl.history = &m_history;
    crawl.viewer = viewer;
    crawl.sound = &m_sound;
    crawl.service = m_service;
    crawl.pauses = m_pauses;
    return crawl;
}
