#include "input/console.hpp"

#include <unistd.h>

#include <cstdlib>
#include <iostream>
#include <string>

namespace tarsk {

// First non-blank character of the next console line; 0 at the end of the input.
char console_answer(std::istream& in) {
  std::string line;
  while (std::getline(in, line))
    for (const char ch : line)
      if (ch != ' ' && ch != '\t' && ch != '\r') return ch;
  return 0;
}

bool console_can_answer(const std::istream& in) { return &in != &std::cin || isatty(STDIN_FILENO) == 1; }

// First number of the next console line; false at the end of the input, and OK false when
// the line holds no number.
bool console_number(std::istream& in, double& v, bool& ok) {
  std::string line;
  if (!std::getline(in, line)) return false;
  for (char& ch : line)
    if (ch == ',' || ch == '/' || ch == '%') ch = ' ';
    else if (ch == 'd' || ch == 'D') ch = 'E';
  const char* s = line.c_str();
  while (*s == ' ' || *s == '\t') ++s;
  char* end = nullptr;
  v = std::strtod(s, &end);
  ok = end != s && (*end == '\0' || *end == ' ' || *end == '\t' || *end == '\r');
  return true;
}

}  // namespace tarsk
