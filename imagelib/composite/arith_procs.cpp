// The ninety per-pixel procedures: fifteen operations in six pixel formats.
#include "arith_pixel.h"

// Defines the six exported procedures of one operation, COMPOSITE_<name><bits>Proc, each
// forwarding to ArithPixel: 8, 24 and 32 bits per pixel run uint8_t with 1, 3 and 4 samples; 16,
// 48 and 64 run uint16_t with 1, 3 and 4. x and y are passed on so ArithPixel can tell whether the
// pixel lies inside the operand; the void* argument is ignored. For example COMPOSITE_Sub48Proc
// runs ArithPixel<kSub, uint16_t, 3>.
#define MV_ARITH_PROCS(name, op)                                                                    \
  PixelRange* COMPOSITE_##name##8Proc(PixelRange* out, RasterContext* ctx, uint32_t x, uint32_t y,  \
                                      void*) {                                                      \
    return mvcomposite::ArithPixel<op, uint8_t, 1>(out, ctx, x, y);                                 \
  }                                                                                                 \
  PixelRange* COMPOSITE_##name##24Proc(PixelRange* out, RasterContext* ctx, uint32_t x, uint32_t y, \
                                       void*) {                                                     \
    return mvcomposite::ArithPixel<op, uint8_t, 3>(out, ctx, x, y);                                 \
  }                                                                                                 \
  PixelRange* COMPOSITE_##name##32Proc(PixelRange* out, RasterContext* ctx, uint32_t x, uint32_t y, \
                                       void*) {                                                     \
    return mvcomposite::ArithPixel<op, uint8_t, 4>(out, ctx, x, y);                                 \
  }                                                                                                 \
  PixelRange* COMPOSITE_##name##16Proc(PixelRange* out, RasterContext* ctx, uint32_t x, uint32_t y, \
                                       void*) {                                                     \
    return mvcomposite::ArithPixel<op, uint16_t, 1>(out, ctx, x, y);                                \
  }                                                                                                 \
  PixelRange* COMPOSITE_##name##48Proc(PixelRange* out, RasterContext* ctx, uint32_t x, uint32_t y, \
                                       void*) {                                                     \
    return mvcomposite::ArithPixel<op, uint16_t, 3>(out, ctx, x, y);                                \
  }                                                                                                 \
  PixelRange* COMPOSITE_##name##64Proc(PixelRange* out, RasterContext* ctx, uint32_t x, uint32_t y, \
                                       void*) {                                                     \
    return mvcomposite::ArithPixel<op, uint16_t, 4>(out, ctx, x, y);                                \
  }

// Fifteen expansions, one per operation, give the ninety procedures. The second argument is the Op
// that selects the rules Inside, Outside and Store; the first is only pasted into the names.
// Nothing ties the two together, so pairings such as Multi with kMulti hold only because these
// lines keep them, and a procedure's name says nothing the compiler checks about the rule it runs.
MV_ARITH_PROCS(Add, mvcomposite::kAdd)
MV_ARITH_PROCS(Sub, mvcomposite::kSub)
MV_ARITH_PROCS(Multi, mvcomposite::kMulti)
MV_ARITH_PROCS(Div, mvcomposite::kDiv)
MV_ARITH_PROCS(Mod, mvcomposite::kMod)
MV_ARITH_PROCS(Max, mvcomposite::kMax)
MV_ARITH_PROCS(Min, mvcomposite::kMin)
MV_ARITH_PROCS(And, mvcomposite::kAnd)
MV_ARITH_PROCS(Or, mvcomposite::kOr)
MV_ARITH_PROCS(Xor, mvcomposite::kXor)
MV_ARITH_PROCS(SquareSum, mvcomposite::kSquareSum)
MV_ARITH_PROCS(RSS, mvcomposite::kRSS)
MV_ARITH_PROCS(Pow, mvcomposite::kPow)
MV_ARITH_PROCS(Log, mvcomposite::kLog)
MV_ARITH_PROCS(Atan, mvcomposite::kAtan)
