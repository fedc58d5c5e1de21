/*
 * Runs a small HTTP server on the loopback address in a background thread. The constructors bind a
 * port chosen by the system and start the worker; the worker polls in 50 ms steps so that it
 * notices the `ending` flag the destructor sets. Each accepted connection is read until the blank
 * line after the headers plus `Content-Length` body bytes. The request is then either passed to
 * `respond`, or stored in `received` under `lock` and answered with the fixed `answer`.
 * `requests()` copies that list under the same lock.
 */
#include "support/canned_server.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdlib>
#include <strings.h>

ZkCannedServer::ZkCannedServer(std::string reply) : answer(std::move(reply))
{
    listen();
}

ZkCannedServer::ZkCannedServer(std::function<std::string(const std::string&)> r) : respond(std::move(r))
{
    listen();
}

void ZkCannedServer::listen()
{
    listener = socket(AF_INET, SOCK_STREAM, 0);
    int on = 1;
    setsockopt(listener, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof a;
    // `a` is zero-initialised, so its port is 0 and the system picks a free one; `getsockname`
    // then reads back which port that is.
    bind(listener, (sockaddr*)&a, sizeof a);
    getsockname(listener, (sockaddr*)&a, &len);
    portNumber = ntohs(a.sin_port);
    ::listen(listener, 8);
    // The worker starts only after `portNumber` is set, so `port()` and `url()` are valid as soon
    // as construction returns.
    worker = std::thread([this] { serve(); });
}

ZkCannedServer::~ZkCannedServer()
{
    ending = true;
    // Joining before closing keeps the worker from polling or accepting on a closed descriptor.
    worker.join();
    close(listener);
}

std::string ZkCannedServer::url() const
{
    return "http://127.0.0.1:" + std::to_string(portNumber) + "/";
}

std::vector<std::string> ZkCannedServer::requests()
{
    std::lock_guard<std::mutex> g(lock);
    return received;
}

void ZkCannedServer::serve()
{
    while (!ending) {
        pollfd p{listener, POLLIN, 0};
        // The 50 ms timeout bounds how long the destructor waits for the loop to see `ending`.
        if (poll(&p, 1, 50) <= 0)
            continue;
        int s = accept(listener, nullptr, nullptr);
        if (s < 0)
            continue;
        std::string request;
        char buf[65536];
        size_t wanted = std::string::npos;
        // Reading stops when the expected length is reached, or on end of stream or a read error,
        // or when `ending` is set.
        while (!ending && (wanted == std::string::npos || request.size() < wanted)) {
            pollfd q{s, POLLIN, 0};
            if (poll(&q, 1, 50) <= 0)
                continue;
            ssize_t n = read(s, buf, sizeof buf);
            if (n <= 0)
                break;
            request.append(buf, (size_t)n);
            size_t end = request.find("\r\n\r\n");
            if (end != std::string::npos && wanted == std::string::npos) {
                size_t body = 0;
                // `at + 2` is the start of the next header line, and `at + 17` skips the CR LF and
                // the 15 characters of the name. For "Content-Length: 12" with the blank line at
                // offset 100, `wanted` becomes 100 + 4 + 12 = 116. Without the header the body
                // counts as 0, and if the header repeats, the last one wins.
                for (size_t at = request.find("\r\n"); at < end; at = request.find("\r\n", at + 2))
                    if (strncasecmp(request.c_str() + at + 2, "Content-Length:", 15) == 0)
                        body = (size_t)std::atol(request.c_str() + at + 17);
                wanted = end + 4 + body;
            }
        }
        // In function mode the request is not stored, and the reply is written in a loop because
        // `write` may send only part of it.
        if (respond) {
            const std::string reply = respond(request);
            for (size_t sent = 0; sent < reply.size();) {
                const ssize_t n = write(s, reply.data() + sent, reply.size() - sent);
                if (n <= 0)
                    break;
                sent += (size_t)n;
            }
            close(s);
            continue;
        }
        {
            std::lock_guard<std::mutex> g(lock);
            received.push_back(request);
        }
        // For an empty answer the connection stays open and silent until shutdown, so the client
        // waits on it. No further connection is accepted meanwhile.
        if (answer.empty()) {
            while (!ending)
                poll(nullptr, 0, 50);
        } else {
            (void)!write(s, answer.data(), answer.size());
        }
        close(s);
    }
}
