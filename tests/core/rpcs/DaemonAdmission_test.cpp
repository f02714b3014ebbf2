#include "core/rpcs/transport/DaemonAdmission.h"

#include "core/rpcs/transport/ErrorClassification.h"

#include <gtest/gtest.h>

namespace {

class DaemonAdmissionTest : public ::testing::Test {
protected:
    void TearDown() override { DaemonAdmission::reset(); }
};

TEST_F(DaemonAdmissionTest, AGuardedLoopbackPortIsSentNothingUntilAdmittedAndOtherPortsAndHostsAlways) {
    DaemonAdmission::guard(30400);
    struct Case {
        const char *url;
        bool refused;
    };
    for (const Case c : {Case{"http://127.0.0.1:30400/orchestrator.v1.OrchestratorService/ListBinaries", true},
                         Case{"http://localhost:30400/x", true}, Case{"http://[::1]:30400/x", true},
                         Case{"http://127.0.0.1:30401/x", false}, Case{"http://192.0.2.7:30400/x", false},
                         Case{"http://127.0.0.1/x", false}}) {
        SCOPED_TRACE(c.url);
        EXPECT_EQ(DaemonAdmission::refusal(QUrl(QString::fromLatin1(c.url))).has_value(), c.refused);
    }
    const QUrl daemon(QStringLiteral("http://127.0.0.1:30400/x"));
    // Read as a daemon still on its way up, as a refused connection is, not as a fault.
    EXPECT_TRUE(
        containsAnyPhrase(DaemonAdmission::refusal(daemon).value_or(QString()).toLower(), expectedBootPhrases()));
    DaemonAdmission::setAdmitted(30400, true);
    EXPECT_FALSE(DaemonAdmission::refusal(daemon));
    DaemonAdmission::setAdmitted(30400, false);
    EXPECT_TRUE(DaemonAdmission::refusal(daemon));
    // A verdict on a port nobody guards guards nothing.
    DaemonAdmission::setAdmitted(30500, false);
    EXPECT_FALSE(DaemonAdmission::refusal(QUrl(QStringLiteral("http://127.0.0.1:30500/x"))));
    DaemonAdmission::reset();
    EXPECT_FALSE(DaemonAdmission::refusal(daemon));
}

} // namespace
