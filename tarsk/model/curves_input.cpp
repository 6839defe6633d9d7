/*
 * Reads time curves from the command input and keeps each as a CURVE_REC whose params begin with
 * the type, a use code and the start and end times. RDCURV builds a new record and hands it to the
 * curve list, while read_curve_definitions swaps new parameters into a curve already there. Most
 * types take their remaining values from the keyword table of curve_values; type 3 instead appends
 * time and value pairs after five head values. DEL_CUR and GETCUN reach the stored curves by name,
 * the first tolerating an unknown name and the second stopping the run.
 */
#include <climits>
#include <ostream>

#include "input/command_reader.hpp"
#include "input/fatal_stops.hpp"
#include "input/keyword_access.hpp"
#include "input/number_text.hpp"
#include "run/curves.hpp"
#include "run/tarsk.hpp"

namespace tarsk {

namespace {

// POS counts from 1, so a value is stored at params[pos - 1]; positions 1 to 4 are already taken
// by type, use, start and end.
struct CurveValue {
  int pos;
  const char* key;
  double deflt;
  const char* text;
};

// The values of each type after the start and end times: keyword, default, description
// ("!" marks a compulsory value).
std::vector<CurveValue> curve_values(int ltype) {
  switch (ltype) {
    case 1:
      return {{5, "CONST ", 1.0, " Function Value .... <A> .........."}};
    case 2:
      return {{5, "CONST ", 0.0, " Medium Value ...... <A> .........."},
              {6, "AMPLI ", 1.0, " Amplitude ......... <B> .........."},
              {7, "FREQ  ", 0.0, "!Circular Frequency  <W> .........."},
              {8, "PHASE ", 0.0, " Initial phase <PHASE> ............"}};
    case 4:
    case 5:
      return {{5, "AMPLI ", 1.0, " Amplitude ......... <A> .........."},
              {6, "FREQ  ", 0.0, "!Circular Frequency  <W> .........."}};
    case 7:
      return {{5, "AMPLI ", 1.0, " Amplitude ......... <A> .........."},
              {6, "FREQ  ", 0.0, "!Duration of slope part <FREQ> ...."}};
    case 8:
      return {{5, "CONST ", 0.0, " Constant part ..... <A> .........."},
              {6, "AMPLI ", 1.0, " Amplitude ......... <B> .........."},
              {7, "FREQ  ", 0.0, "!Frequency ......... <W> .........."},
              {8, "PHASE ", 0.0, " Initial phase <PHASE> ............"}};
    case 9:
      return {{5, "CONST ", 1.0, " Constant part ..... <A> .........."},
              {6, "AMPLI ", 0.0, "!Amplitude [%] of inc. <B> ........"},
              {7, "STINC ", 0.0, "!Start time of increm. <TC> ......."},
              {8, "FREQ  ", 0.0, "!Duration of increment <W> ........"}};
    case 10:
      return {{5, "AMPLI ", 1.0, " Initial Amplitude . <A> .........."},
              {6, "FREQ  ", 0.0, "!Duration of decay . <W> .........."}};
    case 11:
      return {{5, "CONST ", 0.0, " Constant part ..... <A> .........."},
              {6, "AMPLI ", 1.0, " Amplitude of funct. <B> .........."},
              {7, "FREQ  ", 0.0, "!Frequency ........  <W> .........."}};
    case 12:
      return {{5, "TANGT ", 1.0, " Tangent Value ..... <C> .........."}};
    // An empty list means no keywords beyond the times; type 3 comes from its sample table
    // instead.
    default:
      return {};
  }
}

}  // namespace

// STYPE becomes the use code in params[1]: -1 for VELOC, 1 for FORCE, 0 for COUTP; other text
// stops the run. The record joins the list only at the end, when the whole input has been
// accepted.
void RDCURV(Tarsk& t, std::string_view stype, const std::string& name) {
  C_INPUT& c = t.c_input;
  LISTEN(c, "RDCUR1");
  if (!EXISTS(c, "CURVED")) RUNEND(c, "RDCUR1: CURVE_DATA CARD EXPECTED");
  const int ltype = GETINT(c, "LTYPE ", 0, "!Time Function Type ...............");
  int numpts = 0;
  if (ltype == 3) {
    numpts = GETINT(c, "NUMPTS", 0, "!Number of Sample Points .........");
    // A sampled curve needs five head values plus two per point, so the upper bound keeps 5 + 2 *
    // NUMPTS inside an int.
    if (numpts < 1 || numpts > (INT_MAX - 5) / 2)
      RUNEND(c, "RDCUR1: NUMPTS MUST BE POSITIVE");
  }
  // Zero and negative counts are refusals, not sizes, and must be caught before the count is used
  // to size params below.
  const int count = curve_parameter_count(ltype, numpts);
  if (count == 0) RUNEND(c, "RDCURV: CURVE TYPE 6 not ALLOWED.");
  if (count < 0) RUNEND(c, "RDCUR1: ERROR IN CURVE TYPE .......");
  CURVE_REC rec;
  rec.name = rtrim_copy(name.substr(0, std::min<std::size_t>(30, name.size())));
  rec.count = count;
  // Type 3 starts with the five head values only, because its points are pushed on afterwards; the
  // other types get their full length here, since their values are stored by position.
  rec.params.assign(ltype == 3 ? 5 : count, 0.0);
  rec.params[0] = ltype;
  const std::string st = rtrim_copy(stype);
  if (st == "VELOC")
    rec.params[1] = -1.0;
  else if (st == "FORCE")
    rec.params[1] = 1.0;
  else if (st == "COUTP")
    rec.params[1] = 0.0;
  else
    RUNEND(c, "RDCURV: not recognizable STYPE");

  if (ltype != 3) {
    rec.params[2] = GETREA(c, "START ", 0.0, " Starting Time ..... <T0> .........");
    rec.params[3] = GETREA(c, "END   ", ltype == 12 ? 1.0E20 : 1.0E9,
                           " Ending Time ....... <TEND> .......");
    // FREQ lands at index 5 for type 10 (position 6) but at index 6 for type 11 (position 7),
    // which is why the zero check below picks its index by type.
    for (const auto& v : curve_values(ltype)) rec.params[v.pos - 1] = GETREA(c, v.key, v.deflt, v.text);
    // These types divide by their frequency or duration.
    if ((ltype == 10 || ltype == 11) && rec.params[ltype == 10 ? 5 : 6] == 0.0)
      RUNEND(c, "RDCURV: FREQ must not be zero");
  } else {
    for (int i = 1; i <= numpts; ++i) {
      LISTEN(c, "RDCUR1");
      double time = 0.0, value = 0.0;
      if (EXISTS(c, "TIME")) {
        time = GETREA(c, "TIME  ", 0.0, "!-Time Instant  .....................");
        // A point may also be given as two bare numbers, accepted only when the line carries no
        // word in first place.
        value = GETREA(c, "VALUE ", 0.0, "!-Function Value at Time Instant ...");
      } else if (rtrim_copy(c.WORDS[1]).empty()) {
        time = c.PARAM[1];
        value = c.PARAM[2];
      } else {
        RUNEND(c, "RDCUR1: Error in the curve input.");
      }
      // The table is searched and interpolated in time order: a point before the one above it
      // is a line that is not a sample point (a NUMPTS larger than the points given).
      if (i > 1 && !(time >= rec.params[rec.params.size() - 2]))
        RUNEND(c, "RDCUR1: SAMPLE TIMES MUST NOT DECREASE");
      // Time goes in before value, so the order check above finds the previous time at size() - 2:
      // at the second point the size is 7 and index 5 is the first time. Equal times pass, which
      // allows a jump; a NaN does not.
      rec.params.push_back(time);
      rec.params.push_back(value);
      put_line(c, c.listing,
               "  Sample Point " + fmt_i(i, 4) + " TIME " + fmt_e(time, 12, 4) + " VALUE " +
                   fmt_e(value, 12, 4));
    }
    put_line(c, c.listing, "");
    // The curve is active over its table: with 3 points the count is 11, the times sit at indices
    // 5, 7 and 9, and the start and end come from 5 and 9.
    rec.params[2] = rec.params[5];
    rec.params[3] = rec.params[count - 2];
    rec.params[4] = 1.0;  // search position: the first point
  }
  ADD_CUR(std::move(rec), t.curv.curves);
  put_line(c, c.listing, "");
}

// The block is optional. Each definition must name an existing curve, which keeps its name, its
// use code and its place in the list.
void read_curve_definitions(Tarsk& t) {
  C_INPUT& c = t.c_input;
  LISTEN(c, "CURDEF");
  if (!first_word_matches(c, "CURVEDEFINITION")) {
    c.KEEP_COMMAND = true;
    return;
  }
  put_line(c, c.listing, "");
  put_line(c, c.listing, " CURVES REDEFINED IN THIS STRATEGY");
  for (;;) {
    LISTEN(c, "CURDEF");
    if (first_word_matches(c, "ENDCURVEDEFINITION")) return;
    // The count of the GENERAL command is not needed: the definitions run to the end word.
    if (first_word_matches(c, "GENERAL")) {
      c.TAKEN.fill(true);
      continue;
    }
    if (!first_word_matches(c, "DEFINITION")) RUNEND(c, "CURDEF: DEFINITION or END_CURVE_DEFINITION expected");
    const std::string name = GET_NAME(c, {.key = "DEFINI", .text = "!Curve redefined ................."});
    CURVE_REC* old = nullptr;
    // The search does not stop at a match, so of two records with one name the last is taken.
    for (CURVE_REC& r : t.curv.curves)
      if (rtrim_copy(r.name) == name) old = &r;
    if (old == nullptr) RUNEND(c, "CURDEF: curve " + name + " is not defined");
    const int ltype = GETINT(c, "LTYPE ", 0, "!Time Function Type ...............");
    // The new record is built beside the old one and moved over it last, since the old values
    // still serve as defaults while the input is read.
    CURVE_REC rec;
    rec.name = old->name;
    const double use = old->params.size() >= 2 ? old->params[1] : 0.0;
    if (ltype == 1) {
      // A curve that was already constant keeps its times unless new ones are given; another type
      // falls back to 0 and 1.0E9. The braces below evaluate from left to right, so START, END and
      // CONST are read in that order.
      const bool was_constant = old->params.size() >= 5 && old->params[0] == 1.0;
      rec.count = curve_parameter_count(1, 0);
      rec.params = {1.0, use, GETREA(c, "START ", was_constant ? old->params[2] : 0.0, " Starting Time ..... <T0> ........."),
                    GETREA(c, "END   ", was_constant ? old->params[3] : 1.0E9, " Ending Time ....... <TEND> ......."),
                    GETREA(c, "CONST ", 1.0, " Function Value .... <A> ..........")};
    } else if (ltype == 3) {
      const int numpts = GETINT(c, "NUMPTS", 0, "!Number of Sample Points .........");
      if (numpts < 1 || numpts > (INT_MAX - 5) / 2) RUNEND(c, "CURDEF: NUMPTS MUST BE POSITIVE");
      rec.count = curve_parameter_count(3, numpts);
      // The two zeros hold the places of the start and end times, filled in once the table is
      // complete.
      rec.params = {3.0, use, 0.0, 0.0, 1.0};  // search position: the first point
      for (int i = 1; i <= numpts; ++i) {
        LISTEN(c, "CURDEF");
        if (!EXISTS(c, "TIME")) RUNEND(c, "CURDEF: TIME and VALUE of a sample point expected");
        const double time = GETREA(c, "TIME  ", 0.0, "!-Time Instant  .....................");
        const double value = GETREA(c, "VALUE ", 0.0, "!-Function Value at Time Instant ...");
        if (i > 1 && !(time >= rec.params[rec.params.size() - 2])) RUNEND(c, "CURDEF: SAMPLE TIMES MUST NOT DECREASE");
        rec.params.push_back(time);
        rec.params.push_back(value);
      }
      rec.params[2] = rec.params[5];
      rec.params[3] = rec.params[rec.params.size() - 2];
    } else {
      RUNEND(c, "CURDEF: a curve is redefined with LTYPE 1 or 3 only");
    }
    *old = std::move(rec);
  }
}

// An unknown name is only logged and the run goes on.
void DEL_CUR(Tarsk& t, const std::string& name) {
  if (!delete_curve(t.curv, name))
    put_line(t.c_input, t.c_input.log, " curve " + rtrim_copy(name) + " does not exists ");
}

// Curve numbers start at 1, so a result of 0 or less means the label was not found.
int GETCUN(Tarsk& t, const std::string& name) {
  const int n = find_curve_number(t.curv, name);
  if (n > 0) return n;
  C_INPUT& c = t.c_input;
  const std::string line = "Curve label " + rtrim_copy(name);
  put_line(c, c.listing, line);
  if (c.console) *c.console << line << '\n';
  RUNEND(c, "GETCUN: Curve Label not found");
}

}  // namespace tarsk
