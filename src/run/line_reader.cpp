#include "run/line_reader.h"

#include <cerrno>
#include <cstdint>
#include <cstring>

#include "text/text_codec.h"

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
        reader.ascii_so_far = reader.ascii_so_far && is_ascii(reader.memory);
        return true;
    }
    reader.block.resize(INPUT_BLOCK_BYTES);
    const std::size_t got = std::fread(reader.block.data(), 1, reader.block.size(), reader.file);
    if (got < reader.block.size()) {
        reader.exhausted = true;
        if (std::ferror(reader.file) != 0) {
            reader.failed = true;
            reader.error = errno;
            return false;
        }
    }
    reader.position = 0;
    reader.end = got;
    // A whole block at a time, so that an ASCII file's lines need no look of their own.
    reader.ascii_so_far = reader.ascii_so_far && is_ascii(std::string_view(reader.block.data(), got));
    return got > 0;
}

// Skips eight bytes at a time while none of them is a CR, a LF or a NUL (or another byte below
// 14): a byte below 14 sets its top bit in (word - 0x0E0E...) & ~word, and no other byte does
// before the first such byte.
const char* skip_plain_bytes(const char* at, const char* end) {
    constexpr std::uint64_t ONES = 0x0101010101010101;
    constexpr std::uint64_t TOP_BITS = 0x8080808080808080;
    constexpr std::uint64_t LIMITS = ONES * ('\r' + 1);
    while (end - at >= 8) {
        std::uint64_t word = 0;
        std::memcpy(&word, at, sizeof word);
        if (((word - LIMITS) & ~word & TOP_BITS) != 0) break;
        at += 8;
    }
    return at;
}

}  // namespace

bool read_line(line_reader& reader, std::string_view& line) {
    line = {};
    if (!fill(reader)) return false;
    if (!reader.started) {
        reader.started = true;
        const std::string_view head(reader.block.data(), reader.end);
        if (head.starts_with(BYTE_ORDER_MARK)) {
            reader.position = BYTE_ORDER_MARK.size();
            reader.byte_order_mark = true;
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

    // A line usually lies within one block and is handed out where it stands; one that runs
    // across blocks is gathered in `spill`.
    reader.spill.clear();
    bool spilled = false;
    bool cut = false;  // a NUL byte ended the line's text
    for (;;) {
        const char* data = reader.block.data();
        const char* begin = data + reader.position;
        const char* end = data + reader.end;
        const char* at = begin;
        const char* text_end = nullptr;
        at = skip_plain_bytes(at, end);
        for (; at < end; ++at) {
            const auto c = static_cast<unsigned char>(*at);
            if (c > '\r') continue;  // the usual byte: no line end, no NUL
            if (c == '\r' || c == '\n') break;
            if (c == '\0' && text_end == nullptr) text_end = at;
        }
        const std::string_view piece = cut ? std::string_view{} : std::string_view(begin, static_cast<std::size_t>((text_end != nullptr ? text_end : at) - begin));
        cut = cut || text_end != nullptr;
        reader.position = static_cast<std::size_t>(at - data);
        if (at < end) {
            ++reader.position;
            if (*at == '\r') {
                if (reader.position < reader.end) {
                    if (data[reader.position] == '\n') ++reader.position;
                } else {
                    reader.skip_line_feed = true;
                }
            }
            ++reader.line_number;
            if (!spilled) {
                line = piece;
                return true;
            }
            reader.spill.append(piece);
            line = reader.spill;
            return true;
        }
        reader.spill.append(piece);
        spilled = true;
        if (!fill(reader)) {
            if (reader.failed) return false;
            line = reader.spill;  // the last line needs no line end
            ++reader.line_number;
            return true;
        }
    }
}
