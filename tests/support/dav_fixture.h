#ifndef ZK_TESTS_SUPPORT_DAV_FIXTURE_H
#define ZK_TESTS_SUPPORT_DAV_FIXTURE_H

// ZkDavTest: one Radicale server for a whole test suite (starting it is the slow part); each
// test gets its own user, so that collections of different tests never meet.
#include "support/radicale_server.h"
#include "support/test_env.h"
#include "sync/data/dav_client.h"

#include <memory>

class ZkDavTest : public ZkTest
{
protected:
    static void SetUpTestSuite()
    {
        server = std::make_unique<ZkRadicale>();
        if (!server->start())
            startFailure = server->why();
    }
    static void TearDownTestSuite() { server.reset(); }

    void SetUp() override
    {
        ASSERT_TRUE(startFailure.empty()) << startFailure;
        ASSERT_TRUE(server->start()) << server->why();
        static int next = 0;
        user = ZkRadicale::users[next++ % 8];
    }

    agdDavAccount account(const std::string& password = ZkRadicale::password) const
    {
        agdDavAccount a;
        a.url = server->url();
        a.user = user;
        a.password = password;
        a.timeoutSeconds = 10;
        return a;
    }

    inline static std::unique_ptr<ZkRadicale> server;
    inline static std::string startFailure;
    std::string user;
};

// A calendar entry with the given UID and summary, as another program would write it.
inline std::string zkEvent(const std::string& uid, const std::string& summary,
                           const std::string& start = "20270310T090000")
{
    return "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//Test//Test//DE\r\nBEGIN:VEVENT\r\nUID:" +
           uid + "\r\nDTSTAMP:20270101T000000Z\r\nDTSTART:" + start + "\r\nDTEND:" + start.substr(0, 9) +
           "100000\r\nSUMMARY:" + summary + "\r\nEND:VEVENT\r\nEND:VCALENDAR\r\n";
}

#endif
