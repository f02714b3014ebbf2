#pragma once

// The end of a test program: runs what the event loop still holds and deletes
// what waits for it. Under the sanitizers it first waits until every request
// has ended and been freed (or a limit passes) and closes the connections kept
// for later fetches, then runs the loop until it is idle: calls still in
// flight when the last test ended (its daemon stopped) then end, and their
// callers with them, as they would in the program, and the leak checker
// reports only what never ends.
void settleCallsInFlight();
