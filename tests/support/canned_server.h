#ifndef ZK_TESTS_SUPPORT_CANNED_SERVER_H
#define ZK_TESTS_SUPPORT_CANNED_SERVER_H

// ZkCannedServer: a tiny HTTP server on 127.0.0.1 that answers every request with the same
// bytes (a server that misbehaves on purpose: cut-off answers, odd statuses, redirects, or
// no answer at all), or with what a function prepared for the request, and keeps the
// requests it got.
#include <atomic>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

class ZkCannedServer
{
public:
    // `answer` is sent as it is, then the connection is closed; an empty answer is never sent
    // (the server takes the request and stays silent until it is stopped).
    explicit ZkCannedServer(std::string answer);
    // Each request (headers and body) is answered with what `respond` gives for it, sent
    // as it is; the requests are not kept (a benchmark sends many big ones).
    explicit ZkCannedServer(std::function<std::string(const std::string& request)> respond);
    ~ZkCannedServer();

    int port() const { return portNumber; }
    std::string url() const;
    // The requests received so far, each with its headers and body.
    std::vector<std::string> requests();

private:
    void listen();
    void serve();

    std::string answer;
    std::function<std::string(const std::string&)> respond;
    int listener = -1;
    int portNumber = 0;
    std::atomic<bool> ending{false};
    std::mutex lock;
    std::vector<std::string> received;
    std::thread worker;
};

#endif
