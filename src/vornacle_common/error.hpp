// Error values that carry a message and a chain of context texts, and Result<T>.
// Nothing throws across a component boundary: fallible operations return Result<T>.
#pragma once

#include <expected>
#include <string>
#include <utility>
#include <vector>

#include <fmt/format.h>

namespace vornacle_common {

class Error {
public:
    Error() = default;
    explicit Error(std::string message) : chain_{std::move(message)} {}

    // Wraps the error in one more context text; it becomes the outermost text.
    Error& context(std::string text) & {
        chain_.insert(chain_.begin(), std::move(text));
        return *this;
    }
    Error&& context(std::string text) && { return std::move(context(std::move(text))); }

    // The outermost text (the last context added, or the message when there is none).
    const std::string& what() const { return chain_.front(); }
    // The innermost text: the message the error was created with.
    const std::string& root() const { return chain_.back(); }
    // Every text, outermost first.
    const std::vector<std::string>& chain() const { return chain_; }
    // Every text, outermost first, joined by ": ".
    std::string to_string() const;

    friend bool operator==(const Error&, const Error&) = default;

private:
    std::vector<std::string> chain_{std::string{}};
};

template <class T>
using Result = std::expected<T, Error>;

inline std::unexpected<Error> fail(std::string message) { return std::unexpected(Error(std::move(message))); }

template <class... Args>
std::unexpected<Error> fail(fmt::format_string<Args...> format, Args&&... args) {
    return std::unexpected(Error(fmt::format(format, std::forward<Args>(args)...)));
}

// Adds a context text to the error of a failed result; a success passes through.
template <class T>
Result<T> with_context(Result<T> result, std::string text) {
    if (!result) result.error().context(std::move(text));
    return result;
}

}  // namespace vornacle_common

template <>
struct fmt::formatter<vornacle_common::Error> : fmt::formatter<std::string> {
    auto format(const vornacle_common::Error& error, fmt::format_context& ctx) const {
        return fmt::formatter<std::string>::format(error.to_string(), ctx);
    }
};
