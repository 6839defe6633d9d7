// The load-data block: load sets with their curves, gravity, point loads, edges and faces
// (the follower block has its own reader), the deletion of sets, and the conversion of the
// stored node numbers after a renumbering.
#include <algorithm>
#include <cstddef>
#include <span>
#include <string>

#include "input/command_reader.hpp"
#include "input/fatal_stops.hpp"
#include "input/keyword_access.hpp"
#include "input/number_text.hpp"
#include "loads/loads.hpp"
#include "numerics/vector_matrix.hpp"
#include "run/curves.hpp"
#include "run/geometry_reader.hpp"
#include "run/named_objects.hpp"
#include "run/tarsk.hpp"
#include "veldran/edit_format.hpp"

namespace tarsk {

using veldran::format_edit;

namespace {

// Reads the load block into the sets of LOA_DB, deletes sets, and repairs them after a
// renumbering. LOADPL opens the block and RDLOAD reads the sets, calling one reader for each part
// in a fixed order. A reader that finds another card sets KEEP_COMMAND, so the next LISTEN
// delivers that card again. NLOAD and NFOLL_SETS are kept in step with the list of sets. Points,
// edges and faces keep node labels, while followers and hydroforming surfaces keep internal
// numbers, which is why UPDLON_LO treats them differently.
void input_line(C_INPUT& c, std::string_view text) { put_line(c, c.listing, text); }

// Laid-out text (complete lines) to the output listing.
void input_text(C_INPUT& c, const std::string& s) {
  if (c.listing == nullptr) return;
  *c.listing << s;
  if (!*c.listing) RUNEN2(c, "");
}

// Integer part of parameter SLOT; a value outside the integer range stops naming WHO.
int int_param(C_INPUT& c, int slot, const char* who) {
  const auto v = truncate_to_int(c.PARAM[static_cast<std::size_t>(slot)]);
  if (!v) RUNEND(c, std::string(who) + ": NODE LABEL OUT OF THE INTEGER RANGE");
  return *v;
}

bool is_kind(const LOAD_SET_REC& s, const char* kind) { return s.kind == kind; }

// Gravity of one set, from the GRAVITY command or (absent) from the command left in hand.
void read_gravity(Tarsk& t, LOAD_SET_REC& s, int ndime) {
  C_INPUT& c = t.c_input;
  LISTEN(c, "RDLOAD");
  if (!EXISTS(c, "GRAVIT")) c.KEEP_COMMAND = true;
  input_line(c, "");
  input_line(c, "");
  s.IGRAV = GETINT(c, "IGRAV", 0, " Gravitational load code ..........");
  // With code 0 the constant and direction are not read, and a null direction is not an error.
  if (s.IGRAV == 0) return;
  s.GCON = GETREA(c, "GCON", 9.81, " GRAVitational Constant ...........");
  s.GVECT[0] = GETREA(c, "GVECTX", 0.0, " Grav. VECTor X component..........");
  if (ndime == 2) {
    // The default direction is downward along the last axis: (0, -1) in 2-D and (0, 0, -1) in 3-D.
    s.GVECT[1] = GETREA(c, "GVECTY", -1.0, " Grav. VECTor Y component..........");
  } else {
    s.GVECT[1] = GETREA(c, "GVECTY", 0.0, " Grav. VECTor Y component..........");
    s.GVECT[2] = GETREA(c, "GVECTZ", -1.0, " Grav. VECTor Z component..........");
  }
  double modul = 0.0;
  // Scales the direction to unit length and returns its former length in modul: (0, 3, -4) becomes
  // (0, 0.6, -0.8) with modul 5. A zero vector has no direction, so the run stops.
  VECUNI(ndime, s.GVECT.data(), modul);
  if (modul == 0.0) RUNEND(c, "RDLOAD:GRAVITATIONAL DIREC. IS NULL");
}

void read_point_loads(Tarsk& t, LOAD_SET_REC& s, int ndime, int ndofn, int iwrit) {
  C_INPUT& c = t.c_input;
  LISTEN(c, "RDLOAD");
  if (!EXISTS(c, "POINTL")) {
    c.KEEP_COMMAND = true;
    return;
  }
  if (iwrit == 1) {
    input_line(c, "");
    input_line(c, " Nodes with concentrated forces ");
    input_line(c, "");
    if (ndime == 2)
      input_line(c, std::string(6, ' ') + "node" + std::string(4, ' ') + "px" + std::string(8, ' ') + "py" +
                  std::string(8, ' ') + "mz");
    else
      input_line(c, std::string(6, ' ') + "node    px        py        pz        mx        my        mz");
  }
  // A point load holds six values at most, even when nodes have more degrees of freedom.
  const int nval = std::min(ndofn, 6);
  for (;;) {
    LISTEN(c, "RDLOAD");
    if (EXISTS(c, "ENDPOI")) break;
    POINT_LOAD_REC p;
    p.label = int_param(c, 1, "RDLOAD");
    // Slot 1 holds the label, so value j comes from slot j + 1; the second bound keeps the index
    // inside the command's slots.
    for (int j = 1; j <= nval && j + 1 <= C_INPUT::MAX_SLOTS; ++j) p.values[static_cast<std::size_t>(j - 1)] = c.PARAM[static_cast<std::size_t>(j + 1)];
    if (iwrit == 1)
      input_text(c, format_edit("5X, I5, 6G10.3", p.label, std::span<const double>(p.values.data(), static_cast<std::size_t>(nval))));
    s.points.push_back(p);
  }
}

}  // namespace

// Trailing blanks are ignored on both sides. Returns the 0-based position of the first match, or
// -1, which callers must test before indexing.
int SRCH_LOAS(const LOA_DB& db, const std::string& name) {
  const std::string key = rtrim_copy(name);
  for (std::size_t i = 0; i < db.sets.size(); ++i)
    if (rtrim_copy(db.sets[i].name) == key) return static_cast<int>(i);
  return -1;
}

// The index must be valid. Later sets move down by one, so positions found earlier become stale,
// and the counters are left to the caller.
void DEL_LOAS(LOA_DB& db, int index) { db.sets.erase(db.sets.begin() + index); }

void LOADPL(Tarsk& t) {
  C_INPUT& c = t.c_input;
  LISTEN(c, "LOADPL");
  if (!EXISTS(c, "LOADDA")) {
    // With no load block the sets of the previous strategy stay in force, and the card goes back
    // to the next reader.
    c.KEEP_COMMAND = true;
    if (t.ctrl.NLOAD >= 1) input_line(c, "Load from the previous strategy used.");
    return;
  }
  const int iwrit = t.outp.IWRIT;
  if (iwrit == 1) {
    input_line(c, "");
    input_line(c, "  L O A D   R E A D   I N   T H E   P R E S E N T   S T R A T E G Y ");
    input_line(c, "");
  }
  // NLOAD is passed by reference, so deletions and additions change the control data directly.
  RDLOAD(t, iwrit, t.ctrl.NDIME, t.ctrl.NDOFN, t.ctrl.NLOAD);
  LISTEN(c, "LOADPL");
  if (!EXISTS(c, "ENDLOA")) RUNEND(c, "LOADPL: END_LOAD_DATA CARD EXPECTED");
}

void RDLOAD(Tarsk& t, int IWRIT, int NDIME, int NDOFN, int& NLOAD) {
  C_INPUT& c = t.c_input;
  LOA_DB& db = t.loa;
  // A DELETE block is looked for only when there are sets to delete; in a first strategy the card
  // goes straight to the set loop.
  if (NLOAD > 0) {
    LISTEN(c, "RDLOAD");
    if (!EXISTS(c, "DELETE")) {
      c.KEEP_COMMAND = true;
    } else {
      if (IWRIT == 1) {
        input_line(c, " Deleting load sets ");
        input_line(c, "");
      }
      for (;;) {
        LISTEN(c, "RDLOAD");
        if (EXISTS(c, "ENDDEL")) break;
        const std::string name =
            GET_NAME(c, {.key = "LOADSE", .text = "!LOAD SET LABEL TO DELETE .........", .stype = "LOAD"});
        const int k = SRCH_LOAS(db, name);
        // An unknown name is reported and skipped, without stopping the run or touching the
        // counters.
        if (k < 0) {
          input_line(c, " Load set " + name + " does not exist");
          continue;
        }
        --NLOAD;
        // This must come before DEL_LOAS, since afterwards position k holds another set or none.
        if (db.sets[static_cast<std::size_t>(k)].follower()) --db.NFOLL_SETS;
        DEL_LOAS(db, k);
        // The curve was read under the name of the set, so it is removed with it, as is the entry
        // in the name table.
        DEL_CUR(t, name);
        DELETE_NAME(t.esets, name, KIND_LOAD_SET);
      }
    }
  }
  for (;;) {
    LISTEN(c, "RDLOAD");
    if (!EXISTS(c, "LOADSE")) {
      // The first card that does not open a set ends the loop and is handed back; LOADPL then
      // expects it to be the end of the load data.
      c.KEEP_COMMAND = true;
      return;
    }
    input_line(c, "");
    input_line(c, "");
    input_line(c, "");
    // The set is built locally and joins the list only after its END_SET card, together with the
    // counters.
    LOAD_SET_REC s;
    s.name = GET_NAME(c, {.key = "LOADSE", .text = "!LOAD SEt label ...................", .stype = "LOAD"});
    s.FACTOR = GETREA(c, "FACTOR", 1.0, " SCALE FACTOR OF FOR THIS SET .....");
    ADD_NAME(t, s.name, KIND_LOAD_SET);

    // The title card is consumed even when nothing is printed; otherwise the curve reader would
    // receive it.
    LISTEN(c, "RDLOAD");  // the load-case title
    if (IWRIT == 1) {
      input_line(c, "");
      input_line(c, "     ======== Reference Load Set No. " + s.name + "  ========");
      input_line(c, "");
      input_line(c, "     Load Case  -" + rtrim_copy(c.CARD));
    }
    RDCURV(t, "FORCE", s.name);
    read_gravity(t, s, NDIME);
    read_point_loads(t, s, NDIME, NDOFN, IWRIT);
    DEDGE0(t, s.edges, NDIME, IWRIT);
    DSURF0(t, s.faces, NDIME, IWRIT);
    RDFOLL(t, s);
    if (s.fluid) RUNEND(c, "RDLOAD: FLUID COUPLING OF FOLLOWER LOADS IS NOT AVAILABLE IN THIS VERSION");
    LISTEN(c, "RDLOAD");
    if (!EXISTS(c, "ENDSET")) RUNEND(c, "RDLOAD: END_SET CARD EXPECTED");
    ++NLOAD;
    // The follower test must precede the move on the next line, which empties s of its contents.
    if (s.follower()) ++db.NFOLL_SETS;
    db.sets.push_back(std::move(s));
  }
}

void DEDGE0(Tarsk& t, std::vector<EDGE_LOAD_REC>& edges, int NDIME, int IWRIT) {
  C_INPUT& c = t.c_input;
  LISTEN(c, "DEDGE0");
  if (!EXISTS(c, "EDGE")) {
    c.KEEP_COMMAND = true;
    return;
  }
  if (IWRIT == 1) {
    input_line(c, "");
    input_line(c, "");
    input_line(c, "     List of Loaded Edges and Applied Loads");
    input_line(c, "");
  }
  for (;;) {
    LISTEN(c, "DEDGE0");
    if (EXISTS(c, "ENDEDG")) break;
    EDGE_LOAD_REC e;
    e.system = EXISTS(c, "L") ? 'L' : 'G';
    int pos = 0;
    if (!EXISTS(c, "N1", &pos)) RUNEND(c, "DEDGE0: Specifiy First node N1");
    e.labels[0] = int_param(c, pos, "DEDGE0");
    if (!EXISTS(c, "N2", &pos)) RUNEND(c, "DEDGE0: Specifiy Second node N2");
    e.labels[1] = int_param(c, pos, "DEDGE0");
    e.nn = 2;
    // A third node is optional and makes this a three-node edge, which also raises the number of
    // load values that may follow.
    if (EXISTS(c, "N3", &pos)) {
      e.labels[2] = int_param(c, pos, "DEDGE0");
      e.nn = 3;
    }
    // The reference point is read only for local loads in 3-D; a coordinate not given keeps its
    // initial value.
    if (NDIME == 3 && e.system == 'L') {
      double v = 0.0;
      if (EXISTS(c, "X", nullptr, &v)) e.refpoint[0] = v;
      if (EXISTS(c, "Y", nullptr, &v)) e.refpoint[1] = v;
      if (EXISTS(c, "Z", nullptr, &v)) e.refpoint[2] = v;
    }
    std::array<double, 9> read{};
    const int nmax = NDIME * e.nn;
    int nread = 0;
    RDFRRE(c, "DEDGE0", std::span<double>(read.data(), static_cast<std::size_t>(nmax)), nread);
    for (int k = 1; k <= e.nn; ++k)
      for (int j = 1; j <= NDIME; ++j) {
        // When exactly NDIME values are read, they apply to each node of the edge; otherwise each
        // node has its own block. In 2-D, component 2 of node 3 comes from value 2 if two were
        // read, and from 2 + 2*2 = 6 if six were. Values not read stay 0, because the buffer
        // starts cleared.
        const int from = nread == NDIME ? j : j + NDIME * (k - 1);
        e.value(j, k) = read[static_cast<std::size_t>(from - 1)];
      }
    if (IWRIT == 1) {
      std::vector<double> v;
      for (int k = 1; k <= e.nn; ++k)
        for (int j = 1; j <= NDIME; ++j) v.push_back(e.value(j, k));
      input_text(c, format_edit(e.nn == 2 ? "5X, ' nodes ', 2I7, 6F10.3" : "5X, ' nodes ', 3I7, 9F10.3",
                          std::span<const int>(e.labels.data(), static_cast<std::size_t>(e.nn)), v));
    }
    edges.push_back(e);
  }
}

void DSURF0(Tarsk& t, std::vector<FACE_LOAD_REC>& faces, int NDIME, int IWRIT) {
  C_INPUT& c = t.c_input;
  LISTEN(c, "DSURF0");
  if (!EXISTS(c, "SURF")) {
    c.KEEP_COMMAND = true;
    return;
  }
  if (IWRIT == 1) {
    input_line(c, "");
    input_line(c, "      List of loaded Faces read in this strategy");
    input_line(c, "");
  }
  for (;;) {
    LISTEN(c, "DSURF0");
    if (EXISTS(c, "ENDSUR")) break;
    FACE_LOAD_REC f;
    f.system = EXISTS(c, "L") ? 'L' : 'G';
    int pos = 0;
    double v = 0.0;
    if (!EXISTS(c, "NN", &pos, &v)) RUNEND(c, "DSURF0: Specifiy Number of nodes NN");
    // A face holds at most six nodes, each a number right after NN on the command.
    const auto nn = truncate_to_int(v);
    if (!nn || *nn < 1 || *nn > 6) RUNEND(c, "DSURF0: NN MUST BE 3, 4 OR 6");
    f.NN = *nn;
    for (int k = 1; k <= f.NN; ++k) {
      const int slot = pos + k;
      // Each label must be a bare number in the slots right after NN. A slot holding a word means
      // that too few labels were given.
      if (slot > c.NITEM || slot > C_INPUT::MAX_SLOTS || !c.WORDS[static_cast<std::size_t>(slot)].empty())
        RUNEND(c, "DSURF0: ERROR reading face nodes");
      f.labels[static_cast<std::size_t>(k - 1)] = int_param(c, slot, "DSURF0");
    }
    // Pressures are read at the corners only: a face of four nodes takes four values, one of six
    // takes three.
    const int np = f.NN <= 4 ? f.NN : f.NN / 2;
    if (EXISTS(c, "DX", nullptr, &v)) f.direction[0] = v;
    if (EXISTS(c, "DY", nullptr, &v)) f.direction[1] = v;
    if (EXISTS(c, "DZ", nullptr, &v)) f.direction[2] = v;
    double modul = 0.0;
    VECUNI(NDIME, f.direction.data(), modul);
    // If no direction is given, or a null one, the third axis is used.
    if (modul == 0.0) f.direction = {0.0, 0.0, 1.0};
    int nread = 0;
    RDFRRE(c, "DSURF0", std::span<double>(f.pressures.data(), static_cast<std::size_t>(np)), nread);
    auto p = [&](int i) -> double& { return f.pressures[static_cast<std::size_t>(i - 1)]; };
    if (nread == 1) {
      // A single value is a uniform pressure and is spread over all NN nodes, mid-side nodes
      // included.
      for (int i = 2; i <= f.NN; ++i) p(i) = p(1);
    } else if (np < f.NN) {
      // Each mid-side node gets the mean of its two neighbouring corners, and the last one closes
      // the ring with corners np and 1. Corner values 10, 20, 30 give 15, 25, 20 at nodes 4, 5 and
      // 6.
      for (int i = np + 1; i <= f.NN - 1; ++i) p(i) = (p(i - np) + p(i - np + 1)) / 2.0;
      p(f.NN) = (p(1) + p(np)) / 2.0;
    }
    if (IWRIT == 1) {
      // The face is not in the list yet, so its number is the present size plus one.
      input_text(c, format_edit("' FACE', I3, ' Sys= ', A1, ' NN=', I2, ' DIR', 3F6.3, ' Nodes', 6I6",
                          static_cast<int>(faces.size()) + 1, std::string(1, f.system), f.NN,
                          std::span<const double>(f.direction.data(), static_cast<std::size_t>(NDIME)),
                          std::span<const int>(f.labels.data(), static_cast<std::size_t>(f.NN))));
      input_text(c, format_edit("' Nodal p ', 6G12.3", std::span<const double>(f.pressures.data(), static_cast<std::size_t>(f.NN))));
    }
    faces.push_back(f);
  }
}

// Must run exactly once per renumbering, while OLDLAB still holds the labels in the old order: a
// second pass would take new numbers for old ones.
void UPDLON_LO(Tarsk& t) {
  NPO_DB& npo = t.npo;
  C_INPUT& c = t.c_input;
  const int nold = static_cast<int>(npo.OLDLAB.size());
  // New internal number of the old internal number K; 0 when the node is gone.
  auto renumber = [&](int k) { return k >= 1 && k <= nold ? CHNODE(t, npo.OLDLAB(k)) : 0; };
  auto exists = [&](int label) { return CHNODE(t, label) > 0; };
  for (LOAD_SET_REC& s : t.loa.sets) {
    // Labels survive a renumbering unchanged, so these loads need only an existence test. An edge
    // or face is dropped whole as soon as one of its nodes is gone.
    std::erase_if(s.points, [&](const POINT_LOAD_REC& p) { return !exists(p.label); });
    std::erase_if(s.edges, [&](const EDGE_LOAD_REC& e) {
      for (int k = 0; k < e.nn; ++k)
        if (!exists(e.labels[static_cast<std::size_t>(k)])) return true;
      return false;
    });
    std::erase_if(s.faces, [&](const FACE_LOAD_REC& f) {
      for (int k = 0; k < f.NN; ++k)
        if (!exists(f.labels[static_cast<std::size_t>(k)])) return true;
      return false;
    });
    // Taken before the erasing below, so that the set count drops once, when a set loses its last
    // follower segment.
    const bool had_follower = s.follower();
    std::erase_if(s.foll, [&](FOLLOWER_REC& f) {
      std::array<int, 4> now{};
      for (int k = 0; k < f.n; ++k) {
        now[static_cast<std::size_t>(k)] = renumber(f.nodes[static_cast<std::size_t>(k)]);
        if (now[static_cast<std::size_t>(k)] == 0) return true;
      }
      // The new numbers are stored only after all the nodes of the segment were found; entries
      // beyond f.n become 0.
      f.nodes = now;
      return false;
    });
    // The code of these two kinds is a node number, so it is converted as well; it becomes 0 when
    // that node is gone.
    if (is_kind(s, "INFLAT") || is_kind(s, "TUBHYD")) s.flp.code = renumber(s.flp.code);
    if (s.hydro) {
      // The surface keeps its connectivity by position in the node list: a node that is gone
      // would leave a hole in it.
      for (int& n : s.hydro->nodes) {
        // The list may no longer be ascending after this. That does no harm, because HYDFLO
        // reaches the nodes by position alone.
        n = renumber(n);
        if (n == 0) RUNEND(c, "UPDLON_LO: A NODE OF THE HYDROFORMING SURFACE OF LOAD SET " + s.name + " WAS DELETED");
      }
    }
    if (had_follower && !s.follower()) --t.loa.NFOLL_SETS;
  }
}

}  // namespace tarsk
