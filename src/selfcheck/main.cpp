// vornacle-selfcheck: every component's checks in one GoogleTest runner.
// It lists (--gtest_list_tests), filters (--gtest_filter=Session*) and runs them.
#include <gtest/gtest.h>

#include "vornacle_common/log.hpp"

int main(int argc, char** argv) {
    // Log lines go to the checks that capture them, not to the report.
    vornacle_common::set_log_level(spdlog::level::off);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
