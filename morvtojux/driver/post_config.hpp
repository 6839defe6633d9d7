#pragma once
// The converter's output selection, read once from the configuration file "mrv.cfg": the
// output tool, one section per result family with a switch or a location code per key and a
// table of result and component names per key, and three fixed range tables.
#include <filesystem>
#include <utility>
#include <iosfwd>
#include <string>
#include <string_view>
#include <vector>

namespace morvtojux {

// Output tools (TOOL of POST_CONFIG).
enum ToolCode : int { TOOL_F = 1, TOOL_G = 2, TOOL_T = 3, TOOL_B = 4, TOOL_A = 5 };

// Result name and component names of one key, per location letter in table order; every
// name is 15 characters, blank-padded.
struct RESULT_NAMES {
  int NCOMP = 0;
  int NLET = 0;
  std::vector<std::string> names;  // (NCOMP + 1) names per letter, letter after letter

  // let counts from 0 in table order; k from 1.
  std::string& result(int let) { return names[static_cast<std::size_t>(let * (NCOMP + 1))]; }
  std::string& comp(int k, int let) { return names[static_cast<std::size_t>(let * (NCOMP + 1) + k)]; }
  const std::string& result(int let) const { return names[static_cast<std::size_t>(let * (NCOMP + 1))]; }
  const std::string& comp(int k, int let) const {
    return names[static_cast<std::size_t>(let * (NCOMP + 1) + k)];
  }
};

enum class KeyKind : unsigned char {
  switch_key,  // on with a value word beginning with Y
  code_key,    // location code 0..3 from the letters N (1) and G (2)
  ignored,     // accepted, no effect
  fixed,       // a field no line sets
};

struct CONFIG_KEY {
  std::string KEY;  // as written in the file: at most five characters, no underscores
  KeyKind kind = KeyKind::code_key;
  int value = 0;    // switch 0/1, code 0..3
  int heading = 0;  // the value a section line sets
  std::string letters;  // letters of the name table in table order; empty: no table
  RESULT_NAMES names;
};

struct CONFIG_SECTION {
  std::string WORD;
  std::vector<CONFIG_KEY> keys;

  int index(std::string_view key) const;  // -1 when the section has no such key
  CONFIG_KEY& key(std::string_view key);  // the key must exist
  const CONFIG_KEY& key(std::string_view key) const;
  int code(std::string_view k) const { return key(k).value; }
  bool on(std::string_view k) const { return key(k).value != 0; }
  void set(std::string_view k, int v) { key(k).value = v; }
};

struct RANGE_TABLE {
  std::string NAME;  // 22 characters
  int NZONES = 0;
  std::vector<double> LIMITS;           // NZONES + 1
  std::vector<std::string> ZONE_NAMES;  // NZONES, 15 characters each
};

struct POST_CONFIG {
  int TOOL = TOOL_B;
  CONFIG_SECTION NODAL, SPOT, TRUSS, SOL2D, SOL3D, BEAME, SHREV, SHL3D, BST, SPHER, RIGID, CONTA;
  RANGE_TABLE FORMING_RANGES, SAFETY_RANGES, DRAWBEAD_RANGES;

  // The twelve sections in the order a section word is tested; nullptr for another word.
  CONFIG_SECTION* section(std::string_view word);
};

// One line split into its key, up to two value letters with their names and components.
struct CONFIG_ENTRY {
  std::string KEY;  // up to five characters, upper case, no underscores
  char LOC[2] = {' ', ' '};
  std::string NAMES[2];     // 15 characters each
  std::string COMPS[2][6];  // COMPS[j][k]: k-th component name of the j-th value word
};

// Lines of the configuration file, 90 columns each (longer lines cut, shorter padded,
// a trailing carriage return dropped); remembers the last line read.
class ConfigLines {
 public:
  explicit ConfigLines(std::istream& in, std::string name = "mrv.cfg") : in_(in), name_(std::move(name)) {}
  bool next(std::string& buf);  // false at the end of the file or on a read error
  const std::string& last() const { return last_; }
  int number() const { return number_; }  // of the last line read, from 1
  std::size_t length() const { return length_; }  // of the last line read, as written
  const std::string& name() const { return name_; }

 private:
  std::istream& in_;
  std::string name_;
  int number_ = 0;
  std::size_t length_ = 0;
  std::string last_ = std::string(90, ' ');
};

// Sets every field to its start value (tool B, the start switches, codes and names, the
// range tables).
void set_config_defaults(POST_CONFIG& cfg);

// Splits BUF (90 columns) into E, reading continuation lines from LINES into BUF. A "[" or
// "{" not closed on its line writes the line and a message naming the bracket, the file and
// the line to CONSOLE and stops the run.
void READLN(ConfigLines& lines, std::string& buf, CONFIG_ENTRY& e, std::ostream& console);

// Location code of the value letters: 1 for an N, plus 2 for a G.
int SET_VALUE(const char LOC[2]);

// Copies the names of the entry into the key's name table, examining NLOC value letters.
void AS_NAMES(int NLOC, const CONFIG_ENTRY& e, CONFIG_KEY& key);

// Reads configuration lines from IN on top of the start values (no defaults set here). A
// section, tool or key the converter does not know is ignored with a warning that names the
// line of the file NAME.
void read_config_lines(POST_CONFIG& cfg, std::istream& in, std::ostream& console,
                       const std::string& name = "mrv.cfg");

// Sets the start values, then reads "mrv.cfg" of the working folder, else the fallback
// file: the one named by MORVTOJUX_CFG, else "mrv.cfg" in EXE_DIR. Without a file the
// defaults stand.
void RDCONF(POST_CONFIG& cfg, std::ostream& console, const std::filesystem::path& exe_dir);

}  // namespace morvtojux
