// Restart record of the 3D solid and 2D families: save and restore.
#include "output/restart.hpp"

#include <algorithm>
#include <bit>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <limits>
#include <type_traits>

#include <zlib.h>

#include "elements/update.hpp"
#include "frame/error_stops.hpp"
#include "frame/file_service.hpp"
#include "frame/kesp.hpp"
#include "frame/store_layout.hpp"
#include "output/curves.hpp"
#include "output/post_files.hpp"
#include "veldran/edit_format.hpp"
#include "veldran/fatal_stop.hpp"
#include "veldran/fixed_text.hpp"
#include "veldran/free_format_reader.hpp"
#include "veldran/list_directed.hpp"
#include "veldran/little_endian.hpp"

namespace kesp {

namespace fs = std::filesystem;

namespace {

constexpr std::size_t kChunkValues = 8192;
// Values in memory are already the record's little-endian bytes: they go out and come in as
// they are, in pieces of this many bytes (the checksum takes each piece while it is cached).
constexpr bool kLittleEndian = std::endian::native == std::endian::little;
constexpr std::uint64_t kPieceBytes = std::uint64_t{1} << 22;

std::uint32_t crc_of(std::uint32_t crc, const unsigned char* b, std::uint64_t n) {
  return static_cast<std::uint32_t>(crc32_z(crc, b, static_cast<z_size_t>(n)));
}

// Writes the bytes of a record into parts of at most part_bytes, each framed by its length
// (negative when another part follows).
class PartWriter {
 public:
  PartWriter(std::ostream& out, std::uint64_t total, std::uint64_t part_bytes, std::uint32_t* crc)
      : out_(out), left_(total), part_bytes_(part_bytes), crc_(crc) {
    if (total == 0) {
      word(0);
      word(0);
    }
  }
  void put(const unsigned char* b, std::uint64_t n) {
    while (n > 0) {
      if (part_left_ == 0) {
        const std::uint64_t p = std::min(left_, part_bytes_);
        length_ = left_ > p ? -static_cast<std::int32_t>(p) : static_cast<std::int32_t>(p);
        word(length_);
        part_left_ = p;
      }
      const std::uint64_t take = std::min(n, part_left_);
      bytes(b, take);
      b += take;
      n -= take;
      part_left_ -= take;
      left_ -= take;
      if (part_left_ == 0) word(length_);
    }
  }

