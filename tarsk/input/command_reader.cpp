/*
 * Reads the data file as a list of records and splits them into commands of words, numbers and
 * labels held in C_INPUT. LISTEN first tries a record of numbers only, then scans token by token,
 * joining continued records until a command is complete. Readers mark the slots they use, and the
 * next LISTEN warns about the leftovers before it clears them. A reader that does not want the
 * command in hand sets KEEP_COMMAND, and the next LISTEN then returns it unchanged. Input errors
 * stop the run through RUNEND, and the code after such a call relies on it not returning.
 */
#include "input/command_reader.hpp"

#include <algorithm>
#include <array>
#include <fstream>
#include <sstream>

#include "input/fatal_stops.hpp"
#include "input/keyword_access.hpp"
#include "input/number_text.hpp"

namespace tarsk {

namespace {

// An underscore is skipped between tokens, but ends_token leaves it out, so inside a word it does
// not split: MAX_STEP is one token and is stored as MAXSTEP.
bool is_separator(char ch) {
  return ch == ' ' || ch == '\t' || ch == ',' || ch == ':' || ch == '=' || ch == '_';
}

bool ends_token(char ch) {
  return ch == ' ' || ch == '\t' || ch == ',' || ch == ':' || ch == '=' || ch == '[' ||
         ch == '!' || ch == '$' || ch == '/' || ch == '\\';
}

std::size_t content_length(std::string_view s) {
  std::size_t e = s.size();
  while (e > 0 && (s[e - 1] == ' ' || s[e - 1] == '\t')) --e;
  return e;
}

bool no_echo(std::string_view name) { return rtrim(name) == "NOECHO"; }

// Resets what belongs to one command, including the read marks of PARAM. ECHO_ON, KEEP_COMMAND and
// command_record outlive it.
void clear_slots(C_INPUT& c) {
  for (auto& w : c.WORDS) w.clear();
  for (auto& w : c.TYPED) w.clear();
  c.PARAM.fill(0.0);
  for (auto& l : c.LABELS) l.clear();
  c.NWORD = c.NPARA = c.NITEM = c.NLABEL = 0;
  c.TAKEN.fill(false);
  c.LOOKED_UP = false;
}

void warning_line(C_INPUT& c, std::string line, std::string_view advice) {
  // command_record still points to the command being warned about, because the warnings come
  // before the next record is read.
  const std::string where = record_position(c, c.command_record);
  if (!where.empty()) line += " (" + where + ")";
  line.append("; ").append(advice);
  if (c.console != nullptr) *c.console << line << '\n';
  put_line(c, c.log, line);
}

// Words of the command in hand that no reader took, and numbers without a word that no reader
// read, although readers looked at the command: a misspelled keyword would otherwise leave
// its value at the default, and a stray command or number would be passed over, without a word.
void warn_unread_words(C_INPUT& c) {
  const int nitem = std::clamp(c.NITEM, 0, C_INPUT::MAX_SLOTS);
  bool numbers_read = false;
  // Looks at the marks directly, since reading PARAM through [] would itself mark the slot as
  // read.
  for (int s = 1; s <= nitem; ++s) numbers_read = numbers_read || c.PARAM.read[static_cast<std::size_t>(s)];
  if (!c.LOOKED_UP && !numbers_read) return;
  for (int s = 1; s <= nitem; ++s) {
    if (c.WORDS[s].empty() || c.TAKEN[s]) continue;
    warning_line(c, " WARNING: the word " + c.WORDS[s] + " was not read", "check its spelling");
  }
  std::string numbers;
  int count = 0;
  for (int s = 1; s <= nitem; ++s) {
    // A number that shares its slot with a word is left out here; only numbers standing alone are
    // reported.
    if (!c.WORDS[s].empty() || c.TAKEN[s] || c.PARAM.read[static_cast<std::size_t>(s)]) continue;
    if (!read_real_token(c.TYPED[s])) continue;  // a label, or no number
    numbers.append(" ").append(c.TYPED[s]);
    ++count;
  }
  if (count == 1) warning_line(c, " WARNING: the number" + numbers + " was not read", "check the record");
  if (count > 1) warning_line(c, " WARNING: the numbers" + numbers + " were not read", "check the record");
}

// "0,3" in "POISS = 0,3": a decimal comma, which the separators would turn into the two
// numbers 0 and 3. The token [S, P) is a number that ends at a comma: it is a decimal comma
// when digits follow the comma directly and the token's digits are neither preceded nor
// followed by another comma with digits (a list "1,2,3" written without blanks).
bool decimal_comma(std::string_view card, std::size_t s, std::size_t p, std::size_t L) {
  auto digit = [](char ch) { return ch >= '0' && ch <= '9'; };
  // Takes "0,3" as a decimal comma. In "1,2,3" the first token fails because a second comma and
  // digit follow, the 2 because a digit and comma precede it, and the 3 because no comma comes
  // after it.
  if (p + 1 >= L || card[p] != ',' || !digit(card[p + 1])) return false;
  std::size_t i = s;
  if (i < p && (card[i] == '+' || card[i] == '-')) ++i;
  if (i == p) return false;
  // Only plain digits after an optional sign qualify, so "1.5,3" remains two numbers.
  for (std::size_t k = i; k < p; ++k)
    if (!digit(card[k])) return false;
  if (s >= 2 && card[s - 1] == ',' && digit(card[s - 2])) return false;
  std::size_t q = p + 1;
  while (q < L && digit(card[q])) ++q;
  return !(q + 1 < L && card[q] == ',' && digit(card[q + 1]));
}

}  // namespace

std::string record_position(const C_INPUT& c, std::size_t record) {
  if (record == 0) return "";
  // The origins are used only when there is one for each record. Loading a text does not clear
  // them, and a leftover list of another length would name the wrong lines.
  if (c.input_origins.size() == c.input_records.size() && record <= c.input_origins.size()) {
    const C_INPUT::RecordOrigin& o = c.input_origins[record - 1];
    if (o.file >= 0 && static_cast<std::size_t>(o.file) < c.origin_files.size()) {
      return c.origin_files[static_cast<std::size_t>(o.file)] + ", line " + std::to_string(o.line);
    }
  }
  return "record " + std::to_string(record);
}

std::string last_record_position(const C_INPUT& c) {
  // input_pos is the zero-based index of the next record, which equals the one-based number of the
  // record last read.
  return c.input_open ? record_position(c, c.input_pos) : std::string();
}

bool first_word_matches(const C_INPUT& c, std::string_view word, std::size_t n) {
  const std::string_view w = c.WORDS[1];
  // Without a length the words must be equal. With n = 4 only the first four characters count, so
  // TITLES matches TITLE.
  const bool match = n == std::string_view::npos ? w == word : w.substr(0, n) == word.substr(0, std::min(n, word.size()));
  if (match) c.TAKEN[1] = true;
  return match;
}

void UPCASE(std::string& word) {
  for (char& ch : word)
    if (ch >= 'a' && ch <= 'z') ch = static_cast<char>(ch - 'a' + 'A');
}

bool open_input_file(C_INPUT& c, const std::string& path) {
  // Binary mode leaves line ends as they are; open_input_text drops the carriage returns.
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::ostringstream ss;
  ss << in.rdbuf();
  open_input_text(c, ss.str());
  return true;
}

void open_input_text(C_INPUT& c, std::string_view text) {
  c.input_records.clear();
  std::size_t p = 0;
  // A final newline adds no empty record, while an empty line in between is kept: "a", newline,
  // newline, "b" gives three records. A last line without a newline is kept as well.
  while (p < text.size()) {
    std::size_t e = text.find('\n', p);
    if (e == std::string_view::npos) e = text.size();
    std::string_view line = text.substr(p, e - p);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    c.input_records.emplace_back(line);
    p = e + 1;
  }
  c.input_pos = 0;
  c.input_open = true;
}

bool read_record(C_INPUT& c, std::string& record) {
  // At the end of the input the caller's record keeps its old content.
  if (!c.input_open || c.input_pos >= c.input_records.size()) return false;
  record = c.input_records[c.input_pos++];
  return true;
}

void step_back(C_INPUT& c) {
  if (c.input_pos > 0) --c.input_pos;
}

void set_card(C_INPUT& c, std::string_view record) {
  if (record.size() > static_cast<std::size_t>(C_INPUT::CARD_LENGTH))
    record = record.substr(0, C_INPUT::CARD_LENGTH);
  c.CARD.assign(record);
  c.CARD.resize(C_INPUT::CARD_LENGTH, ' ');
}

void check_record_end(C_INPUT& c, std::string_view record, std::string_view reader) {
  const std::size_t n = C_INPUT::CARD_LENGTH;
  if (record.size() <= n) return;
  const std::string_view tail = record.substr(n);
  const std::size_t t = tail.find_first_not_of(" \t");
  if (t == std::string_view::npos || tail[t] == '$' || tail[t] == '!') return;
  const std::string_view head = record.substr(0, n);
  // A comment or continuation mark within the first 88 characters already ends the data, so the
  // tail holds nothing that would be read.
  if (head.find_first_of("$!/\\") != std::string_view::npos) return;
  std::size_t w = head.find_first_not_of(" \t");
  std::string word;
  while (w < head.size() && !is_separator(head[w])) word += head[w++];
  UPCASE(word);
  if (word == "TITLE") return;
  set_card(c, record);
  std::string msg(rtrim(reader));
  msg.append(": DATA BEYOND COLUMN 88 OF A RECORD");
  RUNEND(c, msg);
}

void LISTEN(C_INPUT& c, std::string_view name) {
  // The flag works once: it is cleared here, so the call after this one reads a new command.
  if (c.KEEP_COMMAND) {
    c.KEEP_COMMAND = false;
    return;
  }
  // Must run before clear_slots, which wipes the words, numbers and marks that the warnings are
  // built from.
  warn_unread_words(c);
  clear_slots(c);

  // A record of numbers only is a command without words.
  {
    std::array<double, 40> nums{};
    std::vector<std::string> typed;
    int nread = 0;
    bool probe = true;
    RDFRRE(c, name, nums, nread, &probe, &typed);
    if (probe) {
      if (nread > C_INPUT::MAX_SLOTS)
        RUNEND(c, "LISTEN: MORE THAN 60 NUMBERS IN ONE COMMAND");
      for (int k = 1; k <= std::min(nread, 40); ++k) c.PARAM.v[k] = nums[k - 1];
      for (int k = 1; k <= std::min<int>(static_cast<int>(typed.size()), 40); ++k) c.TYPED[k] = typed[k - 1];
      c.NPARA = c.NITEM = nread;
      c.NWORD = 0;
      // input_pos has already moved past the record, so it is the record's number counted from 1.
      c.command_record = c.input_pos;
      return;
    }
    c.PARAM.fill(0.0);
    c.NPARA = 0;
  }

  const bool echo_allowed = !no_echo(name);
  const std::string caller = rtrim_copy(name);
  // Slots last filled by a word and by a number. A word opens a slot after both, and a number
  // joins the latest word or moves on one. "POISS = 0.3 5 THICK 2" puts POISS and 0.3 in slot 1, 5
  // in slot 2, and THICK and 2 in slot 3.
  int last_word = 0, last_num = 0;
  std::string record;
  // Slots and counters carry over from one pass to the next, so a continued record adds to the
  // same command.
  for (;;) {
    if (!read_record(c, record)) RUNEND(c, "LISTEN: END OF FILE DETECTED");
    set_card(c, record);
    const std::string card = c.CARD;  // the scan reads a stable copy
    const std::size_t L = content_length(card);
    bool continued = false;
    std::size_t first = std::string::npos, last = 0;  // echoed span [first, last)
    std::size_t p = 0;
    while (p < L) {
      const char ch = card[p];
      if (is_separator(ch)) {
        ++p;
        continue;
      }
      // Units in brackets are skipped whole and fill no slot. The closing bracket must be on the
      // same record.
      if (ch == '[') {
        const std::size_t q = card.find(']', p + 1);
        if (q == std::string::npos || q >= L) RUNEND(c, "LISTEN: UNITS MUST END WITH \"]\"");
        p = q + 1;
        continue;
      }
      if (ch == '\'' || ch == '"') {
        // The label ends at the same quote character that opened it, so the other kind may stand
        // inside. Separators and comment marks within the quotes are plain text too.
        const std::size_t q = card.find(ch, p + 1);
        if (q == std::string::npos || q >= L) RUNEND(c, "LISTEN: non paired label chars");
        if (q == p + 1) RUNEND(c, "LISTEN: a null label is not valid");
        if (c.NLABEL >= C_INPUT::MAX_LABELS) RUNEND(c, "LISTEN: MORE THAN 7 LABELS IN ONE COMMAND");
        const int k = ++c.NLABEL;
        const std::size_t len = std::min<std::size_t>(q - p - 1, C_INPUT::LABEL_LENGTH);
        c.LABELS[k] = rtrim_copy(std::string_view(card).substr(p + 1, len));
        // A label with no word before it still has to count as content, or the test at the end of
        // the record would take the record for a blank one.
        if (c.NWORD == 0) c.NWORD = c.NPARA = 1;
        if (c.NWORD > C_INPUT::MAX_SLOTS) RUNEND(c, "LISTEN: TOO MANY WORDS IN COMMAND");
        c.PARAM.v[static_cast<std::size_t>(c.NWORD)] = -k;
        if (first == std::string::npos) first = p;
        last = q + 1;
        p = q + 1;
        continue;
      }
      if (ch == '!' || ch == '$') break;
      if (ch == '/' || ch == '\\') {
        continued = true;
        break;
      }
      const std::size_t s = p;
      while (p < L && !ends_token(card[p])) ++p;
      const std::string_view tok = std::string_view(card).substr(s, p - s);
      std::optional<double> value;
      // The token has at least one character, because each character that ends a token was dealt
      // with above. A token starting with D or E is not tried as a number, so E5 stays a word.
      const char f = tok.front();
      if (f != 'D' && f != 'd' && f != 'E' && f != 'e' && tok.find('_') == std::string_view::npos)
        value = read_real_token(tok);
      // Checked before the value is stored: "0,3" would otherwise go on as the two numbers 0 and
      // 3.
      if (value && decimal_comma(card, s, p, L)) {
        std::size_t q = p + 1;
        while (q < L && card[q] >= '0' && card[q] <= '9') ++q;
        const std::string shown = card.substr(s, q - s);
        RUNEND(c, "LISTEN: A COMMA INSIDE THE NUMBER " + shown + " (A DECIMAL POINT IS WRITTEN \".\")");
      }
      if (!value) {
        const int slot = std::max(last_word + 1, last_num + 1);
        if (slot > C_INPUT::MAX_SLOTS) RUNEND(c, "LISTEN: TOO MANY WORDS IN COMMAND");
        std::string w;
        for (char t : tok)
          if (t != '_') w += t;
        if (w.size() > static_cast<std::size_t>(C_INPUT::WORD_LENGTH)) w.resize(C_INPUT::WORD_LENGTH);
        UPCASE(w);
        c.WORDS[slot] = std::move(w);
        // TYPED keeps the spelling of the record, while WORDS has lost its underscores and been
        // upper-cased.
        c.TYPED[slot].assign(tok);
        ++c.NWORD;
        last_word = slot;
      } else {
        const int slot = std::max(last_num + 1, last_word);
        if (slot > C_INPUT::MAX_SLOTS) RUNEND(c, "LISTEN: TOO MANY PARAM IN COMMAND");
        c.PARAM.v[static_cast<std::size_t>(slot)] = *value;
        c.TYPED[slot].assign(tok);
        ++c.NPARA;
        last_num = slot;
      }
      c.NITEM = std::max(last_word, last_num);
      if (first == std::string::npos) first = s;
      last = p;

      // Tested right after each token, so the rest of the record is taken as text before it can be
      // split. Quotes, commas and comment marks stay part of the title.
      if (c.WORDS[1] == "TITLE") {
        if (c.ECHO_ON && echo_allowed)
          put_line(c, c.listing, " LISTEN <-- " + card.substr(first, L - first));
        std::size_t t = p + 1;  // past the one character that follows the word
        while (t < L && (card[t] == ' ' || card[t] == '\t')) ++t;
        if (t >= L) RUNEND(c, "LISTEN: BLANK IS ILEGAL HEADER");
        const std::string title = card.substr(t, L - t);
        // From here CARD holds the title alone and PARAM 1 its length: "TITLE Side panel" leaves
        // "Side panel" and 10.
        set_card(c, title);
        c.PARAM.v[1] = static_cast<double>(title.size());
        c.NWORD = 1;
        c.NITEM = 1;
        if (c.ECHO_ON && echo_allowed) put_line(c, c.listing, " " + caller + " <-- " + title);
        c.command_record = c.input_pos;
        return;
      }
      if (p < L) {
        const char e = card[p];
        if (e == '!' || e == '$') break;
        if (e == '/' || e == '\\') {
          continued = true;
          break;
        }
      }
    }

    // An ECHO command is handled here and never reaches the caller. Any second word other than OFF
    // turns the echo on.
    if (c.WORDS[1] == "ECHO" && c.NPARA == 0 && c.NWORD == 2) {
      c.ECHO_ON = c.WORDS[2] != "OFF";
      if (echo_allowed) put_line(c, c.listing, c.ECHO_ON ? " LISTEN <-- ECHO ON" : " LISTEN <-- ECHO OFF");
      clear_slots(c);
      // last_num needs no reset, since NPARA = 0 means that no number has been stored.
      last_word = 0;
      continue;
    }
    if (c.ECHO_ON && echo_allowed && first != std::string::npos)
      put_line(c, c.listing,
               " " + caller + " <-- " + card.substr(first, last - first) + (continued ? " \\" : ""));
    // Blank and comment records before a command leave both counts at 0 and are passed over. After
    // a continued record, a blank one ends the command, because the counts are no longer 0.
    if ((c.NWORD != 0 || c.NPARA != 0) && !continued) {
      c.NITEM = std::max(last_word, last_num);
      // For a command spread over several records this is the number of its last one.
      c.command_record = c.input_pos;
      return;
    }
  }
}

void RDTITLE(C_INPUT& c, std::string_view strtyp, int nstra, std::string& title) {
  LISTEN(c, "RTITLE");
  if (first_word_matches(c, "TITLE")) {
    title = rtrim_copy(c.CARD);
    put_line(c, c.listing, "");
    put_line(c, c.listing, "");
    // LISTEN has already replaced CARD by the title text. The listing shows its first 60
    // characters, while the caller's title keeps all of it.
    put_line(c, c.listing, rtrim_copy(std::string(10, ' ') + c.CARD.substr(0, 60)));
    put_line(c, c.listing, "");
    put_line(c, c.listing, "");
    return;
  }
  // The command read was no title and belongs to the next reader, so it is kept before any of the
  // returns below.
  c.KEEP_COMMAND = true;
  const std::string_view t = rtrim(strtyp);
  // Without a TITLE command these three strategy types get a title made from their number. For
  // other types the caller's title stays as it was.
  std::string head;
  if (t == "IMPLSP") head = "IMPLICIT SPRINGBACK (STRATEGY ";
  else if (t == "CUTTIN") head = "CUTTING (STRATEGY ";
  else if (t == "TRAROT") head = "POSITIONING (STRATEGY ";
  else return;
  title = head + two_digits(nstra) + ")";
}

}  // namespace tarsk
