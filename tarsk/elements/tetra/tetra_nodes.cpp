// The node-averaged tetrahedron: node tables (patches, averaged gradients, start metrics, node
// states), the node pass RESV04N and the element part RESV04E. A node's material is evaluated
// from the deformation gradient averaged over the elements around it; its deviatoric stress is
// shared between the node (weight 1 - STABIL) and the elements (STABIL), its pressure is the
// node's alone.
#include <algorithm>
#include <cmath>
#include <ostream>

#include "elements/tetra/tetra_io.hpp"
#include "materials/fixed_format.hpp"
#include "materials/mat_db.hpp"
#include "numerics/solag_kernels.hpp"

namespace tarsk {

namespace {

// Position of node M in the patch of node N (0-based index N), -1 when absent.
long long patch_position(const Tetra04Nodes& t, std::size_t n, int m) {
  // The result counts from the start of the node's own patch, so 0 is the node itself. The search
  // is linear over the patch.
  for (std::size_t k = t.off[n]; k < t.off[n + 1]; ++k)
    if (t.patch[k] == m) return static_cast<long long>(k - t.off[n]);
  return -1;
}

}  // namespace

// States are copied only from built tables. A second release in a row, or one after a restart was
// read, therefore leaves the entries already in kept untouched. Afterwards state_at is empty, and
// the tables must be rebuilt before the node pass runs.
void tetra_release_nodes(ELE04_DB& db) {
  Tetra04Nodes& t = db.nodes;
  if (t.built) {
    for (std::size_t n = 0; n < t.state_at.size(); ++n) {
      if (t.state_at[n] < 0) continue;
      const double* s = t.state.data() + t.state_at[n];
      t.kept[t.labels[n]].assign(s, s + t.nvar[n]);
    }
  }
  t.built = false;
  t.state.clear();
  t.state_at.clear();
}

// Works in two sweeps over the elements: the first collects neighbours to size the flat arrays,
// the second fills them. It uses DVOLU and CARTD, so the elements need their start values
// beforehand. Releasing first carries the states of the old tables through kept, even when node
// numbers have changed but labels have not.
void tetra_build_nodes(ELE04_DB& db, const MAT_DBA& mat, const int* labels, int npoin, const double* coord0) {
  tetra_release_nodes(db);
  Tetra04Nodes& t = db.nodes;
  const std::size_t np = static_cast<std::size_t>(std::max(npoin, 0));
  t.labels.assign(labels, labels + np);
  t.section.assign(np, 0);
  // Neighbours in order of first entry; every node-averaged set enters its elements.
  std::vector<std::vector<int>> nb(np);
  for (const ELE04_SET& set : db.sets) {
    if (!set.NODAVG) continue;
    for (const ELE04_ELM& e : set.elems)
      for (int i = 0; i < kTetraNodes; ++i) {
        const int g = e.LNODS[static_cast<std::size_t>(i)];
        if (g < 1 || g > npoin) continue;
        // The first element in set and list order that contains the node decides its section;
        // later elements do not change it.
        if (t.section[static_cast<std::size_t>(g - 1)] == 0) t.section[static_cast<std::size_t>(g - 1)] = e.ISEC;
        for (int j = i + 1; j < kTetraNodes; ++j) {
          const int h = e.LNODS[static_cast<std::size_t>(j)];
          if (h < 1 || h > npoin || h == g) continue;
          std::vector<int>& a = nb[static_cast<std::size_t>(g - 1)];
          // Neighbours are always entered in both directions, so finding h in the list of g means
          // g is already in the list of h, and one search is enough.
          if (std::find(a.begin(), a.end(), h) != a.end()) continue;
          a.push_back(h);
          nb[static_cast<std::size_t>(h - 1)].push_back(g);
        }
      }
  }
  t.off.assign(np + 1, 0);
  // Four nodes joined by one element have patches of 1 + 3 = 4 entries; with a fifth, unconnected
  // node the offsets are 0, 4, 8, 12, 16, 16. An unconnected node takes no space.
  for (std::size_t n = 0; n < np; ++n) t.off[n + 1] = t.off[n] + (nb[n].empty() ? 0 : 1 + nb[n].size());
  t.patch.assign(t.off[np], 0);
  for (std::size_t n = 0; n < np; ++n) {
    if (nb[n].empty()) continue;
    t.patch[t.off[n]] = static_cast<int>(n + 1);
    std::copy(nb[n].begin(), nb[n].end(), t.patch.begin() + static_cast<std::ptrdiff_t>(t.off[n] + 1));
  }
  t.grad.assign(3 * t.off[np], 0.0);
  t.values.assign(14 * np, 0.0f);
  // Volume sums and volume-weighted gradients of every pair of nodes an element joins.
  auto add = [&](std::size_t n, long long pos, double v, const ELE04_ELM& e, int k) {
    // A node that is not in the patch contributes nothing.
    if (pos < 0) return;
    double* g = t.grad.data() + 3 * (t.off[n] + static_cast<std::size_t>(pos));
    for (int a = 0; a < 3; ++a) g[a] += v * e.CARTD[static_cast<std::size_t>(k + 4 * a)];
  };
  for (const ELE04_SET& set : db.sets) {
    if (!set.NODAVG) continue;
    for (const ELE04_ELM& e : set.elems) {
      const double v = e.DVOLU[0];
      for (int i = 0; i < kTetraNodes; ++i) {
        const int ni = e.LNODS[static_cast<std::size_t>(i)];
        if (ni < 1 || ni > npoin) continue;
        const std::size_t a = static_cast<std::size_t>(ni - 1);
        // Each of the four nodes receives the whole element volume here; the division by 4 follows
        // in RESV04N.
        t.values[14 * a] += static_cast<float>(v);
        // Position 0 is the node itself, which is why it must head its patch.
        add(a, 0, v, e, i);
        for (int j = i + 1; j < kTetraNodes; ++j) {
          const int nj = e.LNODS[static_cast<std::size_t>(j)];
          if (nj < 1 || nj > npoin || nj == ni) continue;
          const std::size_t b = static_cast<std::size_t>(nj - 1);
          // Each pair is met once because j starts at i + 1, so both directions are added here:
          // the gradient of j in the patch of i, and that of i in the patch of j.
          add(a, patch_position(t, a, nj), v, e, j);
          add(b, patch_position(t, b, ni), v, e, i);
        }
      }
    }
  }
  // Normalised once; the start metric C0 - I of the reference configuration.
  t.nvar.assign(np, 0);
  for (std::size_t n = 0; n < np; ++n) {
    if (t.section[n] > 0) {
      const SECT_RECORD& s = mat.section_at(t.section[n]);
      // The second integer property of the section gives the number of internal variables; a
      // section with fewer than two such properties has none.
      t.nvar[n] = s.IPROP.size() >= 2 ? std::max(0, s.IPROP(2)) : 0;
    }
    const std::size_t h = t.off[n + 1] - t.off[n];
    const double vs = t.values[14 * n];
    // Also leaves out a NaN volume sum, and protects the division below.
    if (h == 0 || !(vs > 0.0)) continue;
    double* g = t.grad.data() + 3 * t.off[n];
    // Turns the sums into volume-weighted means: volumes 1 and 3 with derivatives 2 and 4 give (2
    // + 12) / 4 = 3.5.
    for (std::size_t k = 0; k < 3 * h; ++k) g[k] /= vs;
    // The averaged deformation gradient of the undeformed mesh. Its metric is the identity only up
    // to rounding, and departs further when the elements around the node have different material
    // axes, since a mean of rotations is not a rotation. RESV04N subtracts this remainder, so that
    // the undeformed mesh gives no strain.
    double f[3][3] = {};
    for (std::size_t r = 0; r < h; ++r) {
      const double* x = coord0 + 3 * static_cast<std::ptrdiff_t>(t.patch[t.off[n] + r] - 1);
      for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) f[i][j] += x[i] * g[3 * r + static_cast<std::size_t>(j)];
    }
    auto c = [&f](int i, int j) { return f[0][i] * f[0][j] + f[1][i] * f[1][j] + f[2][i] * f[2][j]; };
    float* m = t.values.data() + 14 * n + 8;
    m[0] = static_cast<float>(c(0, 0) - 1.0);
    m[1] = static_cast<float>(c(1, 1) - 1.0);
    m[2] = static_cast<float>(c(2, 2) - 1.0);
    m[3] = static_cast<float>(c(0, 1));
    m[4] = static_cast<float>(c(0, 2));
    m[5] = static_cast<float>(c(1, 2));
  }
  // The nodes' internal variables come back by label.
  t.state_at.assign(np, -1);
  for (std::size_t n = 0; n < np && !t.kept.empty(); ++n) {
    auto it = t.kept.find(t.labels[n]);
    // States of nodes that no longer exist or whose section has no variables are dropped when kept
    // is cleared below.
    if (it == t.kept.end() || t.nvar[n] == 0) continue;
    t.state_at[n] = static_cast<long long>(t.state.size());
    std::vector<double>& v = it->second;
    // Fits the state to the present section: missing variables become zero, surplus ones are cut
    // off.
    v.resize(static_cast<std::size_t>(t.nvar[n]), 0.0);
    t.state.insert(t.state.end(), v.begin(), v.end());
  }
  t.kept.clear();
  t.built = true;
}

