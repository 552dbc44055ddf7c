#include "engine/tengineservices.h"

#include "web/tmsnwininet.h"

TEngineServices::TEngineServices(const Inputs& inputs)
    : m_console(inputs.console), m_service(inputs.service), m_pauses(inputs.pauses),
      m_web(inputs.options, inputs.service), m_sequences(inputs.console, inputs.pauses),
      m_session({inputs.console, m_sequences, inputs.store, m_web, inputs.prompts, inputs.shell,
                 inputs.host, &EndBrowserSession, inputs.storeCredentials},
                inputs.service)
{
}

TCrawlServices TEngineServices::CrawlServices(IViewerHandoff* viewer)
{
    TCrawlServices crawl;
    crawl.console = &m_console;
    crawl.web = &m_web;
    crawl.history = &m_history;
    crawl.viewer = viewer;
    crawl.sound = &m_sound;
    crawl.service = m_service;
    crawl.pauses = m_pauses;
    return crawl;
}
