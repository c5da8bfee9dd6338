/*
 * Passes buffered bytes to fwrite and keeps the first failure's errno in the output.
 */
#include "common/block_output.h"

#include <cerrno>

std::string_view buffered_text(const block_output& output) { return {output.buffer.data(), output.used}; }

void flush_output(block_output& output) {
    if (output.file == nullptr) return;
    if (!output.failed && output.used > 0 && std::fwrite(output.buffer.data(), 1, output.used, output.file) != output.used) {
        output.failed = true;
        output.error = errno;
    }
    // Counted after a failure too, so position() stays steady.
    output.handed_over += output.used;
    output.used = 0;
}
