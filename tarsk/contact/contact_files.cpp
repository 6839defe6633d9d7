// Contact files: the initial penetration check with its report and pair post files, and the
// result files ".ctc", ".f18", ".fc4" and ".fw4".
#include "contact/contact_files.hpp"

#include <algorithm>
#include <fstream>
#include <string>
#include <vector>

#include "contact/contact_geometry.hpp"
#include "contact/contact_step.hpp"
#include "input/fatal_stops.hpp"
#include "input/file_manager.hpp"
#include "input/include_files.hpp"
#include "input/number_text.hpp"
#include "run/tarsk.hpp"
#include "veldran/list_directed.hpp"
#include "veldran/record_file.hpp"
#include "veldran/unit_table.hpp"

namespace tarsk {

namespace {

// Removes trailing blanks only. For a text of blanks alone the search returns npos, npos + 1 wraps
// to 0 and the result is empty.
std::string trimmed(const std::string& s) { return s.substr(0, s.find_last_not_of(' ') + 1); }

// Tests the stream after each line and hands a failure to RUNEN2. Output is buffered, so a full
// disk may show only later; pair_post_files() therefore tests again after closing.
void text_line(C_INPUT& c, std::ostream& out, const std::string& line) {
  out << line << '\n';
  if (!out) RUNEN2(c, "");
}

// One mesh block of the pair post file: the nodes with the face coordinates X and the
// segments numbered from 1.
void mesh_block(C_INPUT& c, std::ostream& out, const Tarsk& t, const std::string& name, const std::vector<int>& nodes,
                int nsegm, const FArray<int>& lnods, const double* x) {
  const char q = '"';
  text_line(c, out, " MESH " + std::string(1, q) + trimmed(name) + q + "  dimension = 3 ElemType Triangle    Nnode =  3");
  text_line(c, out, " Coordinates");
  // The list holds internal node numbers. Both blocks write LABEL of them, so the corners under
  // \"Elements\" match the names given under \"Coordinates\".
  for (const int n : nodes) {
    double p[3];
    cont4_node(x, t.ctrl.NDIME, n, p);
    text_line(c, out, fmt_i(t.npo.LABEL(n), 10) + fmt_e(p[0], 15, 6) + fmt_e(p[1], 15, 6) + fmt_e(p[2], 15, 6));
  }
  text_line(c, out, " End Coordinates");
  text_line(c, out, " Elements");
  for (int s = 1; s <= nsegm; ++s)
    text_line(c, out, fmt_i(s, 8) + fmt_i(t.npo.LABEL(lnods(1, s)), 8) + fmt_i(t.npo.LABEL(lnods(2, s)), 8) +
                          fmt_i(t.npo.LABEL(lnods(3, s)), 8));
  text_line(c, out, " end elements");
}

// Writes the third state value of each slave node. With clip, positive values become 0 and
// negative ones stay: 0.3 is written as 0, -0.02 as it is. The smaller of the two node counts
// keeps the loop inside both RSTATE and NODES.
void result_block(C_INPUT& c, std::ostream& out, const Tarsk& t, const std::string& title, const std::string& comp,
                  double time, const PAIR4& p, const SURF4& slave, bool clip) {
  const std::string q = "\"";
  // format_list ends its text with a line end and text_line adds another, so one has to go or a
  // blank line would follow the heading.
  std::string head = veldran::format_list("Result " + q + title + q + " " + q + "Time Step " + q, time, " Scalar OnNodes");
  head.pop_back();  // the line end
  text_line(c, out, head);
  text_line(c, out, " ComponentNames " + q + comp + q);
  text_line(c, out, " Values");
  for (int j = 1; j <= std::min(p.NSNODE, slave.NCNOD); ++j) {
    const double v = clip ? std::min(p.RSTATE(3, j), 0.0) : p.RSTATE(3, j);
    text_line(c, out, fmt_i(t.npo.LABEL(slave.NODES(j)), 8) + fmt_e(v, 12, 4));
  }
  text_line(c, out, " End Values");
}

// The pair post files "-PAIR-" ".msh" and ".res" of one pair.
void pair_post_files(Tarsk& t, const PAIR4& p, const SURF4& slave, const SURF4& master, const double* xs,
                     const double* xm, double time) {
  C_INPUT& c = t.c_input;
  const std::string base = in_run_folder(c.FILE_PREFIX, rtrim_copy(c.BASE_NAME) + "-PAIR-" + trimmed(p.NAME));
  std::ofstream msh(base + ".msh", std::ios::trunc);
  std::ofstream res(base + ".res", std::ios::trunc);
  if (!msh || !res) RUNEN2(c, "");
  std::vector<int> snodes(slave.NODES.data(), slave.NODES.data() + slave.NODES.size());
  mesh_block(c, msh, t, slave.NAME, snodes, slave.NSEGM, slave.LNODS, xs);
  // In self contact the master is the slave surface, already written above, so a second block
  // would repeat it.
  if (!p.SELFC) {
    std::vector<int> mnodes, added;
    // Indexed by node numbers that start at 1, hence the extra entry.
    std::vector<char> mark(static_cast<std::size_t>(t.ctrl.NPOIN) + 1, 0);
    GETNOD(mnodes, master.NSEGM, master.LNODS, mark, added);
    mesh_block(c, msh, t, master.NAME, mnodes, master.NSEGM, master.LNODS, xm);
  }
  text_line(c, res, " Jux Post Results File 1.0");
  result_block(c, res, t, "Penetration", "Gap", time, p, slave, true);
  result_block(c, res, t, "Distance", "Distance", time, p, slave, false);
  // Closing flushes the buffers, so the test must come after it to catch a write that fails only
  // now.
  msh.close();
  res.close();
  if (!msh || !res) RUNEN2(c, "");
}

// The report of the slave nodes of a pair that penetrate at the start.
void penetration_report(Tarsk& t, const PAIR4& p, const SURF4& slave) {
  C_INPUT& c = t.c_input;
  const int nn = std::min(p.NSNODE, slave.NCNOD);
  int count = 0;
  // Gaps between -1e-9 and 0 do not count as penetration. The listing below repeats this
  // condition; both must change together or the printed number will not match the lines.
  for (int j = 1; j <= nn; ++j)
    if (p.RSTATE(3, j) < -1e-9) ++count;
  // Leaves before unit 57 is opened, so a pair without penetration adds nothing to the report or
  // the console.
  if (count == 0) return;
  OPENFI(c, 57, rtrim_copy(c.BASE_NAME));
  std::ostream& out = c.units.at(57, veldran::FileForm::text).out();
  text_line(c, out, " Initial penetrations in pair:" + cont4_name30(p.NAME));
  text_line(c, out, "   Master Surface            :" + cont4_name30(p.MASTER));
  text_line(c, out, "   Slave Surface             :" + cont4_name30(p.SLAVE));
  text_line(c, out, "   Number of penetrated nodes:" + fmt_i(count, 8));
  text_line(c, out, "");
  put_line(c, c.console, "");
  put_line(c, c.console, " WARNING Initial Penetrations in pair: " + trimmed(p.NAME));
  text_line(c, out, "   Node   Penetration");
  for (int j = 1; j <= nn; ++j)
    if (p.RSTATE(3, j) < -1e-9) cont4_write(c, &out, veldran::format_list(t.npo.LABEL(slave.NODES(j)), p.RSTATE(3, j)));
  close_unit(c, 57);
}

// Null when the unit is not open. PRSUR4 decides which units are opened, and the step output takes
// a null here to mean that this file is not wanted.
veldran::RecordWriter* writer(C_INPUT& c, int unit) {
  return c.units.is_open(unit) ? &c.units.at(unit, veldran::FileForm::record).records_out() : nullptr;
}

// A nonzero DTIME takes the place of the step length passed in.
double contact_dtc(const CONT4_DB& db, double dt) { return db.DTIME != 0.0 ? db.DTIME : dt; }

}  // namespace

void CELMN4P(Tarsk& t, double time) {
  CONT4_DB& db = t.cont4;
  // The check sees neither masses nor forces: a scratch entry stands for both.
  double scratch[3] = {0.0, 0.0, 0.0};
  Cont4Forces f;
  f.c = &t.c_input;
  f.mass = scratch;
  f.ndofn = 1;
  f.force = scratch;
  f.ndime = 1;
  f.dtc = 1.0;
  f.state_update = t.stat.STATE_UPDATE;
  const int ndime = t.ctrl.NDIME;
  const double dratio = db.DRATIO;
  // Held at 1 during the check and put back after the loop; a return added in between would leave
  // the changed value in the shared data.
  db.DRATIO = 1.0;
  for (int i = 0; i < static_cast<int>(db.pairs.size()); ++i) {
    PAIR4& p = db.pairs[static_cast<std::size_t>(i)];
    // Each pair is checked once, at the first call whose time lies within START and END, both
    // included. Later calls pick up pairs that start later.
    if (p.INITED || !(p.START <= time && time <= p.END)) continue;
    SURF4& ms = db.surfs[static_cast<std::size_t>(p.IMSURF - 1)];
    // Comes before INITED is set, so a pair whose master has no segments yet can still be checked
    // by a later call.
    if (ms.NSEGM <= 0) continue;
    p.INITED = true;
    ms.RECENT = true;
    const double* xm = cont4_face(t, p.MPOSIT);
    const double c = -p.CUTOFF;
    // A CUTOFF of -0.05 gives c = 0.05 and DI = 0.5; a CUTOFF of -2 gives c = 2 and DI = 1.
    const double DI = c >= 1.0 ? 1.0 : 10.0 * c;
    // Surface numbers start at 1. In self contact the master also serves as slave, and ISSURF is
    // not used.
    const SURF4& ss = db.surfs[static_cast<std::size_t>(p.SELFC ? p.IMSURF - 1 : p.ISSURF - 1)];
    const double* xs = p.SELFC ? xm : cont4_face(t, p.SPOSIT);
    if (p.SELFC) {
      cont4_self_thickness(t, ms);
      CSRFC4A(db, i, xm, ndime, DI, f, false);
      penetration_report(t, p, ss);
    } else if (ss.NCNOD > 0) {
      CSRFC4(db, i, xs, xm, ndime, DI, f, false);
      penetration_report(t, p, ss);
    }
    // A slave surface made of nodes without segments is still checked and reported, but has no
    // mesh to draw. The files show p.RSTATE, so they are written after the search.
    if (db.IWRIC && ss.NSEGM > 0) pair_post_files(t, p, ss, ms, xs, xm, time);
  }
  db.DRATIO = dratio;
}

// Any mode but 1 starts new files and writes their heads; mode 1 reopens them for appending and
// writes no head. Units 41, 44 and 45 stay open for contact_outdy1() and contact_outdy2(), which
// add the step records.
void PRSUR4(Tarsk& t, int mode) {
  C_INPUT& c = t.c_input;
  CONT4_DB& db = t.cont4;
  const bool head = mode != 1;
  const OpenfiOptions opt{.append = head ? 0 : 1};
  try {
    OPENFI(c, 41, "", opt);
    if (head) {
      veldran::RecordWriter& w = *writer(c, 41);
      w.begin().put_int(db.NPAIR).put_int(3).end();
      for (int i = 1; i <= static_cast<int>(db.pairs.size()); ++i)
        w.begin().put_int(i).put_text(db.pairs[static_cast<std::size_t>(i - 1)].NAME, 30).end();
      OPENFI(c, 18, "");
      veldran::RecordWriter& f18 = *writer(c, 18);
      for (const SURF4& s : db.surfs) {
        if (!s.WRITE || s.NSEGM <= 0) continue;
        f18.begin().put_int(s.NSEGM).put_text(s.NAME, 30).end();
        f18.begin().put_int(3).end();
        f18.begin().put_ints(std::span<const std::int32_t>(s.LNODS.data(), s.LNODS.size())).end();
      }
      // Unit 18 holds surface segments alone and gets no step records, so it is closed at once.
      close_unit(c, 18);
    }
    // Opened only if some pair asks for pressures or wrinkles; otherwise writer() returns null for
    // unit 44 and cont4_outdy2() skips that part.
    if (std::any_of(db.pairs.begin(), db.pairs.end(), [](const PAIR4& p) { return p.PRESS || p.WRINKL; })) {
      OPENFI(c, 44, "", opt);
      if (head) {
        veldran::RecordWriter& w = *writer(c, 44);
        // The step records carry no names, so a reader has to match them by order. cont4_outdy2()
        // walks the same pairs in the same order, and the logicals tell which records each pair
        // will have.
        for (const PAIR4& p : db.pairs) {
          if (!p.PRESS && !p.WRINKL) continue;
          const SURF4& s = db.surfs[static_cast<std::size_t>(p.ISSURF - 1)];
          w.begin().put_text(s.NAME, 30).put_logical(p.PRESS).put_logical(p.WRINKL).put_logical(p.CPRESS).end();
          w.begin().put_int(s.NCNOD).put_int(s.NSEGM).end();
          w.begin().put_ints(std::span<const std::int32_t>(s.NODES.data(), s.NODES.size())).end();
          w.begin().put_ints(std::span<const std::int32_t>(s.LNODS.data(), s.LNODS.size())).end();
        }
        // Closes the list of pairs, whose length is not written beforehand.
        w.begin().put_text("NONAME", 30).put_logical(false).put_logical(false).put_logical(false).end();
      }
    }
    if (db.WEARIN) {
      OPENFI(c, 45, "", opt);
      if (head) {
        veldran::RecordWriter& w = *writer(c, 45);
        for (const SURF4& s : db.surfs) {
          if (s.NSEGM <= 0) continue;
          w.begin().put_int(s.NSEGM).put_logical(s.ISCOD).end();
          w.begin().put_ints(std::span<const std::int32_t>(s.LNODS.data(), s.LNODS.size())).end();
        }
        // A count of 0 ends the list; it cannot be mistaken for a surface, since those without
        // segments are skipped above.
        w.begin().put_int(0).put_logical(false).end();
      }
    }
  } catch (const veldran::RecordError&) {
    RUNEN2(c, "");
  } catch (const veldran::UnitError&) {
    RUNEN2(c, "");
  }
}

void cont4_outdy1(Tarsk& t, double dt, double s) {
  C_INPUT& c = t.c_input;
  CONT4_DB& db = t.cont4;
  const double dtc = contact_dtc(db, dt);
  try {
    // May be null. The loop still has to run, because it also rescales the pressure sums before
    // the interval is reset.
    veldran::RecordWriter* w = writer(c, 41);
    if (w != nullptr) w->begin().put_real(s).end();
    for (int i = 1; i <= static_cast<int>(db.pairs.size()); ++i) {
      PAIR4& p = db.pairs[static_cast<std::size_t>(i - 1)];
      double v[3] = {0.0, 0.0, 0.0};
      if (i <= db.PFORCE.extent(2))
        for (int k = 0; k < 3; ++k) v[k] = db.PFORCE(k + 1, i);
      // Forces become means over the interval. For the pressures, a sum of 6 with ACCTIM 2 and dtc
      // 1 becomes 6 / 3 * 1 = 2; ACCTIM is then reset, so cont4_outdy2() divides by 1 and writes
      // 2. Called without this step before it, it would divide 6 by 3 and write the same mean.
      if (db.ACCTIM > 0.0) {
        for (double& x : v) x /= db.ACCTIM;
        // The pressure sum now stands for its mean held over one step.
        if (p.PRESS)
          for (double& x : p.PRESN.storage()) x = x / (db.ACCTIM + dtc) * dtc;
      }
      if (w != nullptr) w->begin().put_reals(std::span<const double>(v, 3)).end();
    }
  } catch (const veldran::RecordError&) {
    RUNEN2(c, "");
  }
  // Starts the next interval. It must follow the loop, which needs both the sums and the time they
  // cover.
  db.PFORCE.fill(0.0);
  db.ACCTIM = 0.0;
}

void cont4_outdy2(Tarsk& t, double dt) {
  C_INPUT& c = t.c_input;
  CONT4_DB& db = t.cont4;
  double T = contact_dtc(db, dt) + db.ACCTIM;
  // With no step length and no accumulated time the sums are written undivided.
  if (T == 0.0) T = 1.0;
  try {
    if (veldran::RecordWriter* w = writer(c, 44)) {
      std::vector<double> v;
      for (const PAIR4& p : db.pairs) {
        if (p.PRESS) {
          // Works on a copy, so the accumulated pressures in the pair are not changed by writing
          // them.
          v.assign(p.PRESN.storage().begin(), p.PRESN.storage().end());
          for (double& x : v) x /= T;
          w->begin().put_reals(v).end();
        }
        if (p.WRINKL) {
          // A pair with wrinkles adds two records: the third state value of each slave node, then
          // the WRINK array.
          v.resize(static_cast<std::size_t>(p.NSNODE));
          for (int j = 1; j <= p.NSNODE; ++j) v[static_cast<std::size_t>(j - 1)] = p.RSTATE(3, j);
          w->begin().put_reals(v).end();
          w->begin().put_reals(std::span<const double>(p.WRINK.data(), p.WRINK.size())).end();
        }
      }
    }
    if (veldran::RecordWriter* w = db.WEARIN ? writer(c, 45) : nullptr)
      w->begin().put_reals(std::span<const double>(db.WEAR.data(), db.WEAR.size())).end();
  } catch (const veldran::RecordError&) {
    RUNEN2(c, "");
  }
}

// Surfaces without any pair are enough here, since their segments may be wanted on unit 18; the
// step output below needs pairs.
void contact_wrtsur(Tarsk& t, int mode) {
  if (t.cont4.NPAIR > 0 || t.cont4.NSURF > 0) PRSUR4(t, mode);
}
void contact_outdy1(Tarsk& t, double dt, double s) {
  if (t.cont4.NPAIR > 0) cont4_outdy1(t, dt, s);
}
void contact_outdy2(Tarsk& t, double dt, double) {
  if (t.cont4.NPAIR > 0) cont4_outdy2(t, dt);
}

}  // namespace tarsk
