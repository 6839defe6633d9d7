#pragma once
// Two reals handled as one operand of the base instruction set, loaded and stored at any
// 8-byte boundary. Only element-wise arithmetic is used on them, so every entry is rounded
// exactly as the scalar loop doing the same operations in the same order would round it.

namespace kesp {

typedef double Pair __attribute__((vector_size(16), aligned(8)));

inline Pair load_pair(const double* p) { return *reinterpret_cast<const Pair*>(p); }
inline void store_pair(double* p, Pair v) { *reinterpret_cast<Pair*>(p) = v; }

}  // namespace kesp
