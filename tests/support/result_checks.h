#ifndef ZK_TESTS_SUPPORT_RESULT_CHECKS_H
#define ZK_TESTS_SUPPORT_RESULT_CHECKS_H

// zkDone, zkQuiet, zkFailed: what a test expects of an agdResult; when the result is
// another, the message shows what it was, with the reason of a failure.
#include "base/result.h"

#include <gtest/gtest.h>

#include <string>

inline std::string zkShown(const agdResult& r)
{
    if (r.done())
        return "done, count " + std::to_string(r.count());
    if (r.quiet())
        return "refused quietly";
    return "failed: " + std::string(r.reason().utf8_str());
}

// Done, with any count.
inline testing::AssertionResult zkDone(const agdResult& r)
{
    if (r.done())
        return testing::AssertionSuccess();
    return testing::AssertionFailure() << zkShown(r);
}

// Done, with this count.
inline testing::AssertionResult zkDone(const agdResult& r, int count)
{
    if (r.done() && r.count() == count)
        return testing::AssertionSuccess();
    return testing::AssertionFailure() << zkShown(r) << ", expected count " << count;
}

inline testing::AssertionResult zkQuiet(const agdResult& r)
{
    if (r.quiet() && r.count() == 0 && r.reason().empty())
        return testing::AssertionSuccess();
    return testing::AssertionFailure() << zkShown(r);
}

// Failed, with a reason to tell the user.
inline testing::AssertionResult zkFailed(const agdResult& r)
{
    if (r.failed() && !r.reason().empty() && r.count() == 0)
        return testing::AssertionSuccess();
    return testing::AssertionFailure() << zkShown(r);
}

#endif
