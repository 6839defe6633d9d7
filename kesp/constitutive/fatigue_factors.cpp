// Fatigue and temperature factors of the material strength.
#include "constitutive/fatigue_factors.hpp"

#include <cmath>
#include <string>

#include "frame/error_stops.hpp"
#include "frame/kesp.hpp"
#include "numerics/kernels.hpp"

namespace kesp {

namespace {

// Life Nf of the stress ratio x = |S|/Su and the coefficient BCOFAT that goes with it.
void fatigue_life_coefficient(ENTEROS& e, double x, double lratio, double q, double beta) {
  // A stress ratio equal to lratio gives a quotient of 1 and a life of 10^7 cycles; a larger ratio
  // shortens the life.
  const double nf = std::pow(10.0, 7.0 * std::pow(std::log(x) / std::log(lratio), 1.0 / (4.0 * q)));
  // Chosen so that the reduction exp(-BCOFAT (log10 N)^beta) equals x when N reaches nf.
  e.BCOFAT = -std::log(x) / std::pow(std::log10(nf), beta);
  if (e.VNCICL >= nf) e.IFATIG = 1;
}

}  // namespace

void strfat_v3d_(Kesp& k, double limit, double& stress, double strength, double signstress) {
  ENTEROS& e = k.ent;
  const bool given_ratio = std::fabs(e.REVER) != 9999.0;
  auto l_of = [](double r) { return 0.30303030303030304 * r + 0.7936507936507936; };
  double r = e.RFATI;
  // At or above limit BCOFAT keeps its last value, yet FREDUC below still follows the cycle count.
  if (std::fabs(stress) >= limit) {
    e.SAPL_MAX = limit;
    if (given_ratio) e.RFATI = e.REVER;
    r = e.RFATI;
  } else if (e.IFATLOAD == 1) {
    if (given_ratio) e.RFATI = e.REVER;
    r = e.RFATI;
    e.SAPL_MAX = std::fabs(stress);
    if (e.IFATIG != 1) {
      const double q = std::pow(2.0, 2.0 * r);
      fatigue_life_coefficient(e, std::fabs(stress) / strength, l_of(r), q, 8.0 * q);
    }
  } else if (e.IFATIG == 1) {
    e.SAPL_MAX = std::fabs(stress);
    r = e.RFATI;
  } else {
    double used;
    if (given_ratio) {
      r = e.RFATI = e.REVER;
      e.SAPL_MAX = stress;
      used = stress;
    } else {
      const double s = signstress < 0.0 ? -stress : stress;
      if (e.IITER == 1 && e.IINCS == 1 && e.ICARG == 1) {
        e.SI_2 = 0.0;
        e.SMIN = 0.0;
        e.SMAX = s;
        e.SI_1 = 0.0;
      }
      // SI_1 and SI_2 are the last two values, so a turning point is recognised one call late. The
      // series 100, 40, 70 sets SMAX to 100 at the 40 and SMIN to 40 at the 70, giving r = 0.4.
      if (s < e.SI_1 && e.SI_1 > e.SI_2) e.SMAX = e.SI_1;
      if (s > e.SI_1 && e.SI_1 < e.SI_2) e.SMIN = e.SI_1;
      r = e.SMAX != 0.0 ? e.SMIN / e.SMAX : e.RFATI;
      if (r < -1.0) r = -1.0;
      // The cap keeps l_of(r) just under 1 (about 0.9997), so its logarithm, a divisor in the life
      // formula, stays nonzero.
      if (r > 0.6800000071525574) r = 0.6800000071525574;
      e.SI_2 = e.SI_1;
      e.SI_1 = s;
      stress = std::fabs(s);
      used = std::fabs(e.SMAX);
      e.RFATI = r;
      e.SAPL_MAX = used;
    }
    const double q = std::pow(2.0, 2.0 * r);
    const double beta = 8.0 * q;
    const double lr = l_of(r);
    // Up to the ratio lr the life formula is not used. At used = lr strength both branches give
    // -ln(lr) / 7^beta, so the coefficient is continuous; at zero stress it is 0.
    if (used <= lr * strength) {
      e.BCOFAT = -std::log(1.0 - (used / strength) * (1.0 - lr) / lr) / std::pow(7.0, beta);
    } else {
      fatigue_life_coefficient(e, used / strength, lr, q, beta);
    }
  }
  // Fewer than one cycle reduces nothing (log10 N would not be positive).
  const double beta = 8.0 * std::pow(2.0, 2.0 * r);
  const double logn = e.VNCICL > 1.0 ? std::log10(e.VNCICL) : 0.0;
  e.FREDUC = std::exp(-e.BCOFAT * std::pow(logn, beta));
}

void mattemp1_v3d_(Kesp& k, double t, double s, int column) {
  ENTEROS& e = k.ent;
  MATRICES& m = k.mat;
  const int material = e.KPROP;
  int npt = static_cast<int>(m.PROPS(material, 66));
  if (npt > 100) npt = 100;
  const bool has_table = m.temperature_points.allocated() && npt >= 1 &&
                         static_cast<std::size_t>(material) <= m.temperature_points.extent(1) &&
                         static_cast<std::size_t>(npt) <= m.temperature_points.extent(2);
  if (!has_table) {
    stop_v3d(k, "  >>>> DETENIDO EN LA RUTINA MATTEMP1",
             "*** MATERIAL " + std::to_string(material) + ": SIN TABLA DE PROPIEDAD-TEMPERATURA", material, npt);
  }
  // Sets the shape functions SHAPEN at this point, so it has to run before the nodal temperatures
  // are summed.
  sfr2d_v3d_(k, s, t);
  double temp = 0.0;
  for (int i = 1; i <= e.NNODE; ++i) {
    const int node = m.LNODS(i);
    double ti;
    if (e.ICOUP != 1) {
      ti = m.TDISPT(node, 1);
    } else if (e.NTYPE >= 3 && e.NTYPE <= 5) {
      ti = static_cast<int>(m.FIXEMT(node));
    } else {
      ti = m.TDISP(node, 1);
    }
    temp += m.SHAPEN(i) * ti;
  }
  auto tt = [&](int i) { return m.temperature_points(material, i); };
  auto yy = [&](int i) { return m.temperature_values(material, i); };
  double y;
  if (temp < tt(1)) {
    y = yy(1);
  } else if (temp > tt(npt)) {
    y = yy(npt);
  } else if (npt == 1) {
    y = yy(1);
  } else {
    int i = 1;
    while (i < npt - 1 && !(temp >= tt(i) && temp <= tt(i + 1))) ++i;
    // The table must ascend in temperature. With points (20, 300) and (100, 260), a temperature of
    // 60 gives 280.
    y = yy(i) + (yy(i + 1) - yy(i)) * (temp - tt(i)) / (tt(i + 1) - tt(i));
  }
  // Multiplies rather than sets, so FREDUC must already hold the fatigue factor or 1. With y = 280
  // and a base property of 350 the factor is 0.8.
  e.FREDUC = e.FREDUC * y / m.PROPS(material, column);
}

}  // namespace kesp
