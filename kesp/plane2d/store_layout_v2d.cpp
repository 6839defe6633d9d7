// Sizes, offsets and allocation of the 2D family's stores and working arrays. The frontal
// solver's buffers, the band store and the GMRES vectors belong to the solvers, which size
// them by their need.
#include "plane2d/store_layout_v2d.hpp"

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "elements/mesh_arrays.hpp"
#include "frame/kesp.hpp"
#include "frame/store_layout.hpp"
#include "plane2d/element_store_v2d.hpp"

namespace kesp {

namespace {

// Rows of the point and layer records only for the points an element has: POS_12 keeps its 4 x 4
// grid, and the grid slots outside an element's points share the last two rows, which keep the
// start values (no point is integrated there). Returns the number of rows.
std::int64_t number_plane_point_rows(Kesp& k) {
  ENTEROS& e = k.ent;
  MATRICES& m = k.mat;
  const int entries = e.MAXNL + 1;
  std::int64_t n = 0;
  for (int el = 1; el <= e.NELEM; ++el) {
    auto varel = [&m, &e, el](int i) { return static_cast<int>(m.VBAS5(e.IB5[8] + i, el)); };
    int gx = 1, gy = 1;
    plane_point_grid(varel(2), varel(3), varel(4), gx, gy);
    for (int i = 1; i <= 4; ++i) {
      for (int j = 1; j <= 4; ++j) {
        const bool used = i <= gx && j <= gy;
        for (int en = 1; en <= entries; ++en) {
          if (m.POS_12(el, i, j, 1, en, 1) == 0) continue;
          m.POS_12(el, i, j, 1, en, 1) = used ? static_cast<int>(n + 1) : -1;
          m.POS_12(el, i, j, 1, en, 2) = used ? static_cast<int>(n + 2) : -2;
          if (used) n += 2;
        }
      }
    }
  }
  for (int el = 1; el <= e.NELEM; ++el) {
    for (int i = 1; i <= 4; ++i) {
      for (int j = 1; j <= 4; ++j) {
        for (int en = 1; en <= entries; ++en) {
          for (int s = 1; s <= 2; ++s) {
            int& row = m.POS_12(el, i, j, 1, en, s);
            if (row < 0) row = static_cast<int>(n + s);
          }
        }
      }
    }
  }
  return n + 2;
}

}  // namespace

void otabr01_v2d_(Kesp& k) {
  ENTEROS& e = k.ent;
  MATRICES& m = k.mat;
  e.MEVAB = e.MDOFN * e.MNODE;
  e.MFRON = 100;
  e.MBANDA = 600;
  e.MSTIF = 10000;
  e.MBUFA = e.NELEM + 1;
  e.LONG = 10;
  e.LONG2 = 16;
  e.MXCON = 50;
  e.MIWORK = static_cast<std::int64_t>(e.MNODE) * (e.MNODE - 1) * e.NELEM + 3LL * e.NPOIN + 1;
  int* ib = e.IB5;
  ib[1] = 1;
  ib[2] = 2;
  ib[3] = 3;
  ib[4] = e.MNODE + 3;
  ib[5] = e.MNODE + 5;
  ib[6] = ib[5] + e.MEVAB;
  ib[7] = ib[6] + 3 * e.MEVAB;
  ib[8] = ib[7] + 2 * e.MEVAB;
  ib[9] = ib[8] + 5;
  ib[10] = ib[9] + 1;
  ib[11] = ib[10] + e.MEVAB;
  ib[12] = ib[11] + 3 * e.MEVAB;
  ib[13] = ib[12] + 3 * e.MEVAB;
  e.MBAS5 = e.IB5_M = ib[13];
  e.MIB5 = e.NELEM;
  e.IB6_1 = 1;
  e.IB6_2 = e.IB6_M = 2;
  allocate_or_stop(k, m.VB5, "VB5", {e.MBAS5}, 0.0);
  allocate_or_stop(k, m.VBAS5, "VBAS5", {e.MBAS5, e.NELEM}, 0.0);
  allocate_or_stop(k, m.VB6, "VB6", {2}, 0.0);
  allocate_or_stop(k, m.VBAS6, "VBAS6", {2, e.NPOIN}, 0.0);
}

void aloka_v2d_(Kesp& k) {
  // Two coordinates, four Gauss points a direction, with the fibre buckling table.
  allocate_mesh_and_material_arrays(k, MeshArrayShape{2, 4, true, true});
}

void aloka2_v2d_(Kesp& k) {
  ENTEROS& e = k.ent;
  MATRICES& m = k.mat;
  const std::int64_t nt = e.NTOTV, np = e.NPOIN;
  allocate_or_stop(k, m.IFFIX, "IFFIX", {nt, 2}, 0);
  allocate_or_stop(k, m.FIXEM, "FIXEM", {nt}, 0.0);
  allocate_or_stop(k, m.IPERM, "IPERM", {nt}, 0);
  allocate_or_stop(k, m.FIXED, "FIXED", {nt}, 0.0);
  allocate_or_stop(k, m.FIXWO, "FIXWO", {nt}, 0.0);
  allocate_or_stop(k, m.ASDIS, "ASDIS", {nt}, 0.0);
  allocate_or_stop(k, m.DDISP, "DDISP", {nt, 3}, 0.0);
  allocate_or_stop(k, m.TDISP, "TDISP", {nt, 3}, 0.0);
  allocate_or_stop(k, m.TDISPM, "TDISPM", {nt, 3}, 0.0);
  allocate_or_stop(k, m.DISPM, "DISPM", {nt, 3}, 0.0);
  allocate_or_stop(k, m.STFOR, "STFOR", {nt}, 0.0);
  allocate_or_stop(k, m.TOFOR, "TOFOR", {nt}, 0.0);
  allocate_or_stop(k, m.ELOADG, "ELOADG", {nt}, 0.0);
  allocate_or_stop(k, m.DLAST, "DLAST", {nt}, 0.0);
  allocate_or_stop(k, m.NPM, "NPM", {500, 2}, 0.0);
  e.MWORK = 2 * nt + 7;
  allocate_or_stop(k, m.IFFIXT, "IFFIXT", {nt, 2}, 0);
  allocate_or_stop(k, m.FIXEMT, "FIXEMT", {nt}, 0.0);
  allocate_or_stop(k, m.TDISPT, "TDISPT", {np, 3}, 0.0);
}

void otabr02_v2d_(Kesp& k) {
  ENTEROS& e = k.ent;
  MATRICES& m = k.mat;
  number_composite_records(k, 4, 4, 1, e.MAXNL, e.NMREC);
  e.NREC = number_plane_point_rows(k);
  const int ib1[20] = {0, 4, 8, 12, 13, 14, 16, 20, 24, 28, 32, 33, 34, 35, 36, 37, 38, 39, 43, 47};
  for (int i = 1; i <= 19; ++i) e.IB1[i] = ib1[i];
  e.IB1_M = 47;
  e.IB2_1 = 17;
  e.IB2_2 = e.IB2_M = 33;
  int* ib4 = e.IB4;
  ib4[1] = ib4[2] = e.LONG;
  ib4[3] = ib4[4] = ib4[2] + 16;
  ib4[5] = ib4[6] = ib4[4] + e.LONG2;
  ib4[7] = ib4[6] + 9;
  ib4[8] = ib4[7] + 16;
  ib4[9] = ib4[10] = ib4[8] + e.LONG2;
  ib4[11] = ib4[10] + 16;
  ib4[12] = ib4[13] = ib4[11] + 16;
  ib4[14] = ib4[13] + e.LONG2;
  ib4[15] = ib4[14] + e.LONG;
  ib4[16] = ib4[15] + e.LONG;
  e.IB4_M = ib4[16];
  m.VB1_V2D.assign(static_cast<std::size_t>(e.IB1_M), 0.0);
  m.VB2_V2D.assign(static_cast<std::size_t>(e.IB2_M), 0.0);
  m.VB4_V2D.assign(static_cast<std::size_t>(e.IB4_M), 0.0);
  // Every point record starts zero, word 9 of the layer records (elastic so far) one. A
  // record's kind is its material entry: the records of one entry share what they agree on
  // (the rows of the grid slots no element has keep kind 0 and their start values).
  const std::vector<double> zeros(static_cast<std::size_t>(e.IB1_M), 0.0);
  std::vector<double> layer_start(static_cast<std::size_t>(e.IB2_M), 0.0);
  layer_start[8] = 1.0;
  const int kinds = static_cast<int>(std::max<std::int64_t>(e.NMREC, 1));
  allocate_point_records_or_stop(k, m.BAS1_V2D, "BAS1_V2D", e.NREC, e.IB1_M, kinds, zeros.data());
  allocate_point_records_or_stop(k, m.BAS2_V2D, "BAS2_V2D", e.NREC, e.IB2_M, kinds, layer_start.data());
  for (int el = 1; el <= e.NELEM; ++el) {
    const int ic = static_cast<int>(m.VBAS5(e.IB5[4] + 1, el));
    const int entries = ic >= 1 && ic <= e.NMATC ? std::max(m.NULAY(ic) * m.NUCOM(ic), 0) + 1 : 0;
    int gx = 1, gy = 1;
    plane_point_grid(static_cast<int>(m.VBAS5(e.IB5[8] + 2, el)), static_cast<int>(m.VBAS5(e.IB5[8] + 3, el)),
                     static_cast<int>(m.VBAS5(e.IB5[8] + 4, el)), gx, gy);
    for (int i = 1; i <= std::min(gx, 4); ++i) {
      for (int j = 1; j <= std::min(gy, 4); ++j) {
        for (int en = 1; en <= entries; ++en) {
          for (int s = 1; s <= 2; ++s) {
            const int row = m.POS_12(el, i, j, 1, en, s);
            m.BAS1_V2D.set_kind(row, m.POS_4(ic, en) - 1);
            m.BAS2_V2D.set_kind(row, m.POS_4(ic, en) - 1);
          }
        }
      }
    }
  }
  allocate_records_or_stop(k, m.BAS4_V2D, "BAS4_V2D", e.NMREC, e.IB4_M);
  allocate_or_stop(k, m.IIFLAG, "IIFLAG", {17}, 0);
}

void allocauno_v2d_(Kesp& k) {
  MATRICES& m = k.mat;
  allocate_or_stop(k, m.FLEC, "FLEC", {5000, 3}, 0.0);
  allocate_or_stop(k, m.FACTD, "FACTD", {5000}, 0.0);
  allocate_or_stop(k, m.FACTDM, "FACTDM", {5000}, 0.0);
  allocate_or_stop(k, m.FACTDT, "FACTDT", {5000}, 0.0);
  allocate_or_stop(k, m.TC, "TC", {5000}, 0.0);
  allocate_or_stop(k, m.FAU, "FAU", {5000}, 0.0);
  allocate_or_stop(k, m.ACC, "ACC", {5000, 2}, 0.0);
  allocate_or_stop(k, m.ACL, "ACL", {5000, 2}, 0.0);
  allocate_or_stop(k, m.IPRTYP, "IPRTYP", {k.ent.NELEM}, 0.0);
}

}  // namespace kesp
