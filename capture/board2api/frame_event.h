// The frame event handed to the driver: it signals the event at the board's
// frame interrupt. In test-pattern mode no request is sent.
#pragma once
#include <cstdint>

#include "board.h"

namespace qel9700 {

// 0, -2 when the driver answers with another status than 0, -19 a failed request.
int32_t RegisterFrameEvent(BoardState& s, HEVENT event);
// 0, or -19.
int32_t UnregisterFrameEvent(BoardState& s);

}  // namespace qel9700
