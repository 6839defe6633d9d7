#pragma once
// Contact files: the initial penetration check and the contact result files.
namespace tarsk {

struct Tarsk;

// Initial check of the pairs not yet treated whose window holds TIME: one search without
// forces, the ".pai" report of penetrated slave nodes and, with IWRIC, the pair post files.
void CELMN4P(Tarsk& t, double time);

// Opens the contact result files; MODE 1 continues them after a restart, any other mode
// creates them and writes their heads (".f18" whole).
void PRSUR4(Tarsk& t, int mode);
// Records of a history time (mean pair forces; the sums start again) and of a complete-output
// time (pressures, gaps, wrinkle values, wear).
void cont4_outdy1(Tarsk& t, double dt, double s);
void cont4_outdy2(Tarsk& t, double dt);

// The output links of contact (nothing without pairs).
void contact_wrtsur(Tarsk& t, int mode);
void contact_outdy1(Tarsk& t, double dt, double s);
void contact_outdy2(Tarsk& t, double dt, double s);

}  // namespace tarsk
