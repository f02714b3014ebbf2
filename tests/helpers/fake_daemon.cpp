// A stand-in daemon for process supervision tests. Runs its arguments as steps,
// in order, then exits with 0:
//   --stdout TEXT / --stderr TEXT   write TEXT and a newline
//   --raw-stdout HEX                write the bytes as given (may be invalid UTF-8)
//   --lines N                       write "line 0" … "line N-1" to stdout
//   --ignore-signals                ignore SIGINT and SIGTERM from here on
//   --sleep-ms N                    sleep
//   --until-file PATH               wait until PATH exists (lets a test end the process when it chooses)
//   --forever                       sleep until a signal ends the process
//   --tick-ms N                     write "tick <k>" every N ms until a signal ends the process
//   --exit N                        exit with N
// Settings written as --name=value are accepted and ignored, as a daemon would.
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <time.h>
#include <unistd.h>

namespace {
void writeAll(int fd, const std::string &text) {
    const char *p = text.data();
    size_t left = text.size();
    while (left > 0) {
        const ssize_t n = ::write(fd, p, left);
        if (n <= 0) std::exit(9);
        p += n;
        left -= size_t(n);
    }
}

void sleepMs(long ms) {
    timespec ts{ms / 1000, (ms % 1000) * 1000000L};
    while (nanosleep(&ts, &ts) != 0) {}
}

std::string fromHex(const char *hex) {
    std::string out;
    for (size_t i = 0; hex[i] && hex[i + 1]; i += 2) {
        const char pair[3] = {hex[i], hex[i + 1], 0};
        out.push_back(char(std::strtol(pair, nullptr, 16)));
    }
    return out;
}
} // namespace

int main(int argc, char **argv) {
    for (int i = 1; i < argc; ++i) {
        const std::string step = argv[i];
        const char *value = i + 1 < argc ? argv[i + 1] : "";
        if (step == "--stdout") {
            writeAll(1, std::string(value) + "\n");
            ++i;
        } else if (step == "--stderr") {
            writeAll(2, std::string(value) + "\n");
            ++i;
        } else if (step == "--raw-stdout") {
            writeAll(1, fromHex(value));
            ++i;
        } else if (step == "--lines") {
            const long n = std::atol(value);
            for (long k = 0; k < n; ++k) writeAll(1, "line " + std::to_string(k) + "\n");
            ++i;
        } else if (step == "--ignore-signals") {
            std::signal(SIGINT, SIG_IGN);
            std::signal(SIGTERM, SIG_IGN);
        } else if (step == "--sleep-ms") {
            sleepMs(std::atol(value));
            ++i;
        } else if (step == "--until-file") {
            while (::access(value, F_OK) != 0) sleepMs(5);
            ++i;
        } else if (step == "--forever") {
            for (;;) pause();
        } else if (step == "--tick-ms") {
            const long ms = std::atol(value);
            for (long k = 0;; ++k) {
                writeAll(1, "tick " + std::to_string(k) + "\n");
                sleepMs(ms);
            }
        } else if (step == "--exit") {
            return std::atoi(value);
        } else if (step.rfind("--", 0) == 0 && step.find('=') != std::string::npos) {
            continue;
        } else {
            std::fprintf(stderr, "fake_daemon: unknown step %s\n", step.c_str());
            return 64;
        }
    }
    return 0;
}
