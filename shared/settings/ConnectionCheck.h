#pragma once

#include <ifaddrs.h>

// The system half of the connection check, apart so that tests can hand it interface lists.
// True when an interface other than loopback is up and running.
bool HasActiveInterface(const ifaddrs* interfaces);
