// Host-name lookup with a deadline: the OS resolver blocks for as long as its servers keep it waiting,
// so a lookup that must end in time runs on a helper thread and is waited for only as long as allowed.
#pragma once

#include <string>

// A lookup of one name to an IPv4 address in host byte order; false when the name does not resolve.
using HostLookupFunction = bool (*)(const std::string& name, unsigned* address);

// The OS resolver's lookup (getaddrinfo, IPv4 only).
bool OsHostLookup(const std::string& name, unsigned* address);

// Replaces the lookup the sockets use (tests fake a resolver that never answers); answers the one before.
HostLookupFunction SetHostLookup(HostLookupFunction lookup);

// Looks the name up within budgetMs milliseconds (-1: as long as it takes, on the calling thread). A
// lookup still running when the time is up is left to finish on its own; the answer is then false with
// timedOut set.
bool LookupHost(const std::string& name, unsigned* address, int budgetMs, bool* timedOut);
