// Bandwidths of the 3D model's equations.
#include "elements/bandwidth.hpp"

#include <cstdlib>
#include <string>

#include "frame/element_access.hpp"
#include "frame/error_stops.hpp"
#include "frame/kesp.hpp"
#include "solvers/band_ldlt.hpp"
#include "veldran/edit_format.hpp"

namespace kesp {

namespace {

// The 3D report goes to the listing unless a thermal mesh keeps its unit.
void solid_report_unit(ENTEROS& e) {
  if (e.NTYPE < 20) e.NUNIT = 2;
}

}  // namespace

void measure_bandwidths(Kesp& k, int width) {
  // With the factor 1 the asymmetric solver needs MBANDA of at least 2 NTBANDA: a width of 60
  // stops the run when MBANDA is 100.
  const BandReport report{width, "(CON RESTRICCIONES):       ", 1, solid_report_unit};
  measure_bandwidths(k, report);
}

// Walks the elements once and keeps three maxima of |i - j| + 1 over their pairs of dofs: current
// numbering, free equations only, and the other numbering. IPERM must be filled beforehand, as
// number_equations_v3d does, since the free width is read from it.
void measure_bandwidths(Kesp& k, const BandReport& report) {
  const int width = report.width;
  ENTEROS& e = k.ent;
  MATRICES& m = k.mat;
  e.NBANDA = e.NTBANDA = e.NBANDASRENU = 0;
  int at_nbanda = 0, at_ntbanda = 0, at_srenu = 0;
  // Dof numbers of the element's dofs, in the current and in the other numbering.
  int g[kMaxElementDofs], s[kMaxElementDofs], node[kMaxElementNodes];
  const ElementAccess& access = k.access;
  const int nelem = access.elements(k);
  for (int el = 1; el <= nelem; ++el) {
    access.unpack(k, el);
    const int nnode = access.nodes(k, node);
    const int count = access.dofs(k, g);
    // Assumes that the nodes of an element bear equal numbers of dofs; an element without nodes
    // gives 0 and skips the division.
    const int per_node = nnode > 0 ? count / nnode : 0;
    for (int n = 0; n < nnode; ++n) {
      const int q = std::abs(m.LPNINV(std::abs(node[n])));
      int qcount = 0, qlast = 0;
      access.node_record(k, q, qcount, qlast);
      // Rebuilds a node's dof numbers from its last one: a last dof of 12 with 3 dofs gives 10, 11
      // and 12.
      for (int d = 1; d <= per_node; ++d) s[n * per_node + d - 1] = qlast - qcount + d;
    }
    for (int a = 0; a < count; ++a) {
      for (int b = 0; b < count; ++b) {
        const int ea = m.IPERM(g[a]), eb = m.IPERM(g[b]);
        // Restrained dofs have equation number 0 and are left out. Equations 10 and 17 give a
        // width of 8. Because the test is >=, the element reported is the last one that reaches
        // the maximum.
        if (ea > 0 && eb > 0 && std::abs(ea - eb) + 1 >= e.NTBANDA) {
          e.NTBANDA = std::abs(ea - eb) + 1;
          at_ntbanda = el;
        }
        if (std::abs(g[a] - g[b]) + 1 >= e.NBANDA) {
          e.NBANDA = std::abs(g[a] - g[b]) + 1;
          at_nbanda = el;
        }
        if (std::abs(s[a] - s[b]) + 1 >= e.NBANDASRENU) {
          e.NBANDASRENU = std::abs(s[a] - s[b]) + 1;
          at_srenu = el;
        }
      }
    }
  }
  // Has to run before the stream is looked up, because it may change NUNIT.
  report.unit(e);
  std::ostream& out = k.units.at(e.NUNIT).out();
  const std::string iw = "I" + std::to_string(width);
  veldran::write_edit(out, "/, /, 10X, 'SOLVER INFORMATION :', /, 10X, '=================='");
  veldran::write_edit(out, "/, /, 10X, 'ANCHO DE BANDA SIN RENUMERACION: ', " + iw + ", '  ELEMENTO: ', " + iw, e.NBANDASRENU,
                      at_srenu);
  if (e.KRENU == 1) {
    veldran::write_edit(out, "/, 10X, 'ANCHO DE BANDA CON RENUMERACION: ', " + iw + ", '  ELEMENTO: ', " + iw, e.NBANDA,
                        at_nbanda);
    veldran::write_edit(out,
                        "/, 10X, 'ANCHO DE BANDA CON RENUMERACION " + std::string(report.restrained) + "', " + iw +
                            ", '  ELEMENTO: ', " + iw,
                        e.NTBANDA, at_ntbanda);
  }
  // The product is formed in 64 bits, so a large MBANDA cannot overflow it.
  if (e.ISOLVER == 2 && static_cast<long long>(report.lu_limit) * e.MBANDA < 2LL * e.NTBANDA) {
    stop_element_family(k, ">>>> MAXIMO ANCHO DE BANDA SUPERADO SOLVER ASIMETRICO", "", 2.0 * e.NTBANDA, e.MBANDA);
  }
  if (e.ISOLVER >= 4 && e.NTBANDA > e.MBANDA) {
    stop_element_family(k, ">>>> MAXIMO ANCHO DE BANDA SUPERADO SOLVER SIMETRICO", "", e.NTBANDA, e.MBANDA);
  }
  // A renumbering that leaves the width equal is accepted; only a wider band stops the run.
  if (e.KRENU == 1 && e.ISOLVER >= 3 && e.NBANDA > e.NBANDASRENU) {
    stop_element_family(k, "  >>>> RENUMERACION NO OPTIMIZA ANCHO DE BANDA ", "", 0.0, 0.0);
  }
  // The band store of the load case, taken now rather than in the first iteration.
  if (e.ISOLVER >= 2 && e.ISOLVER <= 5) size_band_store_v3d(k, band_row_stride_v3d(e));
}

}  // namespace kesp
