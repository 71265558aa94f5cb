/*
 * Checks that a failed assertion reaches the installed handler, that the default handler aborts,
 * and that builds without assertions skip the condition.
 */
#include "engine/core/Assert.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct Failure {
    int count = 0;
    std::string expression;
    int line = 0;
};
// Global because the handler is a plain function, which cannot capture a test's local variables.
Failure g_failure;

void Record(const char* expression, const char*, int line) {
    ++g_failure.count;
    g_failure.expression = expression;
    g_failure.line = line;
}

}  // namespace

#if defined(KIV_ASSERTS)
TEST(Assert, AFalseConditionReachesTheInstalledHandlerAndATrueOneDoesNot) {
    g_failure = {};
    const engine::AssertHandler previous = engine::SetAssertHandler(&Record);
    int evaluated = 0;
    // The increment shows that the condition runs exactly once; evaluated stays 1, so the next
    // assertion fails.
    KIV_ASSERT(++evaluated == 1);
    EXPECT_EQ(g_failure.count, 0);
    // Must stay directly above the failing assertion, or the expected line will be off.
    const int line = __LINE__ + 1;
    KIV_ASSERT(evaluated == 2);
    engine::SetAssertHandler(previous);
    EXPECT_EQ(g_failure.count, 1);
    EXPECT_EQ(g_failure.expression, "evaluated == 2");
    EXPECT_EQ(g_failure.line, line);
}

TEST(AssertDeathTest, TheDefaultHandlerAborts) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH(KIV_ASSERT(1 + 1 == 3), "");
}
#else
TEST(Assert, LeftOutBuildsDoNotEvaluateTheCondition) {
    int evaluated = 0;
    KIV_ASSERT(++evaluated == 1);
    EXPECT_EQ(evaluated, 0);
}
#endif
