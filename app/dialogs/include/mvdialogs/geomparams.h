// The arithmetic and the checks of the coordinate and affine dialogs, apart
// from their widgets: the values read from the edits become the matrix,
// centre and offset of tag_AFFINEPRM, or a refusal with the message the
// dialog shows.
#pragma once
#include "mv/export.h"
#include "mvparams/prmrecords.h"

// What a dialog read from its edits. A text that names a number beyond the
// range of a double arrives as that infinity or NaN, never as a fallback.
struct GeomInput {
  double ValueX = 0, ValueY = 0;          // resize factors, or the angle in degrees
  double XX = 1, XY = 0, YX = 0, YY = 1;  // the matrix (affine dialog)
  double OrgX = 0, OrgY = 0;
  double OffsetX = 0, OffsetY = 0;
};

// Modes 0..3 are the coordinate dialog's (resize, rotation, horizontal and
// vertical skew); kGeomMatrix is the affine dialog's matrix as typed.
enum { kGeomResize = 0, kGeomRotate = 1, kGeomHSkew = 2, kGeomVSkew = 3, kGeomMatrix = 4 };

MV_CLASS_EXPORT extern const char* const kGeomZeroScaleMessage;
MV_CLASS_EXPORT extern const char* const kGeomRotateRangeMessage;
MV_CLASS_EXPORT extern const char* const kGeomSkewRangeMessage;
MV_CLASS_EXPORT extern const char* const kGeomMatrixMessage;

// Computes the mode's matrix and takes the centre and offset. Returns null
// with the record updated (matrix, centre, offset, ValueX and, for resize,
// ValueY), or the refusal's message with the record untouched: a zero
// factor, an angle out of range, a matrix with determinant 0, or any value
// that is not finite.
MV_CLASS_EXPORT const char* ComputeAffineParams(int mode, const GeomInput& in, tag_AFFINEPRM* record);
