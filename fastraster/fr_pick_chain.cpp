// Spanlet mode: each step of the chain goes into the successor slot of the
// one before it, starting at fillTriangleSpan.
#include "codegen/raster/og_fr.h"
#include "core/context.h"
#include "core/gl_assert.h"
#include "fastraster/fr_chain.h"
#include "fastraster/fr_combine.h"
#include "fastraster/fr_genclr.h"
#include "fastraster/fr_genpix.h"
#include "fastraster/fr_pick_work.h"
#include "fastraster/fr_spanlets.h"
#include "fastraster/fr_stencil.h"
#include "fastraster/fr_store.h"
#include "geometry/s_pgclip.h"
#include "raster/s_shader.h"

namespace {

// A pointer to one FrSpanletProc member of GlProcs; it names the slot that the next step is
// written into.
typedef FrSpanletProc GlProcs::*Slot;

// Links spanlets through successor slots. Append writes the spanlet into the pending slot, then
// makes that spanlet's own successor slot the pending one. End writes the last spanlet. Steps
// therefore run in the order they are appended.
class Chain {
 public:
  explicit Chain(GlProcs &p) : p_(p) {}
  void Append(FrSpanletProc spanlet, Slot after) {
    p_.*next_ = spanlet;
    next_ = after;
  }
  void End(FrSpanletProc spanlet) { p_.*next_ = spanlet; }

 private:
  GlProcs &p_;
  // The first step lands in fillTriangleSpan, so a chain with no optional steps starts at its
  // final kernel.
  Slot next_ = &GlProcs::fillTriangleSpan;
};

}  // namespace

bool FrBuildChain(GlContext *gc, const FrSwitches &sw, const FrPick &pick) {
  GlProcs &p = gc->procs;
  const uint32_t F = pick.flags;
  const uint8_t type = pick.type;
  Chain chain(p);
  // The clip mask comes first and the stipple second, each only when its state is on.
  if (__glTrianglesClipToBox(gc)) chain.Append(__glGenMask, &GlProcs::afterMask);
  if (F & __GL_SHADE_STIPPLE) chain.Append(__glGenStipple, &GlProcs::afterStipple);
  bool colors = false;
  const bool alphaTest = pick.rgba && (F & __GL_SHADE_ALPHA_TEST);
  const bool indexTest = !pick.rgba && (F & __GL_SHADE_INDEX_TEST);
  if (alphaTest || indexTest) {
    // The colour kernel goes ahead of the alpha or index test; `colors` records it so the combine
    // branch below does not append it a second time.
    chain.Append(pick.kernels.genColor[type][pick.colorKey], &GlProcs::afterColors);
    colors = true;
    if (alphaTest) chain.Append(__glFRAlphaTest, &GlProcs::afterAlphaTest);
    else chain.Append(__glFRIndexTest, &GlProcs::afterIndexTest);
  }
  const bool stencil = (F & __GL_SHADE_STENCIL_TEST) != 0;
  if (stencil) {
    const GlStencilState &s = gc->state.stencil;
    chain.Append(__glFRStencilTest, &GlProcs::afterStencilTest);
    p.stencilOpSFail = __glFRPickStencilOpProc(s.fail);
    p.stencilOpZFail = __glFRPickStencilOpProc(s.depthFail);
    p.stencilOpZPass = __glFRPickStencilOpProc(s.depthPass);
    __GL_ASSERT(p.stencilOpSFail, "gc->procs.stencilOpSFail", "fr_pick");
    __GL_ASSERT(p.stencilOpZFail, "gc->procs.stencilOpZFail", "fr_pick");
    __GL_ASSERT(p.stencilOpZPass, "gc->procs.stencilOpZPass", "fr_pick");
  }
  // Depth is left out when its test is GL_ALWAYS and depth writes are off. A null generated
  // routine fails the whole build, with the earlier slots already written.
  if ((F & __GL_SHADE_DEPTH_TEST) &&
      (gc->state.depth.writeEnable || gc->state.depth.testFunc != GL_ALWAYS)) {
    void *depthTest = OGGenerateZT(gc);
    if (depthTest == nullptr) return false;
    chain.Append(reinterpret_cast<FrSpanletProc>(depthTest), &GlProcs::afterDepthTest);
  }
  // The stencil clean-up follows the depth step, or the stencil test when depth is off.
  if (stencil) chain.Append(__glFRStencilPostDepthCleanup, &GlProcs::afterStencilCleanup);
  if (pick.nullStore) {
    chain.End(__glNullSpanlet);
  } else if (pick.combine || pick.genericStore) {
    if (!colors) chain.Append(pick.kernels.genColor[type][pick.colorKey], &GlProcs::afterColors);
    if (pick.genericStore) {
      const FrSpanletProc storeProc = __glStoreTab[type];
      __GL_ASSERT(storeProc, "storeProc", "fr_pick");
      // When drawing to both buffers, the store goes into doubleStoreSpan and __glFRDoubleStore
      // ends the chain.
      if (gc->drawBoth) {
        p.doubleStoreSpan = storeProc;
        chain.End(__glFRDoubleStore);
      } else {
        chain.End(storeProc);
      }
    } else {
      chain.End(pick.kernels.combine[type][pick.combineKey]);
    }
  } else {
    chain.End(pick.kernels.genPix[type][pick.colorKey]);
  }
  // Only the chain's head is replaced; the successor slots keep what was built.
  if (sw.nullSpanlets) p.fillTriangleSpan = __glNullSpanlet;
  return true;
}
