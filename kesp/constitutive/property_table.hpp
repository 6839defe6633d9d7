#pragma once
// Columns of the property table PROPS(material, column) that the element routines and the
// elastic set-up read, and the model codes NTINT of the laws. Angles of the material axes are
// in degrees; the friction and dilatancy angles are stored in radians by the material input.

namespace kesp::props {

inline constexpr int kYoung1 = 1;          // E1 along material axis 1
inline constexpr int kPoisson12 = 2;       // nu12, also the Poisson ratio of the isotropic space
inline constexpr int kDensity = 4;
inline constexpr int kDilatancy = 5;       // largest dilatancy angle (radians)
inline constexpr int kFriction = 6;        // largest internal friction angle (radians)
inline constexpr int kCompressionYield = 7;
inline constexpr int kTensionCurve = 8;    // curve type of the tensile (or single) hardening curve
inline constexpr int kPointCount = 9;      // points of a hardening curve given by points
inline constexpr int kCompressionCurve = 14;
inline constexpr int kStrengthRatio = 20;  // compressive to tensile strength of the yield function
inline constexpr int kDamageThreshold = 30;
inline constexpr int kHardeningStart = 33;
inline constexpr int kPoisson21 = 36, kYoung2 = 37, kPoisson13 = 38, kPoisson31 = 39, kYoung3 = 40;
inline constexpr int kPoisson23 = 41, kPoisson32 = 42, kShear12 = 43, kShear13 = 68, kShear23 = 69;
inline constexpr int kAngle1 = 44, kAngle2 = 72, kAngle3 = 73;  // Rz(44) Rx(72) Rz(73), degrees
// Diagonal of the stress-space mapping tensor in material axes, components 11, 22, 12, 33, 13, 23.
inline constexpr int kMapping[6] = {45, 46, 47, 48, 70, 71};
inline constexpr int kParallelSpring = 49;  // Young's modulus of the viscoelastic parallel spring
inline constexpr int kViscosity = 50;       // time constant of the viscous laws

// Model codes: 0 elastic; 6, 7 viscoelastic (7 needs a dynamic problem); any code without a
// law keeps the trial stress.
inline constexpr int kElastic = 0;
inline constexpr int kKelvin = 7;

}  // namespace kesp::props
