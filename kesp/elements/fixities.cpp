// Fixities of a load case and the mechanical working-set switch.
#include "elements/fixities.hpp"

#include <cstdint>
#include <string>
#include <vector>

#include "elements/load_case.hpp"
#include "frame/element_access.hpp"
#include "frame/element_store.hpp"
#include "frame/error_stops.hpp"
#include "frame/kesp.hpp"
#include "frame/problem_file.hpp"
#include "frame/store_layout.hpp"
#include "veldran/edit_format.hpp"
#include "veldran/fixed_text.hpp"

namespace kesp {

// Internal node of an input node number, 0 when either lies outside 1..NPOIN.
int fixity_internal_node(const Kesp& k, int node) {
  // This test comes first because node is the subscript of LPNTN. An entry may carry a minus sign,
  // which is dropped, and the result is tested again so that callers can use a nonzero return as a
  // VBAS6 column.
  if (node < 1 || node > k.ent.NPOIN) return 0;
  const int internal = k.mat.LPNTN(node) < 0 ? -k.mat.LPNTN(node) : k.mat.LPNTN(node);
  return internal >= 1 && internal <= k.ent.NPOIN ? internal : 0;
}

// Marks flags(g) = 1 for the dofs of internal node n whose digit of code subtracts.
template <class Mark>
void decode_fixity_code(Kesp& k, int internal, int code, const Mark& mark) {
  // NGLIBL is the node's dof count and NGLIBA its last equation, so its dofs are the equations
  // NGLIBA - NGLIBL + 1 to NGLIBA. With NGLIBL 3 and NGLIBA 12, dof 1 is equation 10. Both stay in
  // the store after the call.
  ENTEROS& e = k.ent;
  e.NGLIBL = static_cast<int>(k.mat.VBAS6(1, internal));
  e.NGLIBA = static_cast<int>(k.mat.VBAS6(e.IB6_1 + 1, internal));
  // d starts at the weight of the leading digit, 100 for three dofs, so the first digit belongs to
  // dof 1. Code 101 marks dofs 1 and 3; code 11 is read as 011 and marks dofs 2 and 3.
  int d = 1;
  for (int j = 1; j < e.NDOFN; ++j) d *= 10;
  for (int j = 1; j <= e.NDOFN; ++j) {
    if (code >= d) {
      code -= d;
      // A digit past the node's own dof count is still subtracted, so the digits after it decode
      // correctly, but it marks nothing.
      if (j <= e.NGLIBL) mark(e.NGLIBA - e.NGLIBL + j);
    }
    d /= 10;
  }
}

// A fixity or release code holds one digit per dof of the family, each 0 or 1 (leading zeros
// may be left out); any other code stops, naming the load case, the record and the node.
void check_fixity_code(Kesp& k, const char* record, int node, int code) {
  const int ndofn = k.ent.NDOFN;
  // decode_fixity_code subtracts each weight at most once, so a digit above 1 would spill into
  // later dofs: 020 would leave 10 after the second digit and mark the third dof as well. Codes
  // are therefore checked before they are decoded.
  bool valid = code >= 0;
  int rest = code;
  for (int j = 1; j <= ndofn && valid; ++j) {
    valid = rest % 10 <= 1;
    rest /= 10;
  }
  // A nonzero rest means more digits than dofs: with NDOFN 3, code 110 ends with rest 0 and
  // passes, while 1000 leaves 1 and stops.
  if (valid && rest == 0) return;
  stop_load_record(k, std::string(record) + " CODE " + std::to_string(code) + " OF NODE " + std::to_string(node) +
                          ": " + std::to_string(ndofn) + " DIGITS AT MOST, EACH 0 OR 1");
}

int read_fixity_records(Kesp& k, const FixityDialect& dialect) {
  ENTEROS& e = k.ent;
  MATRICES& m = k.mat;
  const ElementAccess& access = k.access;
  int nvfix = 0, nvint = 0;
  read_free(k, "NVFIX NVINT (the fixity counts of a load case)", nvfix, nvint);
  check_record_count(k, "NVINT", nvint, "NVFIX NVINT (the fixity counts of a load case)");
  // When the family checks the record count, a negative NVFIX passes here and is left to error 21
  // of check_restraint_records.
  if (dialect.refuse_negative_counts && (nvint < 0 || (nvfix < 0 && !dialect.count_checked(k)))) {
    stop_element_family(k, "  >>>> DETENIDO EN LA RUTINA INPU2 ", "*** DIAG. DE INPU2, NUMERO DE REGISTROS NEGATIVO",
                        nvfix, nvint);
  }
  // The previous load case's records and reactions.
  std::vector<int> kept_nodes;
  std::vector<double> kept_m, kept_t;
  const int mdofn = e.MDOFN;
  // NVFIX, NOFIXM and the reaction arrays still describe the previous load case here. They must be
  // copied before the new count is stored and the arrays are allocated again with zeros.
  if (e.ICARG >= 2) {
    for (int i = 1; i <= e.NVFIX; ++i) {
      kept_nodes.push_back(m.NOFIXM(i));
      for (int d = 1; d <= mdofn; ++d) {
        kept_m.push_back(m.TREACM(i, d));
        kept_t.push_back(m.TREACT(i, d));
      }
    }
  }
  if (nvfix > e.NPOIN * mdofn) {
    stop_element_family(k, "  >>>> DETENIDO EN LA RUTINA INPU2 ",
                        "*** DIAG. DE INPU2, NUMERO DE RESTRICCIONES > NPOIN*MDOFN", 0.0,
                        static_cast<double>(e.NPOIN) * mdofn);
  }
  // The store keeps the counts as read, negative ones included, while the local copies are raised
  // to zero for the allocations and loops below.
  e.NVFIX = nvfix;
  e.NVINT = nvint;
  // A negative count (refused by the record check) allocates nothing.
  if (nvfix < 0) nvfix = 0;
  if (nvint < 0) nvint = 0;
  const std::int64_t nt = e.NTOTV;
  // Column 2 of IFFIXM holds the flags of the previous load case and has to outlive the new
  // allocation. On a first call there is no array yet and the flags start at zero.
  std::vector<int> previous_flags(static_cast<std::size_t>(nt), 0);
  if (m.IFFIXM.allocated()) {
    for (int g = 1; g <= nt; ++g) previous_flags[static_cast<std::size_t>(g - 1)] = m.IFFIXM(g, 2);
  }
  allocate_or_stop(k, m.NOFIXM, "NOFIXM", {nvfix}, 0);
  allocate_or_stop(k, m.NOINT, "NOINT", {nvint}, 0.0);
  allocate_or_stop(k, m.IFFIXM, "IFFIXM", {nt, 2}, 0);
  allocate_or_stop(k, m.IFLIB, "IFLIB", {nt}, 0);
  allocate_or_stop(k, m.FIXEMM, "FIXEMM", {nt}, 0.0);
  allocate_or_stop(k, m.TREACM, "TREACM", {nvfix, mdofn}, 0.0);
  allocate_or_stop(k, m.TREACT, "TREACT", {nvfix, mdofn}, 0.0);
  for (int g = 1; g <= nt; ++g) m.IFFIXM(g, 2) = previous_flags[static_cast<std::size_t>(g - 1)];

  const int nelem = access.elements(k);
  for (int el = 1; el <= nelem; ++el) {
    access.unpack(k, el);
    for (int n = 1; n <= e.NNODE; ++n) {
      // Signs are removed from the connectivity and the element is packed again, so the stored
      // node numbers are positive from here on.
      if (m.LNODS(n) < 0) m.LNODS(n) = -m.LNODS(n);
    }
    access.pack(k, el);
  }
  veldran::write_edit(k.units.at(2).out(),
                      "/, /, 10X, 'ECHO OF FIXITY DATA FOLLOWS :', /, 10X, '===========================', "
                      "/, /, ' NODE', 6X, 'CODE', 8X, 'FIXED VALUES'");
  std::vector<double> values(static_cast<std::size_t>(e.NDOFN), 0.0);
  for (int i = 1; i <= nvfix; ++i) {
    int node = 0, code = 0;
    veldran::detail::ReadTarget targets[] = {veldran::detail::make_read_target(node),
                                             veldran::detail::make_read_target(code),
                                             veldran::detail::make_read_target(values)};
    read_free_targets(k, "a fixity record (node, code, prescribed values)", targets, 3);
    check_fixity_code(k, "FIXITY", node, code);
    // The number is kept as read, even for an unknown node. Such a record sets no dof below, but
    // check_restraint_records can still count it from this array.
    m.NOFIXM(i) = node;
    // F10.6 for each prescribed value, widened for one that does not fit (never a row of '*');
    // more than five values keep the list's reversion to a new line.
    std::string fields = ", 5X, 5F10.6";
    if (values.size() <= 5) {
      fields = ", 5X";
      for (const double v : values) fields += ", " + veldran::fitted_f(10, 6, v);
    }
    veldran::write_edit(k.units.at(2).out(), std::string(dialect.record_echo) + fields, node, code, values);
    const int internal = fixity_internal_node(k, node);
    if (internal == 0) continue;
    e.NGLIBL = static_cast<int>(m.VBAS6(1, internal));
    e.NGLIBA = static_cast<int>(m.VBAS6(e.IB6_1 + 1, internal));
    // Values are stored for all dofs of the node, whatever the code says; the flags alone tell
    // which are restrained. If a node appears twice, the later values replace the earlier ones
    // while the flags of both records add up.
    for (int j = 1; j <= e.NDOFN && j <= e.NGLIBL; ++j) {
      m.FIXEMM(e.NGLIBA - e.NGLIBL + j) = values[static_cast<std::size_t>(j - 1)];
    }
    decode_fixity_code(k, internal, code, [&m](int g) { m.IFFIXM(g, 1) = 1; });
  }
  // Reactions of nodes restrained again stay with their new records.
  for (std::size_t r = 0; r < kept_nodes.size(); ++r) {
    // Records are matched by input node number, since their positions may change between load
    // cases. The kept values lie record after record: with mdofn 3, dof 2 of the second kept
    // record is at 1 * 3 + 1 = 4. Nodes without a match keep the zeros of the allocation.
    for (int i = 1; i <= nvfix; ++i) {
      if (m.NOFIXM(i) != kept_nodes[r]) continue;
      for (int d = 1; d <= mdofn; ++d) {
        m.TREACM(i, d) = kept_m[r * static_cast<std::size_t>(mdofn) + static_cast<std::size_t>(d - 1)];
        m.TREACT(i, d) = kept_t[r * static_cast<std::size_t>(mdofn) + static_cast<std::size_t>(d - 1)];
      }
    }
  }
  // Element loads against the previous load case.
  if (e.ICARG <= 1) {
    // The first load case has no predecessor, so its own flags and loads are copied into column 2
    // and become the reference for the next case.
    for (int g = 1; g <= nt; ++g) m.IFFIXM(g, 2) = m.IFFIXM(g, 1);
  }
  for (int el = 1; el <= nelem; ++el) {
    access.unpack(k, el);
    if (e.ICARG <= 1) {
      for (int i = 1; i <= e.NEVAB; ++i) m.RLOAD(i, 2) = m.RLOAD(i, 1);
    } else {
      for (int n = 1; n <= e.NNODE; ++n) {
        const int p = m.LNODS(n) < 0 ? -m.LNODS(n) : m.LNODS(n);
        const int nglibl = static_cast<int>(m.VBAS6(1, p)), ngliba = static_cast<int>(m.VBAS6(e.IB6_1 + 1, p));
        for (int j = 1; j <= e.NDOFN && j <= nglibl; ++j) {
          const int el_dof = (n - 1) * e.NDOFN + j;
          const int g = ngliba - nglibl + j;
          // With KCARG nonzero the new flags and loads become the reference without clearing any
          // TLOAD.
          if (e.KCARG != 0) {
            m.IFFIXM(g, 2) = m.IFFIXM(g, 1);
            m.RLOAD(el_dof, 2) = m.RLOAD(el_dof, 1);
            continue;
          }
          if (m.IFFIXM(g, 2) == 1 && m.IFFIXM(g, 1) == 0) m.TLOAD(el_dof) = 0.0;
          m.IFFIXM(g, 2) = m.IFFIXM(g, 1);
          // The comparison is exact: a load of 5.0 in both cases keeps the accumulated TLOAD,
          // while a change from 5.0 to 8.0 restarts it from zero. Column 2 is updated after the
          // test because the test needs the old value.
          if (m.RLOAD(el_dof, 1) != m.RLOAD(el_dof, 2)) m.TLOAD(el_dof) = 0.0;
          m.RLOAD(el_dof, 2) = m.RLOAD(el_dof, 1);
        }
      }
    }
    access.pack(k, el);
  }
  int unknown_freed = 0;
  if (nvint != 0) {
    veldran::write_edit(k.units.at(2).out(), "/, /, ' NODE', 6X, 'COD. FREE '");
    for (int i = 1; i <= nvint; ++i) {
      int node = 0, code = 0;
      read_free(k, "a released-dof record (node, code)", node, code);
      check_fixity_code(k, "RELEASE", node, code);
      m.NOINT(i) = node;
      veldran::write_edit(k.units.at(2).out(), dialect.record_echo, node, code);
      const int internal = fixity_internal_node(k, node);
      if (internal == 0) {
        // The caller can hand this count to check_restraint_records as unknown_more, where it
        // joins the fixity records with unknown nodes under error 23.
        ++unknown_freed;
        continue;
      }
      decode_fixity_code(k, internal, code, [&m](int g) { m.IFLIB(g) = 1; });
    }
  }
  return unknown_freed;
}

void check_restraint_records(Kesp& k, const char* routine, int count, bool count_checked,
                             const FArray<int, 1>& nodes, int (*internal_node)(const Kesp&, int), int unknown_more) {
  ENTEROS& e = k.ent;
  // The array is indexed directly by error number, hence 26 entries for codes up to 25. Codes 22
  // and 24 are not set here and so print nothing.
  int counts[26] = {};
  counts[23] = unknown_more;
  if (count_checked && (count < 1 || count > e.NPOIN)) counts[21] = 1;
  // Pairs of records on one internal node: n records on a node make n (n - 1) / 2 pairs.
  std::vector<int> seen(static_cast<std::size_t>(e.NPOIN) + 1, 0);
  for (int i = 1; i <= count; ++i) {
    // internal_node must return a value in 0..NPOIN, because it indexes seen, and nodes must hold
    // at least count entries. A count of zero or less skips the loop.
    const int p = internal_node(k, nodes(i));
    if (p == 0) {
      ++counts[23];
      continue;
    }
    // The increment comes after the read, so a record adds the number of earlier ones on its node:
    // three records add 0 + 1 + 2 = 3 pairs.
    counts[25] += seen[static_cast<std::size_t>(p)]++;
  }
  const std::string routine_name(routine);
  bool any = false;
  for (int code = 21; code <= 25; ++code) {
    if (counts[code] == 0) continue;
    any = true;
    veldran::write_edit(k.units.at(2).out(),
                        "/, /, ' *** DIAGNOSTIGO DE " + routine_name +
                            ", ERROR', I3, 6X, 'ASOCIADO', ' CON EL NUMERO', I5",
                        code, counts[code]);
  }
  // The stop comes after the loop, so one run lists all the error codes found.
  if (!any) return;
  write_post_error_records(k);
  stop_element_family(k, "  >>>> DETENIDO EN LA RUTINA " + routine_name, "", 0.0, 0.0);
}

void termecv3d_(Kesp& k, int mode) {
  ENTEROS& e = k.ent;
  MATRICES& m = k.mat;
  if (mode == 1) {
    // The factor table is copied at its fixed length of 5000, so both arrays need that many
    // entries. The store-back branch below leaves the table out.
    for (int i = 1; i <= 5000; ++i) m.FACTD(i) = m.FACTDM(i);
    e.TFACT = e.TFACTM;
    // NOFIX is allocated again when its size differs from the record count; otherwise its storage
    // is reused.
    if (m.NOFIX.size() != static_cast<std::size_t>(e.NVFIX > 0 ? e.NVFIX : 0)) {
      allocate_or_stop(k, m.NOFIX, "NOFIX", {e.NVFIX}, 0);
    }
    for (int i = 1; i <= e.NVFIX; ++i) m.NOFIX(i) = m.NOFIXM(i);
    for (int g = 1; g <= e.NTOTV; ++g) {
      m.FIXEM(g) = m.FIXEMM(g);
      m.IFFIX(g, 1) = m.IFFIXM(g, 1);
      m.IFFIX(g, 2) = m.IFFIXM(g, 2);
      for (int c = 1; c <= 3; ++c) m.TDISP(g, c) = m.TDISPM(g, c);
    }
    return;
  }
  // The way back allocates nothing, so NOFIXM must already have room for NVFIX records.
  for (int i = 1; i <= e.NVFIX; ++i) m.NOFIXM(i) = m.NOFIX(i);
  e.TFACTM = e.TFACT;
  for (int g = 1; g <= e.NTOTV; ++g) {
    m.FIXEMM(g) = m.FIXEM(g);
    m.IFFIXM(g, 1) = m.IFFIX(g, 1);
    m.IFFIXM(g, 2) = m.IFFIX(g, 2);
    for (int c = 1; c <= 3; ++c) m.TDISPM(g, c) = m.TDISP(g, c);
  }
}

}  // namespace kesp
