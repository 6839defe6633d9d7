#pragma once
// The cross-section file ".sec" (unit 10) and the echo block of the section report ".mec.sec"
// (unit 11).

namespace kesp {

struct Kesp;

// Reads the title, the counts and every cross-section (vertices and cells) into the section
// arrays, checking every number against its range, and echoes them to the report.
void secciv3d_(Kesp& k);

}  // namespace kesp
