/*
 * Reads the control cards of a strategy into the control, output and static data, and stops the
 * run on values the solution could not go on with. CONTOL loops over cards until ENDCON; one card
 * may hold several of the keyword groups, tested in a fixed order. What the output group accepts
 * depends on NDIME, NDOFN and PSEUDO_STATIC, so the control and time groups have to be read before
 * it. READTP is its helper for the complete-output intervals. Sizes that depend on the cards, such
 * as the accelerogram and energy tables, are set only after the loop.
 */
#include "run/control_data.hpp"

#include <ostream>

#include "input/command_reader.hpp"
#include "input/fatal_stops.hpp"
#include "input/keyword_access.hpp"
#include "input/number_text.hpp"
#include "run/curves.hpp"
#include "run/tarsk.hpp"
#include "veldran/fatal_stop.hpp"

namespace tarsk {

namespace {

void heading(C_INPUT& c, const std::string& text) {
  put_line(c, c.listing, "");
  put_line(c, c.listing, text);
  put_line(c, c.listing, "");
}

}  // namespace

// Fills list with the number of values in list[0] and the values from list[1] on. The key followed
// by 0.1, 0.5 and 0.9 gives {3, 0.1, 0.5, 0.9}. In mode 1 the key must be present; in another mode
// a missing key keeps the old list, and the old first value is the default for a key given without
// one.
void READTP(Tarsk& t, std::vector<double>& list, char kind, int mode) {
  C_INPUT& c = t.c_input;
  const std::string key = std::string(1, kind) + "OUTP";
  // The first character is a flag as well as text: mode 1 overwrites the blank with '!', which
  // marks the value as compulsory for GETREA.
  std::string text = kind == 'T'   ? " Complete Output IntervaL ........."
                     : kind == 'D' ? " Complete Output Travel IntervaL .."
                                   : " Complete Output Curve IntervaL ...";
  double deflt = 1.0;
  if (mode == 1)
    text[0] = '!';
  else if (list.size() > 1)
    deflt = list[1];
  int p = 0;
  // In a new problem the complete-output value of the chosen kind is compulsory: without it
  // no output time would ever be set, so GETREA stops with its message.
  if (!EXISTS(c, key, &p)) {
    // Called only for its stop on the missing key; the result is not used.
    if (mode == 1) GETREA(c, key, deflt, text);
  } else {
    std::vector<double> values{GETREA(c, key, deflt, text)};
    // Further values are the unnamed numbers after the key. The next keyword or a zero ends them,
    // so a zero cannot be one of the extra values.
    for (int s = p + 1; s <= c.NITEM && s <= C_INPUT::MAX_SLOTS; ++s) {
      if (!rtrim_copy(c.WORDS[s]).empty() || c.PARAM[s] == 0.0) break;
      values.push_back(c.PARAM[s]);
    }
    list.assign(1, static_cast<double>(values.size()));
    list.insert(list.end(), values.begin(), values.end());
    if (values.size() > 1) {
      std::string line;
      // Lists the extra values only, five to a line: seven of them give lines of five and two.
      for (std::size_t i = 1; i < values.size(); ++i) {
        line += fmt_e(values[i], 15, 5);
        if (i % 5 == 0 || i + 1 == values.size()) {
          put_line(c, c.listing, line);
          line.clear();
        }
      }
    }
  }
  // A zero interval becomes 1.0, also in a list kept from an earlier strategy. The values after
  // the first are not touched.
  if (list.size() > 1 && list[1] == 0.0) list[1] = 1.0;
}

// Any strategy code other than NEW continues the run in hand: values not given again keep their
// present setting, apart from the static parameters, and the model dimensions cannot change.
void CONTOL(Tarsk& t, std::string_view strategy_code) {
  C_INPUT& c = t.c_input;
  CTRL_DB& d = t.ctrl;
  OUTP_DB& o = t.outp;
  const bool fresh = rtrim_copy(strategy_code) == "NEW";
  // A continued run already has its groups, so the flags start true and the checks after the loop
  // bind only a new problem.
  bool have_control = !fresh, have_time = !fresh, have_output = !fresh, have_accel = !fresh;
  if (fresh) {
    // These have to be set before the first card, because the reads below pass the current values
    // as their defaults.
    d.DTSCAL = 0.75;
    d.DTUSER = 0.0;
    d.MSCALE = 1.0;
    d.NCDLT = 0;
    o.IWRIT = 1;
    o.IENER = 0;
  }
  LISTEN(c, "CONTOL");
  for (;;) {
    if (EXISTS(c, "ENDCON")) break;

    if (EXISTS(c, "CONTRO")) {
      if (!fresh) RUNEND(c, "CONTOL: CONTROL Params cannot chang");
      heading(c, "  C O N T R O L   P A R A M E T E R S ");
      d.NDIME = GETINT(c, "NDIME ", 0, "!Number of coordinate Dimension ...");
      if (d.NDIME != 2 && d.NDIME != 3) RUNEND(c, "CONTOL: NDIME must be 2 or 3");
      if (d.NDIME == 2) d.NTYPE = GETINT(c, "NTYPE ", 3, " Problem type for 2 Dimensional ...");
      // Any positive value passes here and is turned into 9 or 1 after the loop. That step gives
      // the same result when a later strategy repeats it.
      d.NEULR = GETINT(c, "NEULR ", 0, " Nodal system code 0:NO 1:YES .....");
      if (d.NEULR < 0) RUNEND(c, "CONTOL: NEULR must be 0 or 1");
      d.NDOFN = GETINT(c, "NDOFN ", 0, "!Number of Degrees Of Freedom .....");
      if (d.NDOFN < d.NDIME || d.NDOFN > 9) RUNEND(c, "CONTOL: NDOFN out of range");
      have_control = true;
    }

    const bool is_static = EXISTS(c, "STATIC");
    if (EXISTS(c, "TIME") || is_static) {
      heading(c, "  T I M E   P A R A M E T E R S ");
      if (fresh) {
        d.BEGTM = 0.0;
        d.ENDTM = GETREA(c, "ENDTM ", 0.0, "!Final Time .......................");
      } else {
        // A continued strategy starts at the time already reached. The old end time is its
        // default, which passes the check below only while it still lies ahead.
        d.BEGTM = d.TTIME;
        d.ENDTM = GETREA(c, "ENDTM ", d.ENDTM, " Final Time .......................");
      }
      // A strategy runs forwards from its start: an end at or before it would end the run
      // having taken no step, or a step past its end.
      if (!(d.ENDTM > d.BEGTM)) RUNEND(c, "CONTOL: ENDTM must be after the start time");
      d.DTSCAL = GETREA(c, "DTSCAL", d.DTSCAL, " SCAle fact. for DT in auto mode...");
      if (d.DTSCAL == 0.0) d.DTSCAL = 0.75;
      // A negative factor would make the time increment negative.
      if (d.DTSCAL < 0.0) RUNEND(c, "CONTOL: DTSCAL must be positive");
      if (d.DTSCAL > 0.8) {
        if (c.console) *c.console << "\n Warning! Scaling factor DTSCAL might be too HIGH\n";
        put_line(c, c.log, " WARNING! Scaling factor DTSCAL might be too HIGH");
      }
      d.NCDLT = GETINT(c, "NCDLT ", d.NCDLT, " No of steps between DT computat..");
      if (!is_static) {
        d.DTUSER = GETREA(c, "DTUSER", d.DTUSER, " Time Increment = 0.-> Auto calc...");
        // A negative increment would run the time backwards and never reach ENDTM.
        if (d.DTUSER < 0.0) RUNEND(c, "CONTOL: DTUSER must not be negative");
        // With no user increment and no recomputation interval there would be nothing to set the
        // step, so it is recomputed every 100 steps. A negative NCDLT is left alone and needs a
        // positive DTIME below.
        if (d.DTUSER == 0.0 && d.NCDLT == 0) d.NCDLT = 100;
        d.MSCALE = GETREA(c, "MSCALE", d.MSCALE, " Mass SCALing factor  .............");
        if (EXISTS(c, "DTSTOP")) {
          d.DTSTOP = GETREA(c, "DTSTOP", d.DTSTOP, " Stop below this fraction of DT ...");
          // Written as a negated range so that a NaN is refused too.
          if (!(d.DTSTOP >= 0.0 && d.DTSTOP < 1.0)) RUNEND(c, "CONTOL: DTSTOP must be >= 0 and < 1");
        }
        // The masses are scaled by it and the gravity loads divided by it.
        if (!(d.MSCALE > 0.0)) RUNEND(c, "CONTOL: MSCALE must be positive");
        // Only a DTUSER given on this card replaces the increment in hand; one inherited from an
        // earlier strategy leaves DTIME as it is. The warning is for a continued run whose step is
        // being enlarged.
        if (EXISTS(c, "DTUSER") && d.DTUSER > 0.0) {
          if (!fresh && d.DTIME < d.DTUSER) {
            const std::string l1 = "  W A R N I N G   DTIME modified by user";
            const std::string l2 =
                "  DTUSER:" + fmt_e(d.DTUSER, 12, 4) + " Old_DTIME:" + fmt_e(d.DTIME, 12, 4);
            put_line(c, c.listing, l1);
            put_line(c, c.listing, l2);
            if (c.console) *c.console << l1 << '\n' << l2 << '\n';
          }
          d.DTIME = d.DTUSER;
        }
        // Without recomputations (NCDLT <= 0) the increment in hand is used for every step:
        // there must be one, or the time would stand still.
        if (d.NCDLT <= 0 && !(d.DTIME > 0.0)) RUNEND(c, "CONTOL: NCDLT must be >0 without DTUSER");
        d.PSEUDO_STATIC = false;
      } else {
        // The defaults are constants, not the previous settings, so each STATIC card puts every
        // omitted parameter back to its default. DTUSER, MSCALE and DTSTOP are not read in this
        // branch and keep their values.
        STATIC_DB& s = t.stat;
        s.TOLER = GETREA(c, "TOLER ", 0.01, " Convergence Tolerance ............");
        s.ITTOL = GETINT(c, "ITTOL ", 1, " Tolerance type ...................");
        s.SSTEP = GETINT(c, "SSTEP ", 10, " Number of steps for the stage ....");
        s.NIDES = GETINT(c, "NIDES ", 100, " Number of steps to apply displ....");
        s.NPERI = GETINT(c, "NPERI ", 2000, " Number of steps of the period ....");
        s.MITER = GETINT(c, "MITER ", 10000, " Maximum number of iterations .....");
        s.LVSET = GETINT(c, "LVSET ", 0, " Load (+) or Velocity (-) control .");
        s.NSS = GETINT(c, "NSS   ", 2, " Number of subdivisions of veloc. .");
        s.NDS = GETINT(c, "NDS   ", 5, " Number of displacements steps ....");
        // The loop divides by these counts.
        if (s.NIDES <= 0 || s.NPERI <= 0 || s.NSS <= 0)
          RUNEND(c, "CONTOL: NIDES, NPERI, NSS must be >0");
        // The stage is cut into SSTEP steps of (ENDTM - BEGTM) / SSTEP, run forwards.
        if (s.SSTEP < 1) RUNEND(c, "CONTOL: SSTEP must be >0");
        // The output group tests this flag to decide whether to read the convergence node.
        d.PSEUDO_STATIC = true;
      }
      have_time = true;
    }

    if (EXISTS(c, "OUTPUT")) {
      heading(c, "  O U T P U T   P A R A M E T E R S ");
      // KOUTP packs node and dof as 10 * node + dof: 125 is node 12, dof 5. One digit is enough
      // since NDOFN is at most 9. A stored dof of zero gives NDIME as the default.
      int code = o.KOUTP;
      const int point = GETINT(c, "POINT ", code / 10, " Node for Output Control ..........");
      const int dof = GETINT(c, "DOF   ", code % 10 == 0 ? d.NDIME : code % 10,
                             " Dof  for Output Control ..........");
      code = 10 * point + dof;
      const bool curve = EXISTS(c, "COUTD") || EXISTS(c, "COUTP");
      const bool travel = EXISTS(c, "DOUTD") || EXISTS(c, "DOUTP");
      const bool time = EXISTS(c, "TOUTD") || EXISTS(c, "TOUTP");
      // The three kinds exclude each other; with none of them given, output goes by time and TOUTD
      // is read.
      if (int(curve) + int(travel) + int(time) > 1) RUNEND(c, "CONTOL: check output control pars ");
      char kind = 'T';
      if (curve) {
        if (!EXISTS(c, "CURVE")) RUNEND(c, " CURVE key word is compulsory");
        o.CURNAM = GET_NAME(c, {.key = "CURV"});
        o.HSTINT = GETREA(c, "COUTD ", fresh ? 0.0 : o.HSTINT,
                          fresh ? "!History Output function Interval .."
                                : " History Output Function Interval .");
        // The code also tells the kinds apart: -1 for a curve, 0 for time, 10 or more for the
        // travel of a node.
        code = -1;
        kind = 'C';
      } else if (travel) {
        // The travel of dof DOF of node POINT: the dof must be one of the node's.
        if (code < 10 || dof < 1 || dof > d.NDOFN) RUNEND(c, "CONTOL: check POINT and DOF");
        o.HSTINT = GETREA(c, "DOUTD ", fresh ? 0.0 : o.HSTINT,
                          fresh ? "!History Output Travel Interval ..."
                                : " History Output Travel Interval ...");
        kind = 'D';
      } else {
        o.HSTINT = GETREA(c, "TOUTD ", fresh ? 0.0 : o.HSTINT,
                          fresh ? "!History Output Interval  ........."
                                : " History Output Interval  .........");
        code = 0;
      }
      // A zero interval is replaced by 1.0, as READTP does for the complete output.
      if (o.HSTINT == 0.0) o.HSTINT = 1.0;
      o.KOUTP = code;
      o.OUTKND = kind;
      READTP(t, o.POSTIN, kind, fresh ? 1 : 2);
      o.IWRIT = GETINT(c, "IWRIT ", o.IWRIT, " Print-out code -      0:NO 1:Yes .");
      o.IENER = GETINT(c, "IENER ", o.IENER, " Calculation of Energy 0:NO 1:Yes .");
      // The energy table has 6 x IENER entries.
      if (o.IENER != 0 && o.IENER != 1) RUNEND(c, "CONTOL: IENER must be 0 or 1");
      if (d.PSEUDO_STATIC) {
        // The output node and dof are the defaults. Packing is as for KOUTP, so node 7 and dof 2
        // give 72; a value below 11 skips the dof check.
        const int cpoint = GETINT(c, "CPOINT", point, " Node for Convergence Output.......");
        const int cdof = GETINT(c, "CDOF  ", dof, " Dof  for Convergence Output.......");
        o.KCONV = 10 * cpoint + cdof;
        if (o.KCONV >= 11 && (cdof < 1 || cdof > d.NDOFN))
          RUNEND(c, "CONTOL: check CPOINT and CDOF");
      }
      if (curve) RDCURV(t, "COUTP", o.CURNAM);
      have_output = true;
    }

    if (EXISTS(c, "ACCELE")) {
      const std::string msg = "ACCELEROGRAMs not active presently";
      if (c.console) *c.console << msg << '\n';
      put_line(c, c.log, msg);
      // The work copy is deleted before the throw, since nothing after it in this function runs.
      delete_work_copy(c);
      throw veldran::FatalStop(msg);
    }
    LISTEN(c, "CONTOL");
  }

  if (!have_control) RUNEND(c, "CONTOL:  Specify CONTROL Parameters");
  if (!have_time) RUNEND(c, "CONTOL:  Specify TIME Parameters");
  if (!have_output) RUNEND(c, "CONTOL:  Specify OUTPUT Parameters");
  // No card sets have_accel, so every new problem gets these values. NACCE = 1 gives the table
  // below one row.
  if (fresh && !have_accel) {
    d.IFIXD = 0;
    d.IFUNC = 1;
    d.NACCE = 1;
    d.DTREC = 0.0;
  }
  t.npo.ACCGRM.allocate(d.NACCE, d.NDIME);
  // Gives six zeros or an empty table, and clears the energies at the start of each strategy.
  o.ENRGAC.assign(static_cast<std::size_t>(6 * o.IENER), 0.0);
  // NEULR sizes the nodal systems: nine terms of a rotation matrix in 3-D, one angle in 2-D,
  // whatever positive value was given.
  if (d.NEULR > 0) d.NEULR = d.NDIME == 3 ? 9 : 1;
  // Comes after the loop so that a check run overrides any IWRIT on the cards.
  if (c.CHECK_RUN) o.IWRIT = 0;
}

}  // namespace tarsk
