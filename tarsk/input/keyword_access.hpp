#pragma once
// Keyword access on the command in hand, and free lists of numbers over several records.
//
// Keys match the first min(6, trimmed length) characters of WORDS[1..NITEM]; the first slot
// that matches is the key's slot. TEXT: first character '!' = compulsory, second character '-'
// = no echo line; the description printed is TEXT from its second character.
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "input/c_input.hpp"

namespace tarsk {

// Slot of KEY in the command in hand, or 0 when absent.
int find_key(const C_INPUT& c, std::string_view key);

bool EXISTS(const C_INPUT& c, std::string_view key, int* pos = nullptr, double* value = nullptr);

int GETINT(C_INPUT& c, std::string_view key, int deflt, std::string_view text);

double GETREA(C_INPUT& c, std::string_view key, double deflt, std::string_view text);

// Optional arguments of GET_NAME; use designated initializers, e.g.
//   GET_NAME(c, {.key = "SETNAM", .text = "!Set name .........", .stype = "SET"})
struct GetNameArgs {
  std::string_view key{};       // empty: no key (POS must be given or TEXT decides)
  bool* found = nullptr;        // out
  std::string_view text{};      // empty: TEXT absent
  std::optional<std::string_view> deflt{};  // DEFAULT
  int pos = 0;                  // > 0: use this slot instead of searching
  int* posout = nullptr;        // out: slot found (NITEM when not found)
  std::string_view stype{};     // prefix of names given as numbers
};
// The name (at most 30 characters, trailing blanks off).
std::string GET_NAME(C_INPUT& c, const GetNameArgs& a);

// Six-character result (blank-padded to 6).
std::string GETCHAR(C_INPUT& c, std::string_view key, std::string_view deflt, std::string_view text);

// Integers of a free list: NMAX = iarray.size(); NREAD counts every token read.
void RDFRIN(C_INPUT& c, std::string_view name, std::span<int> iarray, int& nread);

// Reals of a free list: NMAX = array.size(). With PROBE pointing to true the call only tests:
// on the first token that is not a number it sets *probe = false and steps the file back over
// every record it read.
void RDFRRE(C_INPUT& c, std::string_view name, std::span<double> array, int& nread,
            bool* probe = nullptr, std::vector<std::string>* typed = nullptr);
// TYPED: when given, receives the tokens read, as written.

// Whether a token begins as a number does (a digit, or a sign or point before one) though it
// is not one: "0.3x", "1,5e", "2..5".
bool malformed_number(std::string_view tok);

// Reads the GAUSS_POINTS request card and its NREQS integers into NGREQ.
void RDREQS(C_INPUT& c, int ngaus, int nreqs, std::vector<int>& ngreq, int iwrit);

}  // namespace tarsk
