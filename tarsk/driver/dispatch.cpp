// ELEMNT, ELMDAT, CONTAC, CONINI and CONINP, and the links that reach them.
#include "run/dispatch.hpp"

#include <emmintrin.h>

#include <algorithm>
#include <cstddef>
#include <string>

#include "contact/contact_files.hpp"
#include "driver/pseudo_static.hpp"
#include "elements/beam/beam_io.hpp"
#include "elements/bsq/bsq_io.hpp"
#include "elements/lbst/lbst_io.hpp"
#include "elements/nbst/nbst_io.hpp"
#include "elements/prism/prism_io.hpp"
#include "elements/rigid/rigid_io.hpp"
#include "elements/shelq/shelq_io.hpp"
#include "elements/shelt/shelt_io.hpp"
#include "elements/solag/solag_io.hpp"
#include "elements/spot/spot_io.hpp"
#include "elements/tetra/tetra_io.hpp"
#include "elements/truss/truss_io.hpp"
#include "input/command_reader.hpp"
#include "input/fatal_stops.hpp"
#include "input/keyword_access.hpp"
#include "input/number_text.hpp"
#include "loads/loads.hpp"
#include "model/control_data_restart.hpp"
#include "model/curves_restart.hpp"
#include "model/mesh_data.hpp"
#include "model/model_restart.hpp"
#include "output/history_requests.hpp"
#include "run/geometry_reader.hpp"
#include "run/kinc_db.hpp"
#include "run/tarsk.hpp"
#include "veldran/unit_table.hpp"

