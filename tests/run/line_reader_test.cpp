#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "run/line_reader.h"

namespace {

std::vector<std::string> lines_of(line_reader& reader) {
    std::vector<std::string> lines;
    std::string_view line;
    while (read_line(reader, line)) lines.emplace_back(line);
    return lines;
}

std::vector<std::string> lines_of(std::string_view bytes) {
    line_reader reader;
    reader.memory = bytes;
    return lines_of(reader);
}

using namespace std::string_literals;

}  // namespace

TEST(read_line, ends_lines_at_crlf_lf_and_cr) {
    const struct {
        std::string input;
        std::vector<std::string> lines;
    } cases[] = {
        {"", {}},
        {"AN A\r\nAL B\r\n", {"AN A", "AL B"}},
        {"AN A\r\nAL B", {"AN A", "AL B"}},  // the last line needs no line end
        {"AN A\nAL B\n", {"AN A", "AL B"}},
        {"AN A\rAL B\r", {"AN A", "AL B"}},
        {"a\r\nb\nc\rd", {"a", "b", "c", "d"}},
        {"\r\n\r\n", {"", ""}},
        {"\n\r", {"", ""}},                    // LF then a lone CR
        {"a\r\r\nb", {"a", "", "b"}},          // a lone CR, then CR LF
        {"a\n\rb", {"a", "", "b"}},
        {"AN A\0B\r\nAL C"s, {"AN A", "AL C"}},  // a NUL ends the text of its line
        {"\0AN\r\n"s, {"", }},
        {"\xEF\xBB\xBF" "AC D\r\n", {"AC D"}},
        {"\xEF\xBB\xBF", {}},
        {"\xEF\xBB" "AC", {"\xEF\xBB" "AC"}},   // not a whole mark: kept
        {"a\r\n\xEF\xBB\xBF" "b", {"a", "\xEF\xBB\xBF" "b"}},  // only at the very start
        {"\x1A" "a", {"\x1A" "a"}},              // no end-of-file character
    };
    for (const auto& c : cases) EXPECT_EQ(lines_of(c.input), c.lines) << c.input;
}

TEST(read_line, joins_lines_and_line_ends_across_file_blocks) {
    std::FILE* file = std::tmpfile();
    ASSERT_NE(file, nullptr);
    const std::string first(INPUT_BLOCK_BYTES - 1, 'A');  // its CR ends one block, its LF starts the next
    const std::string second(3 * INPUT_BLOCK_BYTES, 'B');
    const std::string cut = std::string(10, 'C') + '\0' + std::string(INPUT_BLOCK_BYTES, 'D');  // cut before a block ends
    const std::string bytes = first + "\r\n" + second + "\r\n" + cut + "\nE";
    ASSERT_EQ(std::fwrite(bytes.data(), 1, bytes.size(), file), bytes.size());
    std::rewind(file);
    line_reader reader;
    reader.file = file;
    EXPECT_EQ(lines_of(reader), (std::vector<std::string>{first, second, std::string(10, 'C'), "E"}));
    EXPECT_FALSE(reader.failed);
    std::fclose(file);
}
