/*
 * Checks the rule that decides whether the machine counts as online. A table of interface-address
 * lists is fed to AnyInterfaceOnline, and each result is compared with the expected answer. Each
 * entry is built from interface flags, an address family and a link-local marker. A second test
 * only requires that DefaultOnlineTest exists and agrees with IsOnline, because the real machine's
 * state can't be predicted.
 */
#include "core/fetch/online_check.h"

#include <net/if.h>
#include <sys/socket.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kestrova {
namespace {

// An ordinary interface is both up and running; kLoopback adds IFF_LOOPBACK to the same flags, and
// that alone must make an entry count for nothing.
constexpr unsigned kUpRunning = IFF_UP | IFF_RUNNING;
constexpr unsigned kLoopback = IFF_UP | IFF_RUNNING | IFF_LOOPBACK;

// The cases require all of these: IFF_UP and IFF_RUNNING together, no loopback flag, an AF_INET or
// AF_INET6 address (an AF_PACKET entry does not count), and an address that is not link-local. One
// qualifying entry among any others is enough.
TEST(OnlineCheck, NeedsARoutableAddressOnAnInterfaceThatIsUpAndRunning) {
    struct Case {
        std::string name;
        std::vector<InterfaceAddress> addresses;
        bool online;
    };
    const std::vector<Case> cases = {
        {"no interfaces", {}, false},
        {"loopback only", {{kLoopback, AF_INET, false}, {kLoopback, AF_INET6, false}}, false},
        {"ethernet with IPv4", {{kLoopback, AF_INET, false}, {kUpRunning, AF_INET, false}}, true},
        {"ethernet with IPv6 only", {{kUpRunning, AF_INET6, false}}, true},
        {"up but not running (no cable)", {{IFF_UP, AF_INET, false}}, false},
        {"running but down", {{IFF_RUNNING, AF_INET, false}}, false},
        {"down", {{0, AF_INET, false}}, false},
        {"link-layer entry only", {{kUpRunning, AF_PACKET, false}}, false},
        // Every connected interface has one, router or not; it reaches no feed server.
        {"link-local IPv6 only", {{kUpRunning, AF_INET6, true}}, false},
        {"link-local IPv4 only (no DHCP answer)", {{kUpRunning, AF_INET, true}}, false},
        {"link-local beside a routable address",
         {{kUpRunning, AF_INET6, true}, {kUpRunning, AF_INET, false}},
         true},
        {"routable address, but on the loopback", {{kLoopback, AF_INET, false}}, false},
        {"a second interface is online",
         {{IFF_UP, AF_INET, false}, {kUpRunning | IFF_BROADCAST, AF_INET, false}},
         true},
    };
    for (const Case& c : cases) {
        // The case name is streamed into the failure message so that a failing row can be told
        // apart inside the loop.
        EXPECT_EQ(AnyInterfaceOnline(c.addresses), c.online) << c.name;
    }
}

TEST(OnlineCheck, DefaultTestAsksThisMachine) {
    const OnlineTest test = DefaultOnlineTest();
    // ASSERT rather than EXPECT, so an empty OnlineTest is never called on the next line.
    ASSERT_TRUE(test);
    // The machine's state is not ours to predict; only that both roads agree.
    EXPECT_EQ(test(), IsOnline());
}

}  // namespace
}  // namespace kestrova
