#pragma once

#include <functional>
#include <vector>

namespace kestrova {

// What the online rule needs to know about one address of one network interface.
struct InterfaceAddress {
    unsigned Flags = 0;      // IFF_* flags of the interface
    int Family = 0;          // AF_INET, AF_INET6, or another family (AF_PACKET, ...)
    bool LinkLocal = false;  // fe80::/10 or 169.254.0.0/16
};

// True when some interface other than the loopback is up and running and has an IPv4 or IPv6
// address that reaches beyond its own link.
bool AnyInterfaceOnline(const std::vector<InterfaceAddress>& addresses);

// The rule applied to this machine's interfaces right now; false when they cannot be read.
bool IsOnline();

// Answers whether it is worth trying to download now. Tests pass their own.
using OnlineTest = std::function<bool()>;

// IsOnline.
OnlineTest DefaultOnlineTest();

}  // namespace kestrova
