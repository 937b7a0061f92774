// One transfer of known size, for the traffic accuracy tests: connects to the test's server,
// asks it for `--receive` bytes, sends `--send` bytes, both at `--rate` bytes a second when
// given, then keeps the connection open for `--hold` seconds before it ends. `--wait` seconds
// pass before it connects, so the process exists long before its socket. Over TCP by
// default; `--udp` sends datagrams of 1,200 bytes, `--quic` datagrams shaped as a QUIC
// connection's (see DatagramShapes.h), both paced so that none is lost on the way. At the end
// it prints what it moved: "sent <bytes> <datagrams> received <bytes> <datagrams>".
//
// Over TCP the request is 8 bytes: the number of bytes the server is to send, big-endian.
#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "DatagramShapes.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

using Clock = std::chrono::steady_clock;

struct Options
{
    std::string address;
    int port = 0;
    double wait = 0;
    std::uint64_t send = 0;
    std::uint64_t receive = 0;
    double rate = 0; // bytes a second; 0: as fast as the connection goes
    double hold = 0;
    bool datagrams = false;
    bool quic = false;
};

// What one side moved, payload only.
struct Moved
{
    std::uint64_t bytes = 0;
    std::uint64_t datagrams = 0;
};

// Datagrams go at this rate unless told otherwise: well within what the test's link and
// socket buffers take, so that none is dropped.
constexpr double datagramRate = 8'000'000;

[[noreturn]] void fail(const char *what)
{
    std::fprintf(stderr, "traffic-peer: %s: %s\n", what, std::strerror(errno));
    std::exit(1);
}

void sleepFor(double seconds)
{
    std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
}

// Keeps a transfer at the rate: waits until `done` bytes are due.
void pace(const Options &options, Clock::time_point start, std::uint64_t done)
{
    if (options.rate <= 0)
        return;
    const auto due = start + std::chrono::duration<double>(double(done) / options.rate);
    std::this_thread::sleep_until(due);
}

// Chunks small enough that a paced transfer moves smoothly.
std::size_t chunkSize(const Options &options)
{
    return options.rate > 0 ? std::size_t(std::clamp(options.rate / 50, 1024.0, 65536.0))
                            : std::size_t(65536);
}

void sendAll(int fd, const Options &options)
{
    std::vector<char> chunk(chunkSize(options), 'u');
    const Clock::time_point start = Clock::now();
    std::uint64_t done = 0;
    while (done < options.send) {
        pace(options, start, done);
        const std::size_t size = std::size_t(std::min<std::uint64_t>(chunk.size(), options.send - done));
        const ssize_t sent = ::send(fd, chunk.data(), size, MSG_NOSIGNAL);
        if (sent < 0 && errno == EINTR)
            continue;
        if (sent <= 0)
            fail("send");
        done += std::uint64_t(sent);
    }
}

void receiveAll(int fd, const Options &options)
{
    std::vector<char> chunk(chunkSize(options));
    const Clock::time_point start = Clock::now();
    std::uint64_t done = 0;
    while (done < options.receive) {
        pace(options, start, done);
        const std::size_t size =
            std::size_t(std::min<std::uint64_t>(chunk.size(), options.receive - done));
        const ssize_t received = ::recv(fd, chunk.data(), size, 0);
        if (received < 0 && errno == EINTR)
            continue;
        if (received <= 0)
            fail("receive");
        done += std::uint64_t(received);
    }
}

// Sends the datagrams of the transfer, paced, each shaped as the transfer's kind.
Moved sendDatagrams(int fd, const Options &options)
{
    using namespace zoradur::test;
    std::vector<unsigned char> datagram(DatagramShapes::datagramSize, 'u');
    const double rate = options.rate > 0 ? options.rate : datagramRate;
    const Clock::time_point start = Clock::now();
    Moved moved;
    while (moved.bytes < options.send) {
        const auto due = start + std::chrono::duration<double>(double(moved.bytes) / rate);
        std::this_thread::sleep_until(due);
        const std::size_t size =
            std::size_t(std::min<std::uint64_t>(datagram.size(), options.send - moved.bytes));
        if (options.quic)
            DatagramShapes::shapeData(datagram.data(), size, std::uint32_t(moved.datagrams + 1));
        const ssize_t sent = ::send(fd, datagram.data(), size, 0);
        if (sent < 0 && (errno == EINTR || errno == ENOBUFS || errno == EAGAIN))
            continue;
        if (sent <= 0)
            fail("send a datagram");
        moved.bytes += std::uint64_t(sent);
        ++moved.datagrams;
    }
    return moved;
}

