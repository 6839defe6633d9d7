#pragma once
// Readers of the post-processor files the converter writes, for its tests: the results of
// a plain-text results file or of a gzip binary file, as header line plus value rows.
#include <zlib.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace morvtojux_test {

struct PostRow {
  int id = 0;
  std::vector<double> values;
};

struct PostResult {
  std::string header;  // the "Result ..." line
  std::vector<PostRow> rows;
};

// Everything a gzip file holds; empty when it cannot be read to its end.
inline std::string gunzip(const std::filesystem::path& p) {
  gzFile f = gzopen(p.c_str(), "rb");
  if (f == nullptr) return {};
  std::string out;
  char buf[65536];
  int n = 0;
  while ((n = gzread(f, buf, sizeof buf)) > 0) out.append(buf, static_cast<std::size_t>(n));
  int err = 0;
  gzerror(f, &err);
  gzclose(f);
  return err == Z_OK || err == Z_STREAM_END ? out : std::string();
}

// Results of a plain-text results file: value lines carry their id, or repeat the last one.
inline std::vector<PostResult> text_results(const std::string& text) {
  std::vector<PostResult> out;
  std::istringstream in(text);
  std::string line;
  bool values = false;
  int last = 0;
  while (std::getline(in, line)) {
    if (line.rfind("Result ", 0) == 0) {
      out.push_back({line, {}});
    } else if (line == "Values") {
      values = true;
      last = 0;
    } else if (line == "End Values") {
      values = false;
    } else if (values) {
      std::istringstream s(line);
      PostRow row;
      if (line[0] == ' ') {
        row.id = last;
      } else {
        s >> row.id;
      }
      double v;
      while (s >> v) row.values.push_back(v);
      last = row.id;
      out.back().rows.push_back(row);
    }
  }
  return out;
}

// Results of a binary stream: strings are length-prefixed; value records are an id (when
// it changes) and 1, 4 or 6 float32 by the result's kind; -1 ends a values block.
inline std::vector<PostResult> binary_results(const std::string& b) {
  std::vector<PostResult> out;
  std::size_t p = 0;
  auto i32 = [&](std::size_t at) {
    int32_t v;
    std::memcpy(&v, b.data() + at, 4);
    return v;
  };
  auto f32 = [&](std::size_t at) {
    float v;
    std::memcpy(&v, b.data() + at, 4);
    return static_cast<double>(v);
  };
  auto string_at = [&](std::size_t at, std::string& s) {
    if (at + 4 > b.size()) return false;
    const int32_t n = i32(at);
    if (n < 1 || at + 4 + static_cast<std::size_t>(n) > b.size() || b[at + 3 + static_cast<std::size_t>(n)] != '\0')
      return false;
    s.assign(b.data() + at + 4, static_cast<std::size_t>(n - 1));
    return true;
  };
  p = 8 + 13;  // 2333 and the header string
  std::string s;
  int per_record = 0;
  std::size_t element_bytes = 0;
  while (p < b.size()) {
    if (!string_at(p, s)) return {};
    p += 4 + s.size() + 1;
    if (s.rfind("MESH ", 0) == 0) {
      element_bytes = 4 * (2 + std::stoul(s.substr(s.rfind(' ') + 1)));
    } else if (s.rfind("Result ", 0) == 0) {
      out.push_back({s, {}});
      per_record = s.find(" Vector ") != std::string::npos ? 4 : (s.find(" Matrix ") != std::string::npos ? 6 : 1);
    } else if (s == "Coordinates -1 Indexed" || s == "Elements -1 Indexed") {
      const std::string end = s[0] == 'C' ? "End Coordinates" : "End Elements";
      // Every node of the converter's meshes carries its id; an element is its id, its
      // nodes and its material.
      const std::size_t width = s[0] == 'C' ? 16 : element_bytes;
      std::string t;
      while (!(string_at(p, t) && t == end)) {
        if (p + width > b.size()) return {};
        p += width;
      }
      p += 4 + end.size() + 1;
    } else if (s == "Values -1 Indexed") {
      for (;;) {
        const int32_t v = i32(p);
        if (v == -1) {
          p += 4;
          break;
        }
        PostRow row;
        row.id = v;  // one record per id in the converter's node and truss results
        p += 4;
        for (int k = 0; k < per_record; ++k) row.values.push_back(f32(p + 4 * static_cast<std::size_t>(k)));
        p += 4 * static_cast<std::size_t>(per_record);
        out.back().rows.push_back(row);
      }
    }
  }
  return out;
}

// The results whose header line names NAME (between quotes).
inline std::vector<const PostResult*> named(const std::vector<PostResult>& all, const std::string& name) {
  std::vector<const PostResult*> out;
  for (const PostResult& r : all)
    if (r.header.rfind("Result \"" + name + "\"", 0) == 0) out.push_back(&r);
  return out;
}

inline std::string slurp(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

}  // namespace morvtojux_test
