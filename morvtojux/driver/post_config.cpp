// Configuration file of the converter: start values of every key, the line splitter and the
// reader.
#include "driver/post_config.hpp"

#include <cstdlib>
#include <fstream>
#include <istream>
#include <ostream>

#include "veldran/fatal_stop.hpp"
#include "veldran/fixed_text.hpp"

namespace morvtojux {

// Compares the whole key exactly, so the text must already be in the table's form: upper case, at
// most five characters, no underscores. READLN builds its keys that way. A duplicate key in a
// section would never be reached, because the first match wins.
int CONFIG_SECTION::index(std::string_view k) const {
  for (std::size_t i = 0; i < keys.size(); ++i)
    if (keys[i].KEY == k) return static_cast<int>(i);
  return -1;
}

// The key must be in the section. index answers -1 for a missing one, and the cast turns that into
// a huge subscript with no check here. Text taken from a file therefore goes through index first,
// as read_config_lines does.
CONFIG_KEY& CONFIG_SECTION::key(std::string_view k) { return keys[static_cast<std::size_t>(index(k))]; }

const CONFIG_KEY& CONFIG_SECTION::key(std::string_view k) const {
  return keys[static_cast<std::size_t>(index(k))];
}

// Answers a pointer into this object, so changes made through it alter the configuration itself.
// The WORD fields are empty until set_config_defaults has run, and before that an empty word would
// match NODAL instead of giving nullptr.
CONFIG_SECTION* POST_CONFIG::section(std::string_view word) {
  CONFIG_SECTION* all[] = {&NODAL, &SPOT, &TRUSS, &SOL2D, &SOL3D, &BEAME,
                           &SHREV, &SHL3D, &BST, &SPHER, &RIGID, &CONTA};
  for (CONFIG_SECTION* s : all)
    if (s->WORD == word) return s;
  return nullptr;
}

// One key of the start table: names of the letters N and G (or of the single letter) and
// the component names, separated by '|'; COMPS_G, when given, holds the G components.
struct ConfigKeyStart {
  const char* key;
  KeyKind kind;
  // Value in force when the configuration never mentions the section: 0 or 1 for a switch, 0..3
  // for a code.
  int start;
  // Value the key falls back to as soon as its section line is read. With start 1 and heading 0
  // the result is on by default, but must be asked for once the section appears.
  int heading;
  // An empty string means the key has no name table. The name pointers may then be null, since
  // config_fill_section doesn't touch them.
  const char* letters;
  // Number of component names per letter. AS_NAMES can replace only the first six, the most that
  // one entry holds.
  int ncomp;
  const char* name1;
  // Needed when there are two letters. With a single letter it stays null and is not read.
  const char* name2;
  const char* comps;
  // Null lets the second letter share the list of the first.
  const char* comps_g;
};

constexpr KeyKind cfg_sw = KeyKind::switch_key;
constexpr KeyKind cfg_cd = KeyKind::code_key;

// Row order doesn't matter for the lookup, which goes by key text. Each list should hold as many
// '|'-separated items as the count before it, since missing items become blank names.
const ConfigKeyStart config_nodal_keys[] = {
    {"TDISP", cfg_sw, 1, 1, "Y", 3, "Total_Disp", nullptr, "X_TDisp|Y_TDisp|Z_Tdisp", nullptr},
    {"SDISP", cfg_sw, 0, 0, "Y", 3, "Stage_Disp", nullptr, "X_SDisp|Y_SDisp|Z_SDisp", nullptr},
    {"IDISP", cfg_sw, 0, 0, "Y", 3, "Initial", nullptr, "X_IDisp|Y_IDisp|Z_IDisp", nullptr},
    {"VELOC", cfg_sw, 0, 0, "Y", 3, "Velocities", nullptr, "X_Vel|Y_Vel|Z_Vel", nullptr},
    {"TEMPE", cfg_sw, 1, 1, "Y", 1, "NodalTemper", nullptr, "Temper", nullptr},
    {"ACCEL", cfg_sw, 0, 0, "Y", 3, "Accelerations", nullptr, "X_Accl|Y_Accl|Z_Accl", nullptr},
    {"EULER", cfg_sw, 0, 0, "Y", 3, "Local_Axes", nullptr, "Alpha|Beta|Gamma", nullptr},
    {"ANGVE", cfg_sw, 0, 0, "Y", 3, "Angular_Vel", nullptr, "X_Omega|Y_Omega|Z_Omega", nullptr},
    {"ANGAC", cfg_sw, 0, 0, "Y", 3, "Angular_Accel", nullptr, "X_AA|Y_AA|Z_AA", nullptr},
    {"PRESS", cfg_sw, 0, 0, "Y", 1, "Nodal_HPress", nullptr, "HPress", nullptr},
};

// These rows have one letter, G, so their name table has a single column and G is column 0 here,
// not column 1 as in the "NG" rows.
const ConfigKeyStart config_spot_keys[] = {
    {"FORCE", cfg_cd, 1, 0, "G", 1, "Spot_Force", nullptr, "Force", nullptr},
    {"SHEAR", cfg_cd, 0, 0, "G", 1, "Spot_Shear", nullptr, "Shear", nullptr},
    {"EQPST", cfg_cd, 1, 0, "G", 1, "Spot_EqPlSt", nullptr, "Eq_Pl_St", nullptr},
};

const ConfigKeyStart config_truss_keys[] = {
    {"FORCE", cfg_cd, 1, 0, "NG", 1, " N_Tr_Force", "Truss_Force", "Force", nullptr},
    {"STRES", cfg_cd, 0, 0, "NG", 1, " N_Tr_Stress", "Truss_Stress", "Stress", nullptr},
    {"EQPST", cfg_cd, 1, 0, "NG", 1, " N_Tr_EqPlSt", "Truss_EqPlSt", "Eq. Plastic St.", "Eq_Pl_St"},
};

// FORMI and SAFET have no components, so their tables hold just the result name. FLDVA is listed
// so that a line naming it is accepted without the unknown-key warning.
const ConfigKeyStart config_sol2d_keys[] = {
    {"STRES", cfg_cd, 0, 0, "NG", 4, "N_Stress", "G_Stress", "S_xx|S_yy|S_xy|S_zz", nullptr},
    {"LOGST", cfg_cd, 0, 0, "NG", 3, "N_Log_St", "G_Log_St", "E1|E2|E3(circ)", nullptr},
    {"SHTST", cfg_cd, 0, 0, "NG", 3, "N_Sht_St", "G_Sht_St", "E1|E2|E3(th)", nullptr},
    {"THRAT", cfg_cd, 0, 0, "NG", 1, "N_Th_Rat", "G_Th_Rat", "Thickness Ratio", nullptr},
    {"EQPST", cfg_cd, 1, 0, "NG", 1, "N_Eq_Pl_St", "G_Eq_Pl_St", "Eq. Plastic St.", nullptr},
    {"VMISE", cfg_cd, 1, 0, "NG", 1, "N_Eq_VM_St", "G_Eq_VM_St", "V Mises Stress", nullptr},
    {"FLDMA", cfg_cd, 0, 0, "NG", 1, "N_FLD_Map", "G_FLD_Map", "FLD_Map", nullptr},
    {"FORMI", cfg_sw, 0, 0, "Y", 0, "FORMING ZONE", nullptr, "", nullptr},
    {"SAFET", cfg_sw, 0, 0, "Y", 0, "SAFETY ZONE", nullptr, "", nullptr},
    {"FLDVA", KeyKind::ignored, 0, 0, "", 0, nullptr, nullptr, nullptr, nullptr},
};

const ConfigKeyStart config_sol3d_keys[] = {
    {"STRES", cfg_cd, 0, 0, "NG", 6, "N_Stress", "G_Stress", "S_xx|S_yy|S_zz|S_xy|S_yz|S_xz", nullptr},
    {"LOGST", cfg_cd, 0, 0, "NG", 3, "N_Log_St", "G_Log_St", "E1|E2|E3(circ)", nullptr},
    {"THRAT", cfg_cd, 0, 0, "NG", 1, "N_Th_Rat", "G_Th_Rat", "Thickness Ratio", nullptr},
    {"EQPST", cfg_cd, 1, 1, "NG", 1, "N_Eq_Pl_St", "G_Eq_Pl_St", "Eq. Plastic St.", nullptr},
    {"VMISE", cfg_cd, 1, 0, "NG", 1, "N_Eq_VM_St", "G_Eq_VM_St", "V Mises Stress", nullptr},
    {"FLDMA", cfg_cd, 0, 0, "NG", 1, "N_FLD_Map", "G_FLD_Map", "FLD_Map", nullptr},
    {"FLDVA", KeyKind::ignored, 0, 0, "", 0, nullptr, nullptr, nullptr, nullptr},
};

const ConfigKeyStart config_shl3d_keys[] = {
    {"FORCE", cfg_cd, 1, 0, "NG", 3, "N_Sh_Forces", "G_Sh_Forces", "N_xx|N_yy|N_xy", nullptr},
    {"MOMEN", cfg_cd, 1, 0, "NG", 3, "N_Sh_Moments", "G_Sh_Moments", "M_xx|M_yy|M_xy", nullptr},
    {"SHEAR", cfg_cd, 0, 0, "NG", 2, "N_Sh_Shears", "G_Sh_Shears", "NQ_x|NQ_y", "GQ_x|GQ_y"},
    {"LOGST", cfg_cd, 0, 0, "NG", 3, "N_Sh_Log_St", "G_Sh_Log_St", "E1|E2|E3(thick)", nullptr},
    {"EQPST", cfg_cd, 0, 0, "NG", 1, "N_Sh_EPS", "G_Sh_EPS", "Eq. Plastic St.", nullptr},
    {"VMISE", cfg_cd, 0, 0, "NG", 1, "N_Sh_VMS", "G_Sh_VMS", "V Mises Stress", nullptr},
    {"THRAT", cfg_cd, 0, 0, "NG", 1, "N_Sh_ThR", "G_Sh_ThR", "Thickness Ratio", nullptr},
};

// VMISE is of the fixed kind: a line naming it passes without a warning and leaves its value at 0.
const ConfigKeyStart config_beame_keys[] = {
    {"FORCE", cfg_cd, 1, 0, "NG", 3, "N_Beam_Forces", "G_Beam_Forces", "Axial|Shear_Y|Shear_Z", nullptr},
    {"MOMEN", cfg_cd, 1, 0, "NG", 3, "N_Beam_Moments", "G_Beam_Moments", "Torsor|Bending_Y|Bending_Z", nullptr},
    {"EQPST", cfg_cd, 0, 0, "NG", 1, "N_Beam_EPS", "G_Beam_EPS", "Eq. Plastic St.", nullptr},
    {"VMISE", KeyKind::fixed, 0, 0, "", 0, nullptr, nullptr, nullptr, nullptr},
    {"ARRAT", cfg_cd, 0, 0, "NG", 1, "N_Beam_ArR", "G_Beam_ArR", "Area Ratio", nullptr},
};

const ConfigKeyStart config_shrev_keys[] = {
    {"FORCE", cfg_cd, 1, 0, "NG", 2, "N_Sh_Force", "G_Sh_Force", "N11|N22", nullptr},
    {"SHEAR", cfg_cd, 0, 0, "NG", 1, "N_Sh_Shear", "G_Sh_Shear", "N_Sh_Shear", "G_Sh_Shear"},
    {"MOMEN", cfg_cd, 1, 0, "NG", 2, "N_Sh_Moment", "G_Sh_Moment", "M11|M22", nullptr},
    {"EQPST", cfg_cd, 0, 0, "NG", 1, "N_Sh_EPS", "G_Sh_EPS", "Eq. Plastic St.", nullptr},
    {"VMISE", cfg_cd, 0, 0, "NG", 1, "N_Sh_VMS", "G_Sh_VMS", "V Mises Stress", nullptr},
    {"THRAT", cfg_cd, 0, 0, "NG", 1, "N_Sh_ThR", "G_Sh_ThR", "Thickness Ratio", nullptr},
};

const ConfigKeyStart config_bst_keys[] = {
    {"FORCE", cfg_cd, 0, 0, "NG", 3, "N_BST_Forces", "G_BST_Forces", "N_xx|N_yy|N_xy", nullptr},
    {"MOMEN", cfg_cd, 0, 0, "NG", 3, "N_BST_Moments", "G_BST_Moments", "M_xx|M_yy|M_xy", nullptr},
    {"SHEAR", cfg_cd, 0, 0, "NG", 2, "N_BST_Shears", "G_BST_Shears", "Q_x|Q_y", nullptr},
    {"LOGST", cfg_cd, 1, 0, "NG", 3, "N_BST_Log_St", "G_BST_Log_St", "E1|E2|E3(thick)", nullptr},
    {"CURVA", cfg_cd, 0, 0, "NG", 3, "N_BST_Curvat", "G_BST_Curvat", "C11|C22|C12", nullptr},
    {"THRAT", cfg_cd, 1, 0, "NG", 1, "N_BST_Th_Rat", "G_BST_Th_Rat", "Thickness Ratio", nullptr},
    {"EQPST", cfg_cd, 1, 0, "NG", 1, "N_BST_EPS", "G_BST_EPS", "Eq. Plastic St.", nullptr},
    {"VMISE", cfg_cd, 1, 0, "NG", 1, "N_BST_VMS", "G_BST_VMS", "V Mises Stress", nullptr},
    {"FLDMA", cfg_cd, 0, 0, "NG", 1, "N_BST_FLD", "G_BST_FLD", "FLD Map", nullptr},
    {"FORMI", cfg_sw, 0, 0, "Y", 0, "FORMING ZONE", nullptr, "", nullptr},
    {"SAFET", cfg_sw, 0, 0, "Y", 0, "SAFETY ZONE", nullptr, "", nullptr},
    {"FLDVA", KeyKind::ignored, 0, 0, "", 0, nullptr, nullptr, nullptr, nullptr},
};

// The particle writer passes the address of the first STRES component name with a count of 6, or 4
// for a plane model. The names must therefore stay adjacent and number at least six.
const ConfigKeyStart config_spher_keys[] = {
    {"STRES", cfg_cd, 1, 1, "N", 6, "Sph_Forces", nullptr, "S_xx|S_yy|S_zz|S_xy|S_xz|S_yz", nullptr},
    {"BONDG", cfg_sw, 0, 0, "Y", 1, "Broken_Bonds", nullptr, "Broken_Bonds", nullptr},
    {"BETA", cfg_sw, 0, 0, "Y", 1, "Ball_radii", nullptr, "Ball_radii", nullptr},
    {"WEAR", cfg_sw, 0, 0, "Y", 1, "Wear_on_Spher", nullptr, "Wear_on_Spher", nullptr},
};

// SHOW is a plain switch without names, so a line for it sets the value and nothing else.
const ConfigKeyStart config_rigid_keys[] = {
    {"SHOW", cfg_sw, 1, 0, "", 0, nullptr, nullptr, nullptr, nullptr},
};

const ConfigKeyStart config_conta_keys[] = {
    {"DBAFZ", cfg_sw, 1, 1, "", 0, nullptr, nullptr, nullptr, nullptr},
    {"WEAR", cfg_sw, 0, 0, "Y", 2, "Wearing", nullptr, "Blank_Marking|Tool Wearing", nullptr},
    {"GAPS", cfg_sw, 0, 0, "Y", 3, "Gaps", nullptr, "Actual|Minimum|Difference", nullptr},
    {"PRESS", cfg_sw, 0, 0, "Y", 2, "C_Press", nullptr, "Binder_Press|Contact_Press", nullptr},
};

// Component k (from 1) of a '|'-separated list; empty past its end.
std::string_view config_list_item(const char* list, int k) {
  if (list == nullptr) return {};
  std::string_view s(list);
  // Each turn drops one item with its bar. For "N_xx|N_yy|N_xy" and k = 3, two turns leave "N_xy",
  // which has no further bar and is returned whole. With k = 4 the third turn finds no bar and the
  // answer is empty.
  for (int i = 1; i < k; ++i) {
    const auto bar = s.find('|');
    if (bar == std::string_view::npos) return {};
    s.remove_prefix(bar + 1);
  }
  return s.substr(0, s.find('|'));
}

// Rebuilds the section from the half-open range first..last. Clearing the old keys first lets the
// defaults be set again on a used configuration without doubling them.
void config_fill_section(CONFIG_SECTION& sec, const char* word, const ConfigKeyStart* first,
                         const ConfigKeyStart* last) {
  sec.WORD = word;
  sec.keys.clear();
  for (const ConfigKeyStart* s = first; s != last; ++s) {
    CONFIG_KEY k;
    k.KEY = s->key;
    k.kind = s->kind;
    k.value = s->start;
    k.heading = s->heading;
    k.letters = s->letters;
    if (!k.letters.empty()) {
      RESULT_NAMES& t = k.names;
      t.NCOMP = s->ncomp;
      t.NLET = static_cast<int>(k.letters.size());
      // One result name plus the components for each letter. STRES of SOL2D has 4 components and 2
      // letters, so 5 * 2 = 10 names, and component 3 of letter G lies at 1 * 5 + 3 = 8. The
      // counts must be set before this line, because result and comp compute their subscripts from
      // NCOMP.
      t.names.assign(static_cast<std::size_t>((t.NCOMP + 1) * t.NLET), std::string(15, ' '));
      for (int let = 0; let < t.NLET; ++let) {
        t.result(let) = veldran::pad_text(let == 0 ? s->name1 : s->name2, 15);
        // The second list is taken only for letter 1 and only when given. SHEAR of SHL3D gets
        // "NQ_x" for N and "GQ_x" for G, while FORCE uses "N_xx" for both.
        const char* comps = let == 1 && s->comps_g != nullptr ? s->comps_g : s->comps;
        for (int c = 1; c <= t.NCOMP; ++c) t.comp(c, let) = veldran::pad_text(config_list_item(comps, c), 15);
      }
    }
    sec.keys.push_back(std::move(k));
  }
}

// Takes the row count from the array type, so adding a row to a table needs no change elsewhere.
template <std::size_t N>
void config_fill(CONFIG_SECTION& sec, const char* word, const ConfigKeyStart (&keys)[N]) {
  config_fill_section(sec, word, keys, keys + N);
}

// The limits must be one more than the zones, since zone i lies between limits i and i + 1.
// Nothing here checks the two lengths against each other.
RANGE_TABLE config_range_table(const char* name, std::vector<double> limits, std::vector<const char*> zones) {
  RANGE_TABLE t;
  t.NAME = veldran::pad_text(name, 22);
  t.NZONES = static_cast<int>(zones.size());
  t.LIMITS = std::move(limits);
  for (const char* z : zones) t.ZONE_NAMES.push_back(veldran::pad_text(z, 15));
  return t;
}

// Has to run before read_config_lines, which finds sections by the words and keys filled in here
// and changes only what the file mentions.
void set_config_defaults(POST_CONFIG& cfg) {
  cfg.TOOL = TOOL_B;
  config_fill(cfg.NODAL, "NODAL", config_nodal_keys);
  config_fill(cfg.SPOT, "SPOT", config_spot_keys);
  config_fill(cfg.TRUSS, "TRUSS", config_truss_keys);
  config_fill(cfg.SOL2D, "SOL2D", config_sol2d_keys);
  config_fill(cfg.SOL3D, "SOL3D", config_sol3d_keys);
  config_fill(cfg.BEAME, "BEAME", config_beame_keys);
  config_fill(cfg.SHREV, "SHREV", config_shrev_keys);
  config_fill(cfg.SHL3D, "SHL3D", config_shl3d_keys);
  config_fill(cfg.BST, "BST", config_bst_keys);
  config_fill(cfg.SPHER, "SPHER", config_spher_keys);
  config_fill(cfg.RIGID, "RIGID", config_rigid_keys);
  config_fill(cfg.CONTA, "CONTA", config_conta_keys);
  // Eight limits bound seven zones, each centred on a whole number: 0.5 to 1.5 surrounds 1, and
  // 6.5 to 7.5 surrounds 7.
  const std::vector<double> zones7 = {0.5, 1.5, 2.5, 3.5, 4.5, 5.5, 6.5, 7.5};
  cfg.FORMING_RANGES = config_range_table(
      "FORMING", zones7,
      {"TIGHT", "PLANE STRAIN", "SEMITIGHT", "LOOSE", "LOW STRAIN", "WRINKLING", "STRONG WRKL."});
  cfg.SAFETY_RANGES = config_range_table(
      "SAFETY", zones7, {"STRONG WRKL.", "WRINKLING", "LOW STRAIN", "SAFE", "MARGINAL", "THINNING", "FAIL"});
  cfg.DRAWBEAD_RANGES =
      config_range_table("Drawbead Affected Zone", {-0.5, 0.5, 1.5}, {"Free Zone", "Affected Zone"});
}

// On failure the buffer, the line number and the remembered line stay as they were, so the caller
// can still report the last line read.
bool ConfigLines::next(std::string& buf) {
  std::string line;
  if (!std::getline(in_, line)) return false;
  // The file is opened in binary mode, so a line ending of carriage return and line feed leaves
  // the return here. It goes before the length is taken, or a line of exactly 90 characters would
  // count as too long.
  if (!line.empty() && line.back() == '\r') line.pop_back();
  length_ = line.size();
  buf = veldran::pad_text(line, 90);
  last_ = buf;
  ++number_;
  return true;
}

bool config_is_letter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

char config_upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

// Position (from 0) after the last non-blank character of the 90-column buffer.
std::size_t config_last(const std::string& buf) { return veldran::trimmed_length(buf); }

// The bracket OPEN at column AT (from 0) of BUF has no partner on its line: a line longer than
// the 90 columns read may have lost it, a shorter one never had it.
[[noreturn]] void config_unclosed(const ConfigLines& lines, const std::string& buf, char open, std::size_t at,
                                  std::ostream& console) {
  console << buf << '\n';
  std::string message;
  // The comparison uses the length before cutting, as the buffer itself is always 90 columns wide.
  if (lines.length() > buf.size()) {
    message = "lines in MRV.CFG files must not exceed 90 chars";
  } else {
    message = lines.name() + " line " + std::to_string(lines.number()) + ": the \"" + std::string(1, open) +
              "\" at column " + std::to_string(at + 1) + " is not closed by \"" + (open == '[' ? "]" : "}") +
              "\" on its line";
  }
  console << ' ' << message << '\n';
  console.flush();
  throw veldran::FatalStop(message);
}

// Works as a small scanner: the key token first, then value words, each optionally followed by a
// name in braces and components in brackets. BUF may hold a later line on return, so a caller that
// needs the original text must copy it first.
void READLN(ConfigLines& lines, std::string& buf, CONFIG_ENTRY& e, std::ostream& console) {
  // The entry is reused from line to line. Resetting it keeps letters and names of the previous
  // line from leaking into this one, and blank names later mean "not given".
  e = CONFIG_ENTRY{};
  for (int j = 0; j < 2; ++j) {
    e.NAMES[j] = std::string(15, ' ');
    for (auto& c : e.COMPS[j]) c = std::string(15, ' ');
  }
  std::size_t L = config_last(buf);
  bool cont = L > 0 && (buf[L - 1] == '/' || buf[L - 1] == '\\');
  // A blank line leaves the key empty, which the caller takes as nothing to do.
  if (L == 0) return;
  std::size_t p = 0;
  while (p < L && buf[p] == ' ') ++p;
  // Builds the key from the token up to a blank, '=', ':' or ','. "T_Disp" becomes "TDISP", and
  // "Accelerations" becomes "ACCEL" because characters after the fifth are dropped. Long spellings
  // thus still match the table.
  for (std::size_t q = p; q < L; ++q) {
    const char c = buf[q];
    if (c == ' ' || c == '=' || c == ':' || c == ',') break;
    if (c == '_') continue;
    if (e.KEY.size() < 5) e.KEY.push_back(config_upper(c));
    p = q + 1;
  }
  // p stands at the character that ended the key token.
  while (p < L) {
    const char c = buf[p];
    if (c == ' ' || c == '=' || c == ':' || c == ',') break;
    ++p;
  }
  int nv = 0;
  // word_open says that a value word waits for its name, name_taken that a name waits for its
  // components. Both survive a change of line, so a name may stand on the continuation line of its
  // word.
  bool word_open = false, name_taken = false;
  for (;;) {
    while (p < L && buf[p] == ' ') ++p;
    if (p >= L) {
      // At the end of the text another line is read only if this one ended with a continuation
      // mark. The new line is scanned for values from its first column, with no key and no test
      // for '$' or '#'.
      if (!cont || !lines.next(buf)) return;
      L = config_last(buf);
      cont = L > 0 && buf[L - 1] == '/';
      p = 0;
      continue;
    }
    const char c = buf[p];
    if (config_is_letter(c)) {
      // The entry has room for two value words, so a third one ends the scan before it could be
      // stored.
      if (++nv > 2) return;
      // Only the first letter counts, so "yes" gives 'Y'. The rest of the word is skipped up to a
      // blank, which means a brace must be separated from its word by a blank to be seen.
      e.LOC[nv - 1] = config_upper(c);
      while (p < L && buf[p] != ' ') ++p;
      word_open = true;
    } else if (c == '{' || c == '[') {
      const char close = c == '{' ? '}' : ']';
      const std::size_t end = buf.find(close, p + 1);
      if (end == std::string::npos || end >= L) config_unclosed(lines, buf, c, p, console);
      // A view into the buffer, valid only until the next line is read into it.
      const std::string_view inner(buf.data() + p + 1, end - p - 1);
      if (c == '{' && word_open) {
        e.NAMES[nv - 1] = veldran::pad_text(inner, 15);
        word_open = false;
        name_taken = true;
      } else if (c == '[' && name_taken) {
        std::size_t start = 0;
        // Takes at most six items. "Sx,,Sz" gives "Sx", a blank and "Sz", and the blank makes
        // AS_NAMES keep the existing second name. Items after the sixth are dropped.
        for (int k = 0; k < 6; ++k) {
          const std::size_t comma = inner.find(',', start);
          const std::string_view item = inner.substr(start, comma == std::string_view::npos ? inner.npos : comma - start);
          e.COMPS[nv - 1][k] = veldran::pad_text(item, 15);
          if (comma == std::string_view::npos) break;
          start = comma + 1;
        }
        name_taken = false;
      }
      // Moves past the whole group even when it was not used, so that letters inside a stray
      // bracket are not taken for value words.
      p = end + 1;
    } else if ((c >= '0' && c <= '9') || c == '.' || c == '-') {
      while (p < L && buf[p] != ' ') ++p;
    } else {
      ++p;
    }
  }
}

// Each letter is tested in both places, so the order is free and a repeat adds nothing: G then N
// gives 3, N twice gives 1. Letters other than N and G give 0, which switches the key off.
int SET_VALUE(const char LOC[2]) {
  int v = 0;
  if (LOC[0] == 'N' || LOC[1] == 'N') v += 1;
  if (LOC[0] == 'G' || LOC[1] == 'G') v += 2;
  return v;
}

// Matches by letter, not by position. For a key with letters "NG" and a line giving only G, the
// first value word fills column 1 and the N names in column 0 stay.
void AS_NAMES(int NLOC, const CONFIG_ENTRY& e, CONFIG_KEY& key) {
  RESULT_NAMES& t = key.names;
  for (int let = 0; let < t.NLET; ++let) {
    const char letter = key.letters[static_cast<std::size_t>(let)];
    int j = -1;
    for (int i = 0; i < NLOC && i < 2; ++i) {
      if (e.LOC[i] == letter) {
        j = i;
        break;
      }
    }
    // Without a name for this letter the whole column keeps its present names, components
    // included.
    if (j < 0 || veldran::trimmed_length(e.NAMES[j]) == 0) continue;
    t.result(let) = e.NAMES[j];
    // Replaces component by component, so a partial list changes only the names it gives. The
    // bound of 6 is the size of the entry's list.
    for (int k = 1; k <= t.NCOMP && k <= 6; ++k)
      if (veldran::trimmed_length(e.COMPS[j][k - 1]) != 0) t.comp(k, let) = e.COMPS[j][k - 1];
  }
}

void read_config_lines(POST_CONFIG& cfg, std::istream& in, std::ostream& console,
                       const std::string& name) {
  ConfigLines lines(in, name);
  std::string buf;
  std::string current;  // no section yet
  bool known_section = true;  // lines of an unknown section were warned about with it
  CONFIG_ENTRY e;
  const auto warn = [&](int line, const std::string& what, const std::string& text, const char* rest) {
    console << " WARNING: " << name << " line " << line << ": " << what << " \""
            << veldran::trim(text) << "\" " << rest << '\n';
  };
  for (;;) {
    // Running out of lines before "#END" is reported but not fatal: what has been read so far
    // stays in force.
    if (!lines.next(buf)) {
      console << "    Error reading configuration file last line read\n" << lines.last() << '\n';
      return;
    }
    if (buf[0] == '$') continue;
    // Number and text are saved before READLN, which may read continuation lines and change both.
    // Warnings then point to the line where the entry began.
    const int line = lines.number();
    const std::string text = buf;
    if (buf[0] == '#') {
      // With the mark blanked, READLN skips it as a leading blank and reads the section word as an
      // ordinary key.
      buf[0] = ' ';
      READLN(lines, buf, e, console);
      current = e.KEY;
      known_section = true;
      if (e.KEY == "TOOL") {
        // The place in this string plus 1 is the tool code, so the order must follow ToolCode: 'F'
        // at 0 gives 1, 'B' at 3 gives 4.
        const std::string_view tools = "FGTBA";
        const auto t = tools.find(e.LOC[0]);
        if (e.LOC[0] != ' ' && t != std::string_view::npos)
          cfg.TOOL = static_cast<int>(t) + 1;
        else
          warn(line, "unknown tool in", text, "is ignored (the tools are B, A, G, T and F)");
      } else if (e.KEY == "END") {
        return;
      } else if (CONFIG_SECTION* s = cfg.section(e.KEY)) {
        // A section line turns the start values into the heading values, so the lines below it
        // choose the results afresh. EQPST of SOL2D starts at 1 but drops to 0 here until its own
        // line sets it. Names are left alone, and a repeated section line resets the values again.
        for (CONFIG_KEY& k : s->keys)
          if (k.kind == KeyKind::switch_key || k.kind == KeyKind::code_key) k.value = k.heading;
      } else {
        known_section = false;
        warn(line, "unknown section", text, "is ignored with its lines");
      }
      continue;
    }
    READLN(lines, buf, e, console);
    if (e.KEY.empty()) continue;
    CONFIG_SECTION* s = cfg.section(current);
    if (s == nullptr) {
      // Reached before the first section and after a "#TOOL" line, as TOOL is no result section.
      // Under an unknown section the lines are passed over silently.
      if (known_section) warn(line, "key", text, "outside a result section is ignored");
      continue;
    }
    const int i = s->index(e.KEY);
    if (i < 0) {
      warn(line, "unknown key", text, ("of section #" + s->WORD + " is ignored").c_str());
      continue;
    }
    CONFIG_KEY& k = s->keys[static_cast<std::size_t>(i)];
    if (k.kind == KeyKind::switch_key) {
      // Any word not beginning with Y, or none at all, turns the switch off.
      k.value = e.LOC[0] == 'Y' ? 1 : 0;
    } else if (k.kind == KeyKind::code_key) {
      k.value = SET_VALUE(e.LOC);
    } else {
      // Ignored and fixed keys end here, with neither value nor names changed.
      continue;
    }
    // Keys with a single letter look at the first value word only, while "NG" keys accept names
    // after either word.
    if (!k.letters.empty()) AS_NAMES(k.letters == "NG" ? 2 : 1, e, k);
  }
}

void RDCONF(POST_CONFIG& cfg, std::ostream& console, const std::filesystem::path& exe_dir) {
  set_config_defaults(cfg);
  std::ifstream in("mrv.cfg", std::ios::binary);
  if (!in.is_open()) {
    const char* env = std::getenv("MORVTOJUX_CFG");
    // The variable, when set and not empty, replaces the program folder rather than being tried
    // before it. If the file it names can't be opened, the defaults are used.
    const std::filesystem::path fallback =
        env != nullptr && *env != '\0' ? std::filesystem::path(env) : exe_dir / "mrv.cfg";
    in.open(fallback, std::ios::binary);
  }
  if (!in.is_open()) {
    console << "    No configuration file found in present directory\n"
            << "    DEFAULT values will be used\n";
    return;
  }
  read_config_lines(cfg, in, console, "mrv.cfg");
}

}  // namespace morvtojux
