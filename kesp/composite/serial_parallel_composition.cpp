// Serial-parallel composition of the matrix and fibre tensors of a layer.
#include "composite/serial_parallel_composition.hpp"

#include "numerics/kernels.hpp"

namespace kesp {

void serial_block_sp(double pmat, const double* cmat, double pfib, const double* cfib, int n, double* a) {
  const int s = n - 1;
  for (int j = 0; j < s; ++j) {
    for (int i = 0; i < s; ++i) a[i + j * s] = pfib * cmat[(i + 1) + (j + 1) * n] + pmat * cfib[(i + 1) + (j + 1) * n];
  }
}

void ccomp_sp_(Kesp& k, double pmat, const double* cmat, double pfib, const double* cfib, int n, double* ccomp) {
  double a[25], ainv[25], aux[25];
  serial_block_sp(pmat, cmat, pfib, cfib, n, a);
  invert3d_(k, n - 1, a, ainv, aux);
  ccomp_sp_with_inverse(pmat, cmat, pfib, cfib, n, ainv, ccomp);
}

bool ccomp_visc_sp(Kesp& k, double pmat, double vm, const double* cmat, double pfib, double vf, const double* cfib,
                   int n, double* cvisc) {
  const int nn = n * n;
  const bool matrix = pmat != 0.0 && vm != 0.0, fibre = pfib != 0.0 && vf != 0.0;
  if (!matrix && !fibre) {
    for (int i = 0; i < nn; ++i) cvisc[i] = 0.0;
    return false;
  }
  // A component of no fraction drops out of the composition whatever its serial block, as long
  // as that block can be inverted: the other component's viscous matrix takes its place.
  double vmat[36], vfib[36];
  for (int i = 0; i < nn; ++i) {
    vmat[i] = vm * cmat[i];
    vfib[i] = vf * cfib[i];
  }
  if (pmat == 0.0) {
    for (int i = 0; i < nn; ++i) vmat[i] = vfib[i];
  } else if (pfib == 0.0) {
    for (int i = 0; i < nn; ++i) vfib[i] = vmat[i];
  }
  ccomp_sp_(k, pmat, vmat, pfib, vfib, n, cvisc);
  return true;
}

namespace {

// The composition for a serial order known when compiled (S of 5 or 3: the loops unroll) or,
// with S 0, of n - 1.
template <int S>
void compose_with_inverse(double pmat, const double* cmat, double pfib, const double* cfib, int n,
                          const double* ainv, double* ccomp) {
  const int s = S > 0 ? S : n - 1;  // serial components 2..n, here 0..s-1
  auto m = [cmat, n](int i, int j) { return cmat[i + j * n]; };
  auto f = [cfib, n](int i, int j) { return cfib[i + j * n]; };
  // Serial blocks (s x s, column-major).
  double mss[25], fss[25];
  for (int j = 0; j < s; ++j) {
    for (int i = 0; i < s; ++i) {
      mss[i + j * s] = m(i + 1, j + 1);
      fss[i + j * s] = f(i + 1, j + 1);
    }
  }
  // Differences of the coupling blocks.
  double dsp[5], dps[5], msp[5], fsp[5], mps[5], fps[5];
  for (int i = 0; i < s; ++i) {
    msp[i] = m(i + 1, 0);
    fsp[i] = f(i + 1, 0);
    mps[i] = m(0, i + 1);
    fps[i] = f(0, i + 1);
    dsp[i] = fsp[i] - msp[i];
    dps[i] = mps[i] - fps[i];
  }
  auto times = [s](const double* x, const double* v, double* out) {  // out = X v
    for (int i = 0; i < s; ++i) {
      double t = 0.0;
      for (int l = 0; l < s; ++l) t += x[i + l * s] * v[l];
      out[i] = t;
    }
  };
  auto row_times = [s](const double* v, const double* x, double* out) {  // out = v X
    for (int j = 0; j < s; ++j) {
      double t = 0.0;
      for (int l = 0; l < s; ++l) t += v[l] * x[l + j * s];
      out[j] = t;
    }
  };
  auto product = [s](const double* x, const double* y, double* out) {  // out = X Y
    for (int j = 0; j < s; ++j) {
      for (int i = 0; i < s; ++i) {
        double t = 0.0;
        for (int l = 0; l < s; ++l) t += x[i + l * s] * y[l + j * s];
        out[i + j * s] = t;
      }
    }
  };
  // Parallel entry.
  double w[5];
  times(ainv, dsp, w);
  double coupling = 0.0;
  for (int i = 0; i < s; ++i) coupling += dps[i] * w[i];
  ccomp[0] = pmat * (m(0, 0) + pfib * coupling) + pfib * f(0, 0);
  // First row.
  double r1[5], r2[5], q1[5], q2[5];
  row_times(mps, ainv, r1);
  row_times(r1, fss, q1);
  row_times(fps, ainv, r2);
  row_times(r2, mss, q2);
  for (int j = 0; j < s; ++j) ccomp[(j + 1) * n] = pmat * q1[j] + pfib * q2[j];
  // First column.
  double c1[5], c2[5], p1[5], p2[5];
  times(ainv, msp, c1);
  times(fss, c1, p1);
  times(ainv, fsp, c2);
  times(mss, c2, p2);
  for (int i = 0; i < s; ++i) ccomp[i + 1] = pmat * p1[i] + pfib * p2[i];
  // Serial block: the mean of the two equal products.
  double af[25], am[25], maf[25], fam[25];
  product(ainv, fss, af);
  product(ainv, mss, am);
  product(mss, af, maf);
  product(fss, am, fam);
  for (int j = 0; j < s; ++j) {
    for (int i = 0; i < s; ++i) ccomp[(i + 1) + (j + 1) * n] = 0.5 * (maf[i + j * s] + fam[i + j * s]);
  }
}

}  // namespace

void ccomp_sp_with_inverse(double pmat, const double* cmat, double pfib, const double* cfib, int n,
                           const double* ainv, double* ccomp) {
  if (n == 6) {
    compose_with_inverse<5>(pmat, cmat, pfib, cfib, 6, ainv, ccomp);
  } else if (n == 4) {
    compose_with_inverse<3>(pmat, cmat, pfib, cfib, 4, ainv, ccomp);
  } else {
    compose_with_inverse<0>(pmat, cmat, pfib, cfib, n, ainv, ccomp);
  }
}

}  // namespace kesp
