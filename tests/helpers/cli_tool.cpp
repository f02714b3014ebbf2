// A daemon's command-line tool for the console tests, installed under a
// CLI's name (ridovuvi-cli, bitcoin-cli, …). The first argument picks what
// it does:
//   help            the command list in the sidechain CLIs' layout (with
//                   CLI_TOOL_HELP=hang in the environment: never answers)
//   exit N          prints nothing and exits with N
//   both            "out" on stdout, "err" on stderr
//   repeat N C      N copies of the character C on stdout, no line break
//   sleep           ignores SIGTERM and sleeps until killed
//   json            an object whose keys are out of order and whose integer needs 64 bits
//   raw HEX         the bytes as given (may be invalid UTF-8)
// Anything else prints its arguments as a JSON array of texts.
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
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

[[noreturn]] void sleepForever() {
    std::signal(SIGTERM, SIG_IGN);
    std::signal(SIGINT, SIG_IGN);
    for (;;) pause();
}

std::string quoted(const char *text) {
    std::string out = "\"";
    for (const char *c = text; *c; ++c) {
        if (*c == '"' || *c == '\\') out.push_back('\\');
        out.push_back(*c);
    }
    return out + "\"";
}

const char *kHelp = "Usage: ridovuvi-cli [OPTIONS] <COMMAND>\n"
                    "\n"
                    "Commands:\n"
                    "  balance               Balance of the wallet\n"
                    "  getblockcount         Current block count\n"
                    "  get_new_address       A new address\n"
                    "  generate_mnemonic     A new seed phrase\n"
                    "  stop                  Stops the node\n"
                    "  help                  Print this message or the help of the given subcommand(s)\n"
                    "\n"
                    "Options:\n"
                    "      --rpc-url <URL>   Base URL of the node\n"
                    "  -h, --help            Print help\n";
} // namespace

int main(int argc, char **argv) {
    const std::string what = argc > 1 ? argv[1] : "";
    const char *value = argc > 2 ? argv[2] : "";
    if (what == "help") {
        const char *mode = std::getenv("CLI_TOOL_HELP");
        if (mode && std::strcmp(mode, "hang") == 0) sleepForever();
        writeAll(1, kHelp);
        return 0;
    }
    if (what == "exit") return std::atoi(value);
    if (what == "both") {
        writeAll(1, "out");
        writeAll(2, "err");
        return 0;
    }
    if (what == "repeat") {
        const long n = std::atol(value);
        const char c = argc > 3 ? argv[3][0] : 'x';
        std::string block(65536, c);
        for (long left = n; left > 0; left -= long(block.size()))
            writeAll(1, left >= long(block.size()) ? block : block.substr(0, size_t(left)));
        return 0;
    }
    if (what == "sleep") sleepForever();
    if (what == "json") {
        writeAll(1, "{\"zeta\":1,\"alpha\":[1,\"a\\\"b\"],\"big\":18446744073709551615}\n");
        return 0;
    }
    if (what == "raw") {
        std::string bytes;
        for (size_t i = 0; value[i] && value[i + 1]; i += 2) {
            const char pair[3] = {value[i], value[i + 1], 0};
            bytes.push_back(char(std::strtol(pair, nullptr, 16)));
        }
        writeAll(1, bytes);
        return 0;
    }
    std::string out = "[";
    for (int i = 1; i < argc; ++i) out += (i > 1 ? "," : "") + quoted(argv[i]);
    writeAll(1, out + "]\n");
    return 0;
}