// Needs built tables. For each node it forms the averaged deformation gradient, evaluates the
// material once, stores the stress and pressure that RESV04E reads later, and adds the forces to
// all nodes of the patch. Forces are added to the array, not set.
void RESV04N(ELE04_DB& db, const MAT_DBA& mat, const double* coord, double* forces, int ldf, double time,
             bool state_update, Tetra04Pass& pass, C_INPUT& c, std::ostream& log) {
  Tetra04Nodes& t = db.nodes;
  Solag18Work& w = db.work;
  const double stabil = db.STABIL;
  const std::size_t np = t.section.size();
  int last = -1;
  double k3 = 0.0;
  for (std::size_t n = 0; n < np; ++n) {
    const std::size_t h = t.off[n + 1] - t.off[n];
    if (h <= 1) continue;
    const int sec = t.section[n];
    // The section data are set up again only when the section changes from one node to the next.
    if (sec != last) {
      last = sec;
      solag_section_setup(w.sec, mat.section_at(sec), mat);
      k3 = w.sec.K3;
    }
    const int* patch = t.patch.data() + t.off[n];
    const double* g = t.grad.data() + 3 * t.off[n];
    double F[9] = {};  // column by column
    for (std::size_t r = 0; r < h; ++r) {
      const double* x = coord + 3 * static_cast<std::ptrdiff_t>(patch[r] - 1);
      for (int j = 0; j < 3; ++j)
        for (int i = 0; i < 3; ++i) F[i + 3 * j] += x[i] * g[3 * r + static_cast<std::size_t>(j)];
    }
    auto col = [&F](int i, int j) { return F[3 * i] * F[3 * j] + F[3 * i + 1] * F[3 * j + 1] + F[3 * i + 2] * F[3 * j + 2]; };
    const float* m = t.values.data() + 14 * n + 8;
    Solag18Point p;
    p.c = {col(0, 0) - m[0], col(1, 1) - m[1], col(2, 2) - m[2], col(0, 1) - m[3], col(0, 2) - m[4], col(1, 2) - m[5]};
    const int nvar = t.nvar[n];
    // The work array only grows, so it may be longer than nvar.
    if (w.var.size() < static_cast<std::size_t>(nvar)) w.var.resize(static_cast<std::size_t>(nvar));
    double* var = nvar > 0 ? w.var.data() : nullptr;
    // The update works on a copy; the stored state changes only at the explicit copy further down.
    // A node without stored state starts from zeros.
    if (nvar > 0) {
      if (t.state_at[n] >= 0)
        std::copy(t.state.data() + t.state_at[n], t.state.data() + t.state_at[n] + nvar, var);
      else
        std::fill(var, var + nvar, 0.0);
    }
    Solag18Flags flags;
    // Two kinds of failure end the pass. A failed strain measure is listed and leaves the node's
    // label in pass.failed; otherwise only istop is set, which ELEM04 hands back to its caller.
    // Nodes handled before the failure have already added their forces.
    if (!solag_point_update(w.sec, p, var, 1.0, time, false, state_update, flags, w.corr, c, log)) {
      pass.pending = pass.pending || flags.pending;
      if (flags.measure) {
        std::string line;
        for (std::size_t r = 0; r < h; ++r) {
          if (r > 0 && r % 20 == 0) {
            log << line << '\n';
            line.clear();
          }
          line += fixfmt::I(5, patch[r]);
        }
        log << line << '\n';
        line.clear();
        for (int i = 0; i < 6; ++i) line += fixfmt::E(12, 4, i < 3 ? p.c[static_cast<std::size_t>(i)] - 1.0 : p.c[static_cast<std::size_t>(i)]);
        log << line << '\n';
        for (std::size_t r = 0; r < h; ++r) {
          const double* x = coord + 3 * static_cast<std::ptrdiff_t>(patch[r] - 1);
          log << fixfmt::E(15, 4, x[0]) << fixfmt::E(15, 4, x[1]) << fixfmt::E(15, 4, x[2]) << '\n';
        }
        pass.failed = t.labels[n];
      }
      pass.istop = 1;
      return;
    }
    if (flags.pending) pass.pending = true;
    if (state_update && flags.changed && nvar > 0) {
      // Space is appended when a node first changes its state, so the order in state follows the
      // course of plastic flow, not the node numbers. Positions are kept as offsets because the
      // resize may move the array.
      if (t.state_at[n] < 0) {
        t.state_at[n] = static_cast<long long>(t.state.size());
        t.state.resize(t.state.size() + static_cast<std::size_t>(nvar), 0.0);
      }
      std::copy(var, var + nvar, t.state.data() + t.state_at[n]);
    }
    // The deviatoric stress and the pressure are converted alike to the second Piola-Kirchhoff
    // stress (what the element pass does with their sum).
    const double pres = k3 * p.vol;
    double dev[6], vol[6];
    // The deviatoric stress must be converted before p.stress is overwritten with the pressure, as
    // both conversions read the same point.
    solag_pk2(p, dev);
    p.stress = {pres, pres, pres, 0.0, 0.0, 0.0};
    solag_pk2(p, vol);
    float* v = t.values.data() + 14 * n;
    for (int i = 0; i < 6; ++i) v[1 + i] = static_cast<float>(dev[i]);
    v[7] = static_cast<float>(pres);
    // A quarter of the volume sum is the node's share: a single element of volume 6 gives each
    // node 1.5.
    const double q = static_cast<double>(v[0]) / 4.0;
    double s[6];
    // The node carries the full pressure but only part of the deviatoric stress. With STABIL =
    // 0.25 and one element of volume 6, the four nodes take 4 * 1.5 * 0.75 = 4.5 of the deviatoric
    // weight and RESV04E adds 0.25 * 6 = 1.5, together the whole volume.
    for (int i = 0; i < 6; ++i) s[i] = q * ((1.0 - stabil) * dev[i] + vol[i]);
    const double sm[9] = {s[0], s[3], s[4], s[3], s[1], s[5], s[4], s[5], s[2]};
    // First Piola-Kirchhoff stress, P = F S, stored column by column like F.
    double P[9];
    for (int J = 0; J < 3; ++J)
      for (int k = 0; k < 3; ++k) P[k + 3 * J] = F[k] * sm[3 * J] + F[k + 3] * sm[1 + 3 * J] + F[k + 6] * sm[2 + 3 * J];
    // The averaged gradient depends on the positions of all nodes in the patch, so each of them
    // receives a force, not just the node itself.
    for (std::size_t r = 0; r < h; ++r) {
      double* fa = forces + static_cast<std::ptrdiff_t>(patch[r] - 1) * ldf;
      const double* gr = g + 3 * r;
      for (int k = 0; k < 3; ++k) fa[k] += P[k] * gr[0] + P[k + 3] * gr[1] + P[k + 6] * gr[2];
    }
  }
}

