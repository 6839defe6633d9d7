#pragma once
// The order of the points of a 2 x 2 x 2 hexahedron rule in the post-processor files and in
// curve definitions: grid positions of points 1 to 8.

namespace kesp {

inline constexpr int kHexaPointX[8] = {1, 1, 2, 2, 1, 1, 2, 2};
inline constexpr int kHexaPointY[8] = {1, 2, 2, 1, 1, 2, 2, 1};
inline constexpr int kHexaPointZ[8] = {1, 1, 1, 1, 2, 2, 2, 2};

}  // namespace kesp
