// Mesh block, surface segments and restart records of rigid-body sets.
#include <span>

#include "elements/family_sets.hpp"
#include "elements/rigid/rigid_io.hpp"
#include "input/fatal_stops.hpp"
#include "run/surfaces.hpp"
#include "veldran/record_file.hpp"

namespace tarsk {

// Writes three records: type, element count and name; node count, type and master; then one record
// with the section and the whole connectivity. The section is the first element's, or 0 when
// sections do not give the mass.
void MASE10(C_INPUT& c, const ELE10_SET& set, veldran::RecordWriter& f17) {
  if (set.NELEM == 0 || set.NNODE == 0) return;
  try {
    f17.begin().put_int(10).put_int(set.NELEM).put_text(set.SNAME, 30).end();
    f17.begin().put_int(set.NNODE).put_int(set.NTYPE).put_int(set.MASTER).end();
    f17.begin().put_int(set.SECMAS && !set.ISEC.empty() ? set.ISEC[0] : 0);
    for (int e = 1; e <= set.NELEM; ++e)
      for (int k = 1; k <= set.NNODE; ++k) f17.put_int(set.node(k, e));
    f17.end();
  } catch (const veldran::RecordError&) {
    RUNEN2(c, "");
  }
}

void DUMP10(C_INPUT& c, const ELE10_SET& set, veldran::RecordWriter& out) {
  try {
    dump_set_head(out, "RIGID ", set);
    put_fields(out.begin(), set.NNODE, set.RBNODE, set.MASTER, set.NTYPE, set.SECMAS, set.TMASS).end();
    for (int e = 1; e <= set.NELEM; ++e) {
      out.begin();
      for (int k = 1; k <= set.NNODE; ++k) out.put_int(set.node(k, e));
      // The section number ends an element's record only when SECMAS is set, so a reader needs the
      // SECMAS of the second block before it knows the record's length.
      if (set.SECMAS) out.put_int(set.ISEC[static_cast<std::size_t>(e - 1)]);
      out.end();
    }
  } catch (const veldran::RecordError&) {
    RUNEN2(c, "");
  }
}

// Types 1 to 3 hand their connectivity to SURF05 or SURF03, while the other types become segments
// themselves. A false return, for six-node elements in three dimensions, leaves the surface as it
// was.
bool SURF10(const ELE10_SET& set, int ndime, SURFACE_REC& surface) {
  const int nnode = set.NNODE, nelem = set.NELEM;
  if (set.NTYPE >= 1 && set.NTYPE <= 3) {
    if (ndime == 3 && nnode == 6) return false;
    FArray<int> lnods(nnode, nelem);
    for (int e = 1; e <= nelem; ++e)
      for (int k = 1; k <= nnode; ++k) lnods(k, e) = set.node(k, e);
    if (ndime == 3)
      SURF05(surface, lnods, nelem, nnode);
    else
      SURF03(surface, lnods, nnode, nelem);
    return true;
  }
  DELETE_SEG(surface.segs);
  SEGMENT_REC g;
  // Type 0 has nodes only: each makes a segment with a single node and zeros behind it.
  if (set.NTYPE == 0) {
    for (int k = 1; k <= nnode; ++k) {
      g.n = {set.node(k, 1), 0, 0, 0, 0};
      ADD_SEG(g, surface.segs);
    }
    surface.NSEG = nnode;
    return true;
  }
  for (int e = 1; e <= nelem; ++e) {
    // A quadratic line gives two straight segments, 1-2 and 2-3, which is why NSEG below is twice
    // the element count.
    if (ndime == 2 && nnode == 3) {
      g.n = {set.node(1, e), set.node(2, e), 0, 0, 0};
      ADD_SEG(g, surface.segs);
      g.n = {set.node(2, e), set.node(3, e), 0, 0, 0};
      ADD_SEG(g, surface.segs);
    } else {
      g.n = {0, 0, 0, 0, 0};
      // At most four nodes go in; unused places keep the zeros set just before, so a triangle has
      // a zero fourth node.
      for (int k = 1; k <= nnode && k <= 4; ++k) g.n[static_cast<std::size_t>(k - 1)] = set.node(k, e);
      ADD_SEG(g, surface.segs);
    }
  }
  surface.NSEG = ndime == 2 && nnode == 3 ? 2 * nelem : nelem;
  return true;
}

}  // namespace tarsk
