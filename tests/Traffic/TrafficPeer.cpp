// One transfer of known size over real TCP, for the traffic accuracy tests: connects to the
// test's server, asks it for `--receive` bytes, sends `--send` bytes, both at `--rate` bytes a
// second when given, then keeps the connection open for `--hold` seconds before it ends.
// `--wait` seconds pass before it connects, so the process exists long before its socket.
//
// The request is 8 bytes: the number of bytes the server is to send, big-endian.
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

#include <arpa/inet.h>
#include <netinet/in.h>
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
};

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

Options parse(int argc, char **argv)
{
    Options options;
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string option = argv[i];
        const char *value = argv[i + 1];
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
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0 || ::connect(fd, reinterpret_cast<const sockaddr *>(&address), sizeof address) != 0)
        fail("connect");

    unsigned char request[8];
    for (int i = 0; i < 8; ++i)
        request[i] = static_cast<unsigned char>(options.receive >> (56 - 8 * i));
    if (::send(fd, request, sizeof request, MSG_NOSIGNAL) != ssize_t(sizeof request))
        fail("send the request");

    std::thread sender([&] { sendAll(fd, options); });
    receiveAll(fd, options);
    sender.join();

    // Sent bytes count once acknowledged, and the table reads the counters once a refresh:
    // the connection stays open past the next refresh so that every byte is read.
    sleepFor(options.hold);
    ::close(fd);
    return 0;
}
