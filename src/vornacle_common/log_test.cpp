/*
 * Checks that a LogCapture on one target records that target's lines, down to trace, and ignores
 * lines from another target.
 */
#include "vornacle_common/log.hpp"

#include <gtest/gtest.h>

#include "vornacle_common/testing/log_capture.hpp"

namespace vornacle_common {
namespace {

TEST(CommonLog, CaptureSeesOnlyItsTargetAtEveryLevel) {
    const Logger log{"vornacle_common::log_test"};
    const Logger other{"vornacle_common::log_test_other"};
    {
        testing::LogCapture capture{"vornacle_common::log_test"};
        log.trace("per packet {}", 1);
        log.warn("<<< Unknown Opcode: {:08X} Data Len: {}", 0x12345678u, 6);
        other.warn("elsewhere");
        EXPECT_TRUE(capture.contains(spdlog::level::trace, "per packet 1"));
        // The {:08X} argument is written as eight upper-case hex digits.
        EXPECT_TRUE(capture.contains(spdlog::level::warn, "<<< Unknown Opcode: 12345678 Data Len: 6"));
        EXPECT_EQ(capture.records().size(), 2u);
        // While the capture is attached, this logger reports trace as enabled.
        EXPECT_TRUE(log.enabled(spdlog::level::trace));
    }
    // Asking twice for one name yields the same logger object.
    EXPECT_EQ(logger_for("vornacle_common::log_test").get(), logger_for("vornacle_common::log_test").get());
}

}  // namespace
}  // namespace vornacle_common
