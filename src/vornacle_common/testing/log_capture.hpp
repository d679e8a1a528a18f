// Test helper: records what one logger emits while the capture is alive.
//
//     LogCapture capture{"vornacle_protocol::game_message"};
//     ... run the code ...
//     EXPECT_TRUE(capture.contains(spdlog::level::warn, "<<< Unknown Opcode: 12345678 Data Len: 6"));
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <spdlog/common.h>
#include <spdlog/logger.h>

namespace vornacle_common::testing {

inline constexpr auto kInfo = spdlog::level::info;

struct LogRecord {
    spdlog::level::level_enum level;
    std::string text;
};

class LogCapture {
public:
    explicit LogCapture(std::string_view target);
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    std::vector<LogRecord> records() const;
    // True when some record at this level has exactly this text.
    bool contains(spdlog::level::level_enum level, std::string_view text) const;

private:
    class Sink;
    std::shared_ptr<spdlog::logger> logger_;
    std::shared_ptr<Sink> sink_;
    spdlog::level::level_enum previous_level_;
};

}  // namespace vornacle_common::testing
