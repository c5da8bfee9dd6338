// Splits the input into lines: CR LF, a lone LF and a lone CR each end a line.
#pragma once

#include <cstddef>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

struct line_reader {
    std::FILE* file = nullptr;  // without a file the reader delivers the lines of `memory`
    std::string_view memory;
    std::vector<char> block;    // the bytes read from the file and not yet handed out
    std::size_t position = 0;
    std::size_t end = 0;
    bool started = false;       // the byte-order mark check has been made
    bool byte_order_mark = false;  // the input starts with a UTF-8 byte-order mark, which was skipped
    bool ascii_so_far = true;   // no byte read yet is 0x80 or above, so neither is any line's
    bool exhausted = false;     // nothing more to read
    bool skip_line_feed = false;  // the last line ended at a CR; a LF right after it belongs to it
    bool failed = false;        // reading the file failed
    int error = 0;              // errno of that failure
    std::string spill;          // a line that runs across blocks
    std::size_t line_number = 0;  // of the last line handed out, counting from 1
};

// Bytes read from the file at a time.
constexpr std::size_t INPUT_BLOCK_BYTES = std::size_t{1} << 16;

// Sets `line` to the text of the next line (without its line end, and cut at a NUL byte) and
// reports whether there was one. The text stays valid until the next call. After a read failure
// it reports no line and sets `failed`.
bool read_line(line_reader& reader, std::string_view& line);
