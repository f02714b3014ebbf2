/*
 * Tables of sample lines pin down three decisions about the text a process prints: whether a line
 * is noise, what is left once colour codes and a leading timestamp are taken out, and whether the
 * line reports an error. The rules are called directly on strings, so no process or fixture is
 * needed.
 */
#include "core/providers/binaries/ProcessOutputRules.h"

#include <gtest/gtest.h>

TEST(ProcessOutputRulesTest, SpamRules) {
    // The near misses matter as much as the hits. Block #1500 is spam but #2000 is not, and the
    // "rpc: fetch completed" text is spam alone but not behind the sync_blocks prefix, so
    // searching for it anywhere in the line would fail.
    const std::pair<const char *, bool> cases[] = {
        {"DEBUG tower_http::trace::on_response: finished", true},
        {"tower_http serving registry", true},
        {"tower_http request", false},
        {"wardline_enforcer: Ripemd160 computed", true},
        {"wardline_enforcer: listed 4 wallet utxos in 3ms", true},
        {"bdk: wallet sync complete in 20ms", true},
        {"initial_sync:sync_to_tip:sync_blocks: block #1500 connected", true},
        {"initial_sync:sync_to_tip:sync_blocks: block #2000 connected", false},
        {"initial_sync:sync_to_tip:sync_blocks: block #2000", false},
        {"initial_sync:sync_to_tip:sync_blocks: block #abc connected", false},
        {"initial_sync:sync_to_tip:sync_blocks: updated current chain tip", true},
        {"initial_sync:sync_to_tip:sync_blocks: rpc: fetch completed in 2ms", false},
        {"rpc: fetch completed in 2ms", true},
        {"an ordinary line", false},
    };
    for (const auto &[text, spam] : cases) EXPECT_EQ(isSpam(QString::fromUtf8(text)), spam) << text;
}

TEST(ProcessOutputRulesTest, ColourEscapesAndStartupTimestampsAreRemoved) {
    EXPECT_EQ(stripColourEscapes(QStringLiteral("\x1B[1;32mINFO\x1B[0m ready")), "INFO ready");
    EXPECT_EQ(stripColourEscapes(QStringLiteral("\x1B[2K kept")), "\x1B[2K kept") << "only colour codes";
    // The timestamp goes only from the start of the text, along with the spaces after it.
    EXPECT_EQ(cleanStartupMessage(QStringLiteral("2024-01-02T03:04:05Z   \x1B[33mLoading\x1B[0m blocks ")),
              "Loading blocks");
    EXPECT_EQ(cleanStartupMessage(QStringLiteral("x 2024-01-02T03:04:05Z y")), "x 2024-01-02T03:04:05Z y");
}

TEST(ProcessOutputRulesTest, ALineIsAnErrorOnlyWhenItsTextSaysSo) {
    // "no-error" rules out a plain word-boundary match, since the hyphen is such a boundary;
    // "errors" and "error_count" rule out a prefix match.
    const std::pair<const char *, bool> cases[] = {
        {"2024-01-02T03:04:05Z ERROR craveld::wallet: cannot open", true},
        {"level=error msg=failed", true},
        {"Error: listen EADDRINUSE", true},
        {"[FATAL] out of disk", true},
        {"thread 'main' panicked at src/main.rs:3", true},
        {"err: no route", true},
        {"craveld: started with --binary=ridovuvi", false},
        {"Shutdown requested, 0 errors", false},
        {"error_count=0 stderr_lines=3", false},
        {"no-error mode", false},
        {"INFO terrorists are words too", false},
    };
    for (const auto &[text, error] : cases) EXPECT_EQ(isErrorLine(QString::fromUtf8(text)), error) << text;
}
