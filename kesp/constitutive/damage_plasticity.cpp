// Damage combined with the backward-Euler plastic return.
#include "constitutive/damage_plasticity.hpp"

#include <cmath>

#include "constitutive/generalised_damage.hpp"
#include "constitutive/implicit_return.hpp"
#include "constitutive/simple_damage.hpp"
#include "frame/kesp.hpp"

namespace kesp {

// Runs a damage law and then the plastic return ecuad_v3d_ on one shared layer record, VB2_V3D, so
// the second law sees whatever the first left there. Word 6 carries the damage from one stage to
// the next and word 9 the loading flag, while the tangent block after word IB2_1 is handed to each
// law in turn, the return last. The two routines differ in where the factor 1 - damage enters:
// here after the return, in ecuah_v3d_ before it.
void ecuag_v3d_(Kesp& k, double* sigma, const double* stresc, double* strapc, const double* presg, const double* d,
                double* sgtot, double volume, double* deepp, const double* aemx, const double* asmt,
                const double* rmatx, const double* aemxi, const double* asmti, const double* stratc,
                const double* stranc, const double* f, double n1, double n2) {
  const ENTEROS& e = k.ent;
  double* vb2 = k.mat.VB2_V3D.data();
  double* tangent = vb2 + e.IB2_1;
  const int n1s = e.NSTR1;
  double trial[6] = {}, returned[6] = {}, elastic[6] = {}, dcopy[36];
  // Taken before the damage law runs, because that call gets sigma as a writable array and the
  // return needs the undamaged trial stress.
  for (int i = 0; i < 6; ++i) trial[i] = returned[i] = sigma[i];
  for (int i = 0; i < n1s; ++i) elastic[i] = stratc[i] - strapc[i];
  for (int i = 0; i < 36; ++i) dcopy[i] = d[i];
  // The damage law writes its own equivalent stress into words 4 and 12, which hold the
  // plastic threshold: the plastic return must see its threshold as the last step left it.
  const double threshold = vb2[3], reduced = vb2[11];
  degraa_v3d_(k, sigma, vb2, vb2[8], dcopy, sgtot, tangent, elastic, volume, asmti, aemx, f, n1, n2);
  // The return is handed this same word next, so the damage law's verdict has to be kept now.
  const double damage_flag = vb2[8];
  vb2[3] = threshold;
  vb2[11] = reduced;
  ecuad_v3d_(k, trial, stresc, strapc, presg, vb2, vb2[8], d, returned, volume, tangent, deepp, aemx, asmt, rmatx,
             aemxi, asmti, stratc, stranc, f, n1, n2);
  // Inelastic when either law loaded.
  vb2[8] = std::fmin(vb2[8], damage_flag);
  // With damage 0.25 a returned stress of 80 gives 60. Whatever the damage law left in the first
  // NSTR1 words of sgtot is replaced.
  const double integrity = 1.0 - vb2[5];
  for (int i = 0; i < n1s; ++i) sgtot[i] = integrity * returned[i];
}

void ecuah_v3d_(Kesp& k, double* sigma, const double* stresc, double* strapc, const double* presg, const double* d,
                double* sgtot, double volume, double* deepp, const double* aemx, const double* asmt,
                const double* rmatx, const double* aemxi, const double* asmti, const double* stratc,
                const double* stranc, const double* f, double n1, double n2) {
  const ENTEROS& e = k.ent;
  double* vb2 = k.mat.VB2_V3D.data();
  double* tangent = vb2 + e.IB2_1;
  const int n1s = e.NSTR1;
  double dcopy[36];
  for (int i = 0; i < 36; ++i) dcopy[i] = d[i];
  degrab_v3d_(k, sigma, vb2, vb2[8], dcopy, sgtot, volume, tangent, aemx, asmti, stratc, n1, n2, f);
  const double damage_flag = vb2[8];
  const double integrity = 1.0 - vb2[5];
  double damaged[36] = {}, returned[6] = {};
  // The whole matrix is copied first, so entries outside the leading NSTR1 block keep their
  // elastic values.
  for (int i = 0; i < 36; ++i) damaged[i] = d[i];
  for (int j = 0; j < n1s; ++j) {
    for (int i = 0; i < n1s; ++i) damaged[i + j * 6] = integrity * d[i + j * 6];
  }
  // Stress and stiffness shrink by the same factor, so the elastic strain they imply is unchanged:
  // with damage 0.25, 100 over 200 becomes 75 over 150, still 0.5. The caller's sigma is left
  // scaled.
  for (int i = 0; i < n1s; ++i) sigma[i] = returned[i] = integrity * sigma[i];
  ecuad_v3d_(k, sigma, stresc, strapc, presg, vb2, vb2[8], damaged, returned, volume, tangent, deepp, aemx, asmt,
             rmatx, aemxi, asmti, stratc, stranc, f, n1, n2);
  vb2[8] = std::fmin(vb2[8], damage_flag);
  // No further factor here: the return already worked on damaged stresses, and a second 0.75 would
  // count the damage twice (0.5625).
  for (int i = 0; i < n1s; ++i) sgtot[i] = returned[i];
}

}  // namespace kesp