namespace tarsk {

namespace {

// The slots of a family with nodal dofs, taken from ELEMNT's arguments.
FamilyTaskArgs task_args(Tarsk& t, std::string_view task, const ElemntArgs& a) {
  // dt and istop take addresses of the caller's variables, so what a family stores through them
  // reaches the caller; time is a plain value.
  FamilyTaskArgs e;
  e.dt = a.s1;
  e.time = a.s2;
  e.istop = a.s3;
  e.hist_now = a.s8;
  e.found = a.found;
  e.conn = a.conn;
  e.sections = a.sections;
  e.nodes = a.nodes;
  e.exp = a.exp;
  e.counts = &t.esets.NSET_TYPE;
  if (task == "LUMASS") e.totmas = &t.cms.TOTMAS;
  return e;
}

// The family entry of a type code; codes without a family are skipped.
void family_entry(Tarsk& t, int code, std::string_view task, const ElemntArgs& a) {
  // The same twelve codes appear in element_set_type and ELMDAT; a family added here alone would
  // get tasks, but its data could not be read nor its sets be found by type.
  switch (code) {
    case 1:
      ELEMT1(t, task, std::string(a.name), task_args(t, task, a));
      break;
    case 2:
      ELEMT2(t, task, std::string(a.name), task_args(t, task, a));
      break;
    case 4:
      ELEM04(t, task, std::string(a.name), task_args(t, task, a));
      break;
    case 6:
      ELEMT6(t, task, std::string(a.name), task_args(t, task, a));
      break;
    case 7:
      ELEMT7(t, task, std::string(a.name), task_args(t, task, a));
      break;
    case 8:
      ELEMT8(t, task, std::string(a.name), task_args(t, task, a));
      break;
    case 10:
      ELEM10(t, task, std::string(a.name), task_args(t, task, a));
      break;
    case 13:
      ELEM13(t, task, std::string(a.name), task_args(t, task, a));
      break;
    case 14:
      ELEM14(t, task, std::string(a.name), task_args(t, task, a));
      break;
    case 16:
      ELEM16(t, task, std::string(a.name), task_args(t, task, a));
      break;
    case 18:
      ELEM18(t, task, std::string(a.name), task_args(t, task, a));
      break;
    case 25:
      ELEM25(t, task, std::string(a.name), task_args(t, task, a));
      break;
    default:
      break;
  }
}

void CONINP(Tarsk& t, const std::string& code, int ntype) {
  if (ntype != 4) RUNEND(t.c_input, " Wrong contact algorithm code");
  CONTA4(t, code, t.outp.IWRIT);
}

// ---- links of the modules that call through function pointers --------------------------

void calls_elemnt(Tarsk& t, std::string_view task, double& s1, double& s2, int& s3) {
  // s1 and s3 go in by address and carry results back, while s2 is copied: INCDLT, for instance,
  // passes dtmin = 1.0e30 as s1 and reads the increment from it after the call.
  ElemntArgs a;
  a.s1 = &s1;
  a.s2 = s2;
  a.s3 = &s3;
  ELEMNT(t, task, a);
}

void calls_contac(Tarsk& t, std::string_view task) { CONTAC(t, task); }

void calls_outdyn(Tarsk& t, bool init, bool force, int ipoint) { OUTDYN(t, init, force, ipoint); }

void link_elements_wrtpos(Tarsk& t) { ELEMNT(t, "WRTPOS"); }

// Here found carries the input flag comp, which ELEMNT leaves alone for this task. dt and comp are
// this function's own copies, so their addresses hold only until the call returns.
void link_elements_outdyn(Tarsk& t, double dt, double s, bool hist, bool comp) {
  ElemntArgs a;
  a.s1 = &dt;
  a.s2 = s;
  a.s8 = hist;
  a.found = &comp;
  ELEMNT(t, "OUTDYN", a);
}

// Connectivity of an element set for selective mass scaling. A set that is registered but
// whose family gives no connectivity counts as found, with CONN left unallocated.
bool calls_slnods(Tarsk& t, const std::string& name, FArray<int>& conn) {
  bool found = false;
  ElemntArgs a;
  a.name = name;
  a.found = &found;
  a.conn = &conn;
  ELEMNT(t, "SLNODS", a);
  // After this second search a true result says only that the name is registered, so a caller has
  // to check that conn is allocated before reading it.
  if (!found) {
    int kind = KIND_ELEMENT_SET;
    SEARCH_NAME(t.esets, name, found, kind);
  }
  return found;
}

void renumber_elements(Tarsk& t) { ELEMNT(t, "UPDLON"); }
void renumber_contact(Tarsk& t) { CONTAC(t, "UPDLON"); }

// Restart sections of the modules the restart driver does not hold itself; the numbers are
// the places of the dump layout. Modules this program does not hold write nothing.
void dump_section(Tarsk& t, int section, veldran::RecordWriter& w) {
  // The section numbers here and in rest_section have to agree: a section written but not read
  // back would leave the reader at the wrong record.
  C_INPUT& c = t.c_input;
  switch (section) {
    case 3: DUMP_CTRL(c, t.ctrl, w); break;
    case 4: DUMP_ESETS(t, w); break;
    case 5: DUMP_NSDB(t, w); break;
    case 7: DUMP_NPO(t, w); break;
    case 8: DUMP_OUTP(t); break;
    case 9: DUMP_CURV(c, t.curv, w); break;
    case 17: DUMP_LO(t, w); break;
    case 22: DUMP_STATIC(t, w); break;
    default: break;
  }
}

void rest_section(Tarsk& t, int section, veldran::RecordReader& r) {
  C_INPUT& c = t.c_input;
  switch (section) {
    case 3: REST_CTRL(c, t.ctrl, r); break;
    case 4: REST_ESETS(t, r); break;
    case 5: REST_NSDB(t, r); break;
    case 7: REST_NPO(t, r); break;
    case 8: REST_OUTP(t); break;
    case 9: REST_CURV(c, t.curv, r); break;
    case 17: REST_LO(t, r); break;
    case 22: REST_STATIC(t, r); break;
    default: break;
  }
}

// The positions of the faces TOP and BOTTOM wanted (3 a node) from their sums, the counts COUNT
// and the current positions X.
template <bool kTop, bool kBottom>
void finish_faces_3d(double* top, double* bottom, const int* count, const double* x, int npoin) {
  // Node n starts at 3 * n; the index is ptrdiff_t because in a 32-bit int this product would
  // overflow above about 715 million nodes.
  for (std::ptrdiff_t n = 0; n < npoin; ++n) {
    const int k = count[n];
    const std::ptrdiff_t j = 3 * n;
    // The first two components share an SSE2 register and the third is a scalar: a second two-wide
    // load would read past the third value, which for the last node is past the array. The loads
    // are unaligned since 3 * n is odd for odd n.
    const __m128d x01 = _mm_loadu_pd(x + j);
    const double x2 = x[j + 2];
    // With a count of 2, sums (0.4, 0.2, -0.6) and position (1, 2, 3) the face gets (0.2, 0.1,
    // -0.3) + (1, 2, 3) = (1.2, 2.1, 2.7). The test also keeps a zero count out of the division.
    if (k > 0) {
      const __m128d kk = _mm_set1_pd(static_cast<double>(k));
      // An unwanted face is passed as nullptr, so each use of top and bottom has to stay behind
      // its flag.
      if (kTop) {
        _mm_storeu_pd(top + j, _mm_add_pd(_mm_div_pd(_mm_loadu_pd(top + j), kk), x01));
        top[j + 2] = top[j + 2] / k + x2;
      }
      if (kBottom) {
        _mm_storeu_pd(bottom + j, _mm_add_pd(_mm_div_pd(_mm_loadu_pd(bottom + j), kk), x01));
        bottom[j + 2] = bottom[j + 2] / k + x2;
      }
    } else {
      if (kTop) _mm_storeu_pd(top + j, x01), top[j + 2] = x2;
      if (kBottom) _mm_storeu_pd(bottom + j, x01), bottom[j + 2] = x2;
    }
  }
}

}  // namespace

// The shell faces' sums: cleared before the internal forces...
void clear_shell_face_sums(Tarsk& t) {
  const CTRL_DB& ctrl = t.ctrl;
  if (ctrl.shell_face[0]) t.npo.NODAV1.fill(0.0);
  if (ctrl.shell_face[1]) t.npo.NODAV2.fill(0.0);
  // Both faces share one count per node, so it is cleared when either is wanted; counts left over
  // from the last step would make the means too small.
  if (ctrl.shell_face[0] || ctrl.shell_face[1]) t.npo.NAVCNT.fill(0);
}

// ...and turned into positions after them: the mean contribution plus the current position,
// or the current position of a node without contribution. Both faces in one walk over the
// nodes where both are wanted.
void finish_shell_face_positions(Tarsk& t) {
  const CTRL_DB& ctrl = t.ctrl;
  NPO_DB& npo = t.npo;
  const int ndime = ctrl.NDIME;
  const int npoin = std::min<int>(ctrl.NPOIN, static_cast<int>(npo.NAVCNT.size()));
  const bool top = ctrl.shell_face[0], bottom = ctrl.shell_face[1];
  // A negative count is raised to zero before the conversion to std::size_t, which would turn it
  // into a huge size.
  const std::size_t need = 3 * static_cast<std::size_t>(std::max(npoin, 0));
  // The walk over raw pointers checks no bounds, so the sizes are tested first; the array of an
  // unwanted face may have any size.
  if (ndime == 3 && npo.COORCU.size() >= need && (!top || npo.NODAV1.size() >= need) &&
      (!bottom || npo.NODAV2.size() >= need)) {
    const int* count = npo.NAVCNT.data();
    const double* x = npo.COORCU.data();
    if (top && bottom) finish_faces_3d<true, true>(npo.NODAV1.data(), npo.NODAV2.data(), count, x, npoin);
    else if (top) finish_faces_3d<true, false>(npo.NODAV1.data(), nullptr, count, x, npoin);
    else if (bottom) finish_faces_3d<false, true>(nullptr, npo.NODAV2.data(), count, x, npoin);
    return;
  }
  // The same rule as finish_faces_3d, one component at a time. The counts are only read, so the
  // second face divides by the same k as the first.
  for (int s = 0; s < 2; ++s) {
    if (!ctrl.shell_face[static_cast<std::size_t>(s)]) continue;
    FArray<double>& av = s == 0 ? npo.NODAV1 : npo.NODAV2;
    for (int n = 1; n <= npoin; ++n) {
      const int k = npo.NAVCNT(n);
      for (int i = 1; i <= ndime; ++i)
        av(i, n) = k > 0 ? av(i, n) / k + npo.COORCU(i, n) : npo.COORCU(i, n);
    }
  }
}

// Sends one task to the registered families in the order of LTYPE. For RESVPL the face sums are
// cleared before the first family and become positions after the last, so face contributions have
// to be added within this call.
void ELEMNT(Tarsk& t, std::string_view task, const ElemntArgs& a) {
  const bool resvpl = task == "RESVPL";
  if (resvpl) clear_shell_face_sums(t);
  // A true value left by the caller could end a search after the first family. For OUTDYN found is
  // an input, set in link_elements_outdyn, and clearing it would lose the flag.
  if (a.found != nullptr && task != "OUTDYN") *a.found = false;
  // The tarsk:: is needed: inside its own initializer the plain name first_found means this
  // variable, not the function.
  const bool first_found = tarsk::first_found(decode_family_task(task));
  const ESETS_DB& reg = t.esets;
  const int ntypes = std::min<int>(reg.NELTYP, static_cast<int>(reg.LTYPE.size()));
  for (int i = 0; i < ntypes; ++i) {
    const int code = reg.LTYPE[static_cast<std::size_t>(i)];
    family_entry(t, code, task, a);
    if (first_found && a.found != nullptr && *a.found) {
      // s4 is written only on a hit, so after a failed SEARCH it still holds what the caller put
      // there, and found has to be tested first.
      if (task == "SEARCH" && a.s4 != nullptr) *a.s4 = code;
      break;
    }
  }
  if (resvpl) finish_shell_face_positions(t);
}

// Families are tried in rising type number, so a name present in two of them gives the lower one.
// A find_set result of 0 is a hit, hence the test with >= 0, while a 0 returned from here means
// that no family has the name.
int element_set_type(const Tarsk& t, std::string_view name) {
  if (find_set(t.ele01, name) >= 0) return 1;
  if (find_set(t.ele02, name) >= 0) return 2;
  if (find_set(t.ele04, name) >= 0) return 4;
  if (find_set(t.ele06, name) >= 0) return 6;
  if (find_set(t.ele07, name) >= 0) return 7;
  if (find_set(t.ele08, name) >= 0) return 8;
  if (find_set(t.ele10, name) >= 0) return 10;
  if (find_set(t.ele13, name) >= 0) return 13;
  if (find_set(t.ele14, name) >= 0) return 14;
  if (find_set(t.ele16, name) >= 0) return 16;
  if (find_set(t.ele18, name) >= 0) return 18;
  if (find_set(t.ele25, name) >= 0) return 25;
  return 0;
}

// Hands the data task of one element set to its family. The counter of type k is NSET_TYPE[k - 1],
// so type 10 uses entry 9 and type 25 entry 24. Each branch has to return, or it would run on to
// the RUNEND at the end.
void ELMDAT(Tarsk& t, std::string_view task, int nelem, const std::string& name, int itype) {
  C_INPUT& c = t.c_input;
  if (itype == 1) {
    veldran::RecordReader* restart = nullptr;
    // The reader on unit 51 is fetched only for RESTAR; for other tasks the family gets a null
    // pointer.
    if (task == "RESTAR") restart = &c.units.at(51, veldran::FileForm::record).records_in();
    INPDA1(t, task, nelem, t.outp.IWRIT, name, t.esets.NSET_TYPE[0], restart);
    return;
  }
  if (itype == 2) {
    veldran::RecordReader* restart = nullptr;
    if (task == "RESTAR") restart = &c.units.at(51, veldran::FileForm::record).records_in();
    int& count = t.esets.NSET_TYPE[1];
    INPDA2(t, task, t.ctrl.NDIME, nelem, t.outp.IWRIT, name, count, restart);
    return;
  }
  if (itype == 4) {
    veldran::RecordReader* restart = nullptr;
    if (task == "RESTAR") restart = &c.units.at(51, veldran::FileForm::record).records_in();
    INPD04(t, task, nelem, t.outp.IWRIT, name, t.esets.NSET_TYPE[3], restart);
    return;
  }
  if (itype == 6) {
    veldran::RecordReader* restart = nullptr;
    if (task == "RESTAR") restart = &c.units.at(51, veldran::FileForm::record).records_in();
    INPDA6(t, task, nelem, t.outp.IWRIT, name, t.esets.NSET_TYPE[5], restart);
    return;
  }
  if (itype == 7) {
    veldran::RecordReader* restart = nullptr;
    if (task == "RESTAR") restart = &c.units.at(51, veldran::FileForm::record).records_in();
    INPDA7(t, task, nelem, t.outp.IWRIT, name, t.esets.NSET_TYPE[6], restart);
    return;
  }
  if (itype == 8) {
    veldran::RecordReader* restart = nullptr;
    if (task == "RESTAR") restart = &c.units.at(51, veldran::FileForm::record).records_in();
    INPDA8(t, task, nelem, t.outp.IWRIT, name, t.esets.NSET_TYPE[7], restart);
    return;
  }
  if (itype == 10) {
    veldran::RecordReader* restart = nullptr;
    if (task == "RESTAR") restart = &c.units.at(51, veldran::FileForm::record).records_in();
    int& count = t.esets.NSET_TYPE[9];
    INPD10(t, task, t.ctrl.NDIME, nelem, t.outp.IWRIT, name, count, restart);
    return;
  }
  if (itype == 13) {
    // Types 13, 14 and 25 take nelem after the name and have no restart reader among their
    // arguments.
    INPD13(t, task, t.outp.IWRIT, name, nelem, t.esets.NSET_TYPE[12]);
    return;
  }
  if (itype == 14) {
    INPD14(t, task, t.outp.IWRIT, name, nelem, t.esets.NSET_TYPE[13]);
    return;
  }
  if (itype == 16) {
    veldran::RecordReader* restart = nullptr;
    if (task == "RESTAR") restart = &c.units.at(51, veldran::FileForm::record).records_in();
    INPD16(t, task, nelem, t.outp.IWRIT, name, t.esets.NSET_TYPE[15], restart);
    return;
  }
  if (itype == 18) {
    veldran::RecordReader* restart = nullptr;
    if (task == "RESTAR") restart = &c.units.at(51, veldran::FileForm::record).records_in();
    INPD18(t, task, nelem, t.outp.IWRIT, name, t.esets.NSET_TYPE[17], restart);
    return;
  }
  if (itype == 25) {
    INPD25(t, task, t.outp.IWRIT, name, nelem, t.esets.NSET_TYPE[24]);
    return;
  }
  RUNEND(c, "ELMDAT: ELEMENT_TYPE NOT EXISTENT  ");
}

// Only type 4 is called, but two groups of tasks choose it differently: dump, restart and
// renumbering go by the flag contact_active, the rest by the list contact_used. A type that was
// read but has no pairs is thus still dumped and renumbered, yet gets no FORCES task.
void CONTAC(Tarsk& t, std::string_view task) {
  const CTRL_DB& ctrl = t.ctrl;
  if (task == "DUMPIN" || task == "RESTAR" || task == "UPDLON") {
    if (ctrl.contact_active[3]) CONTA4(t, task, 0);
    return;
  }
  const int n = std::min<int>(ctrl.NCONT, static_cast<int>(ctrl.contact_used.size()));
  for (int i = 0; i < n; ++i)
    if (ctrl.contact_used[static_cast<std::size_t>(i)] == 4) CONTA4(t, task, 0);
}

void CONINI(Tarsk& t, const std::string& strategy_code) {
  C_INPUT& c = t.c_input;
  CTRL_DB& ctrl = t.ctrl;
  LISTEN(c, "CONINI");
  if (!EXISTS(c, "CONTAC")) {
    // NCONT still has its value from before this call, as it is recomputed only at the end: zero
    // means that no contact is carried over from earlier either.
    if (ctrl.NCONT == 0) {
      if (t.npo.CONFRC.size() == 0) t.npo.CONFRC.allocate(1, 1);
      // Without contact there are no contact forces to record: the request list shrinks
      // to one unused entry and nothing is written for it.
      if (t.outp.NRQCON > 0) {
        t.outp.NRQCON = 0;
        t.outp.NODCON.assign(1, 0);
      }
    }
    c.KEEP_COMMAND = true;
  } else {
    put_line(c, c.listing, "");
    put_line(c, c.listing, "  C O N T A C T   P A R A M E T E R S ");
    put_line(c, c.listing, "");
    for (;;) {
      LISTEN(c, "CONINI");
      if (EXISTS(c, "ENDCON")) break;
      const int ncont = GETINT(c, "NCONT", 0, "!Contact Type  ....................");
      if (ncont < 0 || ncont > 8) RUNEND(c, "INPDAT:NCONT MUST BE 1-7");
      // The type is marked active only after CONINP has returned. A missing NCONT gives the
      // default 0, which passes the range test and is stopped in CONINP.
      CONINP(t, strategy_code, ncont);
      if (ncont >= 1) ctrl.contact_active[static_cast<std::size_t>(ncont - 1)] = true;
    }
  }
  // Done with or without a contact block, so earlier pairs stay in use. With contact_pairs[3] = 2
  // and zeros elsewhere, NCONT becomes 1 and contact_used[0] becomes 4; older entries beyond NCONT
  // are not cleared.
  ctrl.NCONT = 0;
  for (int k = 1; k <= 8; ++k)
    if (ctrl.contact_pairs[static_cast<std::size_t>(k - 1)] > 0)
      ctrl.contact_used[static_cast<std::size_t>(ctrl.NCONT++)] = k;
}

// Has to run before the first use of a link: INCDLT, DYNAMIC and LUMASS skip an empty one without
// a message, and INCDLT would then go on from its starting value of 1.0e30.
void bind_run_links(Tarsk& t) {
  t.calls.elemnt = calls_elemnt;
  t.calls.elmdat = ELMDAT;
  t.calls.contac = calls_contac;
  t.calls.slnods = calls_slnods;
  t.calls.outdyn = calls_outdyn;
  t.outst.links.elements_wrtpos = link_elements_wrtpos;
  t.outst.links.elements_outdyn = link_elements_outdyn;
  t.outst.links.contact_wrtsur = contact_wrtsur;
  t.outst.links.contact_outdy1 = contact_outdy1;
  t.outst.links.contact_outdy2 = contact_outdy2;
  t.calls.dump_section = dump_section;
  t.calls.rest_section = rest_section;
  t.numbering.renumber[RENUMBER_ELEMENTS] = renumber_elements;
  t.numbering.renumber[RENUMBER_KINEMATICS] = UPDLON_KC;
  t.numbering.renumber[RENUMBER_CONC_MASSES] = UPDLON_CM;
  t.numbering.renumber[RENUMBER_OUTPUT] = UPDLON_OUTP;
  t.numbering.renumber[RENUMBER_DAMPING] = UPDLON_DAMP;
  t.numbering.renumber[RENUMBER_CONTACT] = renumber_contact;
  t.numbering.renumber[RENUMBER_MASS_SCALING] = UPDLON_SMS;
  t.numbering.DELNOD = DELNOD;
  bind_load_links(t);
}

}  // namespace tarsk
