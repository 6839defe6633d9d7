/*
 * Answers keyword questions on the command held in C_INPUT and reads the free lists of numbers
 * that follow it. A lookup goes through find_key, which gives a slot; the typed getters then turn
 * PARAM of that slot, or the word after it, into a value. For an absent key they use the default,
 * or stop the run through RUNEND when the text marks the key compulsory. find_key also notes in
 * C_INPUT which slots were used, so even a plain EXISTS leaves a trace. The list readers take
 * whole records themselves and replace CARD with each one.
 */
#include "input/keyword_access.hpp"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <ostream>

#include "input/command_reader.hpp"
#include "input/fatal_stops.hpp"
#include "input/number_text.hpp"

namespace tarsk {

namespace {

// Blank or missing text is never compulsory, so an absent key then falls back quietly.
bool compulsory(std::string_view text) { return !text.empty() && text[0] == '!'; }
bool echoed(std::string_view text) { return !(text.size() > 1 && text[1] == '-'); }

// TEXT from its second character to its last non-blank character.
std::string description(std::string_view text) {
  const std::string_view t = rtrim(text);
  return t.size() > 1 ? std::string(t.substr(1)) : std::string();
}

// Trailing blanks go before the cut: "GAUSS_POINTS" becomes "GAUSS_", and "SET   " becomes "SET".
std::string key6(std::string_view key) {
  const std::string_view k = rtrim(key);
  return std::string(k.substr(0, std::min<std::size_t>(k.size(), 6)));
}

// The two error lines of a missing compulsory keyword, to the listing and the console.
void missing_lines(C_INPUT& c, std::string_view key_shown, std::string_view text) {
  const std::string l1 = "    *** ERROR: " + std::string(key_shown) + " = " + description(text);
  const std::string l2 = std::string(15, ' ') + "IS A COMPULSORY PARAMETER. SPECIFY IT !";
  put_line(c, c.listing, "");
  put_line(c, c.listing, l1);
  put_line(c, c.listing, l2);
  *c.console << '\n' << l1 << '\n' << l2 << std::endl;
}

// Description and dots, 39 characters together as the value echo lines write them.
std::string dotted(std::string_view text) {
  std::string s = std::string(9, ' ') + description(text);
  // The leading '!' or blank counts in the size but is not printed, hence 40 and not 39: "!Poisson
  // ratio" has 14 characters, giving 13 of description and 26 dots. A text of 40 characters or
  // more gets no dots and is not cut.
  const long dots = 40 - static_cast<long>(text.size());
  if (dots > 0) s.append(static_cast<std::size_t>(dots), '.');
  return s;
}

// Pads to seven characters so that the equals signs line up; a longer key is kept whole.
std::string key_field(std::string_view key) {
  std::string k = rtrim_copy(key);
  if (k.size() < 7) k.resize(7, ' ');
  return k;
}

// Splits a record for the free lists: comment cut, continuation mark dropped. Returns false
// for a record to skip.
bool list_body(std::string_view card, bool bang_comment, std::string& body, bool& continued) {
  // On a false return the flag stays false and body keeps its old content, so the caller must
  // itself decide to go on reading.
  continued = false;
  std::string_view r = rtrim(card);
  if (r.empty() || r.front() == '$') return false;
  // The comment goes first, so a continuation mark is still found in front of it: "1 2 3 / $ note"
  // gives the body "1 2 3" with continued set.
  const std::size_t cut = r.find_first_of(bang_comment ? "!$" : "$");
  if (cut != std::string_view::npos) r = r.substr(0, cut);
  while (!r.empty() && (r.back() == ' ' || r.back() == '\t')) r.remove_suffix(1);
  if (r.empty()) return false;
  if (r.back() == '/' || r.back() == '\\') {
    continued = true;
    r.remove_suffix(1);
    while (!r.empty() && (r.back() == ' ' || r.back() == '\t')) r.remove_suffix(1);
  }
  body.assign(r);
  return true;
}

// Hands f each run of characters between blanks or tabs until f returns false. The tokens are
// views into body and last only as long as it is unchanged.
template <class F>
void for_each_token(std::string_view body, F&& f) {
  std::size_t p = 0;
  while (p < body.size()) {
    while (p < body.size() && (body[p] == ' ' || body[p] == '\t')) ++p;
    if (p >= body.size()) break;
    const std::size_t s = p;
    while (p < body.size() && body[p] != ' ' && body[p] != '\t') ++p;
    if (!f(body.substr(s, p - s))) return;
  }
}

void surplus_warning(C_INPUT& c, std::string_view what) {
  put_line(c, c.listing, std::string(" ") + "  Warning !!! More " + std::string(what) + " than Expected.");
  put_line(c, c.listing, " " + rtrim_copy(c.CARD));
}

// Callers use the converted value right after this call, so they rely on RUNEND not coming back.
void not_a_number(C_INPUT& c, std::string_view name, std::string_view message, std::string_view tok) {
  put_line(c, c.listing, " " + rtrim_copy(name));
  put_line(c, c.listing, " " + rtrim_copy(c.CARD));
  std::string m(message);
  m.append(": ").append(tok);
  RUNEND(c, m);
}

// A numeric keyword whose value was written but does not read as a number ("POISS = 0.3x"
// makes "0.3x" a word after the keyword): the run stops rather than take the default.
void refuse_malformed_value(C_INPUT& c, std::string_view who, std::string_view key, int s) {
  // A nonzero PARAM shows that a number was read, and a keyword in the last slot has no word after
  // it. A typed zero passes this line too, but the next word is then normally another keyword,
  // which malformed_number lets through.
  if (c.PARAM[s] != 0.0 || s >= std::min(c.NITEM, C_INPUT::MAX_SLOTS)) return;
  const std::string& tok = c.TYPED[s + 1];
  if (!malformed_number(tok)) return;
  std::string m(who);
  // A number beyond the range of reals ("1E999") is named as such.
  char* end = nullptr;
  const std::string text(tok);
  const double v = std::strtod(text.c_str(), &end);
  // strtod also turns the words "inf" and "infinity" into an infinity; asking for a digit at the
  // end keeps those under the other message.
  const bool too_large = end == text.c_str() + text.size() && std::isinf(v) && std::isdigit(static_cast<unsigned char>(text.back()));
  m.append(": THE VALUE OF ").append(rtrim(key)).append(too_large ? " IS BEYOND THE RANGE OF REALS: " : " IS NOT A NUMBER: ").append(tok);
  RUNEND(c, m);
}

}  // namespace

// Ordinary words such as "STEEL" give false and so stay usable as names. "-.5x" gives true, as a
// digit follows the sign and point; so does "1E999", which read_real_token refuses for overflow.
bool malformed_number(std::string_view tok) {
  if (tok.empty() || read_real_token(tok)) return false;
  std::size_t p = 0;
  if (tok[p] == '+' || tok[p] == '-') ++p;
  // The words of values that are no number, as other programs write them.
  std::string word(tok.substr(p));
  UPCASE(word);
  if (word == "NAN" || word == "INF" || word == "INFINITY") return true;
  if (p < tok.size() && tok[p] == '.') ++p;
  return p < tok.size() && tok[p] >= '0' && tok[p] <= '9';
}

// The word may be longer than the key but not shorter: key "POISS" finds the word "POISSON", while
// key "POISSON", cut to "POISSO", does not find "POISS".
int find_key(const C_INPUT& c, std::string_view key) {
  c.LOOKED_UP = true;
  const std::string k = key6(key);
  const int nitem = std::clamp(c.NITEM, 0, C_INPUT::MAX_SLOTS);
  for (int s = 1; s <= nitem; ++s) {
    const std::string& w = c.WORDS[s];
    if (w.size() >= k.size() && w.compare(0, k.size(), k) == 0) {
      // The keyword, and a word right after a keyword without a number: its value.
      c.TAKEN[s] = true;
      if (c.PARAM[s] == 0.0 && s < nitem && !c.WORDS[s + 1].empty()) c.TAKEN[s + 1] = true;
      return s;
    }
  }
  return 0;
}

bool EXISTS(const C_INPUT& c, std::string_view key, int* pos, double* value) {
  const int s = find_key(c, key);
  const int nitem = std::clamp(c.NITEM, 0, C_INPUT::MAX_SLOTS);
  if (s > 0) {
    if (pos) *pos = s;
    if (value) *value = c.PARAM[s];
    return true;
  }
  // Both outputs are written for an absent key too, with the last slot in use and its number, or
  // zeros for an empty command. Only the return value tells whether they belong to the key.
  if (pos) *pos = nitem;
  if (value) *value = nitem > 0 ? c.PARAM.v[static_cast<std::size_t>(nitem)] : 0.0;
  return false;
}

int GETINT(C_INPUT& c, std::string_view key, int deflt, std::string_view text) {
  int result = deflt;
  if (const int s = find_key(c, key); s > 0) {
    refuse_malformed_value(c, "GETINT", key, s);
    // The fraction is dropped toward zero: 3.9 gives 3 and -3.9 gives -3.
    const auto v = truncate_to_int(c.PARAM[s]);
    if (!v) RUNEND(c, "GETINT: VALUE OUT OF THE INTEGER RANGE");
    result = *v;
  } else if (compulsory(text)) {
    missing_lines(c, rtrim(key), text);
    RUNEND(c, "GETINT: COMPULSORY PARAM. NOT FOUND");
  }
  if (echoed(text))
    put_line(c, c.listing, dotted(text) + " " + key_field(key) + " = " + fmt_i(result, 12));
  return result;
}

double GETREA(C_INPUT& c, std::string_view key, double deflt, std::string_view text) {
  // A default this close to zero, negative zero included, becomes exactly 0.0. A value read from
  // the command is not altered.
  double result = std::fabs(deflt) <= 1e-19 ? 0.0 : deflt;
  if (const int s = find_key(c, key); s > 0) {
    refuse_malformed_value(c, "GETREA", key, s);
    result = c.PARAM[s];
  } else if (compulsory(text)) {
    missing_lines(c, rtrim(key), text);
    RUNEND(c, "GETREA: COMPULSORY PARAM. NOT FOUND");
  }
  if (echoed(text))
    put_line(c, c.listing, dotted(text) + " " + key_field(key) + " = " + fmt_g(result, 14, 5));
  return result;
}

// The sign of the slot's number picks the source of the name: negative indexes LABELS, zero takes
// a word, positive is appended to stype. With stype "SET", 3 gives "SET03" and -2 gives LABELS[2].
std::string GET_NAME(C_INPUT& c, const GetNameArgs& a) {
  int slot = 0;
  bool found = false;
  if (a.pos > 0) {
    // A given slot bypasses the search, so posout is left unwritten and no slot is marked in
    // TAKEN.
    if (a.pos > C_INPUT::MAX_SLOTS) RUNEND(c, "GET_NAME: SLOT OUT OF RANGE");
    slot = a.pos;
    found = true;
  } else {
    slot = find_key(c, a.key);
    found = slot > 0;
    if (a.posout) *a.posout = found ? slot : std::clamp(c.NITEM, 0, C_INPUT::MAX_SLOTS);
  }
  std::string name;
  if (found) {
    const auto v = truncate_to_int(c.PARAM[slot]);
    if (!v) RUNEND(c, "GET_NAME: VALUE OUT OF THE INTEGER RANGE");
    if (*v < 0) {
      // Checked before the sign is changed, so the index stays within NLABEL and the lowest int is
      // never negated.
      if (*v < -c.NLABEL) RUNEND(c, "GET_NAME: A NEGATIVE NUMBER IS NOT A NAME");
      name = c.LABELS[-*v];
    } else if (*v == 0) {
      // The name is the word after the slot; the last slot has none, so its own word serves.
      const std::string& w = slot < c.NITEM ? c.WORDS[slot + 1] : c.WORDS[slot];
      name = w.substr(0, std::min<std::size_t>(w.size(), C_INPUT::LABEL_LENGTH));
    } else {
      std::string st = rtrim_copy(a.stype);
      // A prefix of 28 characters leaves room for two digits within the 30 of a name.
      if (st.size() > 28) st.resize(28);
      name = st + two_digits(*v);
      if (name.size() > static_cast<std::size_t>(C_INPUT::LABEL_LENGTH)) name.resize(C_INPUT::LABEL_LENGTH);
    }
  } else if (!a.text.empty()) {
    // Reached only with a text. Without one, an absent key gives an empty name and deflt is
    // ignored, so the caller needs the found flag.
    if (compulsory(a.text)) {
      missing_lines(c, key6(a.key), a.text);
      RUNEND(c, "GET_NAME: COMPULSORY PARAM. NOT FOUND");
    }
    if (a.deflt) name = rtrim_copy(a.deflt->substr(0, std::min<std::size_t>(a.deflt->size(), 30)));
  }
  name = rtrim_copy(name);
  if (!a.text.empty() && echoed(a.text)) {
    if (!a.key.empty())
      put_line(c, c.listing,
               std::string(9, ' ') + description(a.text) + ".... " + key6(a.key) + " = " + name);
    else
      put_line(c, c.listing, std::string(9, ' ') + description(a.text) + "........... = " + name);
  }
  if (a.found) *a.found = found;
  return name;
}

std::string GETCHAR(C_INPUT& c, std::string_view key, std::string_view deflt, std::string_view text) {
  std::string result;
  if (const int s = find_key(c, key); s > 0) {
    if (c.PARAM[s] == 0.0) {
      // The conditional yields a temporary string, and binding it to the reference keeps it alive
      // for the next line.
      const std::string& w = s < C_INPUT::MAX_SLOTS ? c.WORDS[s + 1] : std::string();
      result = w.substr(0, std::min<std::size_t>(w.size(), 6));
    } else {
      const auto v = truncate_to_int(c.PARAM[s]);
      if (!v) RUNEND(c, "GETCHAR: VALUE OUT OF THE INTEGER RANGE");
      // Four blanks and two digits fill the six characters: 7 becomes "    07".
      result = ("    " + two_digits(*v)).substr(0, 6);
    }
  } else if (compulsory(text)) {
    missing_lines(c, rtrim(key), text);
    RUNEND(c, "GETCHAR: COMPULSORY PARAM. NOT FOUND");
  } else {
    result = std::string(deflt.substr(0, std::min<std::size_t>(deflt.size(), 6)));
  }
  result.resize(6, ' ');
  put_line(c, c.listing,
           std::string(9, ' ') + description(text) + ".... " + rtrim_copy(key) + " = " + result);
  return result;
}

void RDFRIN(C_INPUT& c, std::string_view name, std::span<int> iarray, int& nread) {
  const int nmax = static_cast<int>(iarray.size());
  std::fill(iarray.begin(), iarray.end(), 0);
  // The numbers are already in the command in hand, so no record is read. The flag is cleared
  // afterwards, and the next call reads from the file again.
  if (c.KEEP_COMMAND) {
    // This is the count the command holds, which may exceed what fits in iarray; a caller compares
    // it with the size it passed.
    nread = c.NPARA;
    const int n = std::min({c.NPARA, nmax, C_INPUT::MAX_SLOTS});
    for (int k = 1; k <= n; ++k) {
      const auto v = truncate_to_int(c.PARAM[k]);
      if (!v) RUNEND(c, "RDFRIN: AN INTEGER WAS EXPECTED");
      iarray[k - 1] = *v;
    }
    c.KEEP_COMMAND = false;
    return;
  }
  nread = 0;
  std::string record, body;
  bool continued = true;
  while (continued) {
    if (!read_record(c, record)) RUNEND(c, "RDFRIN: END OF FILE DETECTED");
    set_card(c, record);
    if (!list_body(c.CARD, true, body, continued)) {
      // list_body has cleared the flag; setting it again keeps a blank or comment record from
      // ending the list. The records "1 2 /", "$ note" and "3" give three integers.
      continued = true;
      continue;
    }
    for_each_token(body, [&](std::string_view tok) {
      ++nread;
      // Tokens beyond the array are counted but not converted, so text among them does not stop
      // the run.
      if (nread <= nmax) {
        const auto v = read_int_token(tok);
        if (!v) not_a_number(c, name, "RDFRIN: AN INTEGER WAS EXPECTED", tok);
        iarray[nread - 1] = *v;
      }
      return true;
    });
    // The count never falls, so each further record of the list repeats the warning.
    if (nread > nmax) surplus_warning(c, "INTEGERS");
  }
}

void RDFRRE(C_INPUT& c, std::string_view name, std::span<double> array, int& nread, bool* probe,
            std::vector<std::string>* typed) {
  const int nmax = static_cast<int>(array.size());
  const bool probing = probe != nullptr && *probe;
  // Noted before the first read, so that stepping back also covers skipped comment records.
  const std::size_t start = c.input_pos;
  std::fill(array.begin(), array.end(), 0.0);
  if (typed != nullptr) typed->clear();
  nread = 0;
  std::string record, body;
  bool continued = true;
  while (continued) {
    if (!read_record(c, record)) RUNEND(c, "RDFRRE: END OF FILE DETECTED");
    set_card(c, record);
    // Here '!' does not begin a comment; it stays in its token, which then fails as a number.
    if (!list_body(c.CARD, false, body, continued)) {
      continued = true;
      continue;
    }
    bool refused = false;
    for_each_token(body, [&](std::string_view tok) {
      ++nread;
      if (nread <= nmax) {
        const auto v = read_real_token(tok);
        if (!v) {
          if (probing) {
            refused = true;
            return false;
          }
          not_a_number(c, name, "RDFRRE: A REAL NUMBER WAS EXPECTED", tok);
        }
        array[nread - 1] = *v;
        // Stored in step with array, so typed[i] is the text of array[i].
        if (typed != nullptr) typed->emplace_back(tok);
      }
      return true;
    });
    if (refused) {
      *probe = false;
      // Only the file position is restored. CARD, nread and the numbers stored so far keep their
      // last state, so the caller must test the probe before using them.
      c.input_pos = start;
      return;
    }
    if (nread > nmax) surplus_warning(c, "REALS");
  }
}

void RDREQS(C_INPUT& c, int ngaus, int nreqs, std::vector<int>& ngreq, int iwrit) {
  if (nreqs < 1) return;
  // NREQS sizes the list before it is read: refuse a count that the rest of the data file cannot
  // hold (a record of n characters holds at most (n + 1) / 2 numbers).
  std::size_t room = 0;
  // "1 2 3" has five characters and room for three numbers. The request card is still unread and
  // counts as well, which can only make the limit more generous.
  for (std::size_t k = c.input_pos; k < c.input_records.size(); ++k) room += (c.input_records[k].size() + 1) / 2;
  if (static_cast<std::size_t>(nreqs) > room) RUNEND(c, "RDREQS: NREQS EXCEEDS THE POINTS THE DATA FILE LISTS");
  // RDFRIN takes its limit from this size; entries the file does not supply stay 0.
  ngreq.assign(static_cast<std::size_t>(nreqs), 0);
  LISTEN(c, "RDREQS");
  if (!EXISTS(c, "GAUSSP")) RUNEND(c, "RDREQS: GAUSS_POINTS card expected");
  if (iwrit == 1) {
    put_line(c, c.listing, "");
    put_line(c, c.listing, "");
    put_line(c, c.listing, "  REQUESTED GAUSS POINTS FOR OUTPUT");
    put_line(c, c.listing, "    ELEMENT      POINT ");
    put_line(c, c.listing, "");
  }
  int nread = 0;
  RDFRIN(c, "RDREQS", ngreq, nread);
  if (iwrit == 1 && ngaus > 0) {
    // 64-bit: a point number as low as the int range allows is refused later, not here.
    for (const long long r : ngreq) {
      // Points are numbered through the elements, ngaus to each: with ngaus = 4, request 6 is
      // element 2, point 2, and request 8 is element 2, point 4.
      put_line(c, c.listing, fmt_i((r - 1) / ngaus + 1, 10) + fmt_i((r - 1) % ngaus + 1, 10));
      put_line(c, c.listing, "");
    }
  }
}

}  // namespace tarsk
