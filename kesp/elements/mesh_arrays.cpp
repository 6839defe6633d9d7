// Sizes, offsets, allocation and start values of the element families' stores.
#include "elements/mesh_arrays.hpp"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "constitutive/tension_compression_damage.hpp"
#include "frame/element_store.hpp"
#include "frame/error_stops.hpp"
#include "frame/kesp.hpp"
#include "frame/store_layout.hpp"

namespace kesp {

// Sizes the element, node, material and point stores of a model, allocates them and gives them the
// start values of a new run. otabr01_v3d_ comes first, since the later steps use its element sizes
// and the IB5 offsets into an element's record. number_composite_records then needs the composites
// read and the elements packed in VBAS5, because it takes each element's composite number from
// there; it hands out the rows through which POS_12 and POS_4 lead to the point and material
// records. otabr02_v3d_ allocates those records, and zero_v3d_ runs last, filling them from the
// material table.
void otabr01_v3d_(Kesp& k) {
  ENTEROS& e = k.ent;
  MATRICES& m = k.mat;
  e.MEVAB = e.MDOFN * e.MNODE;
  e.MFRON = 300;
  e.MSTIF = 90000;
  e.MBUFA = e.NELEM + 1;
  e.MBANDA = 7621;
  e.MXCON = 50;
  e.LONG_V3D = 21;
  e.LONG2_V3D = 36;
  // Same total as IB5[13] below, the length of one element's work record. With MNODE 8 and MDOFN
  // 3, MEVAB is 24 and both give 13 * 24 + 8 + 12 = 332; a section added to one sum has to be
  // added to the other.
  e.MBAS5 = 13 * e.MEVAB + e.MNODE + 12;
  e.MIB5 = e.NELEM;
  int* ib = e.IB5;
  ib[1] = 1;
  ib[2] = 2;
  ib[3] = 3;
  // Each offset counts the words before its section, so a section starts at offset + 1. With MNODE
  // 8 and MEVAB 24 the offsets from IB5[5] on run 14, 38, 110, 158, 163, 164, 188, 260, 332.
  ib[4] = e.MNODE + 3;
  ib[5] = e.MNODE + 6;
  ib[6] = ib[5] + e.MEVAB;
  ib[7] = ib[6] + 3 * e.MEVAB;
  ib[8] = ib[7] + 2 * e.MEVAB;
  ib[9] = ib[8] + 5;
  ib[10] = ib[9] + 1;
  ib[11] = ib[10] + e.MEVAB;
  ib[12] = ib[11] + 3 * e.MEVAB;
  ib[13] = ib[12] + 3 * e.MEVAB;
  e.IB5_M = ib[13];
  e.IB6_1 = 1;
  e.IB6_2 = e.IB6_M = 2;
  // The frontal solver's buffers are allocated by that solver, sized by its need.
  allocate_or_stop(k, m.VB5, "VB5", {e.MBAS5}, 0.0);
  // The loads of a coupled problem (from word IB5_10 + 1 on) are never written: they stay zero
  // in the work copy, and an element's store holds the words before them.
  allocate_or_stop(k, m.VBAS5, "VBAS5", {element_store_words_v3d(e), e.NELEM}, 0.0);
  allocate_or_stop(k, m.VB6, "VB6", {2}, 0.0);
  allocate_or_stop(k, m.VBAS6, "VBAS6", {2, e.NPOIN}, 0.0);
  k.solid.ELDIS.assign(static_cast<std::size_t>(6 * e.MNODE), 0.0);
  k.solid.BMATX.assign(static_cast<std::size_t>(6 * e.MEVAB), 0.0);
  k.solid.DBMAT.assign(static_cast<std::size_t>(6 * e.MEVAB), 0.0);
}

void allocate_mesh_and_material_arrays(Kesp& k, const MeshArrayShape& shape) {
  ENTEROS& e = k.ent;
  MATRICES& m = k.mat;
  const std::int64_t np = e.NPOIN, ne = e.NELEM, nc = e.NMATC, ns = e.NMATS, mv = e.MEVAB;
  const std::int64_t mn = e.MNODE, layers = composite_layer_extent(e);
  const std::int64_t nd = shape.ndime, ng = shape.gauss_points;
  allocate_or_stop(k, m.LPNTN, "LPNTN", {np}, 0);
  allocate_or_stop(k, m.LPNINV, "LPNINV", {np}, 0);
  allocate_or_stop(k, m.MATNO, "MATNO", {nd}, 0);
  allocate_or_stop(k, m.VAREL, "VAREL", {5}, 0.0);
  allocate_or_stop(k, m.LNODS, "LNODS", {mn}, 0);
  allocate_or_stop(k, m.POSGP, "POSGP", {ng}, 0.0);
  allocate_or_stop(k, m.WEIGP, "WEIGP", {ng}, 0.0);
  // One row more than there are nodes: read_coordinates echoes nodes in pairs, and with an odd
  // NPOIN it reads row NPOIN + 1, which stays zero.
  allocate_or_stop(k, m.COORD, "COORD", {np + 1, nd}, 0.0);
  allocate_or_stop(k, m.ESTIF, "ESTIF", {mv, mv}, 0.0);
  allocate_or_stop(k, m.NUMCO, "NUMCO", {np}, 0.0);
  allocate_or_stop(k, m.LCONE, "LCONE", {np, e.MXCON}, 0.0);
  allocate_or_stop(k, m.ELCOD, "ELCOD", {nd, mn}, 0.0);
  allocate_or_stop(k, m.SHAPEN, "SHAPEN", {mn}, 0.0);
  allocate_or_stop(k, m.DERIV, "DERIV", {nd, mn}, 0.0);
  allocate_or_stop(k, m.CARTD, "CARTD", {nd, mn}, 0.0);
  allocate_or_stop(k, m.DENSV, "DENSV", {nc}, 0.0);
  allocate_or_stop(k, m.ACTIV, "ACTIV", {e.NFASE}, 0);
  allocate_or_stop(k, m.FELEM, "FELEM", {ne}, 0);
  allocate_or_stop(k, m.TLOAD, "TLOAD", {mv}, 0.0);
  allocate_or_stop(k, m.TLOADM, "TLOADM", {mv}, 0.0);
  allocate_or_stop(k, m.ELOAD, "ELOAD", {mv, 3}, 0.0);
  allocate_or_stop(k, m.ELOADM, "ELOADM", {mv, 3}, 0.0);
  allocate_or_stop(k, m.RLOAD, "RLOAD", {mv, 3}, 0.0);
  allocate_or_stop(k, m.RLOADM, "RLOADM", {mv, 3}, 0.0);
  allocate_or_stop(k, m.EDAMP, "EDAMP", {mv, mv}, 0.0);
  allocate_or_stop(k, m.EMASA, "EMASA", {mv, mv}, 0.0);
  allocate_or_stop(k, m.EDISP, "EDISP", {mv, 3}, 0.0);
  // The six arrays have the same shape and share one loop, so this table and the names below it
  // must keep the same order.
  FArray<int, 1>* const per_material[6] = {&m.NCRIP, &m.NCRIT, &m.NTINT,
                                           &m.NFLUG, &m.NHARD, &m.NMATX};
  const char* const names[6] = {"NCRIP", "NCRIT", "NTINT", "NFLUG", "NHARD", "NMATX"};
  for (int i = 0; i < 6; ++i) {
    allocate_or_stop(k, *per_material[i], shape.own_criteria_names ? names[i] : "NCRIT", {ns}, 0);
  }
  allocate_or_stop(k, m.PROPS, "PROPS", {ns, 100}, 0.0);
  allocate_or_stop(k, m.NUCOM, "NUCOM", {nc}, 0);
  // One slot more than NMATC, so that composite numbers index it directly from 1; slot 0 is not
  // used.
  m.TYCOM.assign(static_cast<std::size_t>(nc + 1), std::string(2, ' '));
  allocate_or_stop(k, m.NULAY, "NULAY", {nc}, 0);
  allocate_or_stop(k, m.LCPRO, "LCPRO", {nc, layers, ns}, 0);
  // The last index of LOCMA is a material number, while that of LCPRO and PARTV is a component's
  // place in its layer. Both fit NMATS because read_composites holds NUCOM and LCPRO to it.
  allocate_or_stop(k, m.LOCMA, "LOCMA", {nc, layers, ns}, 0);
  allocate_or_stop(k, m.PVLAY, "PVLAY", {nc, layers}, 0.0);
  allocate_or_stop(k, m.PARTV, "PARTV", {nc, layers, ns}, 0.0);
  if (shape.fibre_buckling) allocate_or_stop(k, m.FIBUCK, "FIBUCK", {nc, layers, 6}, 0.0);
  allocate_or_stop(k, m.PRESC, "PRESC", {e.MDOFN}, 0.0);
  allocate_or_stop(k, m.NOUTP, "NOUTP", {4}, 0);
}

void aloka_v3d_(Kesp& k) {
  // Three coordinates, three Gauss points a direction; the stop message names every
  // per-material criterion array NCRIT.
  allocate_mesh_and_material_arrays(k, MeshArrayShape{3, 3, false, false});
}

// NTOTV comes from count_node_dofs, so the elements must have been read before this call. Most of
// these arrays have one row an equation; TDISPT has one a node.
void aloka2_v3d_(Kesp& k) {
  ENTEROS& e = k.ent;
  MATRICES& m = k.mat;
  const std::int64_t nt = e.NTOTV, np = e.NPOIN;
  allocate_or_stop(k, m.IFFIX, "IFFIX", {nt, 2}, 0);
  allocate_or_stop(k, m.FIXEM, "FIXEM", {nt}, 0.0);
  allocate_or_stop(k, m.FIXED, "FIXED", {nt}, 0.0);
  allocate_or_stop(k, m.IPERM, "IPERM", {nt}, 0);
  allocate_or_stop(k, m.FIXWO, "FIXWO", {nt}, 0.0);
  allocate_or_stop(k, m.IFFIXT, "IFFIXT", {nt, 2}, 0);
  allocate_or_stop(k, m.FIXEMT, "FIXEMT", {nt}, 0.0);
  allocate_or_stop(k, m.TDISPT, "TDISPT", {np, 3}, 0.0);
  // The band store of the global matrix is allocated by the solver that uses it.
  allocate_or_stop(k, m.ASDIS, "ASDIS", {nt}, 0.0);
  allocate_or_stop(k, m.DDISP, "DDISP", {nt, 3}, 0.0);
  allocate_or_stop(k, m.TDISP, "TDISP", {nt, 3}, 0.0);
  allocate_or_stop(k, m.TDISPM, "TDISPM", {nt, 3}, 0.0);
  allocate_or_stop(k, m.DISPM, "DISPM", {nt, 3}, 0.0);
  allocate_or_stop(k, m.DLAST, "DLAST", {nt}, 0.0);
  allocate_or_stop(k, m.STFOR, "STFOR", {nt}, 0.0);
  allocate_or_stop(k, m.TOFOR, "TOFOR", {nt}, 0.0);
  allocate_or_stop(k, m.ELOADG, "ELOADG", {nt}, 0.0);
  allocate_or_stop(k, m.NPM, "NPM", {500, 2}, 0.0);
  const std::int64_t kr = e.NKRYLO;
  // Worked out in 64 bits, as nt and kr are both 64-bit. kr * (kr + 1) is even, so the halving is
  // exact: nt 1000 and kr 20 give 21000 + 210 + 80 + 2 = 21292.
  e.MWORK = nt * (kr + 1) + kr * (kr + 1) / 2 + 4 * kr + 2;
  // The GMRES workspace is allocated by the GMRES solver, sized by MWORK.
}

// Works in two passes over the elements: the first counts rows so that an oversized model stops
// before anything is allocated, the second hands the rows out. NULAY, NUCOM and LCPRO must be
// filled, since the entry counts come from them.
std::int64_t number_composite_records(Kesp& k, int gx, int gy, int gz, int& largest_entries,
                                      std::int64_t& material_rows) {
  ENTEROS& e = k.ent;
  MATRICES& m = k.mat;
  // The (layer, component) entries of a composite; one without components has none.
  auto entries_of = [&m](int ic) {
    const int n = m.NULAY(ic) * m.NUCOM(ic);
    return n > 0 ? n : 0;
  };
  // Running number of each component within its composite: layers outer, components inner.
  int largest = 0;
  for (int ic = 1; ic <= e.NMATC; ++ic) {
    for (int l = 1; l <= m.NULAY(ic); ++l) {
      for (int q = 1; q <= m.NUCOM(ic); ++q) {
        // With two components a layer, the first component of layer 2 gets (2 - 1) * 2 + 1 = 3.
        // Users of the row tables add one to this number.
        m.LOCMA(ic, l, m.LCPRO(ic, l, q)) = (l - 1) * m.NUCOM(ic) + q;
      }
    }
    if (entries_of(ic) > largest) largest = entries_of(ic);
  }
  largest_entries = e.NMATC < 1 ? 0 : largest;
  // Entry 1 of each slot stands for the point as a whole and the components follow from entry 2,
  // hence the extra column.
  const std::int64_t a1 = largest_entries + 1;
  // Row numbers are 32-bit: a model whose records would outrun them cannot be held.
  double rows = 0.0;
  for (int el = 1; el <= e.NELEM; ++el) {
    const int ic = static_cast<int>(m.VBAS5(e.IB5[4] + 1, el));
    // Summed as a double, so the count itself cannot wrap around before it is compared with the
    // 32-bit limit. An element with 2 x 2 x 2 slots and two components takes 2 * 8 * 3 = 48 rows.
    rows += 2.0 * gx * gy * gz * (entries_of(ic) + 1);
  }
  if (rows > 2147483647.0) stop_allocation(k, "POS_12", rows);
  allocate_or_stop(k, m.POS_12, "POS_12", {e.NELEM, gx, gy, gz, a1, 2}, 0);
  allocate_or_stop(k, m.POS_4, "POS_4", {e.NMATC, a1}, 0);
  std::int64_t n = 0;
  for (int el = 1; el <= e.NELEM; ++el) {
    const int ic = static_cast<int>(m.VBAS5(e.IB5[4] + 1, el));
    const int entries = entries_of(ic) + 1;
    for (int i = 1; i <= gx; ++i) {
      for (int j = 1; j <= gy; ++j) {
        for (int kk = 1; kk <= gz; ++kk) {
          for (int en = 1; en <= entries; ++en) {
            // The two state copies of an entry lie next to each other. With three entries a slot,
            // the first slot takes rows 1 to 6 and the next starts at 7. Columns past a
            // composite's own entries keep the zero of the allocation.
            m.POS_12(el, i, j, kk, en, 1) = static_cast<int>(n + 1);
            m.POS_12(el, i, j, kk, en, 2) = static_cast<int>(n + 2);
            n += 2;
          }
        }
      }
    }
  }
  std::int64_t u = 0;
  for (int ic = 1; ic <= e.NMATC; ++ic) {
    const int entries = entries_of(ic) + 1;
    // Material rows belong to the composite, not to elements or state copies: if composite 1 has
    // two components it takes rows 1 to 3, and composite 2 starts at row 4.
    for (int en = 1; en <= entries; ++en) m.POS_4(ic, en) = static_cast<int>(u + en);
    u += entries;
  }
  material_rows = u;
  return n;
}

void otabr02_v3d_(Kesp& k) {
  ENTEROS& e = k.ent;
  MATRICES& m = k.mat;
  // Slots are laid out for two Gauss points a direction whatever rule an element takes;
  // solid_element_checks stops a larger NGAUS, and the loops over NGAUX, NGAUY and NGAUZ rely on
  // that limit.
  e.NREC = number_composite_records(k, 2, 2, 2, e.NENTR, e.NREC4);

  const int ib1[20] = {0, 6, 12, 18, 19, 20, 22, 28, 34, 40, 46, 47, 48, 49, 50, 51, 52, 53, 59, 65};
  for (int i = 1; i <= 19; ++i) e.IB1[i] = ib1[i];
  e.IB1_M = kPointRecordWords;
  e.IB2_1 = 14;
  e.IB2_2 = e.IB2_M = kLayerRecordWords;
  int* ib4 = e.IB4;
  // Offsets again count the words before a section, and paired numbers share one place. With
  // lengths 21 and 36 the distinct values run 21, 57, 93, 102, 138, 174, 210, 246, 282, the last
  // being the record length.
  ib4[1] = ib4[2] = e.LONG_V3D;
  ib4[3] = ib4[4] = ib4[1] + 36;
  ib4[5] = ib4[6] = ib4[3] + e.LONG2_V3D;
  ib4[7] = ib4[5] + 9;
  ib4[8] = ib4[7] + 36;
  ib4[9] = ib4[10] = ib4[8] + e.LONG2_V3D;
  ib4[11] = ib4[9] + 36;
  ib4[12] = ib4[13] = ib4[11] + 36;
  ib4[14] = ib4[12] + 36;
  e.IB4_M = ib4[14];

  m.VB1_V3D.assign(static_cast<std::size_t>(e.IB1_M), 0.0);
  m.VB2_V3D.assign(static_cast<std::size_t>(e.IB2_M), 0.0);
  m.VB4_V3D.assign(static_cast<std::size_t>(e.IB4_M), 0.0);
  m.VB2S_V3D.assign(static_cast<std::size_t>(2 * e.IB2_M), 0.0);
  // Every point record starts zero, word 9 of the layer records (elastic so far) one. A
  // record's kind is its material entry: the records of one entry share what they agree on.
  const int kinds = static_cast<int>(e.NREC4);
  const std::vector<double> zeros(static_cast<std::size_t>(e.IB1_M), 0.0);
  std::vector<double> layer_start(static_cast<std::size_t>(e.IB2_M), 0.0);
  layer_start[8] = 1.0;
  allocate_point_records_or_stop(k, m.BAS1_V3D, "BAS1_V3D", e.NREC, e.IB1_M, kinds, zeros.data());
  allocate_point_records_or_stop(k, m.BAS2_V3D, "BAS2_V3D", e.NREC, e.IB2_M, kinds, layer_start.data());
  for (int el = 1; el <= e.NELEM; ++el) {
    const int ic = static_cast<int>(m.VBAS5(e.IB5[4] + 1, el));
    const int entries = ic >= 1 && ic <= e.NMATC ? std::max(m.NULAY(ic) * m.NUCOM(ic), 0) + 1 : 0;
    for (int i = 1; i <= 2; ++i) {
      for (int j = 1; j <= 2; ++j) {
        for (int kk = 1; kk <= 2; ++kk) {
          for (int en = 1; en <= entries; ++en) {
            for (int s = 1; s <= 2; ++s) {
              const int row = m.POS_12(el, i, j, kk, en, s);
              // Kinds count from zero and POS_4 rows from one. Both state copies of an entry get
              // the same kind, as do the matching entries of all elements made of the same
              // composite.
              m.BAS1_V3D.set_kind(row, m.POS_4(ic, en) - 1);
              m.BAS2_V3D.set_kind(row, m.POS_4(ic, en) - 1);
            }
          }
        }
      }
    }
  }
  allocate_records_or_stop(k, m.BAS4_V3D, "BAS4_V3D", e.NREC4, e.IB4_M);
  allocate_or_stop(k, m.IIFLAG, "IIFLAG", {14}, 0);
}

// The tables have a fixed 5000 rows, so this call depends on no count read from the model.
void allocauno_v3d_(Kesp& k) {
  MATRICES& m = k.mat;
  allocate_or_stop(k, m.FLEC, "FLEC", {5000, 3}, 0.0);
  allocate_or_stop(k, m.FACTD, "FACTD", {5000}, 0.0);
  allocate_or_stop(k, m.FACTDM, "FACTDM", {5000}, 0.0);
  allocate_or_stop(k, m.FACTDT, "FACTDT", {5000}, 0.0);
  allocate_or_stop(k, m.TC, "TC", {5000}, 0.0);
  allocate_or_stop(k, m.FAU, "FAU", {5000}, 0.0);
  allocate_or_stop(k, m.ACC, "ACC", {5000, 2}, 0.0);
  allocate_or_stop(k, m.ACL, "ACL", {5000, 2}, 0.0);
}

// Unpacks each element, builds a start record for every component at every Gauss point from the
// material's PROPS slots, then packs the element again with its loads cleared. NTINT and PROPS
// must be filled and all the stores allocated beforehand.
void zero_v3d_(Kesp& k) {
  ENTEROS& e = k.ent;
  MATRICES& m = k.mat;
  e.DTIME = e.TTIME = e.DISIP = 0.0;
  e.KGAUS = e.KGSUM = 0;
  e.PDEFO = e.PCINE = e.EINTR_ = e.EDISI = e.PINTR = e.DAMAGM = e.TOCPU = 0.0;
  e.CPUST = e.CPUSF = e.CPUAS = e.CPUSO = e.CPUDE = e.CPUSL = e.CPUSU = e.CPURE = 0.0;
  e.CPUDA = e.CPUOU = e.CPURS = e.CPURN = e.CPUUP = e.CPUCO = 0.0;
  e.TFACT = 0.0;
  std::fill(m.VB1_V3D.begin(), m.VB1_V3D.end(), 0.0);
  std::fill(m.VB2_V3D.begin(), m.VB2_V3D.end(), 0.0);
  m.BAS1_V3D.fill(0.0);

  double* vb2 = m.VB2_V3D.data();
  for (int el = 1; el <= e.NELEM; ++el) {
    e.IELEM = el;
    base5o_v3d_(k, el);
    e.LPROP = m.MATNO(1);
    e.KUCOM = m.NUCOM(e.LPROP);
    e.TVOLU = 0.0;
    e.TTVOL = 0.0;
    for (int i = 1; i <= e.NGAUX; ++i) {
      for (int j = 1; j <= e.NGAUY; ++j) {
        for (int kk = 1; kk <= e.NGAUZ; ++kk) {
          for (int l = 1; l <= m.NULAY(e.LPROP); ++l) {
            for (int q = 1; q <= e.KUCOM; ++q) {
              e.KPROP = m.LCPRO(e.LPROP, l, q);
              auto p = [&m, &e](int s) { return m.PROPS(e.KPROP, s); };
              const int law = m.NTINT(e.KPROP);
              vb2[2 - 1] = p(6);
              vb2[3 - 1] = p(5);
              vb2[4 - 1] = p(7);
              vb2[5 - 1] = p(33);
              // The start value depends on the material's code: 5 takes slot 7, 19 takes slot 10
              // over the root of slot 1, the rest take slot 30. For code 19, slots 10 and 1 of 30
              // and 900 give 30 / 30 = 1, so slot 1 has to be positive.
              vb2[8 - 1] = law == 5 ? p(7) : law == 19 ? p(10) / std::sqrt(p(1)) : p(30);
              // The work record was zeroed above, so the one that otabr02_v3d_ gives this word
              // must be set again before the record is stored.
              vb2[9 - 1] = 1.0;
              vb2[11 - 1] = 1.0;
              vb2[12 - 1] = p(7);
              if (law == 18) {
                vb2[14 - 1] = p(30);
              } else if (law == 19) {
                vb2[14 - 1] = compressive_threshold_v3d(p(30));
              }
              vb2[15 - 1] = p(30);
              vb2[16 - 1] = p(30);
              // Skips entry 1, the point as a whole, whose layer record is not written here and
              // keeps the start value from its allocation.
              const int entry = m.LOCMA(e.LPROP, l, e.KPROP) + 1;
              // Both state copies start equal.
              for (int s = 1; s <= 2; ++s) {
                m.BAS2_V3D.store(m.POS_12(el, i, j, kk, entry, s), vb2);
              }
            }
          }
        }
      }
    }
    // The cast comes first so that the whole product is formed in 64 bits.
    e.KGAUS += static_cast<std::int64_t>(e.NGAUX) * e.NGAUY * e.NGAUZ;
    // Cleared between the unpack and the pack, so that whatever the pack takes from these arrays
    // is zero.
    for (int i = 1; i <= e.NEVAB; ++i) {
      m.TLOAD(i) = 0.0;
      for (int c = 1; c <= 3; ++c) {
        m.ELOAD(i, c) = 0.0;
        m.RLOAD(i, c) = 0.0;
      }
      for (int j = 1; j <= e.NEVAB; ++j) {
        m.ESTIF(i, j) = 0.0;
        m.EMASA(i, j) = 0.0;
        m.EDAMP(i, j) = 0.0;
      }
    }
    base5i_v3d_(k, el);
  }
  m.ASDIS.fill(0.0);
  // Starts at one, unlike the other equation arrays here and unlike its own allocation, which
  // leaves zeros.
  m.IFFIX.fill(1);
  m.DDISP.fill(0.0);
  m.TDISP.fill(0.0);
  m.ELOADG.fill(0.0);
}

}  // namespace kesp
