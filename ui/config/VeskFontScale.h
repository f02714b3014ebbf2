#pragma once

#include <array>

// The eight steps of the user's font scale.
class VeskFontScale {
public:
    static constexpr std::array<double, 8> kSteps{0.8, 0.9, 1.0, 1.1, 1.25, 1.5, 1.75, 2.0};

    // The step nearest to x; on a tie the smaller (earlier) step.
    static double nearest(double x);
    // Position of the step nearest to x, 0 to 7.
    static int indexOf(double x);
};
