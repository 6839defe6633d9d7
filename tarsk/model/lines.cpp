#include <string>

#include "model/model_messages.hpp"
#include "run/surfaces.hpp"
#include "run/tarsk.hpp"
#include "veldran/list_directed.hpp"

namespace tarsk {

int SRCH_LSG(const std::vector<LINE_SEG_REC>& line, int NODE) {
  for (std::size_t i = 0; i < line.size(); ++i)
    if (line[i].n1 == NODE) return static_cast<int>(i);
  return -1;
}

int SRCH_LEFT(const std::vector<LINE_SEG_REC>& line, int NODE) {
  for (std::size_t i = 0; i < line.size(); ++i)
    if (line[i].n2 == NODE) return static_cast<int>(i);
  return -1;
}

void MOV2H_LSG(std::vector<LINE_SEG_REC>& line, int g) {
  if (g <= 0 || g >= static_cast<int>(line.size())) return;
  const LINE_SEG_REC seg = line[static_cast<std::size_t>(g)];
  line.erase(line.begin() + g);
  line.insert(line.begin(), seg);
}

void MOV_LSG(std::vector<LINE_SEG_REC>& line, int g, int anchor) {
  const int n = static_cast<int>(line.size());
  if (g < 0 || g >= n || anchor < 0 || anchor >= n || g == anchor) return;
  const LINE_SEG_REC seg = line[static_cast<std::size_t>(g)];
  line.erase(line.begin() + g);
  if (g < anchor) --anchor;
  line.insert(line.begin() + anchor + 1, seg);
}

void SORT_LSG(Tarsk& t, std::vector<LINE_SEG_REC>& line, bool& CHAINED, bool& CLOSED,
              int IWRIT) {
  // Start: the first segment in list order that no segment leads into.
  CLOSED = true;
  for (std::size_t i = 0; i < line.size(); ++i) {
    if (SRCH_LEFT(line, line[i].n1) < 0) {
      MOV2H_LSG(line, static_cast<int>(i));
      CLOSED = false;
      break;
    }
  }
  CHAINED = false;
  if (line.empty()) return;

  // Chain: behind each segment put the segment that starts where it ends. Only segments not
  // yet chained are candidates, so a line that closes on itself too early is refused.
  const std::size_t n = line.size();
  for (std::size_t cur = 0; cur + 1 < n; ++cur) {
    const int end = line[cur].n2;
    if (line[cur + 1].n1 == end) continue;
    std::size_t j = cur + 2;
    while (j < n && line[j].n1 != end) ++j;
    if (j >= n) model_stop(t, "SORT_LSG: Line not continous.");
    MOV_LSG(line, static_cast<int>(j), static_cast<int>(cur));
  }
  CHAINED = true;

  if (IWRIT > 0) {
    for (const LINE_SEG_REC& s : line) {
      std::string text = veldran::format_list(s.n1, s.n2);
      if (!text.empty() && text.back() == '\n') text.pop_back();
      model_listing(t, text);
    }
  }
}

}  // namespace tarsk