// Takes datagrams until all asked for are in, or none came for two seconds.
Moved receiveDatagrams(int fd, const Options &options)
{
    std::vector<unsigned char> datagram(65536);
    Moved moved;
    while (moved.bytes < options.receive) {
        pollfd ready{fd, POLLIN, 0};
        const int count = ::poll(&ready, 1, 2000);
        if (count < 0 && errno == EINTR)
            continue;
        if (count <= 0)
            break;
        const ssize_t received = ::recv(fd, datagram.data(), datagram.size(), 0);
        if (received < 0 && errno == EINTR)
            continue;
        if (received < 0)
            fail("receive a datagram");
        moved.bytes += std::uint64_t(received);
        ++moved.datagrams;
    }
    return moved;
}

Options parse(int argc, char **argv)
{
    Options options;
    for (int i = 1; i < argc; ++i) {
        const std::string option = argv[i];
        if (option == "--udp" || option == "--quic") {
            options.datagrams = true;
            options.quic = option == "--quic";
            continue;
        }
        if (i + 1 >= argc) {
            std::fprintf(stderr, "traffic-peer: %s wants a value\n", option.c_str());
            std::exit(2);
        }
        const char *value = argv[++i];
        if (option == "--connect") {
            const std::string text = value;
            const auto colon = text.rfind(':');
            options.address = text.substr(0, colon);
            options.port = std::atoi(text.c_str() + colon + 1);
        } else if (option == "--wait") {
            options.wait = std::atof(value);
        } else if (option == "--send") {
            options.send = std::strtoull(value, nullptr, 10);
        } else if (option == "--receive") {
            options.receive = std::strtoull(value, nullptr, 10);
        } else if (option == "--rate") {
            options.rate = std::atof(value);
        } else if (option == "--hold") {
            options.hold = std::atof(value);
        } else {
            std::fprintf(stderr, "traffic-peer: unknown option %s\n", option.c_str());
            std::exit(2);
        }
    }
    return options;
}

} // namespace

int main(int argc, char **argv)
{
    const Options options = parse(argc, argv);
    sleepFor(options.wait);

    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(std::uint16_t(options.port));
    if (::inet_pton(AF_INET, options.address.c_str(), &address.sin_addr) != 1) {
        std::fprintf(stderr, "traffic-peer: not an IPv4 address: %s\n", options.address.c_str());
        return 2;
    }
    const int fd = ::socket(AF_INET, (options.datagrams ? SOCK_DGRAM : SOCK_STREAM) | SOCK_CLOEXEC,
                            0);
    if (fd < 0 || ::connect(fd, reinterpret_cast<const sockaddr *>(&address), sizeof address) != 0)
        fail("connect");

    Moved sent;
    Moved received;
    if (options.datagrams) {
        const int buffer = 8 << 20;
        ::setsockopt(fd, SOL_SOCKET, SO_RCVBUFFORCE, &buffer, sizeof buffer);
        const std::vector<unsigned char> request =
            zoradur::test::DatagramShapes::request(options.receive, options.quic);
        if (::send(fd, request.data(), request.size(), 0) != ssize_t(request.size()))
            fail("send the request");
        std::thread sender([&] {
            sent = sendDatagrams(fd, options);
        });
        received = receiveDatagrams(fd, options);
        sender.join();
        sent.bytes += request.size();
        ++sent.datagrams;
    } else {
        unsigned char request[8];
        for (int i = 0; i < 8; ++i)
            request[i] = static_cast<unsigned char>(options.receive >> (56 - 8 * i));
        if (::send(fd, request, sizeof request, MSG_NOSIGNAL) != ssize_t(sizeof request))
            fail("send the request");

        std::thread sender([&] { sendAll(fd, options); });
        receiveAll(fd, options);
        sender.join();
        sent.bytes = options.send + sizeof request;
        received.bytes = options.receive;
    }

    // The table reads the counters once a refresh (and TCP counts sent bytes once
    // acknowledged): the socket stays open past the next refresh so that every byte is read.
    sleepFor(options.hold);
    ::close(fd);
    std::printf("sent %llu %llu received %llu %llu\n", (unsigned long long)sent.bytes,
                (unsigned long long)sent.datagrams, (unsigned long long)received.bytes,
                (unsigned long long)received.datagrams);
    return 0;
}
