#pragma once
// Micro-buckling of the fibres of a fibre/matrix composite: a compressed fibre is a slender
// beam with a circular section on the matrix as an elastic foundation, misaligned as a shallow
// circular arch. The routines give the critical stress, the apparent stiffness of the arch and
// the growth of its misalignment, and the new shape after buckling.
//
// The buckling array FIB of a point (10 reals, 1-based places below):
//  1 fibre radius (0: no buckling data)     6 fibre Young's modulus
//  2 misalignment amplitude                 7 misalignment shear per unit fibre strain
//  3 misalignment wave length               8 fibre stress reduction: stress times (1 - FIB(8))
//  4 matrix Young's modulus (foundation)    9 minus the critical stress; its magnitude once buckled
//  5 matrix shear modulus                  10 fibre strain at the last misalignment update
#include <iosfwd>

namespace tarsk {

inline constexpr int kFibSize = 10;

// The arch on its foundation: geometry, the two exponents and the integration constants.
struct CubefFun {
  double r = 0.0, phi = 0.0;           // arch radius and half opening angle
  double ei = 0.0, em = 0.0;           // fibre bending stiffness, foundation modulus
  double alpha = 0.0, beta = 0.0, q = 0.0;
  double c0 = 0.0, k1 = 0.0, k2 = 0.0, d = 0.0;
};

// Antiderivative at x of the product coded by the digits of code (see the source); codes not
// offered give 0.
double INTE(const CubefFun& f, int code, double x);

// Radial, tangential and end displacements and the forces of the arch at angle t.
double WDIS(const CubefFun& f, double t);
double VDIS(const CubefFun& f, double t);
double HDIS(const CubefFun& f, double t);
double MOME(const CubefFun& f, double t);
double SHE(const CubefFun& f, double t);
double AXI(const CubefFun& f, double t);

// Solves A x = b in place (b becomes x) by elimination without pivoting; a (row-major, n x n)
// is overwritten. A zero pivot writes its "Termino" line to the console and returns false.
bool SOLSYS(double* a, double* b, int n, std::ostream& console);

// Integration constants of the arch under the end load p: case 1 a force at the end, case 2
// an end displacement. False after a zero pivot (constants unchanged).
bool INTCON(CubefFun& f, double p, int kase, std::ostream& console);

// Apparent modulus kapp of the misaligned fibre, misalignment shear qm, end and crown
// displacements u for the fibre strain increment deps. False after a zero pivot.
bool CUBER(double radius, double amp, double wl, double em, double gm, double ef, double deps, double& kapp,
           double& qm, double* u, std::ostream& console);

// Minus the critical stress scr and the buckle half wave length lambda.
void BUCK_STRESS(double em, double ef, double radius, double amp, double wl, double& scr, double& lambda);

// FIB(7..10) from FIB(1..6). False after a zero pivot, FIB unchanged.
bool FIBUCK_CTES(double* fib, std::ostream& console);

// Misalignment grown to the fibre strain eps. ierr = 1 after a zero pivot, FIB unchanged.
void NEW_MISAL(double eps, double* fib, int& ierr, std::ostream& console);

// New arch after buckling at fibre strain eps with the reduced stress sred; FIB(9) turns
// positive. ierr = 1 when the shape search or a solve fails (FIB unchanged on a failed solve).
void HASBUCKLED(double eps, double sred, double* fib, int& ierr, std::ostream& console);

// The shape search for given data: amplitude and wave length of the buckled arch of half wave
// length lambda at strain eps.
void NEWFIBSHAPE(double lambda, double eps, double em, double ef, double area, double& amp, double& wl, int& ierr,
                 std::ostream& console);

}  // namespace tarsk
