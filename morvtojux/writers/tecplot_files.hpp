#pragma once
// Tool T: Tecplot point files. Per stage one mesh file with the coordinates, then one file
// per converted step with the coordinates and the selected nodal, contact and smoothed
// element results of every node; one finite-element zone per drawable set holding its own
// nodes (deformable sets first, rigid bodies last), and the nodes of no zone in an ordered
// zone of their own.
#include <fstream>
#include <string>
#include <vector>

namespace morvtojux {

struct Morvtojux;
struct POST_SET;

// Where a place of the node line takes its values from.
enum class TecSource : unsigned char { displacement, current, velocity, acceleration, rotation, angular_velocity,
                                       angular_acceleration, pressure, wear, gaps, binder_pressure };

struct TecNodalBlock {
  TecSource source;
  int first = 0;  // first place (from 0) in the node line
  int count = 0;  // places
};

// The places of one group's names: VNODE rows (from 1) in name order.
struct TecGroupPlaces {
  int group = 0;
  int first = 0;
  std::vector<int> rows;
};

struct TEC_DB {
  std::string VARTXT;  // quoted names, each followed by one blank
  int NVARS = 0;
  int ISTEP = 0;       // step files written in the stage
  std::string stem;    // the stage's file stem
  std::vector<TecNodalBlock> nodal;  // the node line's nodal and contact places
  std::vector<TecGroupPlaces> groups;
  std::vector<double> row;  // one node line
  std::vector<int> local;   // zone-local number of every node of the zone being written (0: none)
  std::vector<char> zoned;  // whether a zone of the file holds the node
  std::ofstream out;        // the file being written
  std::string out_name;
};

// Element type word and lines of a set's zone; WORD is null when the set has no zone.
struct TecZoneShape {
  const char* word = nullptr;
  int lines = 1;  // element lines per element
};
TecZoneShape tec_zone_shape(const POST_SET& s, int group, int ndime);

// Builds the variable list and the sharing lists of the stage and writes its mesh file
// (STEM"l000.dat").
void TECMESH(Morvtojux& m, const std::string& stem);

// Writes one file: the mesh file (STEP false) or the next step file of the stage.
void TECRES(Morvtojux& m, const std::string& stem, bool step);

// Removes the step files past the last one of this conversion (RUN_sNl004.dat, ... that an
// earlier conversion of more steps left), so that the series holds this conversion alone.
void remove_later_step_files(Morvtojux& m);

// The zones of one element group's sets: each its header, its nodes' lines and its element
// lines in the zone's own node numbers.
void PCTE02(Morvtojux& m, bool step);
void PCTE03(Morvtojux& m, bool step);
void PCTE05(Morvtojux& m, bool step);
void PCTE06(Morvtojux& m, bool step);
void PCTE08(Morvtojux& m, bool step);
void PCTE09(Morvtojux& m, bool step);
void PCTE10(Morvtojux& m, bool step);
void PCTE12(Morvtojux& m, bool step);

}  // namespace morvtojux
