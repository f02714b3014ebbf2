// The instance ports the tests hand out: two test programs running side by
// side (another build's or another clone's suite beside this one) must never
// be given the same port while the first still uses it.
#include "tests/support/TempEnv.h"

#include <gtest/gtest.h>

#include <set>

namespace {

TEST(FreeInstancePortOffset, AnOffsetGivenOutIsNotGivenAgainWhileItsHolderRuns) {
    // Nothing listens on the ports handed out here, so only the claim can
    // keep the next caller off them; 200 draws from about 2,000 offsets
    // would repeat one almost surely without it.
    std::set<int> given;
    for (int i = 0; i < 200; ++i) {
        const int offset = freeInstancePortOffset();
        EXPECT_TRUE(given.insert(offset).second) << "offset " << offset << " given out twice";
    }
}

} // namespace
