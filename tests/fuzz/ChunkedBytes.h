#pragma once

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <string_view>

// The fuzzer's bytes handed to a reader in the pieces it asks for, as a file would give them.
namespace vantrel::fuzz {

struct ChunkedBytes {
    std::string_view bytes;
    std::size_t at = 0;

    std::ptrdiff_t operator()(char *buffer, std::size_t capacity)
    {
        const std::size_t n = std::min(capacity, bytes.size() - at);
        std::memcpy(buffer, bytes.data() + at, n);
        at += n;
        return static_cast<std::ptrdiff_t>(n);
    }
};

} // namespace vantrel::fuzz
