/*
 * Scans the steps for the smallest distance to x: 1.3 gives index 4, the step 1.25.
 */
#include "ui/config/VeskFontScale.h"

#include <cmath>

int VeskFontScale::indexOf(double x) {
    int best = 0;
    for (int i = 1; i < int(kSteps.size()); ++i)
        if (std::abs(kSteps[i] - x) < std::abs(kSteps[best] - x)) best = i;
    return best;
}

double VeskFontScale::nearest(double x) { return kSteps[indexOf(x)]; }