 private:
  std::ostream& out_;
  std::uint64_t left_, part_bytes_, part_left_ = 0;
  std::uint32_t* crc_;
  std::int32_t length_ = 0;
  void bytes(const unsigned char* b, std::uint64_t n) {
    out_.write(reinterpret_cast<const char*>(b), static_cast<std::streamsize>(n));
    if (crc_ != nullptr) *crc_ = crc_of(*crc_, b, n);
  }
  void word(std::int32_t v) {
    unsigned char b[4];
    veldran::detail::store_le(b, static_cast<std::uint32_t>(v));
    bytes(b, 4);
  }
};

// The checksum record: the marker and the crc32, framed by their length.
constexpr char kChecksumMarker[] = "CHKSUM";
constexpr std::int32_t kChecksumBytes = 6 + 4;

// Encodes count values of an item from value index `from` into buf (little-endian).
void encode_values(const RestartItem& item, std::uint64_t from, std::size_t count, unsigned char* buf) {
  if (item.kind == RestartItem::int32) {
    const std::int32_t* v = static_cast<const std::int32_t*>(item.data) + from;
    for (std::size_t i = 0; i < count; ++i) veldran::detail::store_le(buf + 4 * i, static_cast<std::uint32_t>(v[i]));
  } else {
    const double* v = static_cast<const double*>(item.data) + from;
    for (std::size_t i = 0; i < count; ++i) {
      veldran::detail::store_le(buf + 8 * i, std::bit_cast<std::uint64_t>(v[i]));
    }
  }
}

void decode_values(const RestartItem& item, std::uint64_t from, std::size_t count, const unsigned char* buf) {
  if (item.kind == RestartItem::int32) {
    std::int32_t* v = static_cast<std::int32_t*>(item.data) + from;
    for (std::size_t i = 0; i < count; ++i) v[i] = veldran::load_int32_le(buf + 4 * i);
  } else {
    double* v = static_cast<double*>(item.data) + from;
    for (std::size_t i = 0; i < count; ++i) v[i] = veldran::load_float64_le(buf + 8 * i);
  }
}

}  // namespace

bool write_restart_record(std::ostream& out, const std::vector<RestartItem>& items, std::uint64_t part_bytes,
                          std::uint32_t* crc) {
  std::uint64_t total = 0;
  for (const RestartItem& item : items) total += item.bytes();
  PartWriter w(out, total, part_bytes, crc);
  std::vector<unsigned char> buf(kLittleEndian ? 0 : 8 * kChunkValues);
  for (const RestartItem& item : items) {
    if constexpr (kLittleEndian) {
      const auto* b = static_cast<const unsigned char*>(item.data);
      for (std::uint64_t at = 0, n = item.bytes(); at < n; at += kPieceBytes) {
        w.put(b + at, std::min(kPieceBytes, n - at));
      }
      continue;
    }
    const std::size_t size = item.kind == RestartItem::int32 ? 4 : 8;
    for (std::uint64_t from = 0; from < item.count; from += kChunkValues) {
      const std::size_t n = static_cast<std::size_t>(std::min<std::uint64_t>(kChunkValues, item.count - from));
      encode_values(item, from, n, buf.data());
      w.put(buf.data(), n * size);
    }
  }
  return static_cast<bool>(out);
}

bool write_restart_checksum(std::ostream& out, std::uint32_t crc) {
  unsigned char b[4 + kChecksumBytes + 4];
  veldran::detail::store_le(b, static_cast<std::uint32_t>(kChecksumBytes));
  std::memcpy(b + 4, kChecksumMarker, 6);
  veldran::detail::store_le(b + 10, crc);
  veldran::detail::store_le(b + 14, static_cast<std::uint32_t>(kChecksumBytes));
  out.write(reinterpret_cast<const char*>(b), sizeof b);
  return static_cast<bool>(out);
}

std::string check_restart_checksum(std::istream& in, std::uint64_t after) {
  in.clear();
  in.seekg(static_cast<std::streamoff>(after));
  RestartRecordReader reader(in);
  std::string why;
  const RestartSpan last = reader.scan(why);
  if (why.empty() && last.length < 0) return "SIN SUMA DE CONTROL";
  unsigned char b[kChecksumBytes];
  in.clear();
  in.seekg(static_cast<std::streamoff>(last.start + 4));
  if (!why.empty() || last.length != kChecksumBytes || !in.read(reinterpret_cast<char*>(b), sizeof b) ||
      std::memcmp(b, kChecksumMarker, 6) != 0) {
    return "DATOS EN LUGAR DE LA SUMA DE CONTROL";
  }
  in.seekg(static_cast<std::streamoff>(last.end));
  if (reader.scan(why).length >= 0 || !why.empty()) return "DATOS TRAS LA SUMA DE CONTROL";
  std::vector<unsigned char> buf(std::size_t{1} << 20);
  std::uint32_t crc = crc_of(0, nullptr, 0);
  in.clear();
  in.seekg(0);
  for (std::uint64_t left = last.start; left > 0;) {
    const std::size_t n = static_cast<std::size_t>(std::min<std::uint64_t>(left, buf.size()));
    if (!in.read(reinterpret_cast<char*>(buf.data()), static_cast<std::streamsize>(n))) return "CORTADO";
    crc = crc_of(crc, buf.data(), n);
    left -= n;
  }
  if (crc != static_cast<std::uint32_t>(veldran::load_int32_le(b + 6))) return "SUMA DE CONTROL ERRONEA";
  return "";
}

RestartSpan RestartRecordReader::scan(std::string& why) {
  why.clear();
  RestartSpan s;
  in_.clear();
  const std::streamoff start = in_.tellg();
  s.start = start < 0 ? 0 : static_cast<std::uint64_t>(start);
  std::uint64_t total = 0;
  bool first = true;
  for (;;) {
    unsigned char b[4];
    in_.read(reinterpret_cast<char*>(b), 4);
    const std::streamsize got = in_.gcount();
    if (first && got == 0) return s;  // a clean end of file
    if (got != 4) {
      why = "CORTADO";
      return s;
    }
    first = false;
    const std::int32_t head = veldran::load_int32_le(b);
    const std::uint64_t n = head < 0 ? static_cast<std::uint64_t>(-static_cast<std::int64_t>(head))
                                     : static_cast<std::uint64_t>(head);
    in_.seekg(static_cast<std::streamoff>(n), std::ios::cur);
    in_.read(reinterpret_cast<char*>(b), 4);
    if (!in_ || in_.gcount() != 4) {
      why = "CORTADO";
      return s;
    }
    if (veldran::load_int32_le(b) != head) {
      why = "MAL ENMARCADO";
      return s;
    }
    total += n;
    if (head >= 0) break;
  }
  const std::streamoff end = in_.tellg();
  s.end = static_cast<std::uint64_t>(end);
  s.length = static_cast<std::int64_t>(total);
  return s;
}

void RestartRecordReader::begin(const RestartSpan& s) {
  in_.clear();
  in_.seekg(static_cast<std::streamoff>(s.start));
  part_left_ = 0;
  consumed_ = 0;
  last_part_ = false;
  next_part();
}

bool RestartRecordReader::next_part() {
  unsigned char b[4];
  in_.read(reinterpret_cast<char*>(b), 4);
  if (in_.gcount() != 4) return false;
  const std::int32_t head = veldran::load_int32_le(b);
  part_left_ = head < 0 ? static_cast<std::uint64_t>(-static_cast<std::int64_t>(head)) : static_cast<std::uint64_t>(head);
  last_part_ = head >= 0;
  return true;
}

bool RestartRecordReader::read(void* p, std::uint64_t n) {
  char* out = static_cast<char*>(p);
  while (n > 0) {
    if (part_left_ == 0) {
      if (last_part_) return false;
      in_.seekg(4, std::ios::cur);  // the closing length word of the part
      if (!next_part()) return false;
      continue;
    }
    const std::uint64_t take = std::min(n, part_left_);
    in_.read(out, static_cast<std::streamsize>(take));
    if (static_cast<std::uint64_t>(in_.gcount()) != take) return false;
    out += take;
    n -= take;
    part_left_ -= take;
    consumed_ += take;
  }
  return true;
}

bool RestartRecordReader::read_items(const std::vector<RestartItem>& items) {
  std::vector<unsigned char> buf(kLittleEndian ? 0 : 8 * kChunkValues);
  for (const RestartItem& item : items) {
    if constexpr (kLittleEndian) {
      if (!read(item.data, item.bytes())) return false;
      continue;
    }
    const std::size_t size = item.kind == RestartItem::int32 ? 4 : 8;
    for (std::uint64_t from = 0; from < item.count; from += kChunkValues) {
      const std::size_t n = static_cast<std::size_t>(std::min<std::uint64_t>(kChunkValues, item.count - from));
      if (!read(buf.data(), n * size)) return false;
      decode_values(item, from, n, buf.data());
    }
  }
  return true;
}

void held_point_store_items(const PointRecords& p, std::vector<std::int32_t>& counts,
                            std::vector<RestartItem>& items) {
  const int kinds = p.kinds();
  counts = {static_cast<std::int32_t>(p.records()), p.words(), kinds, p.row_words()};
  for (int c = 0; c < kinds; ++c) {
    counts.push_back(static_cast<std::int32_t>(p.held_words(c).size()));
    counts.push_back(p.held_patterns(c));
  }
  // The items only read the arrays they name.
  items = {{RestartItem::int32, counts.data(), counts.size()}};
  for (int c = 0; c < kinds; ++c) {
    items.push_back({RestartItem::int32, const_cast<int*>(p.held_words(c).data()), p.held_words(c).size()});
  }
  for (int c = 0; c < kinds; ++c) {
    items.push_back({RestartItem::real64, const_cast<double*>(p.patterns(c)),
                     static_cast<std::uint64_t>(p.held_patterns(c)) * static_cast<std::uint64_t>(p.words())});
  }
  items.push_back({RestartItem::int32, const_cast<std::uint32_t*>(p.tags()), p.records()});
  items.push_back({RestartItem::real64, const_cast<double*>(p.rows()),
                   p.records() * static_cast<std::uint64_t>(p.row_words())});
}

std::string RestartRecordReader::read_held_point_store(PointRecords& p) {
  const std::string another = "OTRO MODELO U OTRA DISPOSICION", shorter = "MAS CORTO QUE SUS CONTADORES";
  std::int32_t head[4];
  if (!read_items({{RestartItem::int32, head, 4}})) return shorter;
  const int kinds = p.kinds();
  if (head[0] != static_cast<std::int64_t>(p.records()) || head[1] != p.words() || head[2] != kinds || head[3] < 0 ||
      head[3] > p.words()) {
    return another;
  }
  std::vector<std::int32_t> counts(2 * static_cast<std::size_t>(kinds));
  if (!read_items({{RestartItem::int32, counts.data(), counts.size()}})) return shorter;
  std::vector<std::vector<int>> kept(static_cast<std::size_t>(kinds));
  std::vector<int> patterns(static_cast<std::size_t>(kinds));
  int stride = 0;
  for (std::size_t c = 0; c < kept.size(); ++c) {
    if (counts[2 * c] < 0 || counts[2 * c] > p.words()) return another;
    kept[c].resize(static_cast<std::size_t>(counts[2 * c]));
    patterns[c] = counts[2 * c + 1];
    stride = std::max(stride, counts[2 * c]);
    if (!read_items({{RestartItem::int32, kept[c].data(), kept[c].size()}})) return shorter;
  }
  if (stride != head[3]) return another;
  bool laid = false;
  try {
    laid = p.lay_out(kept, patterns);
  } catch (const std::exception&) {
    return "SIN MEMORIA PARA " + std::to_string(p.records()) + " x " + std::to_string(stride) + " VALORES";
  }
  if (!laid) return another;
  for (int c = 0; c < kinds; ++c) {
    const std::uint64_t n = static_cast<std::uint64_t>(patterns[static_cast<std::size_t>(c)]) * p.words();
    if (!read_items({{RestartItem::real64, p.patterns_to(c), n}})) return shorter;
  }
  if (!read_items({{RestartItem::int32, p.tags_to(), p.records()}})) return shorter;
  if (!p.tags_valid()) return another;
  if (!read_items({{RestartItem::real64, p.rows_to(), p.records() * static_cast<std::uint64_t>(stride)}})) {
    return shorter;
  }
  return "";
}

namespace {

// Items of the arrays and scalars of the run.
RestartItem ints(int* v, std::uint64_t n = 1) { return {RestartItem::int32, v, n}; }
RestartItem reals(double* v, std::uint64_t n = 1) { return {RestartItem::real64, v, n}; }
template <class A>
RestartItem int_array(A& a) {
  return {RestartItem::int32, a.data(), static_cast<std::uint64_t>(a.size())};
}
template <class A>
RestartItem real_array(A& a) {
  return {RestartItem::real64, a.data(), static_cast<std::uint64_t>(a.size())};
}

// Record 2 up to the store of the solver, and after it.
std::vector<RestartItem> run_position_items(Kesp& k) {
  ENTEROS& e = k.ent;
  std::vector<RestartItem> v = {ints(&e.IINCS),  ints(&e.NINCS), ints(&e.ICARG),  ints(&e.KCARG),
                                ints(&e.KPROP),  ints(&e.NPASO), ints(&e.IPROB),  ints(&e.NVFIX),
                                ints(&e.NVINT),  ints(&e.NVFIXT), ints(&e.NVFIXC)};
  return v;
}

RestartItem record_table(RecordTable& t) {
  return {RestartItem::real64, t.records() > 0 ? t.record(1) : nullptr,
          static_cast<std::uint64_t>(t.records()) * static_cast<std::uint64_t>(t.words())};
}

// The families that restart differ in their point, layer and material stores, in how they
// stop, and in what a restore rebuilds.
enum class Family { solid3d, plane2d };

std::vector<RestartItem> element_store_items(Kesp& k, Family f) {
  MATRICES& m = k.mat;
  std::vector<RestartItem> v;
  if (f == Family::plane2d) {
    // The layers' fibre-buckling data change in a run (axial modulus, misalignment weight, a
    // re-buckled wave's initial data) and are not read again from the model.
    // The point and layer stores go before these as the run holds them (held_stores).
    v = {record_table(m.BAS4_V2D), real_array(m.FIBUCK)};
  } else {
    v = {record_table(m.BAS4_V3D)};
  }
  for (const RestartItem& i : {real_array(m.VBAS5),
                               real_array(m.VBAS6), real_array(m.ESTIF), real_array(m.EMASA),
                               real_array(m.EDAMP)}) {
    v.push_back(i);
  }
  return v;
}

// The point and layer stores of a family as the run holds them: their counts and items.
struct HeldStores {
  std::vector<std::int32_t> counts[2];
  std::vector<RestartItem> items;
};

void held_stores(Kesp& k, Family f, HeldStores& h) {
  MATRICES& m = k.mat;
  PointRecords* stores[2] = {f == Family::plane2d ? &m.BAS1_V2D : &m.BAS1_V3D,
                             f == Family::plane2d ? &m.BAS2_V2D : &m.BAS2_V3D};
  for (int i = 0; i < 2; ++i) {
    std::vector<RestartItem> items;
    held_point_store_items(*stores[i], h.counts[i], items);
    h.items.insert(h.items.end(), items.begin(), items.end());
  }
}

std::vector<RestartItem> after_solver_items(Kesp& k) {
  ENTEROS& e = k.ent;
  MATRICES& m = k.mat;
  return {int_array(m.IPERM), ints(&e.I_DOF),  ints(&e.NBANDA), ints(&e.NTBANDA), ints(&e.IDINA),
          ints(&e.IINTE),     reals(&e.TTIME), reals(&e.DISIP), reals(&e.PINTR),  reals(&e.PDISI),
          reals(&e.EINTR_),   reals(&e.EDISI)};
}

// The increment card in force: the increments it still serves (KLECT), its values, its
// arc-length point pairs and where the next card's pairs start in the pairs file (arc, a
// byte position). A run resumed inside a card's repetition (or under a card that serves every
// increment) goes on with that card, as the saving run would have, and reads the next card
// and its pairs where it would have.
std::vector<RestartItem> card_items(Kesp& k, std::int32_t* arc) {
  ENTEROS& e = k.ent;
  MATRICES& m = k.mat;
  return {ints(&e.KLECT),    reals(&e.FACTO),    reals(&e.DTIME), reals(&e.TOLER), ints(&e.MITER),
          int_array(m.NOUTP), ints(&e.NALGO),     ints(&e.KARCL),  reals(&e.ARCLN), ints(&e.NODIS),
          ints(&e.LGRAD),    ints(&e.IPOST),     int_array(m.IIFLAG), ints(&e.NROPU), real_array(m.NPM),
          ints(arc)};
}

// What the solver in use keeps between solves: the frontal solver its elimination history
// (counts as reals first), the band solvers their matrix (its count first).
struct SolverStore {
  std::vector<double> counts;
  std::vector<RestartItem> items;
};

// The frontal history's vectors in a fixed order.
template <class F>
void for_frontal_vectors(FrontalStores& f, F&& each) {
  each(f.dest_locel);
  each(f.dest_ndest);
  each(f.dest_nacva);
  each(f.dest_kfron);
  each(f.equat);
  each(f.eqcol);
  each(f.npivo);
  each(f.namev);
  each(f.diagonal);
}

template <class T>
RestartItem vector_item(std::vector<T>& v) {
  if constexpr (std::is_same_v<T, int>) {
    return ints(v.data(), v.size());
  } else {
    return reals(v.data(), v.size());
  }
}

// Whether the continued run may solve with the solver's factor before it forms it anew. Every
// stiffness rule forms the matrix at the first iteration of a load case's first increment, and
// rules 2 and 3 at the first iteration of every increment; so the factor is needed only when
// the next increment is inside the load case and its card (the one in force, or one still to
// be read) may keep the matrix. Else the record holds an empty store, which the solver forms.
bool solver_factor_needed(const ENTEROS& e) {
  if (e.IINCS >= e.NINCS) return false;
  return e.KLECT == 0 || (e.NALGO != 2 && e.NALGO != 3);
}

void solver_store_for_save(Kesp& k, SolverStore& s) {
  MATRICES& m = k.mat;
  const bool needed = solver_factor_needed(k.ent);
  s.counts.clear();
  s.items.clear();
  if (k.ent.ISOLVER == 1) {
    for_frontal_vectors(m.FRONT, [&](auto& v) { s.counts.push_back(needed ? static_cast<double>(v.size()) : 0.0); });
    s.counts.push_back(m.FRONT.equations);
    s.items.push_back(reals(s.counts.data(), s.counts.size()));
    if (needed) for_frontal_vectors(m.FRONT, [&s](auto& v) { s.items.push_back(vector_item(v)); });
  } else {
    s.counts.push_back(needed ? static_cast<double>(m.STIFFG.size()) : 0.0);
    s.items.push_back(reals(s.counts.data(), 1));
    if (needed) {
      s.items.push_back({RestartItem::real64, m.STIFFG.data(), static_cast<std::uint64_t>(m.STIFFG.size())});
    }
  }
}

std::vector<RestartItem> load_history_items(Kesp& k) {
  ENTEROS& e = k.ent;
  MATRICES& m = k.mat;
  return {ints(&e.ISISM),       ints(&e.INSA),       ints(&e.NTIME),     ints(&e.IFMAS),    reals(&e.RAYLA),
          reals(&e.RAYLB),      reals(&e.VNEWB),     reals(&e.VNEWG),    ints(&e.IFATLOAD), reals(&e.PERIOD),
          reals(&e.REVER),      reals(&e.ALFEXP),    ints(&e.IFRPO),     reals(&e.VNCICL),  real_array(m.ACL),
          real_array(m.TC),     real_array(m.FLEC),  real_array(m.FACTD), real_array(m.FACTDM),
          real_array(m.FACTDT), reals(&e.TFACT),     reals(&e.TFACTM),   real_array(m.NOINT), int_array(m.NOFIX),
          int_array(m.NOFIXM),  int_array(m.NOFIXT), real_array(m.FIXEM), real_array(m.FIXEMM),
          real_array(m.FIXEMT), int_array(m.IFFIX),  int_array(m.IFFIXM), int_array(m.IFFIXT), int_array(m.IFLIB),
          int_array(m.ACTIV),   int_array(m.LPNTN),  int_array(m.LPNINV)};
}

std::vector<RestartItem> displacement_items(Kesp& k) {
  MATRICES& m = k.mat;
  return {real_array(m.TREACM), real_array(m.TREACT), real_array(m.TDISP), real_array(m.TDISPM),
          real_array(m.TDISPT)};
}

std::uint64_t bytes_of(const std::vector<RestartItem>& items) {
  std::uint64_t n = 0;
  for (const RestartItem& i : items) n += i.bytes();
  return n;
}

fs::path record_path(const Kesp& k) { return k.folder / std::string(veldran::trim_right(k.mat.CAP[3])); }

// The saved positions of record 1.
struct SavedPositions {
  std::int32_t problem = 0, listing = 0, results = 0, log = 0, accelerations = 0;
  std::vector<std::int32_t> curves;
  std::int32_t npunt1 = 0, npunt2 = 0;
  std::vector<RestartItem> items() {
    std::vector<RestartItem> v = {ints(&problem), ints(&listing), ints(&results), ints(&log), ints(&accelerations),
                                  ints(curves.data(), curves.size())};
    v.push_back(ints(&npunt1));
    v.push_back(ints(&npunt2));
    return v;
  }
};

// The identity record, after record 4: what identifies the model that wrote the record. Its
// marker, then int32 words: the class and the head's control values (all but the titles and
// NINCM), the sizes the state is laid out by, the crc32 of the model's stores as read, the byte
// where the problem file's head ends, the pairs file's saved position and the crc32 of its
// bytes before it, and the crc32 of the problem file from the end of its head to the saved
// position.
constexpr char kIdentityMarker[8] = {'M', 'O', 'D', 'E', 'L', 'O', ' ', '1'};

struct IdentityWord {
  const char* name;
  std::int32_t value;
};

std::uint32_t crc_of_bytes(std::uint32_t crc, const void* p, std::size_t n) {
  return n == 0 ? crc : crc_of(crc, static_cast<const unsigned char*>(p), n);
}
template <class A>
std::uint32_t crc_of_array(std::uint32_t crc, const A& a) {
  return crc_of_bytes(crc, a.data(), a.size() * sizeof(a.data()[0]));
}

// The crc32 of a file's bytes from `from` to `to`; false when it is shorter.
bool file_crc(const fs::path& path, std::uint64_t from, std::uint64_t to, std::uint32_t& crc) {
  crc = crc_of(0, nullptr, 0);
  std::ifstream in(path, std::ios::binary);
  in.seekg(static_cast<std::streamoff>(from));
  std::vector<unsigned char> buf(std::size_t{1} << 16);
  for (std::uint64_t left = to > from ? to - from : 0; left > 0;) {
    const std::size_t n = static_cast<std::size_t>(std::min<std::uint64_t>(left, buf.size()));
    if (!in.read(reinterpret_cast<char*>(buf.data()), static_cast<std::streamsize>(n))) return false;
    crc = crc_of(crc, buf.data(), n);
    left -= n;
  }
  return true;
}

// The words of the identity that this run knows once its model is read, each with the name a
// refusal gives it (the class takes two words).
std::vector<IdentityWord> model_identity(const Kesp& k) {
  const auto& d = k.datos.DATOS3;
  const ENTEROS& e = k.ent;
  const ModelAsRead& r = k.model_as_read;
  char type[8];
  std::memset(type, ' ', sizeof type);
  const std::string_view t = veldran::trim_right(e.TYPEP);
  std::memcpy(type, t.data(), std::min(t.size(), sizeof type));
  std::int32_t class_words[2];
  std::memcpy(class_words, type, sizeof type);
  auto word = [](std::uint32_t v) { return static_cast<std::int32_t>(v); };
  return {{"CLASE", class_words[0]},     {"CLASE", class_words[1]},
          {"KINDP", d[1]},               {"LARGE", d[2]},
          {"ISIME", d[3]},               {"NCONST", d[4]},
          {"NLAG", d[5]},                {"NPOIN", d[6]},
          {"NELEM", d[7]},               {"NMATC", d[8]},
          {"NMATS", d[9]},               {"IRFLAG", d[11]},
          {"ISOLVER", d[12]},            {"KRENU", d[13]},
          {"ISMOO", d[14]},              {"MAXLAY", d[15]},
          {"ICOUP", d[19]},              {"NKRYLO", d[21]},
          {"NITER", d[22]},              {"IPRINT", d[24]},
          {"NFASE", d[26]},              {"NORI", d[27]},
          {"NCURV", e.NCURV},            {"NTOTV", e.NTOTV},
          {"NUDOS", word(r.nodes)},      {"ELEMENTOS", word(r.elements)},
          {"MATERIALES", word(r.materials)}, {"MATERIALES COMPUESTOS", word(r.composites)},
          {"CABECERA", static_cast<std::int32_t>(r.head_end)}};
}

// The pairs file of the arc-length control and the post-processor mesh (file-table entries 6
// and 10).
fs::path pairs_path(const Kesp& k) { return k.folder / k.mat.CAP[6]; }
fs::path mesh_path(const Kesp& k) { return k.folder / k.mat.CAP[10]; }

// The length of a file, -1 when it does not exist.
std::int64_t file_length(const fs::path& p) {
  std::error_code ec;
  const auto n = fs::file_size(p, ec);
  return ec ? -1 : static_cast<std::int64_t>(n);
}

// The identity record of a save at problem-file position `saved` and pairs-file position
// `pairs`: after the words of model_identity, the pairs file's position and the crc32 of its
// bytes before it, the post mesh's length, then the problem file's crc32.
std::vector<std::int32_t> identity_words(Kesp& k, std::uint64_t saved, std::uint64_t pairs) {
  std::vector<std::int32_t> w(2);
  std::memcpy(w.data(), kIdentityMarker, sizeof kIdentityMarker);
  for (const IdentityWord& i : model_identity(k)) w.push_back(i.value);
  std::uint32_t crc = 0;
  file_crc(pairs_path(k), 0, pairs, crc);
  w.push_back(static_cast<std::int32_t>(pairs));
  w.push_back(static_cast<std::int32_t>(crc));
  w.push_back(static_cast<std::int32_t>(std::min<std::int64_t>(std::max<std::int64_t>(file_length(mesh_path(k)), 0),
                                                               std::numeric_limits<std::int32_t>::max())));
  file_crc(k.units.at(1).path(), k.model_as_read.head_end, saved, crc);
  w.push_back(static_cast<std::int32_t>(crc));
  return w;
}

std::uint64_t unit_position(Kesp& k, int unit) {
  veldran::Unit* u = k.units.find(unit);
  if (u == nullptr) return 0;
  u->flush();
  return u->position();
}

void save_state(Kesp& k, Family f) {
  ENTEROS& e = k.ent;
  constexpr std::uint64_t kLargest = static_cast<std::uint64_t>(std::numeric_limits<std::int32_t>::max());
  // Every unit goes to its file first, the mesh and the progress lines too: a run killed after
  // the save leaves files that a continued run takes up.
  for (int unit : {0, 3}) {
    if (veldran::Unit* u = k.units.find(unit)) u->flush();
  }
  std::uint64_t at[6] = {unit_position(k, 1), unit_position(k, 2), unit_position(k, 4), unit_position(k, 8),
                         e.IDINA != 0 ? unit_position(k, 16) : 0, unit_position(k, 6)};
  std::vector<std::int64_t> lengths;
  arc_complemt_v3d_(k, lengths, true);
  bool fits = true;
  for (std::uint64_t p : at) fits = fits && p <= kLargest;
  for (std::int64_t p : lengths) fits = fits && static_cast<std::uint64_t>(p) <= kLargest;
  if (!fits) {
    const char* line = " *** WARNING: RESTART RECORD NOT SAVED: A FILE IS LONGER THAN 2147483647 BYTES";
    for (int unit : {2, 8}) {
      if (veldran::Unit* u = k.units.find(unit)) veldran::write_list(u->out(), line);
    }
    return;
  }
  SavedPositions s;
  s.problem = static_cast<std::int32_t>(at[0]);
  s.listing = static_cast<std::int32_t>(at[1]);
  s.results = static_cast<std::int32_t>(at[2]);
  s.log = static_cast<std::int32_t>(at[3]);
  s.accelerations = static_cast<std::int32_t>(at[4]);
  for (std::int64_t p : lengths) s.curves.push_back(static_cast<std::int32_t>(p));
  s.npunt1 = e.NPUNT1;
  s.npunt2 = e.NPUNT2;
  // The new record goes beside the last one and takes its name once whole: a run killed or
  // failing while it writes keeps the last save, which a continued run takes up.
  const fs::path path = record_path(k), written_path = path.string() + ".new";
  errno = 0;
  std::ofstream out(written_path, std::ios::binary | std::ios::trunc);
  SolverStore solver;
  solver_store_for_save(k, solver);
  std::vector<RestartItem> second = run_position_items(k);
  HeldStores held;
  held_stores(k, f, held);
  for (const RestartItem& i : held.items) second.push_back(i);
  for (const RestartItem& i : element_store_items(k, f)) second.push_back(i);
  for (const RestartItem& i : solver.items) second.push_back(i);
  for (const RestartItem& i : after_solver_items(k)) second.push_back(i);
  std::int32_t arc = static_cast<std::int32_t>(at[5]);
  for (const RestartItem& i : card_items(k, &arc)) second.push_back(i);
  std::vector<std::int32_t> identity = identity_words(k, at[0], at[5]);
  std::uint32_t crc = crc_of(0, nullptr, 0);
  const bool written = out && write_restart_record(out, s.items(), kRestartPartBytes, &crc) &&
                       write_restart_record(out, second, kRestartPartBytes, &crc) &&
                       write_restart_record(out, load_history_items(k), kRestartPartBytes, &crc) &&
                       write_restart_record(out, displacement_items(k), kRestartPartBytes, &crc) &&
                       write_restart_record(out, {ints(identity.data(), identity.size())}, kRestartPartBytes,
                                            &crc) &&
                       write_restart_checksum(out, crc);
  if (written) out.close();
  if (!written || !out) {
    const int cause = errno != 0 ? errno : EIO;
    std::error_code ignored;
    if (!fs::is_directory(written_path, ignored)) fs::remove(written_path, ignored);
    stop_on_file_error(k, "cannot write " + written_path.string() + ": " + std::strerror(cause));
  }
  std::error_code ec;
  fs::rename(written_path, path, ec);
  if (ec) stop_on_file_error(k, "cannot write " + path.string() + ": " + ec.message());
}

// Stops a restore: the record (or the output file) cannot be used; nothing has been touched.
[[noreturn]] void refuse_restore(Kesp& k, Family f, const std::string& what) {
  if (f == Family::plane2d) stop_v2d(k, "** REGISTRO DE REINICIO NO UTILIZABLE **", what, 0.0, 0.0);
  stop_v3d(k, "** REGISTRO DE REINICIO NO UTILIZABLE **", what, 0.0, 0.0);
}

std::string record_label(const Kesp& k, int record) {
  return "*** " + std::string(veldran::trim_right(k.mat.CAP[3])) + ", REGISTRO " + std::to_string(record) + ": ";
}

void allocate_load_case_arrays(Kesp& k, Family f) {
  ENTEROS& e = k.ent;
  MATRICES& m = k.mat;
  const std::int64_t nt = e.NTOTV, nvfix = std::max(e.NVFIX, 0), nvint = std::max(e.NVINT, 0);
  allocate_or_stop(k, m.IFFIXM, "IFFIXM", {nt, 2}, 0);
  allocate_or_stop(k, m.IFLIB, "IFLIB", {nt}, 0);
  allocate_or_stop(k, m.FIXEMM, "FIXEMM", {nt}, 0.0);
  allocate_or_stop(k, m.NOINT, "NOINT", {nvint}, 0.0);
  allocate_or_stop(k, m.NOFIXM, "NOFIXM", {nvfix}, 0);
  // The 2D family reads only the count of prescribed temperatures, no list.
  allocate_or_stop(k, m.NOFIXT, "NOFIXT", {f == Family::plane2d ? 0 : std::max(e.NVFIXT, 0)}, 0);
  allocate_or_stop(k, m.NOFIX, "NOFIX", {nvfix}, 0);
  allocate_or_stop(k, m.TREACM, "TREACM", {nvfix, e.MDOFN}, 0.0);
  allocate_or_stop(k, m.TREACT, "TREACT", {nvfix, e.MDOFN}, 0.0);
}

// The files of a problem that a restart record refers to, by name.
struct RestartFiles {
  std::string record_name;  // the record file, as messages name it
  fs::path record, problem, listing, results, log;
  std::string listing_name;  // the curve files are named from it
};

RestartFiles restart_files(const fs::path& folder, const std::string& base) {
  RestartFiles f;
  f.record_name = base + ".rst";
  f.record = folder / f.record_name;
  f.problem = folder / (base + ".dts");
  f.listing = folder / (base + ".mec.sal");
  f.results = folder / (base + ".post.res");
  f.log = folder / (base + ".mec.log");
  f.listing_name = base + ".mec.sal";
  return f;
}

// The name of curve file i: the listing's name up to its first ".", then "." and two letters.
std::string curve_name(const std::string& listing_name, int i) {
  const std::size_t dot = std::min<std::size_t>(listing_name.find('.'), 64);
  std::string name = listing_name.substr(0, dot) + ".";
  name += static_cast<char>('A' + (i - 1) / 25);
  name += static_cast<char>('A' + (i - 1) % 25);
  return name;
}

using Refusal = std::function<void(const std::string&)>;  // stops the run; never returns

// Checks the record file's four records (their framing) and reads record 1, of ncurv + 1
// curve files (ncurv -1: as many as its length holds); then checks that the problem file
// and every output file are at least as long as at the save. Touches no file.
SavedPositions check_record_and_files(const RestartFiles& files, std::ifstream& in, RestartSpan (&spans)[5],
                                      int ncurv, std::string_view problem_class, const Refusal& refuse) {
  const std::string label = "*** " + files.record_name + ", REGISTRO ";
  if (!in) refuse("*** " + files.record_name + ": NO EXISTE");
  RestartRecordReader reader(in);
  for (int r = 0; r < 4; ++r) {
    std::string why;
    spans[r] = reader.scan(why);
    if (!why.empty()) refuse(label + std::to_string(r + 1) + ": " + why);
    if (spans[r].length < 0) refuse(label + std::to_string(r + 1) + ": FALTA");
  }
  // Then the model's identity and the checksum; a record without either is not taken (one
  // of an earlier build has no identity: no run can tell whether it read its model).
  {
    std::string why;
    spans[4] = reader.scan(why);
    if (why.empty() && spans[4].length < 0) refuse("*** " + files.record_name + ": SIN SUMA DE CONTROL");
    if (!why.empty()) refuse("*** " + files.record_name + ": DATOS TRAS EL REGISTRO 4");
    char marker[6] = {};
    in.clear();
    in.seekg(static_cast<std::streamoff>(spans[4].start + 4));
    if (spans[4].length == kChecksumBytes && in.read(marker, 6) && std::memcmp(marker, kChecksumMarker, 6) == 0) {
      refuse("*** " + files.record_name + ": SIN IDENTIDAD DEL MODELO");
    }
  }
  // Nothing is taken from a record whose checksum fails.
  const std::string damage = check_restart_checksum(in, spans[4].end);
  if (!damage.empty()) refuse("*** " + files.record_name + ": " + damage);
  {
    char marker[sizeof kIdentityMarker] = {};
    in.clear();
    in.seekg(static_cast<std::streamoff>(spans[4].start + 4));
    if (spans[4].length < static_cast<std::int64_t>(sizeof marker) || !in.read(marker, sizeof marker) ||
        std::memcmp(marker, kIdentityMarker, sizeof marker) != 0) {
      refuse("*** " + files.record_name + ": SIN IDENTIDAD DEL MODELO");
    }
    // The class, the identity's first item, before the saved lengths: a record of a problem of
    // another class is named as such, not by the file lengths its own run had.
    char saved_class[8] = {};
    std::string current(veldran::trim_right(problem_class));
    current.resize(sizeof saved_class, ' ');
    if (spans[4].length >= static_cast<std::int64_t>(sizeof marker + sizeof saved_class) &&
        in.read(saved_class, sizeof saved_class) && std::memcmp(saved_class, current.data(), sizeof saved_class) != 0) {
      refuse("*** " + files.record_name + ": OTRO MODELO: CLASE " + std::string(veldran::trim_right(current)) +
             ", AL GUARDAR " + std::string(veldran::trim_right(std::string_view(saved_class, sizeof saved_class))));
    }
  }
  // Record 1: the positions, checked against the files as they are now.
  SavedPositions s;
  const std::int64_t fixed = bytes_of(s.items());  // without the curve files
  if (ncurv < 0 && spans[0].length % 4 == 0 && spans[0].length > fixed) {
    ncurv = static_cast<int>((spans[0].length - fixed) / 4) - 1;
  }
  s.curves.assign(static_cast<std::size_t>(std::max(ncurv, 0)) + 1, 0);
  std::vector<RestartItem> first = s.items();
  if (spans[0].length != static_cast<std::int64_t>(bytes_of(first))) {
    refuse(label + "1: LONGITUD " + std::to_string(spans[0].length) + ", NO " + std::to_string(bytes_of(first)));
  }
  reader.begin(spans[0]);
  reader.read_items(first);
  const struct {
    const fs::path& path;
    std::int32_t length;
  } saved[] = {{files.problem, s.problem}, {files.listing, s.listing}, {files.results, s.results}, {files.log, s.log}};
  auto check = [&](const fs::path& path, std::int32_t length) {
    if (length < 0 || std::max<std::int64_t>(file_length(path), 0) < length) {
      refuse("*** " + path.filename().string() + " MAS CORTO QUE AL GUARDAR (" + std::to_string(length) + ")");
    }
  };
  for (const auto& o : saved) check(o.path, o.length);
  for (std::size_t i = 1; i <= s.curves.size(); ++i) {
    check(files.record.parent_path() / curve_name(files.listing_name, static_cast<int>(i)), s.curves[i - 1]);
  }
  return s;
}

// The identity record of the restart file against the model this run read: the first word
// that differs refuses the record, naming it.
void check_identity(Kesp& k, RestartRecordReader& reader, const RestartSpan& span, const RestartFiles& files,
                    std::uint64_t saved, const Refusal& refuse) {
  const std::vector<IdentityWord> now = model_identity(k);
  std::vector<std::int32_t> was(2 + now.size() + 4);
  const std::string head = "*** " + files.record_name + ": ";
  if (span.length != static_cast<std::int64_t>(4 * was.size())) {
    refuse(head + "IDENTIDAD DE " + std::to_string(span.length) + " BYTES, NO " + std::to_string(4 * was.size()));
  }
  reader.begin(span);
  reader.read_items({ints(was.data(), was.size())});
  auto class_name = [](const std::int32_t* w) {
    char t[8];
    std::memcpy(t, w, sizeof t);
    return std::string(veldran::trim_right(std::string_view(t, sizeof t)));
  };
  for (std::size_t i = 0; i < now.size(); ++i) {
    const std::int32_t saved_value = was[2 + i];
    if (saved_value == now[i].value) continue;
    const std::string name = now[i].name;
    if (name == "CLASE") {
      const std::size_t first = i == 0 ? 0 : i - 1;
      std::int32_t current[2] = {now[first].value, now[first + 1].value};
      refuse(head + "OTRO MODELO: CLASE " + class_name(current) + ", AL GUARDAR " + class_name(&was[2 + first]));
    }
    if (name == "CABECERA") {
      refuse("*** " + files.problem.filename().string() + ": CABECERA HASTA EL BYTE " + std::to_string(now[i].value) +
             ", AL GUARDAR " + std::to_string(saved_value));
    }
    if (name == "NUDOS" || name == "ELEMENTOS" || name.rfind("MATERIALES", 0) == 0) {
      refuse(head + "OTRO MODELO: " + name + " DISTINTOS");
    }
    refuse(head + "OTRO MODELO: " + name + " " + std::to_string(now[i].value) + ", AL GUARDAR " +
           std::to_string(saved_value));
  }
  std::uint32_t crc = 0;
  file_crc(files.problem, k.model_as_read.head_end, saved, crc);
  if (static_cast<std::int32_t>(crc) != was.back()) {
    refuse("*** " + files.problem.filename().string() + ": EDITADO ANTES DEL BYTE GUARDADO " + std::to_string(saved));
  }
  // The pairs file is read on from its saved position too.
  const std::uint64_t pairs = static_cast<std::uint32_t>(was[was.size() - 4]);
  if (!file_crc(pairs_path(k), 0, pairs, crc) || static_cast<std::int32_t>(crc) != was[was.size() - 3]) {
    refuse("*** " + pairs_path(k).filename().string() + ": EDITADO ANTES DEL BYTE GUARDADO " + std::to_string(pairs));
  }
  // The continued run keeps the mesh the saving run wrote.
  const std::int32_t mesh = was[was.size() - 2];
  if (std::max<std::int64_t>(file_length(mesh_path(k)), 0) < mesh) {
    refuse("*** " + mesh_path(k).filename().string() + " MAS CORTO QUE AL GUARDAR (" + std::to_string(mesh) + ")");
  }
}

}  // namespace

void note_model_as_read(Kesp& k) {
  const MATRICES& m = k.mat;
  ModelAsRead& r = k.model_as_read;
  const std::uint32_t zero = crc_of(0, nullptr, 0);
  r.nodes = crc_of_array(zero, m.COORD);
  r.elements = crc_of_array(crc_of_array(zero, m.VBAS5), m.FELEM);
  std::uint32_t c = zero;
  for (const auto* a : {&m.NCRIP, &m.NCRIT, &m.NTINT, &m.NFLUG, &m.NHARD, &m.NMATX}) c = crc_of_array(c, *a);
  for (const auto* a : {&m.PROPS, &m.XEPS, &m.YSIG}) c = crc_of_array(c, *a);
  r.materials = c;
  c = crc_of_array(crc_of_array(zero, m.NUCOM), m.NULAY);
  for (const std::string& t : m.TYCOM) c = crc_of_bytes(c, t.data(), t.size());
  c = crc_of_array(crc_of_array(c, m.LCPRO), m.LOCMA);
  c = crc_of_array(crc_of_array(crc_of_array(c, m.PVLAY), m.PARTV), m.FIBUCK);
  r.composites = c;
}

void check_restart_ahead(Kesp& k) {
  const std::string base = problem_base_name(veldran::pad_text(k.ent.CPROB1, 64));
  const RestartFiles files = restart_files(k.folder, base);
  std::string problem_class;
  // The head of the problem file read ahead: the class and the first title (the switches'
  // record is passed over as a line, so that a continued run whose switches cannot be read
  // stops with its files untouched too).
  {
    std::ifstream text(files.problem, std::ios::binary);
    veldran::FreeFormatReader head(text, files.problem.filename().string());
    std::string line, title;
    if (!head.read_line(line)) return;
    const std::string_view type = veldran::trim_right(std::string_view(line).substr(0, 10));
    if (type != "MEC3D" && type != "MEC2D") return;
    problem_class = type;
    if (!head.read_line(line) || head.read(title) != veldran::ReadStatus::ok) return;
    if (title.compare(0, 6, "START2") != 0) return;
  }
  std::ifstream in(files.record, std::ios::binary);
  RestartSpan spans[5];
  check_record_and_files(files, in, spans, -1, problem_class, [&k](const std::string& why) {
    *k.screen << " ERROR : ** REGISTRO DE REINICIO NO UTILIZABLE ** " << why << '\n';
    k.screen->flush();
    throw veldran::FatalStop("** REGISTRO DE REINICIO NO UTILIZABLE **");
  });
  // What needs the model is checked once it is read; until the restore has passed every
  // check, the run writes into no file of the problem.
  k.output_held = true;
}

namespace {

void restore_state(Kesp& k, Family f) {
  ENTEROS& e = k.ent;
  MATRICES& m = k.mat;
  for (int unit : {1, 2, 4, 8}) {
    if (veldran::Unit* u = k.units.find(unit)) u->flush();
  }
  const RestartFiles files = restart_files(k.folder, problem_base_name(veldran::pad_text(e.CPROB1, 64)));
  std::ifstream in(files.record, std::ios::binary);
  RestartSpan spans[5];
  // The curve files as the record holds them: a record of another model is named as such
  // before its lengths are compared with this model's.
  const SavedPositions s =
      check_record_and_files(files, in, spans, -1, veldran::trim_right(e.TYPEP),
                             [&k, f](const std::string& why) { refuse_restore(k, f, why); });
  RestartRecordReader reader(in);
  check_identity(k, reader, spans[4], files, static_cast<std::uint64_t>(s.problem),
                 [&k, f](const std::string& why) { refuse_restore(k, f, why); });
  if (s.curves.size() != static_cast<std::size_t>(e.NCURV) + 1) {
    refuse_restore(k, f, record_label(k, 1) + "LONGITUD " + std::to_string(spans[0].length) + ", NO " +
                             std::to_string(4 * (e.NCURV + 8)));
  }
  auto expect_length = [&](int r, std::uint64_t bytes) {
    if (static_cast<std::uint64_t>(spans[r - 1].length) != bytes) {
      refuse_restore(k, f, record_label(k, r) + "LONGITUD " + std::to_string(spans[r - 1].length) + ", NO " +
                            std::to_string(bytes));
    }
  };
  // Record 2: the run position, then the stores.
  std::vector<RestartItem> position = run_position_items(k);
  if (static_cast<std::uint64_t>(spans[1].length) < bytes_of(position)) expect_length(2, bytes_of(position));
  reader.begin(spans[1]);
  reader.read_items(position);
  if (e.NVFIX < 0 || e.NVFIX > e.NPOIN * e.MDOFN || e.NVINT < 0 || e.NVFIXT < 0 || e.NPASO < 1 || e.IINCS < 1 ||
      e.NINCS < 1 || e.ICARG < 1) {
    refuse_restore(k, f, record_label(k, 2) + "CONTADORES NO VALIDOS");
  }
  {
    // The point and layer stores as the saving run held them; their counts tell their length.
    const bool plane = f == Family::plane2d;
    for (PointRecords* p : {plane ? &m.BAS1_V2D : &m.BAS1_V3D, plane ? &m.BAS2_V2D : &m.BAS2_V3D}) {
      const std::string why = reader.read_held_point_store(*p);
      if (!why.empty()) {
        refuse_restore(k, f, record_label(k, 2) + "LONGITUD " + std::to_string(spans[1].length) + ": " + why);
      }
    }
  }
  std::vector<RestartItem> stores = element_store_items(k, f);
  SolverStore solver;
  std::uint64_t before_solver = reader.consumed() + bytes_of(stores);
  const std::uint64_t head = k.ent.ISOLVER == 1 ? 80 : 8;
  if (static_cast<std::uint64_t>(spans[1].length) < before_solver + head) expect_length(2, before_solver + head);
  if (!reader.read_items(stores)) refuse_restore(k, f, record_label(k, 2) + "CORTADO");
  solver.counts.assign(head / 8, 0.0);
  reader.read_items({reals(solver.counts.data(), solver.counts.size())});
  std::uint64_t solver_bytes = head;
  for (double c : solver.counts) {
    if (!(c >= 0.0) || c > 1e15) refuse_restore(k, f, record_label(k, 2) + "CONTADORES NO VALIDOS");
  }
  // The sizes of the solver's store (the last count of the frontal one is not a size).
  std::vector<std::size_t> sizes;
  for (std::size_t i = 0; i < solver.counts.size() && (k.ent.ISOLVER != 1 || i < 9); ++i) {
    sizes.push_back(static_cast<std::size_t>(solver.counts[i]));
  }
  if (k.ent.ISOLVER == 1) {
    std::size_t i = 0;
    for_frontal_vectors(m.FRONT, [&](auto& v) { solver_bytes += sizes[i++] * sizeof(v[0]); });
  } else {
    solver_bytes += 8 * sizes[0];
  }
  std::vector<RestartItem> after = after_solver_items(k);
  std::int32_t arc = 0;
  const std::vector<RestartItem> card = card_items(k, &arc);
  for (const RestartItem& i : card) after.push_back(i);
  // A record of an earlier build ends before the increment card in force: a continued run
  // could not go on as the saving run would have.
  const std::uint64_t whole = before_solver + solver_bytes + bytes_of(after);
  if (static_cast<std::uint64_t>(spans[1].length) == whole - bytes_of(card)) {
    refuse_restore(k, f, record_label(k, 2) + "SIN LA TARJETA DE INCREMENTO EN CURSO");
  }
  expect_length(2, whole);
  if (k.ent.ISOLVER == 1) {
    std::size_t i = 0;
    for_frontal_vectors(m.FRONT, [&](auto& v) { v.assign(sizes[i++], {}); });
    m.FRONT.equations = static_cast<int>(solver.counts[9]);
    for_frontal_vectors(m.FRONT, [&](auto& v) { solver.items.push_back(vector_item(v)); });
  } else {
    ZeroPageVector<double>().swap(m.STIFFG);
    grow_or_stop(k, m.STIFFG, sizes[0], "STIFFG");
    solver.items.push_back({RestartItem::real64, m.STIFFG.data(), static_cast<std::uint64_t>(m.STIFFG.size())});
  }
  reader.read_items(solver.items);
  reader.read_items(after);
  m.band_zero = false;
  // A dynamic load case reads no increment card after its first increment, and the record
  // holds none: it cannot be resumed inside.
  if (e.IDINA != 0 && e.IINCS < e.NINCS) refuse_restore(k, f, record_label(k, 2) + "DENTRO DE UN CASO DINAMICO");
  // Records 3 and 4, into the load-case arrays allocated with the counts just read.
  allocate_load_case_arrays(k, f);
  std::vector<RestartItem> third = load_history_items(k), fourth = displacement_items(k);
  expect_length(3, bytes_of(third));
  expect_length(4, bytes_of(fourth));
  reader.begin(spans[2]);
  reader.read_items(third);
  reader.begin(spans[3]);
  reader.read_items(fourth);

  // Every check has passed: the output goes to the run's files from here on.
  release_held_output(k);
  // The files go back to where they stood: the problem file to its saved position (its record
  // count recounted), the output files cut to their saved lengths.
  veldran::Unit& dts = k.units.at(1);
  {
    std::ifstream text(dts.path(), std::ios::binary);
    std::int64_t lines = 0;
    char buf[65536];
    std::uint64_t left = static_cast<std::uint64_t>(s.problem);
    while (left > 0 && text) {
      text.read(buf, static_cast<std::streamsize>(std::min<std::uint64_t>(left, sizeof buf)));
      const std::streamsize got = text.gcount();
      lines += std::count(buf, buf + got, '\n');
      left -= static_cast<std::uint64_t>(got);
    }
    k.dts.records = lines;
  }
  dts.set_position(static_cast<std::uint64_t>(s.problem));
  if (veldran::Unit* pairs = k.units.find(6); pairs != nullptr && arc >= 0) {
    pairs->set_position(static_cast<std::uint64_t>(arc));
  }
  k.units.at(2).truncate(static_cast<std::uint64_t>(s.listing));
  k.units.at(4).truncate(static_cast<std::uint64_t>(s.results));
  k.units.at(8).truncate(static_cast<std::uint64_t>(s.log));
  std::vector<std::int64_t> lengths(s.curves.begin(), s.curves.end());
  arc_complemt_v3d_(k, lengths, false);
  e.NPUNT1 = s.npunt1;
  e.NPUNT2 = s.npunt2;
  if (f == Family::solid3d) {
    build_dof_element_map_v3d(k);
    int other = 0;
    post_mesh_names_v3d(k, other);
  }

  // The next increment, or the first of the next load case.
  if (e.IINCS >= e.NINCS) {
    ++e.ICARG;
    e.IINCS = 1;
  } else {
    ++e.IINCS;
  }
  e.NIND3 = e.ICARG;
  e.NIND1 = e.IINCS;
  e.NIND4 = e.IDINA != 0 ? e.NTIME : e.NINCS;
  veldran::write_edit(k.units.at(2).out(), "80('='), /, '####---> RESTART   Nro.:', I5", e.NPASO + 1);
}

}  // namespace

void arc_complemt_v3d_(Kesp& k, std::vector<std::int64_t>& lengths, bool save) {
  const int n = k.ent.NCURV + 1;
  if (save) lengths.assign(static_cast<std::size_t>(n), 0);
  for (int i = 1; i <= n; ++i) {
    const fs::path path = k.folder / curve_file_name(k, i);
    std::error_code ec;
    // A curve file not written yet has length 0 and is not made.
    const std::int64_t length = file_length(path);
    if (save) {
      lengths[static_cast<std::size_t>(i - 1)] = length < 0 ? 0 : length;
    } else if (length >= 0) {
      fs::resize_file(path, static_cast<std::uintmax_t>(lengths[static_cast<std::size_t>(i - 1)]), ec);
      if (ec) stop_on_file_error(k, "cannot cut " + path.string() + ": " + ec.message());
    }
  }
}

void save_start_v3d_(Kesp& k, int request) {
  if (request == 0) {
    restore_state(k, Family::solid3d);
  } else {
    save_state(k, Family::solid3d);
  }
}

void save_start_v2d_(Kesp& k, int request) {
  if (request == 0) {
    restore_state(k, Family::plane2d);
  } else {
    save_state(k, Family::plane2d);
  }
}

}  // namespace kesp
