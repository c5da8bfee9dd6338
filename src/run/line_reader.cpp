#include "run/line_reader.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr std::string_view BYTE_ORDER_MARK = "\xEF\xBB\xBF";

// Makes bytes available at reader.position; false at the end of the input or on failure.
bool fill(line_reader& reader) {
    if (reader.position < reader.end) return true;
    if (reader.exhausted) return false;
    if (reader.file == nullptr) {
        reader.exhausted = true;
        if (reader.memory.empty()) return false;
        reader.block.assign(reader.memory.begin(), reader.memory.end());
        reader.position = 0;
        reader.end = reader.block.size();
        return true;
    }
    reader.block.resize(INPUT_BLOCK_BYTES);
    const std::size_t got = std::fread(reader.block.data(), 1, reader.block.size(), reader.file);
    if (got < reader.block.size()) {
        reader.exhausted = true;
        if (std::ferror(reader.file) != 0) {
            reader.failed = true;
            return false;
        }
    }
    reader.position = 0;
    reader.end = got;
    return got > 0;
}

bool is_line_end(char c) { return c == '\r' || c == '\n'; }

}  // namespace

bool read_line(line_reader& reader, std::string& line) {
    line.clear();
    if (!fill(reader)) return false;
    if (!reader.started) {
        reader.started = true;
        const std::string_view head(reader.block.data(), reader.end);
        if (head.starts_with(BYTE_ORDER_MARK)) {
            reader.position = BYTE_ORDER_MARK.size();
            if (!fill(reader)) return false;
        }
    }
    if (reader.skip_line_feed) {
        reader.skip_line_feed = false;
        if (reader.block[reader.position] == '\n') {
            ++reader.position;
            if (!fill(reader)) return false;
        }
    }

    bool cut = false;  // a NUL byte ended the line's text
    for (;;) {
        const char* begin = reader.block.data() + reader.position;
        const char* stop = std::find_if(begin, static_cast<const char*>(reader.block.data() + reader.end), is_line_end);
        if (!cut) {
            const char* nul = static_cast<const char*>(std::memchr(begin, '\0', static_cast<std::size_t>(stop - begin)));
            line.append(begin, nul != nullptr ? nul : stop);
            cut = nul != nullptr;
        }
        reader.position = static_cast<std::size_t>(stop - reader.block.data());
        if (reader.position < reader.end) {
            const char ending = reader.block[reader.position++];
            if (ending == '\r') {
                if (reader.position < reader.end) {
                    if (reader.block[reader.position] == '\n') ++reader.position;
                } else {
                    reader.skip_line_feed = true;
                }
            }
            return true;
        }
        if (!fill(reader)) return !reader.failed;  // the last line needs no line end
    }
}
