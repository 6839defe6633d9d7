/*
 * Builds mesh and seed texts in memory and can load them into a Quillon object line by line,
 * without touching the disk. A test fills TriMesh and Seed values, turns them into text with tms()
 * and mdf(), and either writes that text to a folder for the built program or passes it to
 * context().
 */
#pragma once
// Small triangle meshes written in the exported ".tms" layout, and a run context built on them.
#include <array>
#include <iomanip>
#include <sstream>
#include <string>
#include <vector>

#include "kernel.hpp"

namespace quillon::test {

struct Tri {
  std::int32_t label;
  std::array<std::int32_t, 3> nodes;  // node labels
  std::int32_t material = 1;
};

struct TriMesh {
  std::vector<std::pair<std::int32_t, Vec3>> nodes;
  std::vector<Tri> tris;

  std::string tms() const {
    std::ostringstream s;
    s << std::setprecision(17) << "MESH    dimension 3 ElemType Triangle  Nnode 3\nCoordinates\n";
    for (const auto& [label, x] : nodes) {
      s << "  " << label << "  " << x[0] << "  " << x[1] << "  " << x[2] << "\n";
    }
    // The blank line must stay: the reader skips two lines after the node block, so without it the
    // first element would be dropped as a header.
    s << "end coordinates\n\nElements\n";
    for (const Tri& t : tris) {
      s << "  " << t.label << "  " << t.nodes[0] << "  " << t.nodes[1] << "  " << t.nodes[2]
        << "  " << t.material << "\n";
    }
    s << "end elements\n";
    return s.str();
  }
};

struct Seed {
  std::int32_t label;
  Vec3 d;
  double angle = 0.0;
};

inline std::string mdf(int angle_kind, const std::vector<Seed>& seeds) {
  std::ostringstream s;
  s << std::setprecision(17) << angle_kind << "\nseed directions\n";
  for (const Seed& sd : seeds) {
    s << sd.label << " " << sd.d[0] << " " << sd.d[1] << " " << sd.d[2] << " " << sd.angle
      << "\n";
  }
  s << "end\n";
  return s.str();
}

// A closing line end adds no empty entry: two ended lines give two entries, and an empty text
// gives none.
inline InputFile input(const std::string& name, const std::string& text) {
  InputFile f;
  f.name = name;
  std::istringstream in(text);
  std::string line;
  while (std::getline(in, line)) f.lines.push_back(line);
  return f;
}

// A run context over the two texts; the console goes to `out`.
inline Quillon context(std::ostream& out, const std::string& tms, const std::string& mdf_text) {
  Quillon q(out);
  q.mesh = input("t.tms", tms);
  q.description = input("t.mdf", mdf_text);
  return q;
}

}  // namespace quillon::test
