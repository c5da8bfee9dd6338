// Bytes on their way to a file, handed over a block at a time: the buffer both writers share.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string_view>
#include <vector>

struct block_output {
    std::vector<char> buffer;      // the first `used` bytes are written and not yet handed over
    std::size_t used = 0;
    std::size_t block_bytes = std::size_t{1} << 20;  // handed to the file when this many are used
    std::FILE* file = nullptr;     // without a file every byte stays in the buffer
    bool failed = false;           // sticky: nothing more is handed over
    int error = 0;                 // errno of the failure
    std::uint64_t handed_over = 0;  // bytes already given to the file
};

// An empty output that hands its bytes over in blocks of `block_bytes`.
inline block_output blocks_of(std::size_t block_bytes) {
    block_output output;
    output.block_bytes = block_bytes;
    return output;
}

// The bytes written and not yet handed to the file: all of them when there is no file.
std::string_view buffered_text(const block_output& output);

// Hands every buffered byte to the file; does nothing without a file or after a failure.
void flush_output(block_output& output);

// Where the next byte goes, counted from the start of the file.
inline std::uint64_t position(const block_output& output) { return output.handed_over + output.used; }

// Room for `size` more bytes after the used ones: hands the buffer to the file first when it is
// full, and grows it when that is not enough. Writers make room for a run of numbers at a time,
// so that their loops only print.
inline char* reserve(block_output& output, std::size_t size) {
    if (output.used + size > output.buffer.size()) {
        flush_output(output);
        if (output.used + size > output.buffer.size()) {
            // On its way to a file the buffer needs one block; kept in memory it grows as it goes.
            const std::size_t least = output.file != nullptr ? output.block_bytes + size : 0;
            output.buffer.resize(std::max({output.used + size, 2 * output.buffer.size(), least}));
        }
    }
    return output.buffer.data() + output.used;
}

// Writers make room for a run of this many positions (or pairs) at a time.
constexpr std::size_t POSITIONS_PER_RUN = 256;

// Takes the bytes up to `end`, which reserve() made room for, as written.
inline void commit(block_output& output, const char* end) {
    output.used = static_cast<std::size_t>(end - output.buffer.data());
}

inline void flush_if_full(block_output& output) {
    if (output.used >= output.block_bytes) flush_output(output);
}

// Writes items[first] to items[end - 1], `separator` between two, each by write(at, item), which
// prints at most `max_chars` bytes and returns their end. Room is made for a run of them at a
// time, so that the loop over them only prints.
template <typename Item, typename Write>
void append_runs(block_output& output, const std::vector<Item>& items, std::size_t first, std::size_t end,
                 char separator, std::size_t max_chars, Write write) {
    for (std::size_t first_in_run = first; first_in_run < end; first_in_run += POSITIONS_PER_RUN) {
        const std::size_t run_end = std::min(end, first_in_run + POSITIONS_PER_RUN);
        char* at = reserve(output, (run_end - first_in_run) * max_chars);
        for (std::size_t i = first_in_run; i < run_end; ++i) {
            if (i > first) *at++ = separator;
            at = write(at, items[i]);
        }
        commit(output, at);
        flush_if_full(output);
    }
}

inline void append(block_output& output, std::string_view text) {
    char* at = reserve(output, text.size());
    std::memcpy(at, text.data(), text.size());
    commit(output, at + text.size());
}
