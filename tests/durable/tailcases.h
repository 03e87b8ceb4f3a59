#pragma once

#include <ostream>

// The end of a log file as a crash may leave it, and what stands before the
// next appended line: a last line cut short gets its line end first.
struct TailCase {
  const char* name;
  const char* before;
  const char* after;
};

inline constexpr TailCase tailCases[] = {
    {"empty_file", "", ""},
    {"whole_line", "\"09:07\",1\r\n", "\"09:07\",1\r\n"},
    {"line_cut_in_an_item", "\"09:07\",2", "\"09:07\",2\r\n"},
    {"line_cut_between_cr_and_lf", "\"09:07\",2\r", "\"09:07\",2\r\n"},
    {"one_byte", "\"", "\"\r\n"},
    {"lone_lf_is_a_line_end", "x\n", "x\n"},
};

inline void PrintTo(const TailCase& c, std::ostream* os) { *os << c.name; }
