#pragma once

#include <QString>

// Looks through every debug.log below folder for what must never be logged:
// a seed phrase (12 or more words of the BIP-39 English list in a row), a
// password the tests use, or the token of an auth cookie below folder. Each
// finding fails the running test, naming the file and the line. TempInstance
// and DebugLogFile run it on their folders before removing them, so the
// whole test run checks every log it wrote.
void expectNoSecretsInLogs(const QString &folder);