// Must follow RESV04N in the same force pass, since it reads the stresses and pressures stored
// there. It evaluates no material of its own.
void RESV04E(ELE04_SET& set, const ELE04_DB& db, const double* coord, double* forces, int ldf) {
  const Tetra04Nodes& t = db.nodes;
  const double stabil = db.STABIL;
  for (ELE04_ELM& e : set.elems) {
    double F[9] = {};
    double pbar = 0.0, sbar[6] = {};
    for (int k = 0; k < kTetraNodes; ++k) {
      const int node = e.LNODS[static_cast<std::size_t>(k)];
      const double* x = coord + 3 * static_cast<std::ptrdiff_t>(node - 1);
      for (int j = 0; j < 3; ++j) {
        const double d = e.CARTD[static_cast<std::size_t>(k + 4 * j)];
        for (int i = 0; i < 3; ++i) F[i + 3 * j] += x[i] * d;
      }
      const float* v = t.values.data() + 14 * static_cast<std::size_t>(node - 1);
      // Pressure and deviatoric stress are plain means of the four nodal values, without volume
      // weights.
      pbar += v[7] / 4.0;
      for (int i = 0; i < 6; ++i) sbar[i] += v[1 + i] / 4.0;
    }
    // The pressure enters the three normal components only; these are the stresses kept for
    // output.
    for (int i = 0; i < 6; ++i) e.STRES[static_cast<std::size_t>(i)] = sbar[i] + (i < 3 ? pbar : 0.0);
    // Only the deviatoric mean produces forces here. Adding pbar would count the pressure twice,
    // because the node pass has already applied all of it.
    const double q = stabil * e.DVOLU[0];
    double s[6];
    for (int i = 0; i < 6; ++i) s[i] = q * sbar[i];
    const double sm[9] = {s[0], s[3], s[4], s[3], s[1], s[5], s[4], s[5], s[2]};
    double P[9];
    for (int J = 0; J < 3; ++J)
      for (int k = 0; k < 3; ++k) P[k + 3 * J] = F[k] * sm[3 * J] + F[k + 3] * sm[1 + 3 * J] + F[k + 6] * sm[2 + 3 * J];
    for (int k = 0; k < kTetraNodes; ++k) {
      double* fa = forces + static_cast<std::ptrdiff_t>(e.LNODS[static_cast<std::size_t>(k)] - 1) * ldf;
      for (int i = 0; i < 3; ++i)
        fa[i] += P[i] * e.CARTD[static_cast<std::size_t>(k)] + P[i + 3] * e.CARTD[static_cast<std::size_t>(k + 4)] +
                 P[i + 6] * e.CARTD[static_cast<std::size_t>(k + 8)];
    }
  }
}

}  // namespace tarsk
