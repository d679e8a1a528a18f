/*
 * Keeps one process-wide registry of spdlog loggers, one per target name, all writing to a single
 * shared stderr sink. logger_for returns the existing logger or creates one at the current level.
 * set_log_level updates the stored level, the sink and every registered logger, all under the same
 * mutex.
 */
#include "vornacle_common/log.hpp"

#include <map>
#include <mutex>
#include <string>

#include <spdlog/sinks/stdout_color_sinks.h>

namespace vornacle_common {
namespace {

struct Registry {
    std::mutex mutex;
    std::map<std::string, std::shared_ptr<spdlog::logger>, std::less<>> loggers;
    // Shared by every logger, so its level filters all targets' output at once.
    spdlog::sink_ptr stderr_sink = std::make_shared<spdlog::sinks::stderr_color_sink_mt>();
    spdlog::level::level_enum level = spdlog::level::info;
};

// A function-local static, so the registry is built on the first call.
Registry& registry() {
    static Registry instance;
    return instance;
}

}  // namespace

std::shared_ptr<spdlog::logger> logger_for(std::string_view target) {
    auto& reg = registry();
    std::scoped_lock lock(reg.mutex);
    // The transparent std::less<> lets a string_view find an entry without building a std::string.
    if (auto it = reg.loggers.find(target); it != reg.loggers.end()) return it->second;
    auto created = std::make_shared<spdlog::logger>(std::string(target), reg.stderr_sink);
    created->set_level(reg.level);
    reg.loggers.emplace(std::string(target), created);
    return created;
}

void set_log_level(spdlog::level::level_enum level) {
    auto& reg = registry();
    std::scoped_lock lock(reg.mutex);
    reg.level = level;
    reg.stderr_sink->set_level(level);
    for (auto& [_, logger] : reg.loggers) logger->set_level(level);
}

}  // namespace vornacle_common
