// Leveled logging: one spdlog logger per target, named by the emitting module's path
// ("vornacle_session::session::send"). A module keeps one `Logger` and logs through it:
//
//     const vornacle_common::Logger log{"vornacle_core::client::commands"};
//     log.info(">>> Sending Login Request for account {}", account);
#pragma once

#include <memory>
#include <string_view>
#include <utility>

#include <spdlog/logger.h>

namespace vornacle_common {

// The shared logger of a target, created on first use with the process's sinks.
std::shared_ptr<spdlog::logger> logger_for(std::string_view target);

// The level of the process's own sinks (stderr). Loggers start at this level;
// a test capture lowers one logger's level while it is attached.
void set_log_level(spdlog::level::level_enum level);

class Logger {
public:
    explicit Logger(std::string_view target) : logger_(logger_for(target)) {}

    template <class... Args>
    void trace(fmt::format_string<Args...> format, Args&&... args) const {
        logger_->trace(format, std::forward<Args>(args)...);
    }
    template <class... Args>
    void debug(fmt::format_string<Args...> format, Args&&... args) const {
        logger_->debug(format, std::forward<Args>(args)...);
    }
    template <class... Args>
    void info(fmt::format_string<Args...> format, Args&&... args) const {
        logger_->info(format, std::forward<Args>(args)...);
    }
    template <class... Args>
    void warn(fmt::format_string<Args...> format, Args&&... args) const {
        logger_->warn(format, std::forward<Args>(args)...);
    }

    // For work that only feeds a log line (a hex dump): skip it when nobody listens.
    bool enabled(spdlog::level::level_enum level) const { return logger_->should_log(level); }

private:
    std::shared_ptr<spdlog::logger> logger_;
};

}  // namespace vornacle_common
