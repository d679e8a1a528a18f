// The usual visitor helper for std::visit over a set of lambdas.
#pragma once

namespace vornacle_common {

template <class... Fs>
struct overloaded : Fs... {
    using Fs::operator()...;
};

}  // namespace vornacle_common
