/*
 * Attaches an extra sink to one named logger while a LogCapture lives, keeping each message's
 * level and payload text for tests to query; the constructor lowers the level to trace and the
 * destructor detaches the sink and restores the saved level.
 */
#include "vornacle_common/testing/log_capture.hpp"

#include <algorithm>
#include <mutex>

#include <spdlog/sinks/base_sink.h>

#include "vornacle_common/log.hpp"

namespace vornacle_common::testing {

class LogCapture::Sink : public spdlog::sinks::base_sink<std::mutex> {
public:
    std::vector<LogRecord> snapshot() {
        // base_sink holds mutex_ while it calls sink_it_, so taking it here yields a copy that no
        // concurrent log call is half-way through.
        std::scoped_lock lock(mutex_);
        return records_;
    }

protected:
    void sink_it_(const spdlog::details::log_msg& msg) override {
        records_.push_back({msg.level, std::string(msg.payload.data(), msg.payload.size())});
    }
    void flush_() override {}

private:
    std::vector<LogRecord> records_;
};

LogCapture::LogCapture(std::string_view target)
    : logger_(logger_for(target)), sink_(std::make_shared<Sink>()), previous_level_(logger_->level()) {
    logger_->sinks().push_back(sink_);
    logger_->set_level(spdlog::level::trace);
}

LogCapture::~LogCapture() {
    auto& sinks = logger_->sinks();
    sinks.erase(std::remove(sinks.begin(), sinks.end(), sink_), sinks.end());
    logger_->set_level(previous_level_);
}

std::vector<LogRecord> LogCapture::records() const { return sink_->snapshot(); }

bool LogCapture::contains(spdlog::level::level_enum level, std::string_view text) const {
    auto all = records();
    return std::any_of(all.begin(), all.end(), [&](const LogRecord& r) { return r.level == level && r.text == text; });
}

}  // namespace vornacle_common::testing
