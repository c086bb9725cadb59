#include "core/fetch/online_check.h"

#include <arpa/inet.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <netinet/in.h>
#include <sys/socket.h>

namespace kestrova {
namespace {

bool IsLinkLocal(const sockaddr* address) {
    if (address->sa_family == AF_INET6) {
        const auto* v6 = reinterpret_cast<const sockaddr_in6*>(address);
        return IN6_IS_ADDR_LINKLOCAL(&v6->sin6_addr);
    }
    if (address->sa_family == AF_INET) {
        const auto* v4 = reinterpret_cast<const sockaddr_in*>(address);
        return (ntohl(v4->sin_addr.s_addr) & 0xFFFF0000u) == 0xA9FE0000u;  // 169.254.0.0/16
    }
    return false;
}

}  // namespace

bool AnyInterfaceOnline(const std::vector<InterfaceAddress>& addresses) {
    for (const InterfaceAddress& address : addresses) {
        const bool usable = (address.Flags & IFF_UP) != 0 && (address.Flags & IFF_RUNNING) != 0 &&
                            (address.Flags & IFF_LOOPBACK) == 0;
        const bool routable =
            (address.Family == AF_INET || address.Family == AF_INET6) && !address.LinkLocal;
        // Every interface has a link-local IPv6 address as soon as its cable is in, even when
        // no router or DHCP server answers; only a wider address means a feed server is in reach.
        if (usable && routable) {
            return true;
        }
    }
    return false;
}

bool IsOnline() {
    ifaddrs* list = nullptr;
    if (::getifaddrs(&list) != 0) {
        return false;
    }
    std::vector<InterfaceAddress> addresses;
    for (const ifaddrs* entry = list; entry != nullptr; entry = entry->ifa_next) {
        if (entry->ifa_addr == nullptr) {
            continue;
        }
        addresses.push_back(
            {entry->ifa_flags, entry->ifa_addr->sa_family, IsLinkLocal(entry->ifa_addr)});
    }
    ::freeifaddrs(list);
    return AnyInterfaceOnline(addresses);
}

OnlineTest DefaultOnlineTest() {
    return [] { return IsOnline(); };
}

}  // namespace kestrova
