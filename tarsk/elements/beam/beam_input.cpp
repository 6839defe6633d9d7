// BEAM sets from the data file and the restart file: options, element lines, requested
// points, local systems and the generated middle nodes.
#include <algorithm>
#include <cmath>
#include <span>
#include <string>

#include "elements/beam/beam_io.hpp"
#include "elements/family_sets.hpp"
#include "input/command_reader.hpp"
#include "input/fatal_stops.hpp"
#include "input/keyword_access.hpp"
#include "kinematics/kinematic_apply.hpp"
#include "numerics/vector_matrix.hpp"
#include "run/geometry_reader.hpp"
#include "run/tarsk.hpp"
#include "veldran/edit_format.hpp"
#include "veldran/record_file.hpp"

namespace tarsk {

// Builds beam sets either from data cards or from a restart reader, with INPDA8 choosing the path
// by task name. On the card path the set header fixes node count, point count and axes code,
// ELMDA8 turns labels into node positions and appends elements, and LOCLA8 completes their local
// systems. LOCSY carries data between those two steps: auxiliary node positions or a marker go in
// first, and LOCLA8 replaces or checks them, so it must run after ELMDA8. On the restart path
// RESTA8 reads records in the order DUMPI8 writes them.
int SRCH_ELE08E(const ELE08_SET& set, int label) { return find_element(set, label); }

namespace {

// An integer given on an element line.
int line_int(C_INPUT& c, int slot) {
  // PARAM holds reals, so the range is tested before the cast; written as a negated comparison,
  // the test also rejects NaN. A fraction is cut toward zero: 3.7 gives 3.
  const double v = c.PARAM[static_cast<std::size_t>(slot)];
  if (!(std::fabs(v) < 2147483647.0)) RUNEND(c, "ELMDA8: invalid integer in element line");
  return static_cast<int>(v);
}

// The element/point combinations that have integration tables.
bool valid_rule(int nnode, int ngaus) {
  return (nnode == 2 && (ngaus == 1 || ngaus == 2)) || (nnode == 3 && (ngaus == 2 || ngaus == 3));
}

// Every requested point must be a point of an element of the set.
bool requests_valid(const ELE08_SET& set) {
  for (int r : set.REQPT) {
    // A request packs label and point as 10 * label + point: 1253 is point 3 of element 125, and
    // 120 is refused because its point is 0.
    const int point = r % 10;
    if (r < 0 || point < 1 || point > set.NGAUS || SRCH_ELE08E(set, r / 10) < 0) return false;
  }
  return true;
}

// The section constants of a beam section must allow the resultant update.
void check_section(C_INPUT& c, const SECT_RECORD& s) {
  const List1<double>& r = s.RPROP;
  // LUMAS8 later reads constants up to position 16, so a short list stops here, before the first
  // access below.
  if (r.size() < 17) RUNEND(c, "BEAME : Invalid sect. type for BEAME");
  // Only a positive constant 7 brings the limit checks into play; zero, negative or NaN skips
  // them.
  if (!(r(7) > 0.0)) return;
  for (int p = 8; p <= 12; ++p)
    if (!(r(p) > 0.0)) RUNEND(c, "BEAME: limit forces and moments of a plastic section must be positive");
}

// Records 5 onward of a set's restart section.
void RESTA8(Tarsk& t, ELE08_SET& set, veldran::RecordReader& r) {
  C_INPUT& c = t.c_input;
  const MAT_DBA& db = t.mat;
  const int npoin = static_cast<int>(t.npo.LABEL.size());
  const std::size_t ng = static_cast<std::size_t>(set.NGAUS), nt = static_cast<std::size_t>(set.NNODE) * ng;
  // The expected size is in bytes, eight per real: three nodes and two points give 8 * (4 + 12) =
  // 128.
  next_restart_record(c, r, "RESTA8", 8 * (2 * ng + 2 * nt), "integration tables do not match");
  r.get_reals(std::span<double>(set.POSGP.data(), ng));
  r.get_reals(std::span<double>(set.SHAPE.data(), nt));
  r.get_reals(std::span<double>(set.DERIV.data(), nt));
  r.get_reals(std::span<double>(set.WEIGP.data(), ng));
  // DUMPI8 calls the same function on the same code, so both sides agree on how many 9-value
  // systems an element has.
  const std::size_t nsys = static_cast<std::size_t>(beam_systems(set.AXESCO));
  set.elems.reserve(static_cast<std::size_t>(set.NELEM));
  for (int k = 0; k < set.NELEM; ++k) {
    ELE08_ELM e;
    next_restart_record(c, r, "RESTA8", 4 * static_cast<std::size_t>(set.NNODE + 2), "bad element record");
    for (int i = 0; i < set.NNODE; ++i) e.LNODS[static_cast<std::size_t>(i)] = r.get_int();
    e.ISEC = r.get_int();
    e.NUMEL = r.get_int();
    if (e.ISEC < 1 || e.ISEC > db.NSECS) bad_restart_record(c, r, "RESTA8", "section position out of range");
    if (db.section_at(e.ISEC).SECTYP != SECTYP_BEAM || db.section_at(e.ISEC).RPROP.size() < 17)
      bad_restart_record(c, r, "RESTA8", "section is not a beam section");
    for (int i = 0; i < set.NNODE; ++i)
      if (e.LNODS[static_cast<std::size_t>(i)] < 1 || e.LNODS[static_cast<std::size_t>(i)] > npoin)
        bad_restart_record(c, r, "RESTA8", "node number out of range");
    // Each point has 15 reals: Jacobian, six strains, six stresses, EPLAS and STRCH. One system
    // and two points give 8 * (9 + 30) = 312 bytes.
    next_restart_record(c, r, "RESTA8", 8 * (9 * nsys + 15 * ng), "element state does not match");
    r.get_reals(std::span<double>(e.LOCSY.data(), 9 * nsys));
    r.get_reals(std::span<double>(e.JACOB.data(), ng));
    r.get_reals(std::span<double>(e.STRAN.data(), 6 * ng));
    r.get_reals(std::span<double>(e.STRES.data(), 6 * ng));
    r.get_reals(std::span<double>(e.EPLAS.data(), ng));
    r.get_reals(std::span<double>(e.STRCH.data(), ng));
    set.elems.push_back(e);
  }
  // Requests come last because requests_valid looks their elements up in the list just filled.
  if (set.NREQS > 0) {
    next_restart_record(c, r, "RESTA8", 4 * static_cast<std::size_t>(set.NREQS), "requested list size does not match");
    set.REQPT.resize(static_cast<std::size_t>(set.NREQS));
    r.get_ints(set.REQPT);
    if (!requests_valid(set)) bad_restart_record(c, r, "RESTA8", "requested point not in the set");
  }
}

}  // namespace

void NODXY8(Tarsk& t, const std::array<int, 3>& lnods) {
  NPO_DB& npo = t.npo;
  const int a = lnods[0], m = lnods[1], b = lnods[2];
  // A zero third position means there is no middle node to place.
  if (b == 0) return;
  // Exact zeros in all three coordinates stand for a node not given; it goes to the midpoint of
  // the chord, so ends at 1 and 5 give 3.
  if (npo.COORIN(1, m) == 0.0 && npo.COORIN(2, m) == 0.0 && npo.COORIN(3, m) == 0.0) {
    // A generated node has not moved: its current and previous positions follow.
    for (int i = 1; i <= 3; ++i) {
      const double x = (npo.COORIN(i, a) + npo.COORIN(i, b)) / 2.0;
      npo.COORIN(i, m) = x;
      if (npo.COORCU.extent(2) >= m) npo.COORCU(i, m) = x;
      if (npo.COORPR.extent(2) >= m) npo.COORPR(i, m) = x;
    }
  }
  if (npo.EULANG.extent(1) < 3 || npo.EULANG.extent(2) < m) return;
  if (std::fabs(npo.EULANG(1, m)) + std::fabs(npo.EULANG(2, m)) + std::fabs(npo.EULANG(3, m)) == 0.0) {
    for (int i = 1; i <= 3; ++i) {
      const double v = (npo.EULANG(i, a) + npo.EULANG(i, b)) / 2.0;
      npo.EULANG(i, m) = v;
      if (npo.NODSYS.extent(1) >= 3 && npo.NODSYS.extent(2) >= m) npo.NODSYS(i, m) = v;
    }
  }
}

void ELMDA8(Tarsk& t, ELE08_SET& set, int iwrit) {
  C_INPUT& c = t.c_input;
  const int nnode = set.NNODE, code = set.AXESCO;
  // A negative code asks for that many auxiliary nodes: with code -3 and three nodes a line needs
  // 2 + 3 + 3 = 8 numbers.
  const int naux = code < 0 ? -code : 0;
  if (iwrit == 1) put_listing(c, veldran::format_edit("/, /, 5X, ' Element    Mat       Node Numbers '"));
  CardSection sections;
  const char* const too_few = "ELMDA8: label, section, nodes and auxiliary nodes expected";
  read_element_cards(c, "ELMD08", 2 + nnode + naux, too_few, [&] {
    ELE08_ELM e;
    e.NUMEL = line_int(c, 1);
    const int secno = line_int(c, 2);
    if (sections.starts(secno))
      check_section(c, card_section(c, t.mat, secno, SECTYP_BEAM, sections.isec, "BEAME:  Invalid Section Number used",
                                    "BEAME : Invalid sect. type for BEAME"));
    e.ISEC = sections.isec;
    std::vector<int> labels;
    for (int i = 0; i < nnode + naux; ++i) labels.push_back(line_int(c, 3 + i));
    // The auxiliary node positions wait in the first LOCSY entries as reals until LOCLA8
    // overwrites them with a rotation matrix.
    for (int i = 0; i < naux; ++i)
      e.LOCSY[static_cast<std::size_t>(i)] = node_of_label(t, labels[static_cast<std::size_t>(nnode + i)], "ELMDA8");
    if (code == 0) e.LOCSY[0] = 0.0;
    // Entries of a rotation matrix lie between -1 and 1, so -2 marks an element whose Euler angles
    // have not been read; LOCLA8 tests for it.
    if (code > 0) e.LOCSY[0] = -2.0;
    if (iwrit == 1) put_listing(c, veldran::format_edit("6X, I5, I9, 5X, 6I5", e.NUMEL, secno, labels));
    for (int i = 0; i < nnode; ++i)
      e.LNODS[static_cast<std::size_t>(i)] = node_of_label(t, labels[static_cast<std::size_t>(i)], "ELMDA8");
    // The end positions must be resolved first, since the middle node is derived from them.
    if (nnode == 3) NODXY8(t, e.LNODS);
    set.elems.push_back(e);
    ++set.NELEM;
  });
}

void LOCLA8(Tarsk& t, ELE08_SET& set, int code, int iwrit) {
  C_INPUT& c = t.c_input;
  LISTEN(c, "LOCLA8");
  if (!EXISTS(c, "BEAMLO")) {
    c.KEEP_COMMAND = true;
  } else {
    if (iwrit == 1) put_listing(c, veldran::format_edit("/, '   Local cartesian systems for ', 'beam elements '"));
    for (;;) {
      LISTEN(c, "LOCLA8");
      if (EXISTS(c, "ENDLOC")) break;
      const int iel = GETINT(c, "IEL", 0, "!Element number ...................");
      // Only a positive code takes Euler angles; with 0 there is no local system, and with a
      // negative code the auxiliary nodes define it.
      if (code < 1) {
        put_listing(c, veldran::format_edit("' ERROR, Element', I7, ' Does NOT expect Euler', ' Angles for local system'", iel));
        RUNEND(c, "LOCLA8: ELEMENT SYSTEM not EXPECTED");
      }
      const int k = SRCH_ELE08E(set, iel);
      if (k < 0) {
        put_listing(c, veldran::format_edit("' Error element No:', I5, ' not in list'", iel));
        RUNEND(c, "LOCLA8: element not in the set");
      }
      ELE08_ELM& e = set.elems[static_cast<std::size_t>(k)];
      // One angle line is read per system, so a code equal to the node count takes one line for
      // each node.
      for (int i = 0; i < code; ++i) {
        double ang[3] = {0.0, 0.0, 0.0};
        int nread = 0;
        RDFRRE(c, "LOCLA8", ang, nread);
        if (iwrit == 1) put_listing(c, veldran::format_edit("10X, 'Angles', 3F10.5", ang[0], ang[1], ang[2]));
        // Input is in degrees and INROTM gets radians: 90 becomes about 1.5708.
        for (double& a : ang) a *= 0.0174532925199433;
        INROTM(ang, e.LOCSY.data() + 9 * i);
      }
    }
  }
  const FArray<double>& x = t.npo.COORIN;
  for (ELE08_ELM& e : set.elems) {
    if (code < 0) {
      int aux[3] = {0, 0, 0};
      // All auxiliary positions are copied out first, because writing the first system overwrites
      // the LOCSY entries that hold the others.
      for (int i = 0; i < -code; ++i) aux[i] = static_cast<int>(e.LOCSY[static_cast<std::size_t>(i)]);
      const int n1 = e.LNODS[0], n2 = e.LNODS[static_cast<std::size_t>(set.NNODE - 1)];
      for (int i = 0; i < -code; ++i) {
        double t1[3], v[3], t2[3], len = 0.0, vl = 0.0;
        for (int d = 0; d < 3; ++d) {
          t1[d] = x(d + 1, n2) - x(d + 1, n1);
          v[d] = x(d + 1, aux[i]) - x(d + 1, n1);
        }
        VECUNI(3, t1, len);
        // Removing the part of v along the axis leaves the perpendicular from the beam to the
        // auxiliary node. For a beam along x from the origin and an auxiliary node at (1, 2, 0), p
        // is 1 and v becomes (0, 2, 0).
        const double p = t1[0] * v[0] + t1[1] * v[1] + t1[2] * v[2];
        for (int d = 0; d < 3; ++d) v[d] -= p * t1[d];
        VECUNI(3, v, vl);
        // An auxiliary node on the beam axis defines no plane.
        if (!(len > 0.0) || !(vl > 1e-10 * len)) {
          put_listing(c, veldran::format_edit("' ERROR, Element', I7, ' auxiliary node on the beam axis'", e.NUMEL));
          RUNEND(c, "LOCLA8: AUXILIARY NODE ON THE BEAM AXIS");
        }
        VECPRO(v, t1, t2);
        double* col = e.LOCSY.data() + 9 * i;
        for (int d = 0; d < 3; ++d) {
          // Columns are stored one after another: beam axis, cross product, direction toward the
          // auxiliary node.
          col[d] = t1[d];
          col[3 + d] = t2[d];
          col[6 + d] = v[d];
        }
      }
    } else if (code > 0 && e.LOCSY[0] < -1.5) {
      put_listing(c, veldran::format_edit("' ERROR, Element', I7, ' expects Euler ', 'Angles '", e.NUMEL));
      RUNEND(c, "LOCLA8: ELEMENT SYSTEM MISSING ....");
    }
  }
}

void INPDA8(Tarsk& t, std::string_view task, int& nelem, int iwrit, const std::string& name, int& nsets,
            veldran::RecordReader* restart) {
  C_INPUT& c = t.c_input;
  ELE08_DB& db = t.ele08;
  if (task == "INPUT ") {
    if (t.ctrl.NDIME != 3 || t.ctrl.NDOFN < 6 || t.ctrl.NEULR != 9)
      RUNEND(c, "BEAME: beams need NDIME=3, NDOFN=6 and nodal systems (NEULR)");
    // A new set's local systems are read after its requests: they may name any element of it.
    bool new_set = false;
    set_input_block(
        db, name, nelem, nsets,
        [&](ELE08_SET& set) {
          new_set = true;
          LISTEN(c, "INPDA8");
          set.NREQS = std::max(0, GETINT(c, "NREQS", 0, "!Gauss pt for stress time history.."));
          set.NNODE = GETINT(c, "NNODE", 0, "!Number of nodes per element ......");
          if (set.NNODE != 2 && set.NNODE != 3) RUNEND(c, "INPDA8: NNODE must be 2 or 3");
          set.NGAUS = GETINT(c, "NGAUS", set.NNODE - 1, " Integration points in the set ....");
          if (!valid_rule(set.NNODE, set.NGAUS))
            RUNEND(c, "INPDA8: NGAUS must be 1 or 2 for two nodes, 2 or 3 for three nodes");
          int code = GETINT(c, "AXESCO", 0, " Local axes code ..................");
          // Codes of size two or more mean one system per node, so they become the node count: 2
          // with three nodes turns into 3, and 5 with two nodes into 2.
          if (code >= 2) code = set.NNODE;
          if (code <= -2) code = -set.NNODE;
          set.AXESCO = code;
        },
        [&](ELE08_SET& set) {
          ELMDA8(t, set, iwrit);
          if (!new_set) LOCLA8(t, set, set.AXESCO, iwrit);
        },
        [&](ELE08_SET& set) {
          RDREQS(c, set.NGAUS, set.NREQS, set.REQPT, iwrit);
          if (!requests_valid(set)) RUNEND(c, "INPDA8: requested point not in the set");
          LOCLA8(t, set, set.AXESCO, iwrit);
          // The sign only told LOCLA8 where the systems come from. Once they are matrices, SETGA8
          // and LUMAS8 need a positive count, and the restart check refuses a negative one.
          set.AXESCO = std::abs(set.AXESCO);
        });
    return;
  }
  if (task == "RESTAR" && restart != nullptr) {
    // The dump's control data must still give the beams their rotations.
    if (t.ctrl.NDIME != 3 || t.ctrl.NDOFN < 6 || t.ctrl.NEULR != 9)
      RUNEND(c, "BEAME: beams need NDIME=3, NDOFN=6 and nodal systems (NEULR)");
    veldran::RecordReader& r = *restart;
    restart_set(c, db, name, nelem, "RESTA8", [&](ELE08_SET& set) {
      get_fields(c, r, "RESTA8", "bad set header", set.NNODE, set.NGAUS, set.AXESCO, set.NREQS, set.HUNIT);
      if (!valid_rule(set.NNODE, set.NGAUS) || set.AXESCO < 0 || set.AXESCO > set.NNODE || set.NREQS < 0 ||
          nelem < 0)
        bad_restart_record(c, r, "RESTA8", "bad set header");
      // RESTA8 loops by NELEM, so it is set before the call.
      set.NELEM = nelem;
      RESTA8(t, set, r);
    });
    return;
  }
  RUNEND(c, "INPDA8: NON-EXISTENT TASK .        ");
}

}  // namespace tarsk
