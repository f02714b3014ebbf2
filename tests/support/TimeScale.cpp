/*
 * Stretches a limit fourfold in sanitizer builds: 5000 becomes 20000.
 */
#include "tests/support/TimeScale.h"

int scaledMs(int ms) {
#ifdef RIDOVUVI_SANITIZE
    return ms * 4;
#else
    return ms;
#endif
}
