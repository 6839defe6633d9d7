/*
 * Writes the nodal arrays, the node sets and the object registry as a sequence of records, and
 * rebuilds them from it. Each DUMP_ function has a REST_ partner that must walk the same records
 * in the same order, with the same counts and branches, since the records carry no field names.
 * The nodal part takes its sizes from t.ctrl and one branch from t.esets.ROTATION_FREE, so both
 * must hold their saved values before REST_NPO runs. The writing and reading wrappers turn record
 * errors into stops, and next checks the length of a record before values are taken from it.
 */
#include "model/model_restart.hpp"

#include <cstdint>
#include <string>
#include <type_traits>

#include "input/fatal_stops.hpp"
#include "input/number_text.hpp"
#include "model/model_messages.hpp"
#include "run/tarsk.hpp"
#include "veldran/record_file.hpp"

namespace tarsk {

namespace {

using veldran::RecordError;
using veldran::RecordReader;
using veldran::RecordWriter;

// A negative count becomes 0 here; cast directly, it would wrap to a huge unsigned size.
std::size_t extent(long long n) { return n < 1 ? 0 : static_cast<std::size_t>(n); }

// Writes count values of a: the array when it has that many, zeros otherwise (an array a
// strategy has not built yet).
template <class T>
void put_values(RecordWriter& w, const FArray<T>& a, std::size_t count) {
  // Any other size, larger as well as smaller, selects the zero branch, so the length of a record
  // follows from the control counts and not from the state of the array.
  if (a.size() == count) {
    for (std::size_t i = 0; i < count; ++i) {
      if constexpr (std::is_same_v<T, double>)
        w.put_real(a.storage()[i]);
      else if constexpr (std::is_same_v<T, bool>)
        w.put_logical(a.storage()[i]);
      else
        w.put_int(a.storage()[i]);
    }
  } else {
    for (std::size_t i = 0; i < count; ++i) {
      if constexpr (std::is_same_v<T, double>)
        w.put_real(0.0);
      else if constexpr (std::is_same_v<T, bool>)
        w.put_logical(false);
      else
        w.put_int(0);
    }
  }
}

// The present size of the array decides how many values are taken, so it must be allocated to its
// final shape first.
template <class T>
void get_values(RecordReader& r, FArray<T>& a) {
  if constexpr (std::is_same_v<T, double>) {
    r.get_reals(a.storage());
  } else if constexpr (std::is_same_v<T, bool>) {
    for (std::size_t i = 0; i < a.size(); ++i) a.storage()[i] = r.get_logical();
  } else {
    r.get_ints(a.storage());
  }
}

// Reads the next record of a section; a missing record or one too short for `bytes` stops.
void next(Tarsk& t, RecordReader& r, const char* who, std::size_t bytes) {
  if (!r.next_record())
    model_stop(t, std::string(who) + ": restart file ends early: " + r.name());
  // This is a lower bound only: a record with extra bytes at its end is accepted and the rest
  // stays unread.
  if (r.remaining() < bytes)
    model_stop(t, std::string(who) + ": restart record too short: " + r.name() + ", record " +
                      std::to_string(r.record_number()));
}

template <class F>
void writing(Tarsk& t, F&& f) {
  try {
    f();
  } catch (const RecordError&) {
    RUNEN2(t.c_input, "");
  }
}

// The name in who becomes the prefix of the message, so a failed get call can be traced to its
// section. Exceptions of other types pass through.
template <class F>
void reading(Tarsk& t, const char* who, F&& f) {
  try {
    f();
  } catch (const RecordError& e) {
    model_stop(t, std::string(who) + ": " + e.what());
  }
}

}  // namespace

// ---- nodal data ----------------------------------------------------------------------

void DUMP_NPO(Tarsk& t, RecordWriter& w) {
  writing(t, [&] {
    const CTRL_DB& c = t.ctrl;
    const NPO_DB& p = t.npo;
    const std::size_t npoin = extent(c.NPOIN), ndime = extent(c.NDIME), ndofn = extent(c.NDOFN);
    const std::size_t neq = extent(c.NEQ), nload = extent(c.NLOAD);
    w.begin().put_real(p.GSCALE).end();
    put_values(w.begin(), p.DOFCOD, ndofn * npoin);
    w.end();
    // The flag chooses between one value per node and a single value; REST_NPO repeats the test to
    // know the length.
    put_values(w.begin(), p.RFSFIX, t.esets.ROTATION_FREE ? npoin : 1);
    w.end();
    put_values(w.begin(), p.LABEL, npoin);
    w.end();
    w.begin();
    for (const FArray<double>* a : {&p.COORCU, &p.COORPR, &p.COORIN, &p.COOROU})
      put_values(w, *a, ndime * npoin);
    put_values(w, p.MASNOD, ndofn * npoin);
    put_values(w, p.RESNOD, ndofn * npoin);
    w.end();
    put_values(w.begin(), p.ACCGRM, extent(c.NACCE) * ndime);
    w.end();
    if (nload > 0) {
      // There is one row more than equations and one column more than loads: NEQ 10 and NLOAD 2
      // give 11 * 3 = 33 reals.
      put_values(w.begin(), p.LODEQ, (neq + 1) * (nload + 1));
      w.end();
    }
    if (c.NEULR < 1) {
      put_values(w.begin(), p.NODSYS, 1);
      w.end();
    } else {
      // 2 * NDIME - 3 gives 1 angle per node in two dimensions and 3 in three.
      put_values(w.begin(), p.EULANG, extent(2 * c.NDIME - 3) * npoin);
      w.end();
      put_values(w.begin(), p.NODSYS, extent(c.NEULR) * npoin);
      put_values(w, p.ROTFLG, npoin);
      w.end();
    }
    put_values(w.begin(), p.CONFRC, c.NCONT < 1 ? 1 : ndime * npoin);
    w.end();
    if (nload > 0) {
      put_values(w.begin(), p.LODCUR, nload);
      w.end();
      put_values(w.begin(), p.LODNOD, ndofn * npoin * nload);
      w.end();
    }
    put_values(w.begin(), p.VELNOD, ndofn * npoin);
    w.end();
    w.begin();
    for (const FArray<double>* a : {&p.EQACC, &p.EQRES, &p.EQVEL, &p.EQMAS})
      put_values(w, *a, neq);
    w.end();
  });
}

void REST_NPO(Tarsk& t, RecordReader& r) {
  const char* who = "REST_NPO";
  reading(t, who, [&] {
    const CTRL_DB& c = t.ctrl;
    NPO_DB& p = t.npo;
    const int npoin = c.NPOIN, ndime = c.NDIME, ndofn = c.NDOFN, neq = c.NEQ, nload = c.NLOAD;
    const std::size_t np = extent(npoin), nd = extent(ndime), nf = extent(ndofn);
    // Bytes per integer or logical and per real, used for the minimum lengths passed to next.
    const std::size_t I = 4, R = 8;
    p.DOFCOD.allocate(ndofn, npoin);
    p.LABEL.allocate(npoin);
    p.VELNOD.allocate(ndofn, npoin);
    p.OLDLAB.allocate(npoin);

    next(t, r, who, R);
    p.GSCALE = r.get_real();
    next(t, r, who, I * nf * np);
    get_values(r, p.DOFCOD);
    if (t.esets.ROTATION_FREE) {
      next(t, r, who, I * np);
      p.RFSFIX.allocate(npoin);
    } else {
      next(t, r, who, I);
      p.RFSFIX.allocate(1);
    }
    get_values(r, p.RFSFIX);
    next(t, r, who, I * np);
    get_values(r, p.LABEL);
    p.OLDLAB = p.LABEL;

    // Six arrays share this record. With 3 dimensions, 6 freedoms and 10 nodes it needs 120 + 120
    // = 240 reals, or 1920 bytes.
    next(t, r, who, R * (4 * nd * np + 2 * nf * np));
    for (FArray<double>* a : {&p.COORCU, &p.COORPR, &p.COORIN, &p.COOROU}) {
      a->allocate(ndime, npoin);
      get_values(r, *a);
    }
    for (FArray<double>* a : {&p.MASNOD, &p.RESNOD}) {
      a->allocate(ndofn, npoin);
      get_values(r, *a);
    }
    // With NACCE 0 this asks for 0 bytes, but the record must still be there because DUMP_NPO
    // writes an empty one.
    next(t, r, who, R * extent(c.NACCE) * nd);
    p.ACCGRM.allocate(c.NACCE, ndime);
    get_values(r, p.ACCGRM);
    if (nload > 0) {
      next(t, r, who, R * (extent(neq) + 1) * (extent(nload) + 1));
      p.LODEQ.allocate(neq + 1, nload + 1);
      get_values(r, p.LODEQ);
    }
    if (c.NEULR < 1) {
      next(t, r, who, R);
      p.NODSYS.allocate(1, 1);
      get_values(r, p.NODSYS);
    } else {
      next(t, r, who, R * extent(2 * ndime - 3) * np);
      p.EULANG.allocate(2 * ndime - 3, npoin);
      get_values(r, p.EULANG);
      next(t, r, who, R * extent(c.NEULR) * np + I * np);
      p.NODSYS.allocate(c.NEULR, npoin);
      get_values(r, p.NODSYS);
      p.ROTFLG.allocate(npoin);
      get_values(r, p.ROTFLG);
    }
    // Both branches allocate CONFRC, to 1 by 1 without contact, so the one get_values call after
    // them fits either case.
    if (c.NCONT < 1) {
      next(t, r, who, R);
      p.CONFRC.allocate(1, 1);
    } else {
      next(t, r, who, R * nd * np);
      p.CONFRC.allocate(ndime, npoin);
    }
    get_values(r, p.CONFRC);
    if (nload > 0) {
      next(t, r, who, I * extent(nload));
      p.LODCUR.allocate(nload);
      get_values(r, p.LODCUR);
      next(t, r, who, R * nf * np * extent(nload));
      p.LODNOD.allocate(ndofn, npoin, nload);
      get_values(r, p.LODNOD);
    }
    next(t, r, who, R * nf * np);
    get_values(r, p.VELNOD);
    next(t, r, who, R * 4 * extent(neq));
    for (FArray<double>* a : {&p.EQACC, &p.EQRES, &p.EQVEL, &p.EQMAS}) {
      a->allocate(neq);
      get_values(r, *a);
    }
  });
}

// ---- node sets -------------------------------------------------------------------------

void DUMP_NS(Tarsk& t, RecordWriter& w, const NODE_SET& ns) {
  writing(t, [&] {
    w.begin().put_text(ns.name, 30).put_int(static_cast<std::int32_t>(ns.labels.size())).end();
    // Each label is a record of its own, so a set of 3 labels takes 4 records with its header.
    for (int label : ns.labels) w.begin().put_int(label).end();
  });
}

void DUMP_NSDB(Tarsk& t, RecordWriter& w) {
  writing(t, [&] { w.begin().put_int(GET_NSETS(t.nsets)).end(); });
  for (const auto& ns : t.nsets.sets) DUMP_NS(t, w, *ns);
}

// Whatever ns held is dropped first. After a set with labels, ADD_AT_END leaves the cursor on the
// last one.
void REST_NS(Tarsk& t, RecordReader& r, NODE_SET& ns) {
  const char* who = "REST_NS";
  reading(t, who, [&] {
    NS_INI(ns);
    next(t, r, who, 34);
    PUT_NSNAME(ns, r.get_text(30));
    const int length = r.get_int();
    if (length < 0) model_stop(t, "REST_NS: negative node-set length in " + r.name());
    for (int k = 0; k < length; ++k) {
      next(t, r, who, 4);
      ADD_AT_END(ns, r.get_int());
    }
  });
}

void REST_NSDB(Tarsk& t, RecordReader& r) {
  int count = 0;
  reading(t, "REST_NSDB", [&] {
    next(t, r, "REST_NSDB", 4);
    count = r.get_int();
  });
  if (count < 0) model_stop(t, "REST_NSDB: negative node-set count in " + r.name());
  // The old sets are dropped only after the count has been read and accepted, which relies on
  // model_stop not returning.
  NSDB_INI(t.nsets);
  for (int k = 0; k < count; ++k) {
    NODE_SET ns;
    REST_NS(t, r, ns);
    ADD_NS_AT_END(t.nsets, std::move(ns));
  }
}

// Reads the set into a temporary and discards it, which moves the reader past exactly the records
// REST_NS would use.
void SKIP_NS(Tarsk& t, RecordReader& r) {
  NODE_SET ns;
  REST_NS(t, r, ns);
}

void SKIP_NSDB(Tarsk& t, RecordReader& r) {
  int count = 0;
  reading(t, "SKIP_NSDB", [&] {
    next(t, r, "SKIP_NSDB", 4);
    count = r.get_int();
  });
  for (int k = 0; k < count; ++k) SKIP_NS(t, r);
}

// ---- registry --------------------------------------------------------------------------

void DUMP_ESETS(Tarsk& t, RecordWriter& w) {
  writing(t, [&] {
    const ESETS_DB& db = t.esets;
    w.begin().put_int(db.count()).end();
    for (const ESET_ENTRY& e : db.entries) w.begin().put_text(e.name, 30).put_int(e.kind).end();
    w.begin();
    for (int v : db.LTYPE) w.put_int(v);
    w.put_int(db.NELTYP);
    for (int v : db.NSET_TYPE) w.put_int(v);
    w.end();
  });
}

void REST_ESETS(Tarsk& t, RecordReader& r) {
  const char* who = "REST_ESETS";
  reading(t, who, [&] {
    ESETS_DB& db = t.esets;
    next(t, r, who, 4);
    const int count = r.get_int();
    if (count < 0) model_stop(t, "REST_ESETS: negative name count in " + r.name());
    db.entries.clear();
    db.cursor = -1;
    for (int k = 0; k < count; ++k) {
      next(t, r, who, 34);
      ESET_ENTRY e;
      // The field is 30 characters wide, while ADD_NAME stores names without trailing blanks, so
      // the padding must go for later comparisons to match.
      e.name = rtrim_copy(r.get_text(30));
      e.kind = r.get_int();
      db.entries.push_back(std::move(e));
    }
    // 25 type codes, their count and 25 set counts make 51 integers of 4 bytes, 204 bytes in all.
    next(t, r, who, 4 * 51);
    for (int& v : db.LTYPE) v = r.get_int();
    db.NELTYP = r.get_int();
    for (int& v : db.NSET_TYPE) v = r.get_int();
    if (db.NELTYP < 0 || db.NELTYP > 25)
      model_stop(t, "REST_ESETS: element type count out of range in " + r.name());
    // ROTATION_FREE is not stored. It is rebuilt from the set counts with the codes ELSETS uses,
    // and the two code lists must stay equal.
    int rf = 0;
    for (int code : {11, 12, 13, 14, 15, 24, 25}) rf += db.NSET_TYPE[code - 1];
    db.ROTATION_FREE = rf > 0;
  });
}

}  // namespace tarsk
