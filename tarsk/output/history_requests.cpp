/*
 * Reads which nodes get history output, keeps those lists valid when nodes are renumbered, and
 * saves and restores them with the rest of the output state. HISTOR turns labels into internal
 * nodes, and the lists hold internal nodes from then on, so UPDLON_OUTP must run after a
 * renumbering, while the old labels are still at hand. The dump and restore functions share one
 * list order and one record layout. After a restore, CMP_SLIST rebuilds the tables of dependent
 * dofs, which are not in the restart records.
 */
#include "output/history_requests.hpp"

#include <algorithm>
#include <cstddef>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "input/command_reader.hpp"
#include "input/fatal_stops.hpp"
#include "input/file_manager.hpp"
#include "input/keyword_access.hpp"
#include "run/geometry_reader.hpp"
#include "run/output_control.hpp"
#include "run/result_output.hpp"
#include "run/tarsk.hpp"
#include "veldran/edit_format.hpp"
#include "veldran/free_format_reader.hpp"
#include "veldran/record_file.hpp"
#include "veldran/unit_table.hpp"

namespace tarsk {

namespace {

// One kind of history request as the block reader walks it.
struct RequestKind {
  std::string_view key;
  std::string_view end_key;
  std::string_view end_name;
  std::string_view heading;
  // Count and list are references into the output database, so changing them here changes the
  // requests, and a RequestKind must not outlive that database.
  int& count;
  std::vector<int>& list;
};

// The seven kinds in the order of the block.
std::array<RequestKind, 7> request_kinds(OUTP_DB& o) {
  return {{
      {"DISPLA", "ENDDIS", "END_DISPLACEMENT", " Selective Output Requested for Displacements ", o.NRQDIS, o.NODDIS},
      {"VELOCI", "ENDVEL", "END_VELOCITIES", " Selective Output Requested for Velocities ", o.NRQVEL, o.NODVEL},
      {"ACCELE", "ENDACC", "END_ACCELERATIONS", " Selective Output Requested for Accelerations ", o.NRQACC,
       o.NODACC},
      {"INTERN", "ENDINT", "END_INTERNAL_FORCES", " Selective Output Requested for Internal Loads", o.NRQINT,
       o.NODINT},
      {"CONTAC", "ENDCON", "END_CONTACT_FORCES", " Selective output requested for Contac Forces ", o.NRQCON,
       o.NODCON},
      {"PRESSU", "ENDPRE", "END_PRESSURE", " Selective output Requested for Pressure  ", o.NRQPRE, o.NODPRE},
      {"TEMPER", "ENDTEM", "END_TEMPERATURE", " Selective output Requested for Temperatures  ", o.NRQTEM,
       o.NODTEM},
  }};
}

// The seven lists in the order of the restart section.
template <class O>
auto restart_order(O& o) {
  // This order differs from that of request_kinds and fixes the file layout. As a template it
  // serves the const database of the dump and the writable one of the restore, so the two cannot
  // drift apart.
  return std::array{std::pair{&o.NRQACC, &o.NODACC}, std::pair{&o.NRQCON, &o.NODCON},
                    std::pair{&o.NRQDIS, &o.NODDIS}, std::pair{&o.NRQINT, &o.NODINT},
                    std::pair{&o.NRQVEL, &o.NODVEL}, std::pair{&o.NRQPRE, &o.NODPRE},
                    std::pair{&o.NRQTEM, &o.NODTEM}};
}

// Writes laid-out lines to the listing; a failed write stops the run.
template <class... Args>
void listing(C_INPUT& c, std::string_view edit, const Args&... values) {
  if (c.listing == nullptr) return;
  veldran::write_edit(*c.listing, edit, values...);
  if (!*c.listing) RUNEN2(c, "");
}

void echo_lists(Tarsk& t) {
  C_INPUT& c = t.c_input;
  for (const RequestKind& k : request_kinds(t.outp)) {
    if (k.count < 1) continue;
    listing(c, "/, /, 5X, A", k.heading);
    std::vector<int> labels(static_cast<std::size_t>(k.count));
    // The lists hold internal nodes, so they are turned back into the labels the user knows.
    for (int i = 0; i < k.count; ++i) labels[static_cast<std::size_t>(i)] = t.npo.LABEL(k.list[static_cast<std::size_t>(i)]);
    listing(c, "(5X, 10I5)", labels);
  }
}

// Reads the accelerogram of every excited direction into its column of ACCGRM.
void read_accelerograms(Tarsk& t) {
  C_INPUT& c = t.c_input;
  CTRL_DB& d = t.ctrl;
  // The start time is noted before anything is read, so the ordinates belong to a record that
  // begins at the current time.
  d.accel_start = d.TTIME;
  const int nacce = d.NACCE;
  // The table must already be allocated with room for NACCE rows and a column per direction; it is
  // not sized here.
  if (nacce < 1 || t.npo.ACCGRM.extent(1) < nacce || t.npo.ACCGRM.extent(2) < d.NDIME)
    RUNEND(c, "HISTOR: accelerogram table does not match NACCE");
  for (int dir = 1; dir <= d.NDIME; ++dir) {
    // IFIXD 0 reads a file for each direction; another value reads that direction only and leaves
    // the other columns untouched.
    if (d.IFIXD != 0 && d.IFIXD != dir) continue;
    // Direction 1 uses unit 7, direction 2 unit 8 and direction 3 unit 9.
    const int unit = 6 + dir;
    OPENFI(c, unit, "");
    veldran::Unit& u = c.units.at(unit);
    veldran::FreeFormatReader in([&u](std::string& line) { return u.read_line(line); }, u.path().string());
    std::vector<double> values(static_cast<std::size_t>(nacce), 0.0);
    // The file must supply all NACCE values; running out early stops the run rather than leaving
    // zeros in the table.
    const veldran::ReadStatus st = in.read(values);
    if (st == veldran::ReadStatus::end_of_file) RUNEND(c, "HISTOR: END OF FILE DETECTED IN " + u.path().string());
    if (st == veldran::ReadStatus::error) RUNEND(c, "HISTOR: ERROR DETECTED WHEN READING " + u.path().string());
    for (int i = 1; i <= nacce; ++i) t.npo.ACCGRM(i, dir) = values[static_cast<std::size_t>(i - 1)];
    if (t.outp.IWRIT == 1) {
      listing(c, "/, 5X, 'Acceleration Ordinates ', 'at', F9.4, ' sec in dir.', I2, /", d.DTREC, dir);
      listing(c, "(7F10.3)", values);
    }
    close_unit(c, unit);
  }
}

}  // namespace

void HISTOR(Tarsk& t) {
  C_INPUT& c = t.c_input;
  OUTP_DB& o = t.outp;
  LISTEN(c, "HISTOR");
  if (!EXISTS(c, "HISTOR")) {
    c.KEEP_COMMAND = true;
  } else {
    std::array<RequestKind, 7> kinds = request_kinds(o);
    // All seven kinds are reset, including those the new block does not name. Without a HISTOR
    // block this is not reached, and the earlier requests stay in force.
    for (RequestKind& k : kinds) {
      k.count = 0;
      k.list.clear();
    }
    std::vector<int> work;  // the labels of one list, at most MEM of them
    const long long mem = std::clamp<long long>(t.ctrl.MEM, 1, 0x7fffffff);
    while (!EXISTS(c, "ENDHIS")) {
      for (RequestKind& k : kinds) {
        if (!EXISTS(c, k.key)) continue;
        // The buffer can be as large as MEM, so it is made at the first list and then reused.
        if (work.empty()) work.resize(static_cast<std::size_t>(mem));
        int nread = 0;
        RDFRIN(c, "HISTOR", work, nread);
        // Limits the loop to the buffer, should the reader report more labels than it holds.
        const int n = static_cast<int>(std::min<long long>(nread, mem));
        std::vector<int> nodes;
        for (int i = 0; i < n; ++i) {
          const int label = work[static_cast<std::size_t>(i)];
          // A label below 1 names no node: the request would silently be lost.
          if (label < 1) RUNEND(c, "HISTOR: INVALID NODE LABEL: " + std::to_string(label));
          const int node = CHNODE(t, label);
          // A label for which CHNODE finds no node is left out, so the count can be smaller than
          // the number of labels read.
          if (node > 0) nodes.push_back(node);
        }
        k.count = static_cast<int>(nodes.size());
        k.list = std::move(nodes);
        LISTEN(c, "HISTOR");
        // The end card must follow its list at once. It is still the current command when the loop
        // goes on to the later kinds; the LISTEN after the loop replaces it.
        if (!EXISTS(c, k.end_key)) {
          std::string msg = "HISTOR: ";
          msg.append(k.end_name).append(" CARD EXPECTED");
          RUNEND(c, msg);
        }
      }
      LISTEN(c, "HISTOR");
    }
  }
  // An empty list gets one zero as a placeholder while its count stays 0. Loops must therefore run
  // to the count, not to the size of the list.
  for (RequestKind& k : request_kinds(o))
    if (k.list.empty()) k.list.assign(1, 0);
  if (o.IWRIT == 1) echo_lists(t);
  if (t.ctrl.IFUNC == 0) read_accelerograms(t);
}

void UPDLON_OUTP(Tarsk& t) {
  const bool warn = t.npo.chnode_warning;
  // Nodes may have gone in the renumbering, so CHNODE's warning is switched off for the loop and
  // put back to its earlier setting at the end.
  t.npo.chnode_warning = false;
  const int nold = static_cast<int>(t.npo.OLDLAB.size());
  for (RequestKind& k : request_kinds(t.outp)) {
    int kept = 0;
    for (int i = 0; i < k.count && i < static_cast<int>(k.list.size()); ++i) {
      const int old = k.list[static_cast<std::size_t>(i)];
      // Goes from old internal node to old label to new internal node; an old number outside the
      // table is treated as gone.
      const int node = old >= 1 && old <= nold ? CHNODE(t, t.npo.OLDLAB(old)) : 0;
      // Kept nodes move forward in place, which is safe because the write position never passes
      // the read position. If the second of three nodes is gone, the third takes its place and the
      // count becomes 2.
      if (node > 0) k.list[static_cast<std::size_t>(kept++)] = node;
    }
    k.count = kept;
  }
  t.npo.chnode_warning = warn;
}

// ---- restart section ----------------------------------------------------------------

void dump_outp_records(const OUTP_DB& o, double slast, std::span<const double, 40> times,
                       double cpuref, veldran::RecordWriter& w) {
  const auto lists = restart_order(o);
  // An empty complete-output list is written as one value, 0.0, so its length in the file is at
  // least 1.
  const int npost = o.POSTIN.empty() ? 1 : static_cast<int>(o.POSTIN.size());
  w.begin().put_int(o.IWRIT).put_int(o.IENER);
  for (const auto& [count, list] : lists) w.put_int(*count);
  w.put_int(o.KOUTP).put_int(npost).end();
  w.begin();
  for (const auto& [count, list] : lists) {
    // Each list takes at least one integer, so counts of 2 and six zeros give a record of 8
    // integers.
    const int n = std::max(*count, 1);
    for (int i = 0; i < n; ++i)
      w.put_int(i < static_cast<int>(list->size()) ? (*list)[static_cast<std::size_t>(i)] : 0);
  }
  w.end();
  w.begin();
  // The energy values are present only when IENER is 1, and a short array is filled up with zeros
  // to keep the record length.
  for (int i = 0; i < 6 * o.IENER; ++i)
    w.put_real(i < static_cast<int>(o.ENRGAC.size()) ? o.ENRGAC[static_cast<std::size_t>(i)] : 0.0);
  w.put_real(o.TOTMAS).put_real(o.HSTINT);
  if (o.POSTIN.empty()) w.put_real(0.0);
  else w.put_reals(o.POSTIN);
  w.end();
  w.begin().put_reals(times).put_real(cpuref).end();
  // The kind of abscissa and the control curve, so that a resumed run labels its
  // abscissae as before.
  w.begin().put_text(std::string_view(&o.OUTKND, 1), 1).put_text(o.CURNAM, 30).end();
  // Whether the last output call wrote complete results (the next call is then skipped) and
  // the last history hit: without them a resumed run would write a row the uninterrupted run
  // skips.
  w.begin().put_logical(o.LASTPO).put_real(slast).end();
}

void rest_outp_records(OUTP_DB& o, double& slast, std::span<double, 40> times, double& cpuref,
                       int npoin, veldran::RecordReader& r) {
  // Each record's length is compared with what the values read so far imply, before anything is
  // taken from it, so a mismatch fails here and not as shifted data later.
  auto next = [&r](std::size_t bytes) {
    if (!r.next_record()) r.fail("output section ends early");
    if (r.record_size() != bytes) r.fail("output section record of unexpected length");
  };
  // Two switches, seven counts, KOUTP and the length of the complete-output list make eleven
  // integers.
  next(11 * 4);
  const int iwrit = r.get_int();
  const int iener = r.get_int();
  std::array<int, 7> counts{};
  for (int& n : counts) n = r.get_int();
  const int koutp = r.get_int();
  const int npost = r.get_int();
  // Checked before use, because the switch also sets the length of the energy record.
  if (iener != 0 && iener != 1) r.fail("energy switch is neither 0 nor 1");
  if (npost < 1) r.fail("complete-output list length below 1");
  std::size_t total = 0;
  for (int n : counts) {
    if (n < 0) r.fail("history request count out of range");
    total += static_cast<std::size_t>(std::max(n, 1));
  }
  next(total * 4);
  const auto lists = restart_order(o);
  for (std::size_t k = 0; k < lists.size(); ++k) {
    const int n = counts[k];
    std::vector<int> list(static_cast<std::size_t>(std::max(n, 1)));
    r.get_ints(list);
    // Only the N real entries are checked; the placeholder zero of an empty list would fail the
    // test.
    for (int i = 0; i < n; ++i)
      if (list[static_cast<std::size_t>(i)] < 1 || list[static_cast<std::size_t>(i)] > npoin)
        r.fail("history request names no node of the model");
    *lists[k].first = n;
    *lists[k].second = std::move(list);
  }
  // The energies, TOTMAS, HSTINT and the list, as 8-byte reals: with IENER 1 and a list of 5 this
  // is 13 reals or 104 bytes.
  next((6 * static_cast<std::size_t>(iener) + 2 + static_cast<std::size_t>(npost)) * 8);
  o.ENRGAC.assign(static_cast<std::size_t>(6 * iener), 0.0);
  r.get_reals(o.ENRGAC);
  o.TOTMAS = r.get_real();
  o.HSTINT = r.get_real();
  o.POSTIN.assign(static_cast<std::size_t>(npost), 0.0);
  r.get_reals(o.POSTIN);
  // The first entry is the number of used entries after it, so it lies between 0 and the length
  // less one. Written as a negation, the test also rejects a NaN.
  if (!(o.POSTIN[0] >= 0.0 && o.POSTIN[0] <= npost - 1)) r.fail("complete-output count does not match its list");
  next(41 * 8);
  r.get_reals(times);
  cpuref = r.get_real();
  // One character for the kind of abscissa and 30 for the curve name.
  next(31);
  const std::string kind = r.get_text(1);
  if (kind != "T" && kind != "D" && kind != "C") r.fail("unknown kind of output abscissa");
  o.OUTKND = kind[0];
  std::string name = r.get_text(30);
  name.erase(name.find_last_not_of(' ') + 1);
  o.CURNAM = name;
  next(4 + 8);
  o.LASTPO = r.get_logical();
  slast = r.get_real();
  o.IWRIT = iwrit;
  o.IENER = iener;
  o.KOUTP = koutp;
}

void DUMP_OUTP(Tarsk& t) {
  try {
    // Getting the unit can itself fail, so it stands inside this try; errors while writing are
    // handled in the overload that is called.
    DUMP_OUTP(t, t.c_input.units.at(50, veldran::FileForm::record).records_out());
  } catch (const veldran::UnitError&) {
    RUNEN2(t.c_input, "");
  }
}

void DUMP_OUTP(Tarsk& t, veldran::RecordWriter& w) {
  try {
    dump_outp_records(t.outp, t.outst.SLAST, t.clock.TIMES, t.start.CPUREF, w);
  } catch (const veldran::RecordError&) {
    RUNEN2(t.c_input, "");
  } catch (const veldran::UnitError&) {
    RUNEN2(t.c_input, "");
  }
}

void REST_OUTP(Tarsk& t) {
  veldran::RecordReader* r = nullptr;
  try {
    r = &t.c_input.units.at(51, veldran::FileForm::record).records_in();
  } catch (const veldran::UnitError& e) {
    RUNEND(t.c_input, std::string("REST_OUTP: ") + e.what());
  }
  REST_OUTP(t, *r);
}

void REST_OUTP(Tarsk& t, veldran::RecordReader& r) {
  try {
    rest_outp_records(t.outp, t.outst.SLAST, t.clock.TIMES, t.start.CPUREF, t.ctrl.NPOIN, r);
  } catch (const veldran::RecordError& e) {
    RUNEND(t.c_input, std::string("REST_OUTP: ") + e.what());
  } catch (const veldran::UnitError& e) {
    RUNEND(t.c_input, std::string("REST_OUTP: ") + e.what());
  }
  // A kinematics link set in the output state takes precedence over the run's own kinematic data.
  const KinematicView kin = t.outst.links.kinematics ? t.outst.links.kinematics(t) : kinematic_view(t.kinc);
  CMP_SLIST(t.outp, t.npo, t.ctrl.NDOFN, t.ctrl.NPOIN, kin);
}

// ---- dependent dofs of the internal-force histories ------------------------------------

void CMP_SLIST(OUTP_DB& o, const NPO_DB& npo, int ndofn, int npoin, const KinematicView& kin) {
  const int nreq = std::max(o.NRQINT, 0);
  o.HSTFRC.allocate(ndofn, nreq);
  // One more pointer than slots, all zero, so each slot already reads as empty when the function
  // returns early below.
  o.SLSPTR.assign(static_cast<std::size_t>(ndofn) * nreq + 1, 0);
  o.SLSNOD.clear();
  o.SLSDOF.clear();
  o.SLSTRM.clear();
  const int nslav = kin.NSLAV();
  if (nslav < 1 || nreq < 1) return;
  // Slots (dof j of request i) of every equation or prescribed code a request carries.
  std::unordered_map<int, std::vector<int>> slots;
  for (int i = 1; i <= nreq; ++i) {
    const int node = o.NODINT[static_cast<std::size_t>(i - 1)];
    for (int j = 1; j <= ndofn; ++j) {
      const int code = npo.DOFCOD(j, node);
      // Positive codes and codes below -1000000 are those a master term can share with a request.
      // Slots count from 0: with 3 dofs per node, request 2 and dof 1 give slot 3.
      if (code > 0 || code < -1000000) slots[code].push_back((i - 1) * ndofn + (j - 1));
    }
  }
  // Every dependent dof of the model, with the master terms that carry a requested code.
  std::vector<std::vector<std::array<int, 3>>> per_slot(static_cast<std::size_t>(ndofn) * nreq);
  for (int n = 1; n <= npoin; ++n) {
    for (int j = 1; j <= ndofn; ++j) {
      const int code = npo.DOFCOD(j, n);
      // Dependent dofs have codes from -1 down to -999999, and the negated code is their number in
      // the kinematic tables.
      if (code >= 0 || code < -999999 || -code > nslav) continue;
      const int k = -code;
      // SLPTR holds positions from 1, each range ending before the next begins: with pointers 1,
      // 3, 6 the second dependent dof has terms 3 to 5.
      const int first = kin.SLPTR[static_cast<std::size_t>(k - 1)];
      const int last = kin.SLPTR[static_cast<std::size_t>(k)] - 1;
      for (int m = std::max(first, 1); m <= last && m <= static_cast<int>(kin.MSCODE.size()); ++m) {
        const auto it = slots.find(kin.MSCODE[static_cast<std::size_t>(m - 1)]);
        if (it == slots.end()) continue;
        // Several requests may carry the same code, for instance when a node is listed twice, so
        // the term is added to each of their slots.
        for (int slot : it->second) per_slot[static_cast<std::size_t>(slot)].push_back({n, j, m});
      }
    }
  }
  // Flattens the slots into three parallel arrays. The entries of slot s run from SLSPTR[s] up to
  // but not including SLSPTR[s + 1], counted from 0.
  for (std::size_t s = 0; s < per_slot.size(); ++s) {
    for (const auto& e : per_slot[s]) {
      o.SLSNOD.push_back(e[0]);
      o.SLSDOF.push_back(e[1]);
      o.SLSTRM.push_back(e[2]);
    }
    o.SLSPTR[s + 1] = static_cast<int>(o.SLSNOD.size());
  }
}

}  // namespace tarsk
