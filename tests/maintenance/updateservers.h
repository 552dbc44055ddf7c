#pragma once

#include "core/tserviceconfig.h"
#include "tools/groupsim/groupsimserver.h"

// The service configuration of the update tests: the emulator's three update
// servers and a web site address nothing answers on.
inline const QString kUpdateTestWebSite = QStringLiteral("http://127.0.0.2:1/tarnwick/");

inline TServiceConfig UpdateTestConfig(const GroupSimServer& sim)
{
    TServiceConfig config;
    config.strWebSite = kUpdateTestWebSite;
    config.strUpdateServers = {sim.updateServer(1), sim.updateServer(2), sim.updateServer(3)};
    return config;
}
