// The material-point update of the solid families.
#include "elements/solid_sets/solag_point.hpp"

#include <cmath>
#include <limits>
#include <ostream>

#include "input/c_input.hpp"
#include "materials/composite.hpp"
#include "materials/damage.hpp"
#include "materials/mat_db.hpp"
#include "materials/plastic.hpp"
#include "materials/rubber_solid.hpp"
#include "numerics/solag_kernels.hpp"
#include "veldran/list_directed.hpp"

namespace tarsk {

namespace solag_material_point {

// The orthotropic constants C1111 C2211 C3311 C2222 C3322 C1212 C3333 C1313 C2323 of a
// material's 6 x 6 matrix (PROPE 45 on, column by column, 11, 22, 33, 12, 13, 23).
inline std::array<double, 9> orthotropic(const MAT_RECORD& m) {
  // The constants start at PROPE(45), six to a column, so D(2, 1) is PROPE(46), D(3, 3) is
  // PROPE(59) and D(6, 6) is PROPE(80); the list needs at least 80 entries.
  auto D = [&m](int i, int j) { return m.PROPE(45 + (i - 1) + 6 * (j - 1)); };
  return {D(1, 1), D(2, 1), D(3, 1), D(2, 2), D(3, 2), D(4, 4), D(3, 3), D(5, 5), D(6, 6)};
}

// Stress of an orthotropic material from total strains e (11, 22, 33) and engineering shears.
inline void orthotropic_stress(const std::array<double, 9>& k, const double* e, double* s) {
  s[0] = k[0] * e[0] + k[1] * e[1] + k[2] * e[2];
  s[1] = k[1] * e[0] + k[3] * e[1] + k[4] * e[2];
  s[2] = k[2] * e[0] + k[4] * e[1] + k[6] * e[2];
  // C1212 sits at index 5, ahead of C3333 at 6, so the shears take 5, 7 and 8.
  s[3] = k[5] * e[3];
  s[4] = k[7] * e[4];
  s[5] = k[8] * e[5];
}

// Green strain (11, 22, 33 and engineering shears) of U^2.
inline void green(const std::array<double, 6>& c, double* e) {
  // C - 1 is twice the Green strain: C11 = 1.21 gives 0.105. The shears are not halved, since C12
  // already equals the engineering shear 2 E12.
  for (int i = 0; i < 3; ++i) e[i] = (c[static_cast<std::size_t>(i)] - 1.0) / 2.0;
  for (int i = 3; i < 6; ++i) e[i] = c[static_cast<std::size_t>(i)];
}

// Total logarithmic strain of the point (log measure): half the returned diagonal plus the
// mean volumetric strain; false when the measure failed.
inline bool log_total(Solag18Point& p, double* e, Solag18Flags& flags, std::ostream& log) {
  // LGST18 raises istop but does not clear it, so the flag must come in as zero or the point is
  // reported as failed.
  int& istop = flags.istop;
  for (int i = 0; i < 6; ++i) e[i] = p.c[static_cast<std::size_t>(i)];
  LGST18(e, p.v.data(), p.stretch.data(), "RESVPL", istop, p.istat, p.vol, log, p.lnstretch.data());
  if (istop != 0) {
    flags.measure = true;
    return false;
  }
  // LGST18 returns twice the deviatoric part on the diagonal. For a stretch of 1.1 along one axis,
  // ln is 0.0953 and vol 0.0318; the returned 0.1271 / 2 + 0.0318 gives 0.0953 again. The shears
  // are engineering values already and stay as they are.
  for (int i = 0; i < 3; ++i) e[i] = e[i] / 2.0 + p.vol;
  return true;
}

// A damage (type 7) or fibre/matrix (type 92, components MATRIX and FIBRE) point of material
// M: Green strain E, stress S, internal variables VAR.
inline bool damage_point(const MAT_RECORD& m, const MAT_RECORD* matrix, const MAT_RECORD* fibre, const double* e,
                         double* s, double* var, double ellen, Solag18Flags& flags, C_INPUT& c) {
  // Both components are dereferenced for type 92, so they must be set there; type 7 does not read
  // them. The flags for iflag are raised before ierr is tested, so they also stand when the point
  // fails.
  int ierr = 0, iflag = 0;
  if (m.MATYPE == 92) {
    double vms = 0.0;
    STRE92(c, e, s, var, m, *matrix, *fibre, ierr, ellen, vms, iflag, 6);
  } else {
    STRE07_3D(c, m, e, s, var, ellen, ierr, iflag);
  }
  if (iflag != 0) {
    flags.changed = true;
    flags.pending = true;
  }
  if (ierr != 0) {
    flags.istop = 1;
    return false;
  }
  return true;
}

// The component material at list position POSITION of a composite.
inline const MAT_RECORD* component(const MAT_DBA& db, int position) {
  // Positions count from 1.
  return db.MAT_INDEX[static_cast<std::size_t>(position - 1)];
}

}  // namespace solag_material_point

// Fills S from the section record and returns nullptr, or a message when the section cannot be
// used, in which case S is only partly filled. Must run before solag_point_update. S keeps
// pointers to the section, its materials and the hardening curve, so these must outlive it and
// stay in place.
const char* solag_section_setup(Solag18Section& s, const SECT_RECORD& sec, const MAT_DBA& db) {
  using solag_material_point::component;
  s.sec = &sec;
  s.mat = sec.MAT;
  s.nvar = sec.IPROP.size() >= 2 ? sec.IPROP(2) : 0;
  s.reload = true;
  s.layers.clear();
  if (sec.MAT != nullptr) {
    const MAT_RECORD& m = *sec.MAT;
    s.type = m.MATYPE;
    if (s.type == 1) {
      s.G = m.PROPE(3);
      s.K3 = 3.0 * m.PROPE(4);
      s.plastic = m.MTYPE(3) > YIELD_ELASTI;
      if (s.plastic) {
        const List1<double>& p = m.PROPP;
        for (int i = 0; i < 4; ++i) s.hard[static_cast<std::size_t>(i)] = p(1 + i);
        s.deatht = p(pp::DEATHT);
        // The quadratic yield function of the Hill coefficients F, G, H, L, M, N (PROPP 16 to 21).
        s.hill = {p(17) + p(18), -p(18), -p(17), p(16) + p(18), -p(16), p(16) + p(17),
                  2.0 * p(21),   2.0 * p(19), 2.0 * p(20)};
        s.law = m.MTYPE(4);
        s.numpts = 0;
        s.curve = nullptr;
        // Only the first curve is used, and its points are borrowed, not copied. Any other law, or
        // an empty curve list, leaves the null curve with zero points set above.
        if (s.law == 5 && !m.curves.empty()) {
          s.numpts = m.curves.front().NUMPTS;
          s.curve = m.curves.front().POINTS.data();
        }
      }
      return nullptr;
    }
    if (s.type == 5 || s.type == 7) {
      if (s.type == 5) s.orth = solag_material_point::orthotropic(m);
      return nullptr;
    }
    if (s.type == 6) {
      for (int i = 0; i < 12; ++i) s.rubber[static_cast<std::size_t>(i)] = m.PROPE(7 + i);
      s.rubber_model = m.MTYPE(8);
      return nullptr;
    }
    if (s.type == 92) {
      s.matrix = component(db, m.MTYPE(4));
      s.fibre = component(db, m.MTYPE(5));
      return nullptr;
    }
    return "material type not available for solid elements in this version";
  }
  // Layered section.
  s.type = 0;
  const int n = sec.IPROP(1);
  s.layer_path = sec.IPROP(3) == 1;
  s.minstr = sec.RPROP(4);
  for (int k = 0; k < 36; ++k) s.d[static_cast<std::size_t>(k)] = sec.RPROP(6 + k);
  // Without the layer path the 6 x 6 matrix is all that the update reads, so the layer list stays
  // empty.
  if (!s.layer_path) return nullptr;
  const double thick = sec.RPROP(1);
  for (int i = 1; i <= n; ++i) {
    Solag18Layer L;
    MAT_RECORD* m = nullptr;
    // The lists are packed by the layer count n. With n = 2, layer 2 finds its material in
    // IPROP(6), its first variable in IPROP(8), its thickness in RPROP(43) and its rotation terms
    // in RPROP(53) to RPROP(57).
    if (!MAT_SEARCH(db, sec.IPROP(4 + i), m)) return "layer material not found";
    L.mat = m;
    L.type = m->MATYPE;
    if (L.type != 5 && L.type != 7 && L.type != 92)
      return "layers with internal variables must be of material type 5, 7 or 92";
    if (L.type == 92) {
      L.matrix = component(db, m->MTYPE(4));
      L.fibre = component(db, m->MTYPE(5));
    }
    // Stored counting from 1, used as an offset from the start of the point's variables.
    L.first_var = sec.IPROP(4 + n + i) - 1;
    L.weight = sec.RPROP(41 + i) / thick;
    for (int j = 0; j < 5; ++j) L.rot[static_cast<std::size_t>(j)] = sec.RPROP(42 + 3 * n + 5 * (i - 1) + j);
    if (L.type == 5) L.orth = solag_material_point::orthotropic(*m);
    s.layers.push_back(L);
  }
  return nullptr;
}

bool solag_point_update(Solag18Section& s, Solag18Point& p, double* var, double dvolu, double time, bool small,
                        bool state_update, Solag18Flags& flags, Corr18State& corr, C_INPUT& c, std::ostream& log) {
  using namespace solag_material_point;
  double e[6];
  double* t = p.stress.data();
  // 2 means that solag_pk2 copies the stress unchanged. It holds for the Green strain branches,
  // and LGST18 overwrites it when the logarithmic measure is taken.
  p.istat = 2;
  p.vol = 0.0;
  switch (s.type) {
    case 1: {
      if (small) {
        // Same form as LGST18 gives: twice the deviatoric strain on the diagonal, with the mean
        // kept in vol. C = (1.06, 1, 1) gives vol 0.01 and e = (0.04, -0.02, -0.02).
        p.vol = (p.c[0] + p.c[1] + p.c[2] - 3.0) / 6.0;
        for (int i = 0; i < 3; ++i) e[i] = p.c[static_cast<std::size_t>(i)] - 1.0 - 2.0 * p.vol;
        for (int i = 3; i < 6; ++i) e[i] = p.c[static_cast<std::size_t>(i)];
      } else {
        for (int i = 0; i < 6; ++i) e[i] = p.c[static_cast<std::size_t>(i)];
        LGST18(e, p.v.data(), p.stretch.data(), "RESVPL", flags.istop, p.istat, p.vol, log, p.lnstretch.data());
        if (flags.istop != 0) {
          flags.measure = true;
          return false;
        }
      }
      if (s.plastic)
        for (int i = 0; i < 6; ++i) e[i] -= var[i];
      // Because e holds doubled deviatoric strains and engineering shears, the one factor G serves
      // all six components. No volumetric stress is added here; the volume change is left in
      // p.vol.
      for (int i = 0; i < 6; ++i) t[i] = s.G * e[i];
      // From deatht on the correction is skipped, but the plastic strains in var are still
      // subtracted above, so the point responds elastically about them.
      if (s.plastic && time < s.deatht) {
        double eqp = var[6], delta[6];
        bool yielded = false;
        CORR18(corr, t[0], t[1], t[2], t[3], t[4], t[5], eqp, s.G, s.hard.data(), s.hill.data(), flags.istop, delta,
               yielded, s.law, s.reload, s.numpts, s.curve, *c.console);
        if (flags.istop != 0) return false;
        if (yielded) {
          // A yielded point is pending even in a trial pass. The variables change only with
          // state_update, so trial passes can be repeated from the same stored state.
          flags.pending = true;
          if (state_update) {
            for (int i = 0; i < 6; ++i) var[i] += delta[i];
            var[6] += eqp;
            flags.changed = true;
          }
        }
      }
      return true;
    }
    case 5:
      if (small) {
        green(p.c, e);
      } else if (!log_total(p, e, flags, log)) {
        return false;
      }
      orthotropic_stress(s.orth, e, t);
      return true;
    case 6: {
      // Hyperelastic rubber in principal stretches; the result is already the second
      // Piola-Kirchhoff stress, which is what STRES keeps for this type.
      double lam[3], v[9], dw[4];
      int istat = 0;
      // Here C itself is passed, not C - 1 as in LGST18, so lam holds squared stretches near 1,
      // and istat 2 means that C has all but vanished rather than that there is no strain. V is
      // not written in that case, so the return below has to come before its use.
      EIGE18(p.c.data(), v, lam, istat);
      if (istat == 2 || !(lam[0] > 1e-12 && lam[1] > 1e-12 && lam[2] > 1e-12)) {
        veldran::write_list(log, " Too distorted mesh, negative eigen-value detected");
        veldran::write_list(log, " l1 = ", lam[0], " l2 = ", lam[1], " l3 = ", lam[2]);
        veldran::write_list(log, " CALLED FROM ", "RESVPL");
        flags.measure = true;
        flags.istop = 1;
        return false;
      }
      if (istat != 0)
        for (int i = 0; i < 9; ++i) v[i] = i % 4 == 0 ? 1.0 : 0.0;
      RUBBER3DN(c, s.rubber.data(), lam, s.rubber_model, dw);
      rubber_principal_stress(lam, dw, v, t);
      p.istat = 2;
      return true;
    }
    case 7:
    case 92:
      green(p.c, e);
      return damage_point(*s.mat, s.matrix, s.fibre, e, t, var, std::cbrt(dvolu), flags, c);
    default:
      break;
  }
  // Layered section.
  const double m = std::fabs(p.c[0] - 1.0) + std::fabs(p.c[1] - 1.0) + std::fabs(p.c[2] - 1.0) + std::fabs(p.c[3]) +
                   std::fabs(p.c[4]) + std::fabs(p.c[5]);
  // Small deformations use the section matrix and leave the layer variables alone. The negated
  // test also sends a NaN this way.
  if (!s.layer_path || !(m > s.minstr)) {
    green(p.c, e);
    for (int i = 0; i < 6; ++i) {
      double v = 0.0;
      for (int j = 0; j < 6; ++j) v += s.d[static_cast<std::size_t>(i + 6 * j)] * e[j];
      t[i] = v;
    }
    return true;
  }
  if (small) {
    green(p.c, e);
  } else if (!log_total(p, e, flags, log)) {
    return false;
  }
  for (int i = 0; i < 6; ++i) t[i] = 0.0;
  const double ellen = std::cbrt(dvolu);
  // Each layer sees the same strain e; the stresses are summed by thickness share.
  for (const Solag18Layer& L : s.layers) {
    // The formulas below need cos^2, sin^2, cos sin, 2 cos sin and cos^2 - sin^2 of the layer
    // angle, in this order. At 45 degrees they are 0.5, 0.5, 0.5, 1 and 0, and a strain e11 = 0.01
    // becomes 0.005, 0.005 and a shear of -0.01.
    const double c2 = L.rot[0], s2 = L.rot[1], cs = L.rot[2], cs2 = L.rot[3], d2 = L.rot[4];
    const bool turn = c2 < 0.9999999999;
    double el[6] = {e[0], e[1], e[2], e[3], e[4], e[5]};
    if (turn) {
      el[0] = c2 * e[0] + s2 * e[1] + cs * e[3];
      el[1] = s2 * e[0] + c2 * e[1] - cs * e[3];
      el[3] = -cs2 * e[0] + cs2 * e[1] + d2 * e[3];
    }
    double sl[6];
    if (L.type == 5) {
      orthotropic_stress(L.orth, el, sl);
    } else if (!damage_point(*L.mat, L.matrix, L.fibre, el, sl, var + L.first_var, ellen, flags, c)) {
      return false;
    }
    if (turn) {
      // The way back uses the transpose of the strain matrix, so stress times strain is the same
      // in both axes. The copies are needed because sl is overwritten in place.
      const double a = sl[0], b = sl[1], q = sl[3];
      sl[0] = c2 * a + s2 * b - cs2 * q;
      sl[1] = s2 * a + c2 * b + cs2 * q;
      sl[3] = cs * (a - b) + d2 * q;
    }
    for (int i = 0; i < 6; ++i) t[i] += sl[i] * L.weight;
  }
  return true;
}

// Converts the stress left by solag_point_update to the second Piola-Kirchhoff stress. P must
// still hold the eigenvectors and stretches of that same update.
void solag_pk2(const Solag18Point& p, double* s) {
  const double* t = p.stress.data();
  if (p.istat == 2) {
    for (int i = 0; i < 6; ++i) s[i] = t[i];
    return;
  }
  if (p.istat == 1) {
    for (int i = 0; i < 6; ++i) s[i] = t[i] / p.stretch[0];
    return;
  }
  // T' = V^T T V in the principal axes, converted there, and turned back: S = V S' V^T.
  const double* v = p.v.data();  // column i is eigenvector i
  const double t11 = t[0], t22 = t[1], t33 = t[2], t12 = t[3], t13 = t[4], t23 = t[5];
  double tv[9];  // T V, column by column
  for (int j = 0; j < 3; ++j) {
    const double a = v[3 * j], b = v[3 * j + 1], c = v[3 * j + 2];
    tv[3 * j] = t11 * a + t12 * b + t13 * c;
    tv[3 * j + 1] = t12 * a + t22 * b + t23 * c;
    tv[3 * j + 2] = t13 * a + t23 * b + t33 * c;
  }
  auto dot = [](const double* a, const double* b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; };
  const double* l = p.stretch.data();
  const double* ln = p.lnstretch.data();
  // S'_ij of the pair i < j from T'_ij.
  auto shear = [l, ln](double tij, int i, int j) {
    // For stretches 1.2 and 1.0 the factor is 2 x 0.1823 / 0.44 = 0.829. As the two approach each
    // other the quotient tends to 0 / 0, and its limit 1 / (l_i l_j) takes over.
    return std::fabs(l[i] - l[j]) > 1e-6 ? 2.0 * tij * (ln[i] - ln[j]) / (l[i] * l[i] - l[j] * l[j])
                                         : tij / (l[i] * l[j]);
  };
  // Here istat is 0, so the stretches are true roots and must be squared.
  const double s11 = dot(v, tv) / (l[0] * l[0]);
  const double s22 = dot(v + 3, tv + 3) / (l[1] * l[1]);
  const double s33 = dot(v + 6, tv + 6) / (l[2] * l[2]);
  const double s12 = shear(dot(v, tv + 3), 0, 1);
  const double s13 = shear(dot(v, tv + 6), 0, 2);
  const double s23 = shear(dot(v + 3, tv + 6), 1, 2);
  // Row a of V S' (w), then S_ab = w_a . (row b of V).
  double w[9], vr[9];
  for (int a = 0; a < 3; ++a) {
    // Eigenvectors are columns of v, so row a is read with a step of 3.
    const double va1 = v[a], va2 = v[a + 3], va3 = v[a + 6];
    w[3 * a] = va1 * s11 + va2 * s12 + va3 * s13;
    w[3 * a + 1] = va1 * s12 + va2 * s22 + va3 * s23;
    w[3 * a + 2] = va1 * s13 + va2 * s23 + va3 * s33;
    vr[3 * a] = va1;
    vr[3 * a + 1] = va2;
    vr[3 * a + 2] = va3;
  }
  s[0] = dot(w, vr);
  s[1] = dot(w + 3, vr + 3);
  s[2] = dot(w + 6, vr + 6);
  s[3] = dot(w, vr + 3);
  s[4] = dot(w, vr + 6);
  s[5] = dot(w + 3, vr + 6);
}

}  // namespace tarsk
