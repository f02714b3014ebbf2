#pragma once

// A real-time limit of the tests (a poll, a wait for a child process) as this
// build needs it: the sanitizers make every step several times dearer, so
// their limits are four times longer. Only limits grow; a check that holds
// sooner still ends sooner.
int scaledMs(int ms);
