#pragma once

#include <QStringList>

#include <functional>

class StandinDaemon;

// Runs the event loop until done() holds or timeoutMs of real time pass, the
// QTRY_* way. Gives done()'s last answer.
bool pollUntil(const std::function<bool()> &done, int timeoutMs = 5000);

// Runs the event loop for `ms` of real time (scaled like pollUntil's limits):
// the wait before a check that nothing (more) happens where only real time
// can pass: an answer over a loopback socket, a child process, a file-system
// event. Something that should happen is waited for with pollUntil, and what
// the program's own timers do is waited for on the fake clock.
void runEventLoopFor(int ms);

// Runs the event loop until no call of the given methods has reached the
// stand-in for quietMs of real time, at most timeoutMs (both scaled): the
// settling before a later step's calls are counted, while calls the program
// made earlier may still be on their way. Gives whether it went quiet.
bool awaitCallsSettled(StandinDaemon &daemon, const QStringList &methods, int quietMs = 500, int timeoutMs = 15000);

// Runs what the event loop holds (posted events, due timers and the
// coroutines they resume) until a turn finds nothing to do, at most maxTurns
// turns: the settling before a check that nothing more happens inside the
// process, or before a picture, with no wait on time.
void runQueuedEvents(int maxTurns = 1000);

// Runs the event loop until every HTTP/2 PING sent has been answered (or
// timeoutMs pass). Tests that move a fake clock in steps call it in between:
// under load an answer can take longer than the real time a step allows, and
// the next step would then time the PING out and drop the connection.
// While a stand-in of the process is stalled no answer can come, so it
// returns at once (the test means the PINGs to time out).
bool awaitAnsweredPings(int timeoutMs = 5000);
