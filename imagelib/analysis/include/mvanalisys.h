// Measurements of 8-bit one-sample images: projections per column and row,
// and features per gray value. The caller picks the quantities with a
// selection word; the library allocates one locked memory block per chosen
// quantity, hands it over in a result slot and takes it back through the
// free functions.
#pragma once
#include <cstdint>

#include "mv/export.h"
#include "mv/imagedesc.h"
#include "mvraster.h"

// Selection bits of the projections.
namespace AnalyLocation {
inline constexpr uint32_t HorNum = 0x1;    // non-zero pixels per column (slot 0)
inline constexpr uint32_t VerNum = 0x2;    // non-zero pixels per row (slot 2)
inline constexpr uint32_t HorColor = 0x4;  // sum of the values per column (slot 1)
inline constexpr uint32_t VerColor = 0x8;  // sum of the values per row (slot 3)
}  // namespace AnalyLocation

// Selection bits of the features and their result slots.
namespace AnalyColor {
inline constexpr uint32_t Area = 0x001;
inline constexpr uint32_t Region = 0x002;
inline constexpr uint32_t Feret = 0x004;  // no array: adds Region
inline constexpr uint32_t GravityInt = 0x008;
inline constexpr uint32_t Gravity = 0x010;
inline constexpr uint32_t OutLen4 = 0x020;  // border or any of 8 neighbours differs
inline constexpr uint32_t OutLen8 = 0x040;  // border or any of 4 edge neighbours differs
inline constexpr uint32_t Moment1Org = 0x080;
inline constexpr uint32_t Moment2Org = 0x100;
inline constexpr uint32_t PAngleOrg = 0x200;
inline constexpr uint32_t GMoment2 = 0x400;
inline constexpr uint32_t GPAngle = 0x800;
inline constexpr uint32_t AllFeatures = 0xFFF;

inline constexpr int AreaSlot = 0;        // uint32_t[256]
inline constexpr int RegionSlot = 1;      // AnalyRegion[256]
inline constexpr int GravityIntSlot = 2;  // AnalyPoint[256]
inline constexpr int OutLen4Slot = 3;     // uint32_t[256]
inline constexpr int OutLen8Slot = 4;     // uint32_t[256]
inline constexpr int GravitySlot = 5;     // AnalyPair[256]
inline constexpr int Moment1OrgSlot = 6;  // AnalyPair[256]
inline constexpr int Moment2OrgSlot = 7;  // AnalyPair[256]
inline constexpr int GMoment2Slot = 8;    // AnalyPair[256]
inline constexpr int PAngleOrgSlot = 9;   // double[256]
inline constexpr int GPAngleSlot = 10;    // double[256]
inline constexpr int SlotCount = 11;
}  // namespace AnalyColor

inline constexpr int ByLocationSlotCount = 4;
inline constexpr int GrayLevels = 256;
// A double entry holding this value: the image has no pixel of that value.
inline constexpr double AnalyNoPixel = 1.7976931348623157e308;

// Bounding box, right and bottom inclusive; (2147483647, 2147483647, -1, -1) when empty.
struct AnalyRegion {
  int32_t left, top, right, bottom;
};
// Integer centroid; (-1, -1) when empty.
struct AnalyPoint {
  int32_t x, y;
};
// Two sums or coordinates, x first.
struct AnalyPair {
  double x, y;
};

// The operation data of a projection scan (the context's operation pointer).
struct ByLocationWork {
  uint32_t selection;
  void* slots[ByLocationSlotCount];
};
// The operation data of the feature scans.
struct ByColorWork {
  uint32_t selection;  // closed over the dependencies
  void* slots[AnalyColor::SlotCount];
  uint32_t* halfCount;  // 256 counters of the integer centroid scans, or null
};

// Closes the selection word in place over its dependencies; 0.
MV_EXPORT int32_t ANALY_AddSelectionToGetIntermediateValue(uint32_t* selection);
// Allocates and initialises the arrays of the set feature bits; -3 at the first failure.
MV_EXPORT int32_t ANALY_AllocByColorBuffer(const uint32_t* selection, void** slots);
// Allocates the 256 zeroed centroid counters when GravityInt is set; -3 on failure.
MV_EXPORT int32_t ANALY_AllocByColorWorkBuffer(const uint32_t* selection, uint32_t** counters);
// Allocates the zeroed arrays of the set projection bits; -3 on failure.
MV_EXPORT int32_t ANALY_AllocByLocationBuffer(const uint32_t* selection, void** slots, int32_t width,
                                              int32_t height);
// Per-pixel procedure: second-order sums about the centroid.
MV_EXPORT PixelRange* ANALY_ByColor8OnGravity8Proc(PixelRange* out, RasterContext* ctx, uint32_t x, uint32_t y,
                                                   void* lineArg);
// Per-pixel procedure: the first feature scan.
MV_EXPORT PixelRange* ANALY_ByColor8Proc(PixelRange* out, RasterContext* ctx, uint32_t x, uint32_t y,
                                         void* lineArg);
// Per-pixel procedure: projections.
MV_EXPORT PixelRange* ANALY_ByLocation8Proc(PixelRange* out, RasterContext* ctx, uint32_t x, uint32_t y,
                                            void* lineArg);
// Frees every feature array and nulls its slot; 0.
MV_EXPORT int32_t ANALY_FreeByColorBuffer(void** slots);
// Frees the feature arrays whose bit is set in the mask and nulls their slots; 0.
MV_EXPORT int32_t ANALY_FreeByColorBufferSelectively(const uint32_t* mask, void** slots);
// Frees the centroid counters and nulls the pointer; 0.
MV_EXPORT int32_t ANALY_FreeByColorWorkBuffer(uint32_t** counters);
// Frees every projection array and nulls its slot; 0.
MV_EXPORT int32_t ANALY_FreeByLocationBuffer(void** slots);
// Features per gray value into the eleven slots (Region always); 0, -1 or -3.
MV_EXPORT int32_t ANALY_GetCharacteristicsByColor(const tag_IMAGEDESC* desc, void* pixels,
                                                  const uint32_t* selection, void** slots);
// Projections into the four slots; 0, -1 or -3.
MV_EXPORT int32_t ANALY_GetCharacteristicsByLocation(const tag_IMAGEDESC* desc, void* pixels,
                                                     const uint32_t* selection, void** slots);
// Per-pixel procedure of the column scan: x of the integer centroid.
MV_EXPORT PixelRange* ANALY_GetHorizontalGravity8Proc(PixelRange* out, RasterContext* ctx, uint32_t x,
                                                      uint32_t y, void* lineArg);
// The bits the closure adds to the word (0..11), with the word's bits 12..31.
MV_EXPORT int32_t ANALY_GetSelectionToGetIntermediateValue(const uint32_t* selection);
// Per-pixel procedure of the row scan: y of the integer centroid.
MV_EXPORT PixelRange* ANALY_GetVerticalGravity8Proc(PixelRange* out, RasterContext* ctx, uint32_t x, uint32_t y,
                                                    void* lineArg);
